#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/unsavedchanges.h"
#include "app/shared/framewindow.h"
#include "app/main/projecttree.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStatusTipEvent>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include "app/drivelink/linkquestions.h"
#include "app/main/compilerun.h"
#include "app/main/fatalerror.h"
#include "app/main/maincommands.h"
#include "app/main/editormenus.h"
#include "app/main/mdichildren.h"
#include "app/main/mdimenus.h"
#include "app/main/maintitle.h"
#include "app/shared/programcommon.h"
#include "app/main/progress.h"
#include "app/shared/projectstate.h"
#include "app/main/screentexts.h"
#include "app/shared/seams.h"
#include "app/main/startcompletion.h"
#include "app/main/symbolpainter.h"
#include "app/main/toolbars.h"
#include "app/main/toolmodes.h"
#include "app/main/workrecovery.h"
#include "app/shared/toolwindows.h"
#include "circuitfile/enginestate.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/qvdll.h"
#include "platform/datahome.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

TMainForm* MainForm = nullptr;

// The simulator's flash memory folders are prepared by the project part of the
// program; until it is there the request is refused.
void FlashFolderCallbackProc(const char* path, int mode) {
  QAction request(nullptr);
  request.setObjectName("FlashFolderRequest");
  request.setProperty("path", QByteArray(path ? path : ""));  // code page 932 bytes, kept as they are
  request.setProperty("mode", mode);
  seam::Run(seam::kFlashFolders, &request);
}

// ---- the window -------------------------------------------------------------

TMainForm::TMainForm(int instance, bool useVane, QWidget* parent)
    : QMainWindow(parent), instance_(instance), useVane_(useVane) {
  setObjectName("MainForm");
  MainForm = this;
  SetFrameWindow(this);
  SetFrame(this);
  BuildComponents();
  QPointer<TMainForm> self(this);
  seam::OnChange([self]() {
    if (self) self->RefreshSeamStates();
  });
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    UpdateActions();
    // The title follows the active child and its caption.
    disconnect(activeTitle_);
    if (sub) activeTitle_ = connect(sub, &QWidget::windowTitleChanged, this, [this]() { ShowTitle(); });
    ShowTitle();
  });
  FormCreate();
}

TMainForm::~TMainForm() {
  if (startedOk_ && !closed_) FormClose();
  // The children are closed and deleted after this body, when the window is no
  // longer one: none of their signals may reach it any more.
  for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
  delete SplashForm;
  SplashForm = nullptr;
  if (!startedOk_) FreeMsgFiles();
  if (MainForm == this) MainForm = nullptr;
  if (FrameWindow() == this) SetFrameWindow(nullptr);
  if (TheFrame() == this) SetFrame(nullptr);
  // The project state is kept by window: a later window at this address starts
  // without this one's project.
  DropProjectState(this);
}

QObject* TMainForm::Component(const QString& name) const {
  if (objectName() == name) return const_cast<TMainForm*>(this);
  return findChild<QObject*>(name);
}
namespace {
// What owner->findChild<T*>(name) gives. The search looks at the owner's own
// children first, in their order: one found there stays the answer while the
// owner's children keep their number and their names (the owner forgets
// `kept` when they don't). One found deeper, or none, is searched for again.
template <typename T>
T* FindKept(const QObject* owner, QHash<QString, QPointer<T>>& kept, const QString& name) {
  const auto it = kept.constFind(name);
  if (it != kept.cend() && *it) return it->data();
  T* found = owner->findChild<T*>(name);
  if (found && found->parent() == owner) kept.insert(name, found);
  return found;
}
}  // namespace

QAction* TMainForm::Act(const QString& name) const { return FindKept(this, actionsByName_, name); }

void TMainForm::ForgetFoundChildren() {
  actionsByName_.clear();
  barsByName_.clear();
}

void TMainForm::childEvent(QChildEvent* e) {
  if (e->added() || e->removed()) {
    ForgetFoundChildren();
    // Only QObject's part of a child being made or deleted may be used here.
    if (e->added())
      connect(e->child(), &QObject::objectNameChanged, this, &TMainForm::ForgetFoundChildren, Qt::UniqueConnection);
    else
      disconnect(e->child(), &QObject::objectNameChanged, this, &TMainForm::ForgetFoundChildren);
  }
  QMainWindow::childEvent(e);
}

QMenu* TMainForm::Menu(FrameMenu menu) const {
  switch (menu) {
    case FrameMenu::File: return MainMenuFile;
    case FrameMenu::Edit: return MainMenuEdit;
    case FrameMenu::View: return MainMenuView;
    case FrameMenu::Online: return MainMenuOnline;
    case FrameMenu::Tool: return MainMenuTool;
    case FrameMenu::Help: return MainMenuHelp;
  }
  return nullptr;
}

