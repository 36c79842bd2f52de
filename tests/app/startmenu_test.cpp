// Start menu, about box and the child-window services of the main window.
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main/aboutbox.h"
#include "app/main/helpwindow.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "tests/app/appfixture.h"
#include "tests/app/faketools.h"
#include "tests/app/projectfixture.h"

TEST_F(ProjectCycle, StartMenuLaunchersTextsAndEditorStart) {
  auto f = Start();
  ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
  ASSERT_NE(nullptr, StartMenu);
  EXPECT_EQ(0, EditorActive);
  // Tools that are not part of the program yet cannot be launched.
  EXPECT_FALSE(StartMenu->findChild<QToolButton*>("BitBtn1")->isEnabled());
  EXPECT_FALSE(StartMenu->findChild<QToolButton*>("BitBtn2")->isEnabled());
  EXPECT_TRUE(StartMenu->findChild<QToolButton*>("BitBtn3")->isEnabled());
  EXPECT_TRUE(StartMenu->findChild<QToolButton*>("BitBtn5")->isEnabled());
  seam::Set(seam::kConsole, [](QObject*) { return 0; });
  EXPECT_TRUE(StartMenu->findChild<QToolButton*>("BitBtn1")->isEnabled());

  // Descriptions follow the registry flag only; titles stay in the language
  // the start menu was made in.
  struct Case {
    int eigo;
    const char* memo2first;
  } cases[] = {{1, "Built-in PLC a function is done in the programming and it load/unload it in the inverter."},
               {0, "内蔵PLC機能をプログラミングしインバータへの書込み/読込みを行います。"}};
  for (const Case& c : cases) {
    WriteRegInt("EIGO", c.eigo);
    StartMenu->FormShow();
    auto* memo = StartMenu->findChild<QPlainTextEdit*>("Memo2");
    EXPECT_EQ(QString::fromUtf8(c.memo2first), memo->toPlainText().split('\n').value(0));
    EXPECT_EQ(2, memo->toPlainText().split('\n').size());
    EXPECT_EQ("Control Block Editor ", StartMenu->findChild<QLabel*>("Label3")->text());
  }

  // The editor starts once: the caption grows once, the project commands show.
  const QString title = f->windowTitle();
  StartMenu->BitBtn3Click();
  StartMenu->BitBtn3Click();
  EXPECT_EQ(1, EditorActive);
  EXPECT_EQ(title + " - [Control Block Editor]", f->windowTitle());
  EXPECT_TRUE(f->Act("FileNewProject")->isVisible());
  EXPECT_TRUE(f->Act("FileNewProject")->isEnabled());
  EXPECT_TRUE(f->Act("ProjectZip")->isVisible());
  EXPECT_TRUE(f->Act("CompareCheck")->isVisible());
  EXPECT_FALSE(f->Act("CompareCheck")->isEnabled());  // until a project is open
  EXPECT_TRUE(f->MainMenuEdit->menuAction()->isVisible());
  // Commands whose tool this test does not install stay disabled: the program
  // import (no converter) and the trend graph (its seam open).
  EXPECT_FALSE(f->Act("ProgramAdd")->isEnabled());
  EXPECT_FALSE(f->Act("TrendGraph")->isEnabled());

  // Help: the user's manual installed with the program, at its start page;
  // without it a message.
  SetManualDirForTest(std::string(KDTQ_TEST_DATA_DIR) + "manual/");
  StartMenu->BitBtn5Click();
  ASSERT_NE(nullptr, ManualWindow());
  const std::string manual = std::string(KDTQ_TEST_DATA_DIR) + "manual/";
  EXPECT_EQ(manual + ManualPageInLanguage(manual, "manual.md"), ManualWindow()->Source().toLocalFile().toStdString());
  EXPECT_TRUE(boxes.boxes().empty());
  ManualWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  SetManualDirForTest(home.Dir() + "no-manual/");
  StartMenu->BitBtn5Click();
  EXPECT_TRUE(BoxShown("Error:Help file is not found."));
  EXPECT_EQ(nullptr, ManualWindow());
  SetManualDirForTest("");
}

