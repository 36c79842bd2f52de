// The online trend window: creation, showing, the refresh steps, pacing,
// history rows, automatic CSV files, pause, the set-up commands and closing.
// Drawing and export are in trenddraw.cpp.
#include "app/circuit/trendgraph.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QMainWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "app/circuit/crosscsv.h"
#include "app/circuit/onlinethread.h"
#include "app/drivelink/drivelink.h"
#include "app/shared/componentnames.h"
#include "app/shared/mnemonic.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/toolframe.h"
#include "app/shared/toolsubwindow.h"
#include "circuitfile/monitorregs.h"
#include "common/linering.h"
#include "common/messages.h"
#include "common/numbertext.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "ctrllink/monitorread.h"
#include "dialogs/dialogexports.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

int64_t SteadyMs() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}

TTrendGraphForm::Hooks DefaultHooks() {
  TTrendGraphForm::Hooks h;
  h.clock = SteadyMs;
  h.timeOfDay = [] { return QTime::currentTime().toString("HH:mm:ss").toStdString(); };
  h.setDialog = [](const char* program, MonitorItemRecord* table) { TrendSetDialog(program, table); };
  h.relayDialog = [](const char* program, MonitorItemRecord* table) { TrendSetDialogRelay(program, table); };
  h.csvRangeDialog = [](int rows, int* first, int* count) { return TrendCsvDialog(rows, first, count); };
  h.printPicture = nullptr;  // trenddraw.cpp: the print dialog
  return h;
}

std::string Text(const char* key) { return GetMsgPtr(key); }

// 0x00BBGGRR of a palette colour.
uint32_t ColourValue(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | static_cast<uint32_t>(c.green()) << 8 | static_cast<uint32_t>(c.blue()) << 16;
}

std::string Trimmed(const char* text, size_t size) {
  std::string s(text, strnlen(text, size));
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

}  // namespace

bool PrintTrendPicture(const QImage& page);  // trenddraw.cpp

TTrendGraphForm::Hooks& TTrendGraphForm::Hook() {
  static Hooks hooks = DefaultHooks();
  return hooks;
}

void TTrendGraphForm::ResetHooks() { Hook() = DefaultHooks(); }

TTrendGraphForm::TTrendGraphForm(ToolFrame* main, const std::string& program)
    : QWidget(nullptr), main_(main), programName_(program) {
  setObjectName(ui::TrendGraphForm);
  BuildComponents();
  FormCreate();
}

TTrendGraphForm::~TTrendGraphForm() {
  FormClose();
  if (main_) main_->SetChildMenusOf(this, {});
}

// ---- components --------------------------------------------------------------------

namespace {

// The picture: shows the window's picture image.
class TrendPicture : public QWidget {
 public:
  TrendPicture(TTrendGraphForm* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, owner_->Picture());
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (owner_->PopupMenu1) owner_->PopupMenu1->popup(e->globalPos());
  }

 private:
  TTrendGraphForm* owner_;
};

QAction* Item(QMenu* menu, const char* name, const char* key) {
  QAction* a = menu->addAction(MsgQ(key));
  a->setObjectName(name);
  return a;
}

}  // namespace