void TMainForm::EnterToolMode(int mode) { SetToolMode(this, mode); }
void TMainForm::SetChildMenusOf(QWidget* child, const QList<ChildMenu>& menus) { SetChildMenus(this, child, menus); }
ProjectState& TMainForm::FrameProject() { return Project(this); }
void TMainForm::ShowModelKind(const std::string& modelName) { ShowModelKindInProjectTree(this, modelName); }
int TMainForm::ModelIndex() { return ProjectModelIndex(); }
bool TMainForm::OpenProjectFile(const std::string& path) { return OpenProject(this, path); }
void TMainForm::SelectProjectNode(ProjectNode* node) { SelectNode(this, node); }
void TMainForm::ShowProjectMenuState(int state) { SetProjectMenuState(this, state); }
void TMainForm::AddWindowMenuEntry(QWidget* child, int* slot) { AddMdiChildWindow(this, child, slot); }
void TMainForm::RemoveWindowMenuEntry(QWidget* child, int slot) { RemoveMdiChildWindow(this, child, slot); }
void TMainForm::PlaceChild(QWidget* frame, int top, int left, int width, int height, QSize minimum) {
  PlaceMdiChild(this, frame, top, left, width, height, minimum);
}
void TMainForm::OpenCircuitWindow(const std::string& name) { OpenCircuitForm(this, name); }
void TMainForm::CrossReferenceAll() { GlobalCrossClick(this); }
void TMainForm::WireToolBarMenu(QMenu* childToolBarMenu, bool circuitWindow) {
  if (circuitWindow)
    InitCircuitToolBarMenu(this, childToolBarMenu);
  else
    InitTrendToolBarMenu(this, childToolBarMenu);
}
void TMainForm::LayOutToolBars() { ToolBarLayout(this, 0); }
void TMainForm::LoadMenuPictures(QWidget* window, QWidget* menu) { LoadToolButtonImages(this, window, menu); }
// A tool's change of a saved project is in the work folder's files, where the
// comparison with the saved files sees it (and sees that a store of what was
// there already changed nothing); only a project without a saved file keeps
// the mark.
void TMainForm::MarkProjectModified(bool modified) {
  if (!modified || ProjectFileSetting().empty()) SetProjectModified(this, modified, "a circuit window's change");
}
bool TMainForm::ProjectModified() { return IsProjectModified(this) || !ProjectDifference(this).empty(); }
int TMainForm::ProgramTask(const std::string& program) { return CSParentCheck(this, program); }
void TMainForm::RelayListClick(QObject* sender) { RlyListClick(this, sender); }
void TMainForm::RegisterListClick(QObject* sender) { RegListClick(this, sender); }
int TMainForm::TakeListKind() {
  ListViewPending = 0;
  return ListViewKind;
}
int TMainForm::CompileProject(int storeResult) { return RunCompileSequence(this, storeResult); }
QToolBar* TMainForm::Bar(const QString& name) const { return FindKept(this, barsByName_, name); }

void TMainForm::SetStatusPanelText(const std::string& text, int panel) {
  if (panel >= 0 && panel < 4) StatusPanels[panel]->setText(ToQ(text));
}

QString TMainForm::StatusPanelText(int panel) const {
  return panel >= 0 && panel < 4 ? StatusPanels[panel]->text() : QString();
}

int TMainForm::LeftPanelWidth() const { return !LeftPanel->isHidden() ? LeftPanel->width() : leftPanelWidth_; }

void TMainForm::SetLeftPanelWidth(int w) {
  leftPanelWidth_ = w;
  if (!LeftPanel->isHidden()) {
    QList<int> sizes = Splitter2->sizes();
    int total = sizes.value(0) + sizes.value(1);
    Splitter2->setSizes({w, qMax(0, total - w)});
  }
}

void TMainForm::SetCaption(const QString& caption) {
  caption_ = caption;
  ShowTitle();
}

void TMainForm::ShowTitle() {
  if (composingTitle_) return;
  composingTitle_ = true;
  setWindowTitle(ComposeMainTitle(this));
  composingTitle_ = false;
}

QWidget* TMainForm::ActiveChild() const {
  QMdiSubWindow* sub = mdi_->activeSubWindow();
  if (!sub) return nullptr;
  return sub->widget() ? sub->widget() : sub;
}

void TMainForm::RefreshSeamStates() {
  for (QAction* a : findChildren<QAction*>())
    if (!a->property("seam").toString().isEmpty()) ApplyCommandEnabled(a);
}

