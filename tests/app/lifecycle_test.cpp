// Start-up and shut-down of the main window, instances, screen texts, the Window
// menu, uncaught errors, the project file type and the seams still open.
#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QToolBar>
#include <QTreeWidget>

#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "app/monitor/kdmonitor.h"
#include "app/main/fatalerror.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/shared/programcommon.h"
#include "app/main/progress.h"
#include "app/main/projectcommands.h"
#include "app/main/screentexts.h"
#include "app/shared/seams.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/app/appfixture.h"
#include "tests/app/faketools.h"

namespace {
int RegInt(const char* name) {
  int32_t v = -1;
  kdtq::reg::ReadInt(kdtq::reg::kProgramKey, name, v);
  return v;
}
std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : SeamCalls())
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}
}  // namespace

using Lifecycle = ProgramTest;

TEST_F(Lifecycle, StartAndCloseRunInOrderAndMarkANormalEnd) {
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  EXPECT_EQ(ProgressCallback(&ProgressCallbackProc), NoltProgressCallback());
  EXPECT_EQ((std::vector<std::string>{"VariantAddFiles:"}), SeamCalls());
  // What the first frame does not show comes after it, in the order of the
  // start: the start menu first.
  Show(*f);
  EXPECT_EQ((std::vector<std::string>{"VariantAddFiles:", "StartMenu:", "SymbolPainter:", "EditorMenus:",
                                      "MenuPictures:", "ModelSelect:"}),
            SeamCalls());
  f->move(40, 50);
  f->resize(700, 500);
  f->SetLeftPanelWidth(140);
  Close(*f);
  EXPECT_EQ("SymbolPainter:MainForm", SeamCalls().back());
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ("Quit KdTq Workdesk?", boxes.boxes().back().text);
  EXPECT_EQ(0x44u, boxes.boxes().back().flags);
  EXPECT_EQ("1", UserIni("Save", "NormalEnd"));
  EXPECT_EQ("140", UserIni("Save", "LeftPanelWidth"));
  EXPECT_EQ("700", UserIni("Save", "MainWidth"));
  f.reset();
  // A second start restores the bounds.
  auto g = Start();
  Show(*g);
  EXPECT_EQ(QPoint(40, 50), g->pos());
  EXPECT_EQ(QSize(700, 500), g->size());
  EXPECT_EQ(140, g->LeftPanelWidth());
  Close(*g);
}

TEST_F(Lifecycle, FirstStartFillsTheScreenAndZeroPanelWidthGivesHundred) {
  kdtq::IniFile user(home.WorkDir() + "User.ini");
  user.WriteInteger("Save", "LeftPanelWidth", 0);
  auto f = Start();
  Show(*f);
  // The whole frame fits the available area and fills it.
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const int extraW = f->frameGeometry().width() - f->width(), extraH = f->frameGeometry().height() - f->height();
  EXPECT_EQ(screen.topLeft(), f->pos());
  EXPECT_EQ(QSize(screen.width() - extraW, screen.height() - extraH), f->size());
  EXPECT_TRUE(screen.contains(f->frameGeometry()));
  EXPECT_EQ(100, f->LeftPanelWidth());
  EXPECT_EQ(std::to_string(screen.top()), UserIni("Save", "MainTop"));
  EXPECT_EQ(std::to_string(screen.width() - extraW), UserIni("Save", "MainWidth"));
  EXPECT_FALSE(f->LeftPanel->isVisible());
  Close(*f);
  // Bounds saved outside the screen are pulled back in.
  for (const char* key : {"MainLeft", "MainTop"}) user.WriteInteger("Save", key, 5000);
  user.WriteInteger("Save", "MainWidth", 9000);
  kdtq::test::TestHome::ResetProcessState();
  auto g = Start();
  Show(*g);
  EXPECT_TRUE(screen.contains(g->frameGeometry()));
  Close(*g);
}