void TTrendGraphForm::BuildComponents() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Image1 = new TrendPicture(this, this);
  Image1->setObjectName("Image1");
  layout->addWidget(Image1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  PausePOPUP = Item(PopupMenu1, "PausePOPUP", "TrendMenu1");
  KeisenPOPUP = Item(PopupMenu1, "KeisenPOPUP", "TrendMenu9");
  Displaysetting = Item(PopupMenu1, "Displaysetting", "TrendMenu6");
  Displaysetting2 = Item(PopupMenu1, "Displaysetting2", "TrendMenu7");
  Displaysetting2->setVisible(false);
  Displaysetting2->setEnabled(false);
  TrendGraphClose = Item(PopupMenu1, "TrendGraphClose", "TrendMenu5");

  MainMenu = new QMenuBar(this);
  MainMenu->setObjectName("MainMenu");
  MainMenu->hide();
  File = MainMenu->addMenu(MsgQ("File"));
  File->setObjectName("File");
  PauseMenu = Item(File, "PauseMenu", "TrendMenu1");
  PrintMenu = Item(File, "PrintMenu", "TrendMenu2");
  BMPSaveMenu = Item(File, "BMPSaveMenu", "TrendMenu3");
  CSVSaveMenu = Item(File, "CSVSaveMenu", "TrendMenu4");
  AutoCsvSave = Item(File, "AutoCsvSave", "TrendMenu10");
  File->addSeparator();
  EndMenu = Item(File, "EndMenu", "TrendMenu5");
  Edit = MainMenu->addMenu(MsgQ("Edit"));
  Edit->setObjectName("Edit");
  ResisterSetMenu = Item(Edit, "ResisterSetMenu", "TrendMenu6");
  RelaySetMenu = Item(Edit, "RelaySetMenu", "TrendMenu7");
  SamplingTimeMenu = Item(Edit, "SamplingTimeMenu", "TrendMenu8");
  View = MainMenu->addMenu(MsgQ("View"));
  View->setObjectName("View");
  KeisenMenu = Item(View, "KeisenMenu", "TrendMenu9");
  TrendCommentView = Item(View, "TrendCommentView", "TrendMenu11");
  ToolBar = View->addMenu(MsgQ("ToolBar"));
  ToolBar->setObjectName("ToolBar");
  for (const char* n : {ui::ViewToolBarMain, ui::ViewToolBarCommon, ui::ViewToolBarTrend, ui::ViewToolBarLadder,
                        ui::ViewToolBarCalculation, ui::ViewToolBarFunction, ui::ViewToolBarFunction2})
    ToolBar->addAction(MsgQ(n))->setObjectName(n);

  for (QAction* a : {PauseMenu, PausePOPUP, KeisenMenu, KeisenPOPUP, AutoCsvSave, TrendCommentView}) a->setCheckable(true);
  for (QAction* a : {PauseMenu, PausePOPUP}) a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  // The key works through the File menu's item (its menu stands in the main
  // window's bar while this window is current); the popup only shows it.
  PausePOPUP->setShortcutContext(Qt::WidgetShortcut);

  // The checked state a command toggles is the window's own: undo Qt's toggle.
  auto command = [this](QAction* a, void (TTrendGraphForm::*handler)()) {
    connect(a, &QAction::triggered, this, [this, a, handler]() {
      if (a->isCheckable()) a->setChecked(!a->isChecked());
      (this->*handler)();
    });
  };
  command(PauseMenu, &TTrendGraphForm::PauseClick);
  command(PausePOPUP, &TTrendGraphForm::PauseClick);
  command(KeisenMenu, &TTrendGraphForm::KeisenClick);
  command(KeisenPOPUP, &TTrendGraphForm::KeisenClick);
  command(PrintMenu, &TTrendGraphForm::PrintClick);
  command(BMPSaveMenu, &TTrendGraphForm::BmpSaveClick);
  command(CSVSaveMenu, &TTrendGraphForm::CsvSaveClick);
  command(AutoCsvSave, &TTrendGraphForm::AutoCsvSaveClick);
  command(ResisterSetMenu, &TTrendGraphForm::DisplaysettingClick);
  command(Displaysetting, &TTrendGraphForm::DisplaysettingClick);
  command(RelaySetMenu, &TTrendGraphForm::Displaysetting2Click);
  command(Displaysetting2, &TTrendGraphForm::Displaysetting2Click);
  command(SamplingTimeMenu, &TTrendGraphForm::SamplingTimeMenuClick);
  command(TrendCommentView, &TTrendGraphForm::TrendCommentViewClick);
  for (QAction* a : {EndMenu, TrendGraphClose})
    connect(a, &QAction::triggered, this, [this]() {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
      else
        close();
    });

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, &TTrendGraphForm::TrendTimerTick);
}

// ---- creation and showing ----------------------------------------------------------------