// Creation: progress window, exception handling, folders, texts, libraries, the
// program list and Window menus, tool mode 1, standard address lists. What the
// first frame does not show waits for CompleteStart.
void TMainForm::FormCreate() {
  new TSplashForm(this, useVane_);
  QApplication::processEvents();
  try {
    ShowStartupStep(nullptr, 0);
    ShowStartupStep(nullptr, 0);
    if (!PrepareFolders(config_, instance_)) {
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      return;
    }
    ShowStartupStep(nullptr, 0);
    LoadScreenTexts(this);
    SetCaption(ToQ(config_.TitleText));
    // The program's own picture for its windows (child windows take it too).
    const QIcon icon(ToQ(kdtq::DataHome() + "Bmp/KdTqWorkdesk.xpm"));
    if (!icon.isNull()) QApplication::setWindowIcon(icon);
    ShowStartupStep(nullptr, 0);
    NOLTHFILEInit(ProgressCallbackProc);
    ShowStartupStep(nullptr, 0);
    QVDLLInit(ProgressCallbackProc, FlashFolderCallbackProc);
    // What the link asks or tells, the program's boxes show.
    SetLinkAskCallback(AskUserForControllerLink);
    ShowStartupStep(nullptr, 0);
    // The user INI is open from here on (its writers write only to an open one).
    OpenUserIni();
    ProgramListMenu(this, 0);
    InitWindowMenu(this);
    RegisterProjectFileType(FromQPath(QCoreApplication::applicationFilePath()));
    SetToolMode(this, 1);
    seam::Run(seam::kVariantAddFiles, nullptr);
    startedOk_ = true;
  } catch (...) {
    // The rest of the creation step is skipped; the program ends.
    FatalExceptionHandler();
  }
}

void TMainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!shownOnce_ && startedOk_) {
    shownOnce_ = true;
    GuardedCall([this]() { FormShow(); });
  }
}