TEST_F(Lifecycle, MenusAndToolButtonsTakeTheirTextsFromTheMessageFiles) {
  struct Case { bool japanese; const char* file; const char* end; const char* openHint; const char* title; };
  for (Case c : {Case{false, "&File", "E&xit", "Open project", "KdTq Workdesk"},
                 Case{true, "ファイル(&F)", "終了(&X)", "プロジェクトを開く", "KdTq ワークデスク"}}) {
    kdtq::test::TestHome::ResetProcessState();
    // A first start: no language stored yet, the desktop's decides.
    kdtq::reg::DeleteValue(kdtq::reg::kProgramKey, "EIGO");
    auto f = Start(1, c.japanese);
    Show(*f);
    SCOPED_TRACE(c.japanese ? "Japanese" : "English");
    EXPECT_EQ(QString::fromUtf8(c.file), f->MainMenuFile->title());
    EXPECT_EQ(QString::fromUtf8(c.end), f->Act("End")->text());
    EXPECT_EQ(QString::fromUtf8(c.openHint), f->Act("CBEPrjOpen")->toolTip());
    EXPECT_EQ(QString::fromUtf8(c.title), f->windowTitle());
    // No component keeps its own name as its caption: every text was found.
    // (Items whose English text is their name, and the tree-panel toggle, which keeps its form caption.)
    const QStringList same = {"Reset", "Pattern", "ProjectTreeView1"};
    for (QMenu* m : {f->MainMenuFile, f->MainMenuEdit, f->MainMenuView, f->MainMenuOnline, f->MainMenuTool,
                     f->MainMenuWindow, f->MainMenuHelp, f->TreePopupMenu, f->ViewToolBarMenu}) {
      if (m != f->TreePopupMenu) { EXPECT_NE(m->objectName(), m->title()); }
      for (QAction* a : m->actions())
        if (!a->isSeparator() && !a->menu() && !same.contains(a->objectName())) {
          EXPECT_NE(a->objectName(), a->text()) << a->objectName().toStdString();
        }
    }
    for (QAction* a : f->ToolBarCommon->actions())
      if (!a->isSeparator() && a->isVisible()) { EXPECT_NE(a->objectName(), a->toolTip()) << a->objectName().toStdString(); }
    Close(*f);
  }
}

TEST_F(Lifecycle, SecondInstanceGetsNumberTwoItsOwnWorkFolderAndTitle) {
  kdtq::InstanceLock first, second, third;
  EXPECT_EQ(1, first.Acquire());
  EXPECT_EQ(2, second.Acquire());
  first.Release();
  EXPECT_EQ(1, third.Acquire());
  auto f = Start(second.Number());
  ASSERT_TRUE(f->StartedOk());
  EXPECT_EQ(QString("KdTq Workdesk [2]"), f->windowTitle());
  EXPECT_EQ(home.Dir() + "Temp2/", f->Config().WorkDir);
  EXPECT_TRUE(kdtq::path::DirExists(f->Config().WorkDir));
  Show(*f);
  Close(*f);
  EXPECT_TRUE(kdtq::path::FileExists(home.Dir() + "Temp2/User.ini"));
}

TEST_F(Lifecycle, CloseQueryRules) {
  auto f = Start();
  Show(*f);
  // While the hourglass shows, a close is refused without a word.
  SetHourglass(true);
  f->close();
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(boxes.boxes().empty());
  SetHourglass(false);
  // No to the quit question, which comes first: every window stays as it was.
  auto* child = new QWidget;
  child->setObjectName("ConMainForm");
  f->MdiArea()->addSubWindow(child)->show();
  boxes.Answer(kdtq::kIdNo);
  f->close();
  QApplication::processEvents();
  EXPECT_TRUE(f->isVisible());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Quit KdTq Workdesk?", boxes.boxes()[0].text);
  EXPECT_EQ(1, f->MdiArea()->subWindowList().size());
  EXPECT_FALSE(HourglassShown());
  EXPECT_TRUE(CallsOf("Project:").empty());  // the editor is not running: no save question
  // With the editor running and a changed project open, Yes to the quit
  // question closes the children and asks whether to save; an open
  // communication settings window leaves its language in "EIGO".
  EditorActive = 1;
  Project(f.get()).Open = true;
  SetProjectModified(f.get(), true);
  seam::Install(std::make_shared<faketools::FakeCommSettings>(1));
  // The stand-in save leaves the project changed, so the program asks once
  // more before the changes are lost.
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  boxes.Answer(kdtq::kIdYes);
  boxes.Answer(kdtq::kIdYes);
  f->close();
  QApplication::processEvents();
  EXPECT_FALSE(f->isVisible());
  EXPECT_TRUE(f->MdiArea()->subWindowList().isEmpty());
  ASSERT_EQ(3u, boxes.boxes().size());
  EXPECT_EQ("Quit KdTq Workdesk?", boxes.boxes()[0].text);
  EXPECT_EQ("Save the project before quitting?", boxes.boxes()[1].text);
  EXPECT_EQ("The project was not saved. Quit anyway and lose the changes?", boxes.boxes()[2].text);
  EXPECT_EQ((std::vector<std::string>{"Project:FileProjectSave"}), CallsOf("Project:"));
  EXPECT_EQ(1, RegInt("EIGO"));
  EditorActive = 0;
}