void TTrendGraphForm::FormCreate() {
  const QPalette pal = QApplication::palette();
  fontColour_ = static_cast<uint32_t>(UserIniReadInt("TrendFontColor", static_cast<int>(ColourValue(pal.color(QPalette::WindowText)))));
  backColour_ = static_cast<uint32_t>(UserIniReadInt("TrendBackColor", static_cast<int>(ColourValue(pal.color(QPalette::Button)))));
  trendColour_ = static_cast<uint32_t>(
      UserIniReadInt("TrendColor", static_cast<int>(ColourValue(pal.color(QPalette::Disabled, QPalette::Text)))));
  graphColour_ = static_cast<uint32_t>(UserIniReadInt("TrendGraphColor", static_cast<int>(ColourValue(pal.color(QPalette::Dark)))));
  QPalette own = palette();
  own.setColor(QPalette::Window, Colour(backColour_));
  setPalette(own);
  setAutoFillBackground(true);

  QSize screen(1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->size();
  screen = screen.expandedTo(QSize(trend::kUnitsAcross, trend::kUnitsDown));
  bitmap_ = QImage(screen, QImage::Format_RGB32);
  bitmap_.fill(Colour(backColour_));
  picture_ = bitmap_.copy();
  Image1->setMinimumSize(1, 1);
  fontName_ = Text("Font");

  history_ = std::make_unique<STRBuf>(UserIniReadInt("TrendHoji", 0), kHistoryLineLimit);
  const std::string stop = Text("TRENDSTOP");
  char* end = nullptr;
  const long late = std::strtol(stop.c_str(), &end, 10);
  lateMs_ = stop.empty() || *end || late < 0 ? trend::kDefaultLateMs : static_cast<int>(late);

  samplingAllowed_ = true;
  pacer_.Reset();
  sinceRelabelMs_ = 0;
  phase_ = 0;
  if (main_) main_->LoadMenuPictures(this, MainMenu);
  if (main_)
    main_->SetChildMenusOf(this, {{File, main_->Menu(FrameMenu::File)},
                                  {Edit, main_->Menu(FrameMenu::Edit)},
                                  {View, main_->Menu(FrameMenu::View)}});
}

void TTrendGraphForm::FormShow() {
  if (shown_) return;
  shown_ = true;
  char work[512] = {};
  ReadRegStringWorkDir(work, nullptr);
  if (!programName_.empty()) MonitorProcessingNew((std::string(work) + programName_).c_str(), &table_, &comments_);
  KeisenMenu->setChecked(UserIniReadInt("KeisenMenuChecked", 0) != 0);
  KeisenPOPUP->setChecked(KeisenMenu->isChecked());
  TrendCommentView->setChecked(UserIniReadInt("TrendCommentViewChecked", 0) != 0);
  if (!programName_.empty()) {
    ComputeLayout();
    fread_name(table_, 0, channels_.data());
    for (MonitorItemRecord& c : channels_) c.read = 1;
    ResolveChannels(false);
    SetCaption(false);
    statusText_ = GetMsgPtr("TrendOffline");
    PrepareScaling();
    ClearHistory();
    DrawFrame(true);
    DrawLegend();
    CopyToPicture();
    for (QAction* a : {EndMenu, TrendGraphClose}) a->setText(MsgQ("TrendMenu5"));
    Timer1->setInterval(1000);
    running_ = false;
  }
  if (main_) {
    main_->WireToolBarMenu(ToolBar, false);
    // The pause and grid buttons, the sampling time and the history scroll
    // bar serve this window.
    main_->Bar(ui::ToolBarTrend)->setEnabled(true);
    main_->Bar(ui::ToolBarTrend)->show();
    for (const auto& [button, key] : {std::pair{ui::PauseButton, "TrendMenu1"}, std::pair{ui::KeisenButton, "TrendMenu9"}})
      if (QAction* b = main_->Act(button)) b->setText(WithoutMnemonic(MsgQ(key)).remove("..."));
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : static_cast<QWidget*>(this);
    const int top = UserIniReadInt("TrendGraphFormTop", frame->y());
    const int left = UserIniReadInt("TrendGraphFormLeft", frame->x());
    const int height = UserIniReadInt("TrendGraphFormHeight", std::max(frame->height(), trend::kUnitsDown + 40));
    const int width = UserIniReadInt("TrendGraphFormWidth", std::max(frame->width(), trend::kUnitsAcross + 16));
    main_->PlaceChild(frame, top, left, width, height, QSize(200, 150));
    main_->AddWindowMenuEntry(this, &windowMenuSlot_);
    main_->UpdateActions();
  }
  ApplyPause(false);
  ApplyGrid(KeisenMenu->isChecked());
  if (!programName_.empty()) Timer1->start();
}

void TTrendGraphForm::ResolveChannels(bool onlyRead) {
  for (int ch = 0; ch < kChannels; ++ch) {
    MonitorItemRecord& c = channels_[ch];
    const std::string label = Trimmed(c.name, sizeof c.name);
    const bool wanted = !onlyRead || c.read != 0;
    int address = -1;
    if (wanted && !label.empty()) {
      if (ch < 8) {
        address = TrendRegAddressSet(label.c_str());
      } else {
        int bit = 0;
        address = TrendRlyAddressSet(label.c_str(), &bit);
        if (address >= 0) c.relayBit = static_cast<uint32_t>(bit);
      }
    }
    if (address < 0) {
      c.read = c.inUse = 0;
      c.driveAddress = 0xFFFFFFFFu;
      c.valid = 0;
    } else {
      c.read = c.inUse = 1;
      c.driveAddress = static_cast<uint32_t>(address + kAddressOffset);
    }
  }
}

void TTrendGraphForm::SetCaption(bool autoSaving) {
  std::string caption = Text("trend_title") + " [" + programName_ + "] ";
  if (autoSaving) caption += Text("CsvTrend5");
  setWindowTitle(ToQ(caption));
}

// ---- timer and the refresh steps ------------------------------------------------------------

void TTrendGraphForm::TrendTimerTick() {
  if (closed_) return;
  if (!thread_) {
    auto* t = new TTrendReflash(false, this, [this] { SampleTrendChannels(); }, [this] { AppendTrendSample(); });
    t->SetOnTerminate([this] {
      running_ = false;
      thread_ = nullptr;
    });
    thread_ = t;
    running_ = true;
    return;
  }
  if (!running_ || asking_) return;
  if (CanRedrawChild(main_ ? main_->FrameMainWindow() : nullptr, this, true)) {
    windowState_ = kStateDrawing;
  } else if (windowState_ == kStateDrawing) {
    // Just minimised: one question.
    Timer1->stop();
    asking_ = true;
    const int answer = kdtq::MessageBox(GetMsgPtr("TrendMsg1"), GetMsgPtr("trend_title"),
                                        kdtq::kMbYesNo | kdtq::kMbIconInformation);
    asking_ = false;
    windowState_ = answer == kdtq::kIdYes ? kStateStopped : kStateMinimisedReading;
    if (!closed_) Timer1->start(1000);
  }
}

bool TTrendGraphForm::IsActiveForm() const {
  if (!main_) return false;
  return main_->ActiveChild() == this;
}

void TTrendGraphForm::ShowStatus() {
  if (main_) main_->SetStatusPanelText(statusText_, 1);
}

void TTrendGraphForm::SampleTrendChannels() {
  if (!running_ || !samplingAllowed_) return;
  DriveLinkPort& link = DriveLinkPort::Instance();
  DriveLinkToken token = 0;
  if (link.Open(&token, Text("trend_title")) != kLinkOpened) return;
  if (IsActiveForm()) ShowStatus();
  newData_ = false;
  if (windowState_ == kStateStopped) {
    link.Close(token);
    return;
  }
  for (int ch = 0; ch < kChannels; ++ch) {
    MonitorItemRecord& c = channels_[ch];
    if (!c.read) continue;
    // A real register is read whole (4 bytes); every other channel is one word.
    const int bytes = ch < 8 && kinds_[ch] == 4 ? 4 : 2;
    int32_t value = 0;
    const int r = ReadDriveValue(static_cast<int>(c.driveAddress) - kAddressOffset, bytes, &value);
    if (r == 0) {
      SetMonitorItemLong(c, value);
      c.valid = 1;
      newData_ = true;
    } else {
      c.valid = 0;
    }
  }
  link.Close(token);
}

void TTrendGraphForm::AppendTrendSample() {
  if (!running_ || !newData_) return;
  samplingAllowed_ = false;
  if (Paused()) return;
  if (windowState_ == kStateStopped) {
    samplingAllowed_ = true;
    return;
  }
  if (IsActiveForm()) ShowStatus();
  if (!pacer_.Pace(Hook().clock ? Hook().clock() : SteadyMs(), main_ ? main_->SampleTime() : 0)) return;
  PrepareScaling();
  DrawLegend();
  DrawRegisterTraces(phase_, 0);
  DrawRelayTraces(phase_, 0);
  AddSampleRow();
  UpdateTimeAxis();
  phase_ = (phase_ + 1) % 4;
  samplingAllowed_ = true;
  if (phase_ == 0) ScrollGraph();
  if (CanRedrawChild(main_ ? main_->FrameMainWindow() : nullptr, this, true) || !main_) {
    CopyToPicture();
    if (GridOn()) DrawGrid();
  }
}

// ---- history -----------------------------------------------------------------------------

bool TTrendGraphForm::IncludedRegister(int ch) const {
  const MonitorItemRecord& c = channels_[ch];
  return c.valid && kinds_[ch] != 0 && c.read;
}

bool TTrendGraphForm::IncludedRelay(int ch) const {
  const MonitorItemRecord& c = channels_[ch];
  return c.driveAddress != 0xFFFFFFFFu && c.read;
}

std::string TTrendGraphForm::ChannelLabel(int ch) const { return Trimmed(channels_[ch].name, sizeof channels_[ch].name); }

void TTrendGraphForm::ClearHistory() {
  history_->Clear();
  rowCounter_ = 0;
  autoSaveCount_ = 0;
  AutoCsvSave->setChecked(false);
  AddHeaderRow();
}

void TTrendGraphForm::AddHeaderRow() {
  std::vector<std::string> fields = {Text("TrendItem0"), Text("TrendItem1")};
  // A register that will be read heads its column even before its first value
  // arrived, so the first file's header names every column its rows carry.
  for (int ch = 0; ch < 8; ++ch)
    if (channels_[ch].read && kinds_[ch] != 0) fields.push_back(ChannelLabel(ch));
  for (int ch = 8; ch < kChannels; ++ch)
    if (IncludedRelay(ch)) fields.push_back(ChannelLabel(ch));
  history_->Add(crosscsv::JoinRow(fields).c_str());
}

void TTrendGraphForm::AddSampleRow() {
  std::vector<std::string> fields;
  fields.push_back(std::to_string(++rowCounter_));
  fields.push_back(Hook().timeOfDay ? Hook().timeOfDay() : std::string());
  for (int ch = 0; ch < kChannels; ++ch) {
    const MonitorItemRecord& c = channels_[ch];
    if (ch < 8) {
      if (!IncludedRegister(ch)) continue;
      const uint32_t raw = static_cast<uint32_t>(MonitorItemLong(c));
      if (kinds_[ch] == 2) {
        char text[7];
        FormatWordText(static_cast<int16_t>(raw & 0xFFFF), 1, text);
        fields.push_back(Trimmed(text, sizeof text));
      } else {
        float f;
        std::memcpy(&f, &raw, sizeof f);
        char text[9];
        FormatRealText8(text, f);
        fields.push_back(Trimmed(text, sizeof text));
      }
    } else {
      if (!IncludedRelay(ch)) continue;
      fields.push_back(trend::RelayState(static_cast<uint32_t>(MonitorItemLong(c)), static_cast<int>(c.relayBit)) ? "1"
                                                                                                                 : "0");
    }
  }
  AutoSaveAfterRow(history_->Add(crosscsv::JoinRow(fields).c_str()));
}

void TTrendGraphForm::AutoSaveAfterRow(int slot) {
  if (autoSaveCount_ <= 0 || slot < autoSaveCount_) return;
  const std::string path = autoSaveBase_ + std::to_string(autoSaveNumber_) + ".csv";
  if (!history_->SaveToFile(path)) {
    const std::string text = Text("CsvTrend9") + " [" + path + "]";
    kdtq::MessageBox(text.c_str(), GetMsgPtr("AboutMsg1"), kdtq::kMbIconError);
  }
  ++autoSaveNumber_;
  history_->Clear();
  rowCounter_ = 0;
  if (autoSaveCount_ == 1) {
    autoSaveCount_ = 0;
    AutoCsvSave->setChecked(false);
    SetCaption(false);
  }
  AddHeaderRow();
}

void TTrendGraphForm::AutoCsvSaveClick() {
  if (!AutoCsvSave->isChecked()) {
    std::string chosen;
    FileDialogRequest req;
    req.title = Text("CsvTrend8");
    req.filter = Text("CsvFilter");
    req.save = true;
    req.confirmOverwrite = false;
    if (Services().fileDialog && Services().fileDialog(req, chosen)) {
      std::string count = "232";
      if (Services().inputQuery && Services().inputQuery(Text("CsvTrend6"), Text("CsvTrend7"), count)) {
        const std::string ext = kdtq::path::ExtOf(chosen);
        autoSaveBase_ = chosen.substr(0, chosen.size() - ext.size());
        // A file holds at most what the history keeps.
        autoSaveCount_ = std::clamp(std::atoi(count.c_str()), 0, static_cast<int>(history_->Mask()));
        autoSaveNumber_ = 1;
        SetCaption(true);
      }
    }
  } else {
    // The rows held so far go into one more file with the next sample.
    autoSaveCount_ = 1;
  }
  const bool on = autoSaveCount_ > 1;
  AutoCsvSave->setChecked(on);
  if (!on) SetCaption(false);
}

// ---- pause, grid and history scrolling ------------------------------------------------------

bool TTrendGraphForm::Paused() const { return PauseMenu->isChecked(); }
bool TTrendGraphForm::GridOn() const { return KeisenMenu->isChecked(); }

QScrollBar* TTrendGraphForm::TrendScrollBar() const {
  return main_ ? qobject_cast<QScrollBar*>(main_->Component(ui::TrendScrollBar)) : nullptr;
}

void TTrendGraphForm::PauseClick() {
  if (!Paused() && running_) {
    // Stop on a scroll boundary.
    for (int i = 0; i < 30000 && phase_ != 3; ++i) {
      SampleTrendChannels();
      AppendTrendSample();
    }
  }
  ApplyPause(!Paused());
}

void TTrendGraphForm::ApplyPause(bool on) {
  PauseMenu->setChecked(on);
  PausePOPUP->setChecked(on);
  if (main_)
    if (QAction* b = main_->Act(ui::PauseButton)) {
      b->setCheckable(true);
      b->setChecked(on);
    }
  QScrollBar* bar = TrendScrollBar();
  const int rows = history_ ? history_->Count() : 0;
  if (!bar) {
    if (!on && rows > trend::kSamplesShown) RedrawFromHistory();
    return;
  }
  const QSignalBlocker block(bar);
  if (rows <= trend::kSamplesShown) {
    bar->setEnabled(false);
    return;
  }
  bar->setRange(trend::kSamplesShown, rows);
  bar->setValue(rows);
  bar->setPageStep(std::min(rows / 15, trend::kSamplesShown));
  bar->setSingleStep(1);
  bar->setEnabled(on);
  if (!on) RedrawFromHistory();
}

void TTrendGraphForm::HistoryScroll(int) {
  if (Paused()) RedrawFromHistory();
}

void TTrendGraphForm::KeisenClick() { ApplyGrid(!GridOn()); }

void TTrendGraphForm::ApplyGrid(bool on) {
  KeisenMenu->setChecked(on);
  KeisenPOPUP->setChecked(on);
  if (main_)
    if (QAction* b = main_->Act(ui::KeisenButton)) {
      b->setCheckable(true);
      b->setChecked(on);
    }
  CopyToPicture();
  if (on) DrawGrid();
}

// ---- set-up commands -------------------------------------------------------------------------

void TTrendGraphForm::DisplaysettingClick() {
  if (programName_.empty()) return;
  // A channel not yet in use is offered as one to sample: a label typed into
  // it is read from the next pass on, like the channels that already run.
  for (MonitorItemRecord& c : channels_)
    if (!c.inUse) c.read = 1;
  if (Hook().setDialog) Hook().setDialog(programName_.c_str(), channels_.data());
  ResolveChannels(true);
  PrepareScaling();
  // The traces drawn so far stay; the frame and the legend are drawn anew.
  DrawFrame(false);
  DrawLegend();
  CopyToPicture();
  if (GridOn()) DrawGrid();
}

void TTrendGraphForm::Displaysetting2Click() {
  if (Hook().relayDialog) Hook().relayDialog(programName_.c_str(), channels_.data());
  DrawFrame(false);
  DrawLegend();
  CopyToPicture();
}

void TTrendGraphForm::SamplingTimeMenuClick() {
  std::string value = std::to_string(main_ ? main_->SampleTime() : 100);
  if (!Services().inputQuery || !Services().inputQuery(Text("TrendMenu8"), Text("TrendSam1"), value)) return;
  char* end = nullptr;
  const long ms = std::strtol(value.c_str(), &end, 10);
  if (value.empty() || *end || ms < 0 || ms > 0xFFFF) return;
  if (main_) main_->SetSampleTimeValue(static_cast<int>(ms));
}

void TTrendGraphForm::TrendCommentViewClick() {
  TrendCommentView->setChecked(!TrendCommentView->isChecked());
  DrawFrame(false);
  DrawLegend();
  CopyToPicture();
  if (GridOn()) DrawGrid();
}

// ---- closing -----------------------------------------------------------------------------

void TTrendGraphForm::RememberBounds() {
  QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : static_cast<QWidget*>(this);
  UserIniWriteInt("TrendGraphFormTop", frame->y());
  UserIniWriteInt("TrendGraphFormLeft", frame->x());
  UserIniWriteInt("TrendGraphFormHeight", frame->height());
  UserIniWriteInt("TrendGraphFormWidth", frame->width());
  UserIniWriteInt("KeisenMenuChecked", GridOn() ? 1 : 0);
  UserIniWriteInt("TrendCommentViewChecked", TrendCommentView->isChecked() ? 1 : 0);
}

void TTrendGraphForm::StopThread() {
  if (!thread_) return;
  thread_->Terminate();
  while (thread_) {
    QThread::msleep(10);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

void TTrendGraphForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  SetHourglass(true);
  if (shown_) RememberBounds();
  windowState_ = kStateStopped;
  Timer1->stop();
  if (main_) main_->SetStatusPanelText("", 1);
  if (shown_ && !programName_.empty() && table_) fwrite_name(table_, 0, channels_.data());
  StopThread();
  running_ = false;
  MonitorProcessingDelete(&table_, &comments_);
  if (main_ && shown_) {
    main_->RemoveWindowMenuEntry(this, windowMenuSlot_);
    // The trend controls of the main tool bar serve trend windows only: the
    // last one to close takes them away.
    bool otherTrend = false;
    for (QMdiSubWindow* sub : main_->MdiArea()->subWindowList()) {
      TTrendGraphForm* t = TrendGraphFormOf(sub);
      otherTrend = otherTrend || (t && t != this && !t->closed_);
    }
    if (!otherTrend) {
      main_->Bar(ui::ToolBarTrend)->hide();
      main_->Bar(ui::ToolBarTrend)->setEnabled(false);
    }
  }
  SetHourglass(false);
}

void TTrendGraphForm::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

void TTrendGraphForm::changeEvent(QEvent* e) { QWidget::changeEvent(e); }

// ---- the seam ----------------------------------------------------------------------------------

TTrendGraphForm* TrendGraphFormOf(QWidget* child) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child))
    if (sub->widget()) child = sub->widget();
  return qobject_cast<TTrendGraphForm*>(child);
}