TEST_F(ProjectCycle, AboutBoxReleaseAndFileVersion) {
  auto f = Start();
  const std::string info = f->Config().ExeDir + "infomation.ini";
  struct Case {
    const char* file;  // null: no file
    const char* release;
    const char* fileVersion;
  } cases[] = {
      {nullptr, "9.99.999", "9.99"},
      {"[Version]\r\nRelease=2.10.003\r\n", "2.10.003", "2.10"},
      {"[Version]\r\nRelease=1.00\r\n", "1.00", ""},
  };
  for (const Case& c : cases) {
    kdtq::path::RemoveFile(info);
    if (c.file) kdtq::test::WriteFile(info, c.file);
    TAboutBox box(f.get());
    box.FormShow();
    EXPECT_EQ(c.release, box.Panel5->text().toStdString());
    EXPECT_EQ(c.fileVersion, box.Panel4->text().toStdString());
    EXPECT_EQ("Version Information", box.windowTitle().toStdString());
    EXPECT_EQ("File version (for Console Dataset)", box.Label7->text().toStdString());
    EXPECT_EQ("KdTqWorkdesk", box.Label2->text().toStdString());
  }
}

TEST_F(ProjectCycle, CircuitWindowOfAProgramOpensOnceAndLastChildClosesTheLink) {
  auto f = Start();
  kdtq::test::WriteFile(Dir() + "M/Tk1List.txt", "MAIN_H\r\n");
  kdtq::test::WriteFile(Dir() + "M/Tk2List.txt", "MAIN_L\r\n");
  kdtq::test::WriteFile(Dir() + "M.kdpn", "M\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "M.kdpn"));
  // The loaded tree: template, one program per task with its items, collapsed.
  EXPECT_NE(std::string::npos, TreeShape(f.get()).find("1:Task1(PLCH)\n2:Scan Time\n2:MAIN_H\n3:Circuit\n3:Parameter\n"));
  auto circuits = std::make_shared<faketools::FakeCircuitTool>(f.get());
  seam::Install(circuits);
  auto created = [&]() { return static_cast<int>(circuits->opened.size()); };
  for (ProjectNode* n : AllNodes(Model(f.get())))
    if (NodeText(n) == "MAIN_H") {
      EXPECT_FALSE(n->expanded);
      EXPECT_FALSE(ItemOf(f.get(), n)->isExpanded());
      f->ProjectTree->setCurrentItem(ItemOf(f.get(), n));
    }
  OpenSelectedNodeClick(f.get(), f->ProjectTree);
  EXPECT_EQ(1, created());
  EXPECT_EQ("MAIN_H", Project(f.get()).CircuitProgramName);
  EXPECT_EQ(-1, Project(f.get()).CircuitProgramGroup4Index);
  // A "Circuit" item opens its program's window.
  OpenCircuitForm(f.get(), "MAIN_L");
  EXPECT_EQ(2, created());
  // Opening a program whose window is open brings that window forward, in
  // either language, without a second window or a box.
  for (int eigo : {1, 0}) {
    WriteRegInt("EIGO", eigo);
    boxes.Clear();
    f->MdiArea()->setActiveSubWindow(f->MdiArea()->subWindowList().back());
    OpenCircuitForm(f.get(), "MAIN_H");
    EXPECT_EQ(2, created());
    EXPECT_TRUE(boxes.boxes().empty());
    ASSERT_NE(nullptr, f->MdiArea()->activeSubWindow());
    EXPECT_EQ(QString("[MAIN_H] circuit"), f->MdiArea()->activeSubWindow()->widget()->windowTitle());
  }

  // Redraw test and bounds.
  QWidget* child = f->MdiArea()->subWindowList().first()->widget();
  EXPECT_TRUE(CanRedrawForm(f.get(), child, true));
  EXPECT_FALSE(CanRedrawForm(f.get(), child, false));
  int top = -5, left = -3, width = 10, height = 10;
  ClampMdiChildBounds(f.get(), &top, &left, &width, &height);
  EXPECT_EQ(0, top);
  EXPECT_EQ(0, left);
}

// The launchers' captions are bold italic in their colours; each launcher's word
// fits its button (69 pixels inside the frame) in the largest font, in half
// points, that it fits in, the button's own font when the word fits it.
// The start menu's title is in the user's language.
TEST_F(ProjectCycle, StartMenuTitleInTheUsersLanguage) {
  for (int eigo : {1, 0}) {
    SCOPED_TRACE(eigo);
    WriteRegInt("EIGO", eigo);
    auto f = Start();
    ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
    ASSERT_NE(nullptr, StartMenu);
    const QString title = eigo ? QString("Start Menu") : QString::fromUtf8("スタートメニュー");
    EXPECT_EQ(title, StartMenu->windowTitle());
    auto* panel = StartMenu->findChild<QLabel*>("Panel3");
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(title, panel->text());
  }
  WriteRegInt("EIGO", 1);
}

TEST_F(ProjectCycle, StartMenuCaptionsAndLauncherWordsFit) {
  auto f = Start();
  ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
  ASSERT_NE(nullptr, StartMenu);
  const struct {
    const char* label;
    int pixels;
    QColor colour;
  } captions[] = {{"Panel3", 20, QColor("red")},   {"Label1", 17, QColor("red")},  {"Label3", 17, QColor("blue")},
                  {"Label2", 17, QColor("green")}, {"Label4", 17, QColor("grey")}, {"Label5", 17, QColor("teal")},
                  {"Label7", 17, QColor("purple")}};
  for (const auto& c : captions) {
    SCOPED_TRACE(c.label);
    auto* l = StartMenu->findChild<QLabel*>(c.label);
    ASSERT_NE(nullptr, l);
    EXPECT_TRUE(l->font().bold());
    EXPECT_TRUE(l->font().italic());
    EXPECT_EQ(c.pixels, l->font().pixelSize());
    EXPECT_EQ(c.colour, l->palette().color(QPalette::WindowText));
  }
  const QFont base = StartMenu->font();
  int shrunk = 0;
  for (const char* name : {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6"}) {
    SCOPED_TRACE(name);
    auto* b = StartMenu->findChild<QToolButton*>(name);
    ASSERT_NE(nullptr, b);
    const QFont font = b->font();
    const int width = QFontMetrics(font).horizontalAdvance(b->text());
    if (font.pointSizeF() >= base.pointSizeF()) {
      EXPECT_EQ(base.pointSizeF(), font.pointSizeF());
      continue;
    }
    ++shrunk;
    EXPECT_LE(width, 69);
    EXPECT_GE(font.pointSizeF(), 6.0);
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + 0.5);
    EXPECT_GT(QFontMetrics(larger).horizontalAdvance(b->text()), 69);
  }
  EXPECT_GE(shrunk, 1);  // "Communication" does not fit the button's own font
}

// The real start: the main window's first frame goes out without the start
// menu, which comes right after it, shown inside the child area, once.
TEST_F(ProjectCycle, TheStartMenuComesRightAfterTheMainWindowsFirstFrame) {
  auto f = Start();
  ASSERT_TRUE(f->StartedOk());
  EXPECT_EQ(nullptr, StartMenu);
  f->show();
  WaitForStartCompletion(*f);
  ASSERT_NE(nullptr, StartMenu);
  EXPECT_TRUE(StartMenu->isVisible());
  auto* frame = qobject_cast<QMdiSubWindow*>(StartMenu->parentWidget());
  ASSERT_NE(nullptr, frame);
  EXPECT_EQ(f->MdiArea(), frame->mdiArea());
  EXPECT_EQ(1, f->MdiArea()->subWindowList().size());
  f->CompleteStart();
  f->OpenStartMenu();
  EXPECT_EQ(1, f->MdiArea()->subWindowList().size());
}