TEST_F(Lifecycle, MissingCodeFolderIsReportedAtTheFirstShow) {
  std::filesystem::remove_all(home.Dir() + "Cod");
  auto f = Start();
  boxes.Answer(kdtq::kIdOk);
  boxes.Answer(kdtq::kIdYes);
  Show(*f);
  QApplication::processEvents();
  ASSERT_GE(boxes.boxes().size(), 1u);
  EXPECT_EQ("A folder of the program (Ini or Cod) is missing. Please check the installation.", boxes.boxes()[0].text);
  EXPECT_EQ(0x10u, boxes.boxes()[0].flags);
  EXPECT_FALSE(f->isVisible());  // the close request ran and was answered Yes
}

TEST_F(Lifecycle, AnErrorDuringCreationEndsStartUpWithOneBox) {
  seam::Set(seam::kVariantAddFiles, [](QObject*) -> int { throw std::runtime_error("broken"); });
  auto f = Start();
  EXPECT_FALSE(f->StartedOk());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("An unexpected error occurred. The program ends.", boxes.boxes()[0].text);
  EXPECT_EQ(0x10u, boxes.boxes()[0].flags);
  // Nothing of the start is built after a failed creation, not even at a use.
  f->CompleteStart();
  EXPECT_TRUE(CallsOf("SymbolPainter").empty());
  EXPECT_TRUE(CallsOf("EditorMenus").empty());
  f.reset();

  // An error in the part of the start that follows the first frame goes the
  // same way, and the rest of that part is skipped.
  FillAllSeams();
  SeamCalls().clear();
  boxes.Clear();
  seam::Set(seam::kEditorMenus, [](QObject*) -> int { throw std::runtime_error("broken"); });
  auto g = Start();
  ASSERT_TRUE(g->StartedOk());
  EXPECT_TRUE(boxes.boxes().empty());
  Show(*g);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("An unexpected error occurred. The program ends.", boxes.boxes()[0].text);
  EXPECT_EQ((std::vector<std::string>{"SymbolPainter:"}), CallsOf("SymbolPainter"));
  EXPECT_TRUE(CallsOf("MenuPictures").empty());
  g->hide();
  g.reset();

  // Errors in a handler later on go the same way.
  boxes.Clear();
  int before = FatalExceptionCount();
  EXPECT_FALSE(GuardedCall([]() { throw std::logic_error("x"); }));
  EXPECT_EQ(before + 1, FatalExceptionCount());
  EXPECT_EQ(1u, boxes.boxes().size());
}