TTrendGraphForm* OpenTrendGraphForm(ToolFrame* f, const std::string& program) {
  if (!f || program.empty()) return nullptr;
  auto* w = new TTrendGraphForm(f, program);
  QMdiSubWindow* sub = AddToolSubWindow(f->MdiArea(), w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->resize(trend::kUnitsAcross + 16, trend::kUnitsDown + 40);
  sub->show();
  f->MdiArea()->setActiveSubWindow(sub);
  w->FormShow();
  return w;
}

namespace {

class TrendGraphTool : public TrendTool {
 public:
  int Open(const std::string& programName, QObject*) override {
    return OpenTrendGraphForm(TheFrame(), programName) ? 0 : -1;
  }
  int Run(QObject* sender) override {
    ToolFrame* f = TheFrame();
    if (!f) return -1;
    return Open(f->FrameProject().CircuitProgramName, sender);
  }
  TrendWindow* Of(QWidget* child) override { return TrendGraphFormOf(child); }
  TrendWindow* Current() override {
    ToolFrame* f = TheFrame();
    if (!f) return nullptr;
    const QList<QMdiSubWindow*> subs = f->MdiArea()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
      if (TTrendGraphForm* w = TrendGraphFormOf(*it)) return w;
    return nullptr;
  }
};

}  // namespace

void InstallTrendGraphSeam() { seam::Install<TrendTool>(std::make_shared<TrendGraphTool>()); }