// Maximises a shown window whose frame reaches out of the available area.
static void KeepInsideScreen(QWidget* w) {
  if (!w->isVisible() || w->isMaximized() || w->isMinimized() || w->isFullScreen()) return;
  QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
  if (s && !s->availableGeometry().contains(w->frameGeometry())) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

// First show: bounds, folder check, toolbars, tool mode 1; the rest of the
// start once the first frame is out.
void TMainForm::FormShow() {
  {
    // The bounds as stored, read in one go: the keys a first start misses are
    // written back in one write.
    UserIniBatch settings;
    // The screen's available area (without panels and docks): the first start
    // fills it, so the status bar shows; saved bounds outside it are pulled back in.
    QRect screen(0, 0, 1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->availableGeometry();
    const QRect frame = frameGeometry(), inner = geometry();
    const int extraW = qMax(0, frame.width() - inner.width()), extraH = qMax(0, frame.height() - inner.height());
    const int storedWidth = UserIniReadInt("MainWidth", screen.width() - extraW);
    const int storedHeight = UserIniReadInt("MainHeight", screen.height() - extraH);
    int width = qBound(200, storedWidth, qMax(200, screen.width() - extraW));
    int height = qBound(150, storedHeight, qMax(150, screen.height() - extraH));
    int left = qBound(screen.left(), UserIniReadInt("MainLeft", screen.left()), screen.right() - width - extraW + 1);
    int top = qBound(screen.top(), UserIniReadInt("MainTop", screen.top()), screen.bottom() - height - extraH + 1);
    move(left, top);
    resize(width, height);
    // Bounds as large as the screen or larger (a first start, a screen smaller
    // than the last one): the window is maximised, so the desktop fits its
    // frame, title bar included, into the available area.
    if (storedWidth + extraW >= screen.width() || storedHeight + extraH >= screen.height())
      setWindowState(windowState() | Qt::WindowMaximized);
    // The frame is known only once the desktop has placed the window: a
    // window that still reaches out of the available area is maximised then.
    QTimer::singleShot(0, this, [this]() { KeepInsideScreen(this); });
    int panel = UserIniReadInt("LeftPanelWidth", 100);
    SetLeftPanelWidth(panel == 0 ? 100 : panel);
  }
  if (!kdtq::path::DirExists(config_.IniDir) || !kdtq::path::DirExists(config_.CodDir)) {
    ShowErrorBox("MainErr14");
    QTimer::singleShot(0, this, &QWidget::close);
  }
  BuildToolBars(this);
  SetToolMode(this, 1);
  if (SplashForm) SplashForm->hide();
  WatchFirstFrame(this);
}

void TMainForm::OpenStartMenu() {
  if (startMenuOpened_ || !startedOk_ || closed_) return;
  startMenuOpened_ = true;
  GuardedCall([]() { seam::Run(seam::kStartMenu, nullptr); });
}

// In the order of the start: the start menu, the cell painter (glyph tables),
// the circuit popup menu and block menus, the menu pictures, the element
// palettes' buttons, the model selection window (hidden).
void TMainForm::CompleteStart() {
  if (startCompleted_ || !startedOk_ || closed_) return;
  OpenStartMenu();
  startCompleted_ = true;
  GuardedCall([this]() {
    seam::Run(seam::kSymbolPainter, nullptr);
    seam::Run(seam::kEditorMenus, nullptr);
    seam::Run(seam::kMenuPictures, nullptr);
    BuildPalettes(this);
    seam::Run(seam::kModelSelect, nullptr);
  });
  // What the last run left unsaved or put back is told once the start is
  // done, outside the event that completed it.
  QTimer::singleShot(0, this, [this]() { GuardedCall([this]() { OfferStartRecovery(this); }); });
}

void TMainForm::closeEvent(QCloseEvent* e) {
  if (closed_) {
    e->accept();
    return;
  }
  bool canClose = true;
  GuardedCall([&]() { canClose = FormCloseQuery(); });
  if (!canClose) {
    e->ignore();
    return;
  }
  GuardedCall([this]() { FormClose(); });
  e->accept();
}

bool TMainForm::event(QEvent* e) {
  // Hints go to status panel 3 (while a circuit window is active), not over the panels.
  if (e->type() == QEvent::StatusTip) {
    ShowHintInStatusBar(this, static_cast<QStatusTipEvent*>(e)->tip());
    return true;
  }
  // A maximised child decorates the title with its own and gives back the
  // title it found when it leaves: the composed title stands instead.
  if (e->type() == QEvent::WindowTitleChange && !composingTitle_ && windowTitle() != ComposeMainTitle(this))
    QMetaObject::invokeMethod(this, [this]() { ShowTitle(); }, Qt::QueuedConnection);
  return QMainWindow::event(e);
}

static int AskTitled(const char* key, unsigned defaultButton = 0) {
  std::string caption = LookupMsgText("Title");
  std::string text = LookupMsgText(key);
  return kdtq::MessageBox(text, caption, kdtq::kMbYesNo | kdtq::kMbIconInformation | defaultButton);
}

bool TMainForm::FormCloseQuery() {
  if (!startedOk_) return true;
  if (HourglassShown()) return false;
  // Whether to quit is asked first, in either language: No leaves every
  // window as it was, and only a quit goes on to close them and to ask
  // whether to save the project.
  if (AskTitled("MainMsg2") == kdtq::kIdNo) return false;
  SetHourglass(true);
  if (SplashForm) {
    SplashForm->SetSplashMode(0);
    SplashForm->show();
    SplashForm->StartupCaption->setText(MsgQ("MainMsg1"));
    SplashForm->Label2->setText(MsgQ("MainMsg1"));
  }
  QApplication::processEvents();
  SetHourglass(true);
  const bool allClosed = CloseAllMdiChildren(this);
  if (SplashForm) SplashForm->hide();
  if (!allClosed) {
    SetHourglass(false);
    return false;
  }
  // Only a project that differs from what was saved asks; an unchanged one is
  // neither asked about nor written again.
  bool notSaved = false;
  if (EditorActive == 1 && ProjectHasUnsavedChanges(this)) {
    SetHourglass(false);
    if (AskTitled("MainMsg3") == kdtq::kIdYes) {
      const int savesBefore = Project(this).SavesDone;
      seam::Run(seam::kProject, Act("FileProjectSave"));
      // A save that succeeded ends the question. One that failed (it said
      // why) or was given up leaves the changes alive only while the program
      // runs, so the question keeps it running unless the user chooses
      // otherwise.
      notSaved = Project(this).SavesDone == savesBefore;
    }
  }
  if (notSaved && AskTitled("MainMsg4", kdtq::kMbDefButton2) == kdtq::kIdNo) {
    SetHourglass(false);
    return false;
  }
  if (SplashForm) {
    SplashForm->show();
    delete SplashForm;
    SplashForm = nullptr;
  }
  if (const auto* comm = seam::Get<CommSettingsTool>())
    if (const int language = comm->LanguageIndex(); language >= 0) WriteRegInt("EIGO", language);
  return true;
}

// Close: layout, menus and lists freed, libraries shut down, normal end marked.
void TMainForm::FormClose() {
  closed_ = true;
  int panelWidth = LeftPanelWidth();
  SaveMainWindowLayout(this);
  ProgramListMenu(this, 2);
  config_.MainIni.reset();
  Model(this).ClearProgramLists();
  for (auto* list : {&TaskAddList, &SubAddList}) list->clear();
  seam::Run(seam::kSymbolPainter, this);
  Symbol.reset();
  QVDLLShut();
  NOLTHFILEShut();
  FreeMsgFiles();
  UserIniWriteInt("NormalEnd", 1);
  UserIniWriteInt("LeftPanelWidth", panelWidth);
  SetHourglass(false);
}