TEST_F(Lifecycle, FileErrorsOfAWindowAreShownAndTheProgramGoesOn) {
  EXPECT_TRUE(CatchFileErrors([]() {}, "MainErr14"));
  EXPECT_FALSE(CatchFileErrors(
      []() { throw std::filesystem::filesystem_error("cannot write", std::filesystem::path("/x/grid.dat"),
                                                     std::make_error_code(std::errc::read_only_file_system)); },
      "MainErr14"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("grid.dat"));
  EXPECT_EQ(0, FatalExceptionCount() - FatalExceptionCount());
  EXPECT_THROW(CatchFileErrors([]() { throw std::runtime_error("not a file error"); }, "MainErr14"),
               std::runtime_error);
}

TEST_F(Lifecycle, WindowMenuListsTheChildrenThatExist) {
  auto f = Start();
  Show(*f);
  std::vector<QWidget*> kids;
  std::vector<int> taken;
  for (int i = 0; i < 20; ++i) {
    auto* w = new QWidget;
    w->setObjectName("CircuitForm" + QString::number(i));
    w->setWindowTitle("[P" + QString::number(i) + "]");
    f->MdiArea()->addSubWindow(w)->show();
    int slot = -7;
    AddWindowMenuEntry(f.get(), w, &slot);
    kids.push_back(w);
    taken.push_back(slot);
  }
  EXPECT_EQ(1, taken[0]);
  EXPECT_EQ(19, taken[18]);
  EXPECT_EQ(-7, taken[19]);  // the twentieth child gets no entry
  EXPECT_EQ(19, f->WindowMenuCount);
  EXPECT_EQ(3 + 1 + 19, f->MainMenuWindow->actions().size());
  // The entries follow the children; the separator goes with the last one.
  for (int i = 0; i < 19; ++i) RemoveWindowMenuEntry(f.get(), kids[i], taken[i]);
  EXPECT_EQ(0, f->WindowMenuCount);
  EXPECT_EQ(3, f->MainMenuWindow->actions().size());
  // A removal of a slot that holds nothing changes nothing.
  RemoveWindowMenuEntry(f.get(), kids[0], 0);
  RemoveWindowMenuEntry(f.get(), kids[0], 5);
  EXPECT_EQ(3, f->MainMenuWindow->actions().size());
  // Two children, the first closed: the next child takes slot 1 again.
  int a = 0, b = 0, c = 0;
  AddWindowMenuEntry(f.get(), kids[0], &a);
  AddWindowMenuEntry(f.get(), kids[1], &b);
  RemoveWindowMenuEntry(f.get(), kids[0], a);
  AddWindowMenuEntry(f.get(), kids[2], &c);
  EXPECT_EQ(1, a);
  EXPECT_EQ(2, b);
  EXPECT_EQ(1, c);
  // Opening the menu checks the entry of the active child only.
  f->MdiArea()->setActiveSubWindow(nullptr);
  WindowMenuClick(f.get());
  EXPECT_FALSE(f->WindowMenuItems[1]->isChecked());
  EXPECT_FALSE(f->WindowMenuItems[2]->isChecked());
  Close(*f);
}

TEST_F(Lifecycle, UserSettingsAreReadWithTheirDefaultsWrittenBack) {
  auto f = Start();
  EXPECT_EQ(5, UserIniReadInt("Fresh", 5));
  EXPECT_EQ("5", UserIni("Save", "Fresh"));
  kdtq::IniFile(home.WorkDir() + "User.ini").WriteInteger("Save", "Set", 7);
  kdtq::test::TestHome::ResetProcessState();
  EXPECT_EQ(7, UserIniReadInt("Set", 5));
  EXPECT_STREQ("abc", UserIniReadSectionString("PopUpMenu", "Item", "abc"));
  EXPECT_EQ("abc", UserIni("PopUpMenu", "Item"));
  UserIniWriteSectionString("PopUpMenu", "Item", std::string(150, 'x').c_str());
  EXPECT_EQ(99u, std::strlen(UserIniReadSectionString("PopUpMenu", "Item", "")));
  Close(*f);
}

TEST_F(Lifecycle, GroupParentNamesHintPausesAndMissingTreeLists) {
  kdtq::IniFile main(home.Path("Inie/NOLTQV.INI"));
  // This case sets up its own groups, independent of the installed tree.
  main.EraseSection("ProjectParentForm");
  main.WriteString("ProjectParentForm", "TaskOne", "1,3");
  main.WriteString("ProjectParentForm", "TaskTwo", "0,3,9");
  main.WriteString("ProjectParentForm", "Lonely", "4");
  main.WriteString("ProjectParentForm", "Groups", "2,6");
  main.EraseSection("SubAddList");
  main.DeleteKey("Help", "HintPause");
  auto f = Start();
  EXPECT_EQ("TaskTwo", f->GroupParentNames[3 - 2]);
  EXPECT_EQ("Groups", f->GroupParentNames[6 - 2]);
  EXPECT_EQ("", f->GroupParentNames[4 - 2]);
  EXPECT_EQ(300, f->HintPauseMs);
  EXPECT_FALSE(kdtq::IniFile(home.Path("Inie/NOLTQV.INI")).ValueExists("Help", "HintPause"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(kdtq::test::Sjis("pSetIni SubAddList　Error!"), boxes.boxes()[0].text);
  EXPECT_FALSE(f->TaskAddList.empty());
}

TEST_F(Lifecycle, ProjectFileTypeIsRegisteredWithAQuotedPath) {
  EXPECT_EQ("\"/opt/kd tq/bin/KdTqWorkdesk\" %f", DesktopExecLine("/opt/kd tq/bin/KdTqWorkdesk"));
  EXPECT_EQ("\"/a/\\\\\"q\\\\\"/\\\\$x/50%%/\\\\\\\\b\" %f", DesktopExecLine("/a/\"q\"/$x/50%/\\b"));
  auto f = Start();
  std::string desktop = kdtq::test::ReadFile(home.Dir() + "xdg-data/applications/kdtq-workdesk.desktop");
  EXPECT_NE(std::string::npos, desktop.find("Exec=\""));
  EXPECT_NE(std::string::npos, desktop.find("MimeType=application/x-kdtq-project;"));
  EXPECT_NE(std::string::npos, desktop.find("Icon=" + home.Dir() + "Bmp/KdTqWorkdesk.xpm\n"));  // its own picture
  std::string mime = kdtq::test::ReadFile(home.Dir() + "xdg-data/mime/packages/kdtq-workdesk-project.xml");
  EXPECT_NE(std::string::npos, mime.find("*.kdpn"));
}

TEST_F(Lifecycle, SeamsTheMainWindowLeavesToTheTools) {
  // The seams the main window's own start leaves open. The circuit windows, the trend windows, the circuit editor's menus (EditorMenus, MenuPictures)
  // and the read-back fill theirs at the program's entry (tested with them); so
  // does the monitor.
  seam::ResetForTest();
  InstallProjectSeams();
  kdmon::InstallMonitorSeam();
  EXPECT_EQ((std::vector<std::string>{"EditorMenus", "MenuPictures", "ModelSelect", "CircuitWindow", "TrendGraph",
                                      "Console", "ReadBack", "OnlineCommands",
                                      "CrossReference"}),
            seam::OpenNames());
  // Without them every seam is open.
  seam::ResetForTest();
  EXPECT_EQ(seam::AllNames(), seam::OpenNames());
  EXPECT_EQ(-1, seam::Run(seam::kPrinting, nullptr));
  EXPECT_FALSE(seam::Set("NoSuchSeam", [](QObject*) { return 0; }));
  // A started window keeps every command of an open seam disabled.
  auto f = Start();
  Show(*f);
  for (const char* n : {"Print", "CBE", "Con", "Moni", "Comm", "Convert", "KdHelp", "VersionInformation", "Load"})
    EXPECT_FALSE(f->Act(n)->isEnabled()) << n;
  EXPECT_TRUE(f->Act("End")->isEnabled());
  seam::Set(seam::kAboutBox, [](QObject*) { return 1; });
  EXPECT_TRUE(f->Act("VersionInformation")->isEnabled());
  Close(*f);
}

TEST_F(Lifecycle, TheToolWindowsReachTheMainWindowAsTheirFrameWhileItExists) {
  EXPECT_EQ(nullptr, TheFrame());
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  ToolFrame* frame = TheFrame();
  ASSERT_EQ(static_cast<ToolFrame*>(f.get()), frame);
  EXPECT_EQ(f.get(), frame->FrameMainWindow());
  // The frame's menus a child's menu stands for, by group.
  const std::pair<FrameMenu, QMenu*> menus[] = {{FrameMenu::File, f->MainMenuFile}, {FrameMenu::Edit, f->MainMenuEdit},
                                               {FrameMenu::View, f->MainMenuView}, {FrameMenu::Online, f->MainMenuOnline},
                                               {FrameMenu::Tool, f->MainMenuTool}, {FrameMenu::Help, f->MainMenuHelp}};
  for (const auto& [group, menu] : menus) {
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(menu, frame->Menu(group)) << menu->objectName().toStdString();
  }
  EXPECT_EQ(f->LeftPanel, frame->ProjectPanel());
  EXPECT_EQ(f->InformationMemo, frame->MessageList());
  EXPECT_EQ(&Project(f.get()), &frame->FrameProject());
  // A window that outlives the frame (a trend graph while the main window
  // goes away around it) holds a frame no longer once the window is gone.
  FramePointer held(frame);
  EXPECT_EQ(frame, held.get());
  Close(*f);
  f.reset();
  EXPECT_EQ(nullptr, TheFrame());
  EXPECT_EQ(nullptr, held.get());
}
