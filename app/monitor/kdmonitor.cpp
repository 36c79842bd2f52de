/*
 * Runs the monitor window's life from creation to destruction. CreateMonitorWindow makes the
 * widget, whose constructor builds the controls and then runs FormCreate to load the settings, the
 * model list and the definition file into the shared State(). A close passes through closeEvent,
 * which may ask about an unsaved capture and then calls FormClose to end the worker, close the
 * drive link and write the settings back. The destructor runs FormDestroy, which gives the main
 * window its project panel back. The flags closed_ and destroyed_ let each of these two endings
 * take effect only once.
 */
#include "app/monitor/kdmonitor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>

#include <chrono>

#include "app/drivelink/drivelink.h"
#include "app/shared/componentnames.h"
#include "app/shared/seams.h"
#include "app/shared/toolsubwindow.h"
#include "app/shared/toolwindows.h"
#include "app/shared/toolframe.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/channellists.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "common/plainmessage.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

namespace {

// A QPointer turns null by itself when the window is destroyed, so KdMonitor() cannot return a
// dangling pointer.
QPointer<TKdMonitor> g_window;

// Values of the starter settings file, used when a saved value cannot be read.
struct GeneralKey {
  const char* key;
  int starter;
};
constexpr GeneralKey kGeneralKeys[] = {{"Mode", 0},  {"Com", 0},   {"TrgCh", 0}, {"TrgDir", 0},
                                       {"TrgPit", 2}, {"BkGnd", 3}, {"Gld", 2},   {"Machine", 0}};

// An index outside the list clears the selection instead: index 0 on an empty list gives -1.
void SelectIndex(QComboBox* box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

}  // namespace

TKdMonitor* KdMonitor() { return g_window.data(); }

// Key names match without regard to case; a key that is not in the table yields 0.
int StarterSetting(const char* key) {
  for (const GeneralKey& k : kGeneralKeys)
    if (kdtq::EqualsNoCase(k.key, key)) return k.starter;
  return 0;
}

// The order matters: FormCreate fills the controls, so they must exist first, and g_window is set
// before it so that code reached during creation already finds the window through KdMonitor().
// Deletion on close is off here; CreateMonitorWindow decides who deletes the widget.
TKdMonitor::TKdMonitor(ToolFrame* main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName("KdMonitor");
  setAttribute(Qt::WA_DeleteOnClose, false);
  BuildControls();
  BuildMenus();
  ConnectHandlers();
  InstallGraphEvents();
  g_window = this;
  FormCreate();
}

TKdMonitor::~TKdMonitor() {
  // The picture's event filter goes first: the children destroyed after this
  // body still send events, and the filter must not reach a monitor that is gone.
  delete graphEvents_;
  graphEvents_ = nullptr;
  // A worker still running ends before anything it uses goes.
  if (worker_) {
    // The request must be set before the join, which waits until the worker has ended.
    State().StopRequest = true;
    JoinWorker();
  }
  // The main window may be going away with its children.
  if (main_ != TheFrame()) main_ = nullptr;
  // FormDestroy uses main_, so it runs only after the check above has cleared a pointer to a main
  // window that is no longer the current one.
  if (!destroyed_) FormDestroy();
  if (main_) main_->SetChildMenusOf(this, {});
}

QMdiSubWindow* TKdMonitor::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// The text arrives in CP932 and is converted to UTF-8 for Qt. Without a main window or its message
// list the line is dropped.
void TKdMonitor::AddMemoLine(const std::string& text) {
  if (main_ && main_->MessageList())
    main_->MessageList()->appendPlainText(QString::fromStdString(kdtq::Cp932ToUtf8(text)));
}

// Covers both a settings list that does not exist and a value that is no integer. The range is not
// checked here; callers do that and call BadSetting themselves.
int TKdMonitor::SettingInt(const char* key, int fallback) {
  int v = 0;
  if (State().Settings && State().Settings->IntValue(key, v)) return v;
  return BadSetting(key, fallback);
}

// Reports the key and the value used instead, then returns that value so a caller can assign the
// result directly.
int TKdMonitor::BadSetting(const char* key, int fallback) {
  char buf[400];
  kdtq::FormatBounded(buf, sizeof buf, FixedText(Fixed::SettingsKeyBad).c_str(), key,
                      std::to_string(fallback).c_str());
  AddMemoLine(buf);
  return fallback;
}

// ---- creation ------------------------------------------------------------------

void TKdMonitor::FormCreate() {
  MonitorShared& s = State();
  // 1. Captions.
  s.CaptionList = std::make_unique<std::vector<std::string>>();
  LoadMonitorCaptions();
  // 2. Control arrays.
  for (int i = 0; i < kChannelCount; ++i) {
    // These arrays point to the same widgets as CbName, CbUnit and the others; nothing is copied,
    // so a change through either name shows in both.
    ChannelNameBox[i] = CbName[i];
    ChannelUnitBox[i] = CbUnit[i];
    ChannelScaleBox[i] = CbScale[i];
    ChannelZeroBox[i] = Cb0Lvl[i];
    ChannelColorBox[i] = CbColr[i];
    ChannelValueEdit[i] = EdValue[i];
    ChannelShowBox[i] = CB[i];
    s.ChannelRestoreColor[i] = 1;
  }
  // 3.-5.
  s.DefaultScaleChoices = s.ScaleChoices;
  s.MonitorTitle = CaptionOr("TitleMonitor", "Kd Monitor");
  setWindowTitle(QString::fromStdString(kdtq::Cp932ToUtf8(s.MonitorTitle)));
  s.ExeFolder = kdtq::path::WithTrailingSep(kdtq::DataHome());
  s.SettingsPath = s.ExeFolder + "TraceBkTq.ini";
  s.Settings = std::make_unique<SettingsList>();
  // 6.-7. Settings.
  const std::string settingsFile = kdtq::path::FindCaseInsensitive(s.SettingsPath);
  // An early return leaves the later members of State() unset; creationEndedAt_ records the step
  // that failed, and FormClose still has to cope with the half-built window.
  if (!kdtq::path::FileExists(settingsFile) || !s.Settings->LoadFromFile(settingsFile)) {
    kdtq::MessageBox(CaptionMessage(0), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    creationEndedAt_ = 6;
    return;
  }
  int mode = SettingInt("Mode", StarterSetting("Mode"));
  // A readable number can still be out of range: a saved 5 passes SettingInt, is reported here and
  // becomes the starter's 0.
  if (mode < 0 || mode > 2) mode = BadSetting("Mode", StarterSetting("Mode"));
  s.MonitorMode = mode;
  s.ComSetting = SettingInt("Com", StarterSetting("Com"));
  // 8. Trace-back: every row back to its start.
  if (s.MonitorMode == 0)
    for (int i = 0; i < kChannelCount; ++i) ResetChannelRow(i);
  // 9. Trigger and graph controls.
  auto index = [&](QComboBox* box, const char* key) {
    int v = SettingInt(key, StarterSetting(key));
    // The upper limit is the number of items the box holds now, so a saved index of 4 in a box of
    // four items is replaced by the starter value.
    if (v < 0 || v >= box->count()) v = BadSetting(key, StarterSetting(key));
    box->setCurrentIndex(v);
  };
  index(TcCBx, "TrgCh");
  EdTrgLvl->setText(QString::fromStdString(kdtq::Cp932ToUtf8(s.Settings->Value("TrgLvl"))));
  index(CbTrgD, "TrgDir");
  index(CbTrgP, "TrgPit");
  EdPch->setText(QString::fromStdString(kdtq::Cp932ToUtf8(s.Settings->Value("Pitch"))));
  index(CbBkGnd, "BkGnd");
  index(CbGld, "Gld");
  // 10. Model list.
  s.ModelInfoIni = std::make_unique<kdtq::IniFile>(kdtq::path::FindCaseInsensitive(s.ExeFolder + "infomation.ini"));
  s.ModelKeyList = std::make_unique<std::vector<std::string>>(s.ModelInfoIni->ReadSection("MoniMES"));
  // Items are added in the order of ModelKeyList, so a position in the box is also a position in
  // that list.
  CB_Mac->clear();
  for (const std::string& k : *s.ModelKeyList) CB_Mac->addItem(QString::fromStdString(kdtq::Cp932ToUtf8(k)));
  int machine = SettingInt("Machine", StarterSetting("Machine"));
  if (machine < 0 || machine >= CB_Mac->count()) machine = BadSetting("Machine", StarterSetting("Machine"));
  // With an empty model list even the starter position 0 does not exist; SelectIndex then leaves
  // nothing selected.
  SelectIndex(CB_Mac, machine);
  // 11. Definition file of the chosen model.
  const std::string file = ModelDefinitionFile(CB_Mac->currentIndex());
  std::string defPath;
  s.DefinitionList = std::make_unique<SettingsList>();
  if (!ReadDefinitionFile(s.ExeFolder, file, *s.DefinitionList, defPath)) {
    kdtq::MessageBox(CaptionMessage(1), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    creationEndedAt_ = 11;
    return;
  }
  // 12. The high-resolution counter (the steady clock, in nanoseconds).
  using Clock = std::chrono::steady_clock;
  // With a nanosecond period this is 1,000,000,000 / 1 counts per second, so MsPerCount becomes
  // 1000 / 1,000,000,000 = 0.000001 and 1,000,000 counts make one millisecond.
  s.PerfFrequency = static_cast<int64_t>(Clock::period::den / Clock::period::num);
  s.MsPerCount = s.PerfFrequency > 0 ? 1000.0 / static_cast<double>(s.PerfFrequency) : -1.0;
  // 13. The graph picture.
  s.GraphBitmap = std::make_unique<QImage>(640, 400, QImage::Format_RGB32);
  s.GraphBitmap->fill(PaletteColor(CbBkGnd->currentIndex()));
  // 14. The mode switch selects the saved mode (from no mode: nothing is saved).
  s.MonitorMode = -1;
  // MonitorMode was just set to -1, so the saved choice comes from the local variable mode. The
  // action passed as sender tells the handler which mode to select.
  Traceback1Click(mode == 1 ? Strage1 : mode == 2 ? TRend1 : Traceback1);
  s.GraphDataReady = false;
  s.StopRequest = false;
  creationEndedAt_ = 0;
}

void TKdMonitor::ResetChannelRow(int i) {
  ChannelNameBox[i]->setCurrentIndex(-1);
  ChannelUnitBox[i]->setCurrentIndex(-1);
  ChannelScaleBox[i]->setCurrentIndex(-1);
  ChannelColorBox[i]->setCurrentIndex(DefaultChannelColors[i]);
  ChannelZeroBox[i]->setCurrentIndex(kZeroLevelDefaultItem);
  ChannelShowBox[i]->setChecked(true);
  // The colour list goes with the show box, so a row that had been hidden gets its list back along
  // with the tick.
  ChannelColorBox[i]->setEnabled(true);
}

// ---- activation, close, destruction ----------------------------------------------

void TKdMonitor::FormActivate() {
  if (!main_) return;
  main_->EnterToolMode(-20);
  main_->EnterToolMode(3);
  main_->EnterToolMode(4);
  QWidget* panel = main_->ProjectPanel();
  if (panel) panel->hide();
  // isVisibleTo reports the panel's own state even while the main window is not on screen. After
  // the hide above it is false, so Panel4 and the menu tick follow the hidden panel.
  const bool panelShown = panel && panel->isVisibleTo(main_->FrameMainWindow());
  if (auto* p4 = qobject_cast<QWidget*>(main_->Component(ui::Panel4))) p4->setVisible(panelShown);
  if (QAction* a = main_->Act(ui::ProjectTreeView1)) a->setChecked(panelShown);
}

void TKdMonitor::FormClose() {
  // A repeated close must not write the settings again, since the lists they come from are
  // released below.
  if (closed_) return;
  closed_ = true;
  MonitorShared& s = State();
  // The worker ends and is joined before the link it uses is closed.
  s.StopRequest = true;
  JoinWorker();
  CloseDriveLink();
  if (s.Settings) {
    // The channel keys are written only from rows that were filled from them: a
    // creation that ended early leaves the operator's set-up as it is.
    if ((s.MonitorMode == 1 || s.MonitorMode == 2) && rowsFromSettings_) LoadOrSaveChannelSettings(false);
    SettingsList& l = *s.Settings;
    // A window that never chose a mode writes the starter's mode.
    l.SetValue("Mode", std::to_string(s.MonitorMode >= 0 ? s.MonitorMode : StarterSetting("Mode")));
    l.SetValue("Com", std::to_string(s.ComSetting));
    // A box without a selection is stored as -1, which the range check in FormCreate replaces with
    // the starter value at the next opening.
    l.SetValue("TrgCh", std::to_string(TcCBx->currentIndex()));
    l.SetValue("TrgLvl", kdtq::Utf8ToCp932(EdTrgLvl->text().toStdString()));
    l.SetValue("TrgDir", std::to_string(CbTrgD->currentIndex()));
    l.SetValue("TrgPit", std::to_string(CbTrgP->currentIndex()));
    l.SetValue("Pitch", kdtq::Utf8ToCp932(EdPch->text().toStdString()));
    l.SetValue("BkGnd", std::to_string(CbBkGnd->currentIndex()));
    l.SetValue("Gld", std::to_string(CbGld->currentIndex()));
    l.SetValue("Machine", std::to_string(CB_Mac->currentIndex()));
    if (!l.SaveToFile(s.SettingsPath))
      ShowPlainMessage(("TraceBkTq.ini: the settings cannot be written (" + s.SettingsPath + ").").c_str());
  }
  // The lists go only after the save has used them. A later SettingInt finds no settings and takes
  // its fallback.
  s.Settings.reset();
  s.DefinitionList.reset();
  s.ModelKeyList.reset();
  s.ModelInfoIni.reset();
  MonitorActive = 0;
}

void TKdMonitor::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (main_) {
    main_->EnterToolMode(5);
    QWidget* panel = main_->ProjectPanel();
    // FormActivate hid the project panel; it comes back only when an editor is active and the
    // panel is still hidden.
    if (EditorActive == 1 && panel && !panel->isVisibleTo(main_->FrameMainWindow())) {
      panel->show();
      if (QAction* a = main_->Act(ui::ProjectTreeView1)) a->setChecked(true);
      main_->EnterToolMode(20);
    }
  }
  State().CaptionList.reset();
}

bool TKdMonitor::MayDiscardCapture() {
  MonitorShared& s = State();
  const bool capture = s.MonitorMode > 0 && s.SamplingActive;
  // Only the bare mode caption marks an unsaved capture. SetLogCaption appends ": " and the file
  // name, so after a save or load the title differs and no question is asked. Mode 0, the
  // trace-back, never asks.
  if (!capture || windowTitle() != Screen(s.ModeCaption)) return true;
  return kdtq::MessageBox(FixedText(Fixed::DiscardCapture), "", kdtq::kMbOkCancel | kdtq::kMbIconWarning) ==
         kdtq::kIdOk;
}

void TKdMonitor::EXit1Click() {
  if (!closed_ && !MayDiscardCapture()) return;
  // Closing below leads to closeEvent, which would put the same question again without this flag.
  discardAsked_ = true;
  if (main_) main_->EnterToolMode(5);
  if (QMdiSubWindow* sub = SubWindow())
    sub->close();
  else
    close();
}

void TKdMonitor::closeEvent(QCloseEvent* e) {
  if (!closed_ && !discardAsked_ && !MayDiscardCapture()) {
    e->ignore();
    return;
  }
  // The answer counts for one close only, so the flag is cleared as soon as it has been used.
  discardAsked_ = false;
  FormClose();
  e->accept();
}

bool TKdMonitor::event(QEvent* e) {
  // The base class still gets the event, so Qt's own handling of the activation goes on.
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(e);
}

// ---- small commands -----------------------------------------------------------------

void TKdMonitor::Com1Click(QObject*) {}

void TKdMonitor::ComSetClick(QObject*) {
  if (StartMenuWindow* menu = TheStartMenu()) menu->BitBtn4Click();
}

void TKdMonitor::Ver1Click(QObject*) {
  seam::Run(seam::kAboutBox, this);
}

// ---- opening ---------------------------------------------------------------------------

TKdMonitor* CreateMonitorWindow(ToolFrame* main) {
  auto* w = new TKdMonitor(main);
  if (main && main->MdiArea()) {
    QMdiSubWindow* sub = AddToolSubWindow(main->MdiArea(), w);
    // The sub-window is deleted on close and takes the monitor with it as its child, which is why
    // the widget itself must not also delete on close.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(w->windowTitle());
    // The constructor hooked the events while the widget had no sub-window; the second call takes
    // in the one it now sits in.
    w->InstallGraphEvents();
    // The menus belong to the monitor, so its destructor withdraws them again with an empty list.
    main->SetChildMenusOf(w, {{w->File1, main->Menu(FrameMenu::File)}, w->Copy1Menu, w->Data2, w->Mode1, w->Com1,
                              {w->Help1, main->Menu(FrameMenu::Help)}});
    sub->showMaximized();
  } else {
    // With no sub-window to own it, the widget has to delete itself when closed.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
  }
  MonitorActive = 1;
  return w;
}

}  // namespace kdmon
