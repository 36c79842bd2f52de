// A project reopened from its archive, closed or left unchanged: what the
// window shows and what reaches the disk.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <filesystem>

#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/unsavedchanges.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "archive/qvdcl.h"
#include "circuitfile/enginestate.h"
#include "common/addresstables.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;

namespace {

// The four drive kinds of the model selection window; choosing one puts it in
// the tree and installs its address lists, as the window does.
void UseModelWindow(const char* chosen, int variant) {
  Services().modelNames = [] { return std::vector<std::string>{"Standard", "Chopper", "KdTqG", "KdTqR"}; };
  Services().copyVariantAddFiles = CopyVariantAddFiles;
  Services().showModelSelect = [chosen, variant](TMainForm* form) {
    ShowModelKindInProjectTree(form, chosen);
    CopyVariantAddFiles(variant);
  };
}

// What an open shows and puts in place: the tree, the icons of the
// communication node and its port, the address lists and the model's index.
struct OpenedProject {
  std::string shape, regAdd, rlyAdd, operandList;
  int commImage = -1, portImage = -1, modelIndex = -2;
  bool operator==(const OpenedProject&) const = default;
};

OpenedProject Look(TMainForm* f, const std::string& work, const std::string& shape) {
  OpenedProject o;
  o.shape = shape;
  o.regAdd = ReadFile(work + "RegAdd.INI");
  o.rlyAdd = ReadFile(work + "RlyAdd.INI");
  ProjectNode* comm = NodeAtPosition(Model(f), 1);
  o.commImage = NodeImage(comm);
  o.portImage = comm && comm->ChildCount() > 0 ? NodeImage(comm->Child(0)) : -1;
  o.modelIndex = ProjectModelIndex();
  o.operandList = ModelOperandListPath();
  return o;
}

}  // namespace

// An archive opens as its project file does: the model of a kind other than the
// first, its address lists under the project's own, the port with the icons;
// and it opens so whatever project the work folder held before.
TEST_F(ProjectCycle, ArchiveReopensWithModelPortAndAddressListsOfItsProjectFile) {
  auto f = Start();
  UseModelWindow("Chopper", 1);
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  const std::string work = Work(f.get());
  ASSERT_TRUE(kdtq::IniFile(work + "RegAdd.INI").WriteString("AutoReg", "g00007", "0x00,0x61,0x0E"));
  SaveProject(f.get(), nullptr);
  ProjectCloseClick(f.get());

  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Fan.kdpn"));
  const OpenedProject fromFile = Look(f.get(), work, TreeShape(f.get()));
  EXPECT_NE(std::string::npos, fromFile.shape.find("Chopper"));
  EXPECT_NE(std::string::npos, fromFile.regAdd.find("g00007"));
  EXPECT_EQ(1, fromFile.modelIndex);
  EXPECT_EQ(8, fromFile.portImage);
  EXPECT_NE(std::string::npos, fromFile.operandList.find("Chopper"));
  const std::string zip = Dir() + "FanPack.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  ProjectCloseClick(f.get());

  // Another project of the first kind leaves its own lists in the work folder.
  UseModelWindow("Standard", 0);
  NewProjectClosed(f.get(), Dir() + "Pump.kdpn");
  ASSERT_NE(fromFile.regAdd, ReadFile(work + "RegAdd.INI"));
  boxes.Clear();

  ASSERT_TRUE(OpenProject(f.get(), zip));
  EXPECT_EQ(fromFile, Look(f.get(), work, TreeShape(f.get())));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  // The archive's project is unchanged: nothing to save.
  EXPECT_FALSE(ProjectHasUnsavedChanges(f.get()));
}

// Exit after opening an archive and only looking at it asks nothing and leaves
// the archive as it was; a change still asks.
TEST_F(ProjectCycle, ExitWithAnUnchangedArchiveAsksNothingAndWritesNothing) {
  auto f = Start();
  UseModelWindow("KdTqG", 2);
  NewProjectClosed(f.get(), Dir() + "Fan.kdpn");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Fan.kdpn"));
  const std::string zip = Dir() + "Fan.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  ProjectCloseClick(f.get());
  ASSERT_TRUE(OpenProject(f.get(), zip));
  const std::string archive = ReadFile(zip);
  const auto stamp = std::filesystem::last_write_time(zip);

  // Printing reads the task settings: the work folder stays as opened.
  TaskIniTypeIs7();
  EditorActive = 1;
  f->show();
  QApplication::processEvents();
  boxes.Clear();
  boxes.Answer(kdtq::kIdNo);  // the quit question: stay
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(1u, boxes.boxes().size()) << boxes.boxes()[0].text;
  EXPECT_EQ(LookupMsgText("MainMsg2"), boxes.boxes()[0].text);
  EXPECT_EQ(archive, ReadFile(zip));
  EXPECT_EQ(stamp, std::filesystem::last_write_time(zip));

  // A changed program: No to the quit question asks nothing more.
  kdtq::test::WriteFile(Work(f.get()) + "FAN_H.smb", "changed");
  boxes.Clear();
  boxes.Answer(kdtq::kIdNo);
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("MainMsg2"), boxes.boxes()[0].text);
  EXPECT_TRUE(f->isVisible());
  // Yes to it, then the save question; No to that leaves the archive as it
  // was, and the program ends.
  const std::string quit = LookupMsgText("MainMsg2"), save = LookupMsgText("MainMsg3");
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  boxes.Answer(kdtq::kIdNo);
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ(quit, boxes.boxes()[0].text);
  EXPECT_EQ(save, boxes.boxes()[1].text);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(archive, ReadFile(zip));
  EditorActive = 0;
}

// Two compiled projects, each with its built files named in its own entries:
// the second one opened after the first (or after a read-back, which leaves
// its own entries) comes with its own built files, so it is unchanged and a
// save leaves nothing of the first behind.
TEST_F(ProjectCycle, AProjectOpenedAfterAnotherComesWithItsOwnBuiltFiles) {
  auto f = Start();
  UseModelWindow("KdTqG", 2);
  for (const char* name : {"Fan", "Pump"}) {
    NewProjectClosed(f.get(), Dir() + name + ".kdpn");
    const std::string n = name, folder = Dir() + n + "/";
    kdtq::IniFile entries(folder + kProjectEntriesFile);
    entries.WriteStrings(kProjectFileListSection, {{"CompileZipFile", n + ".zip"},
                                                   {"MOTFile", n + ".mot"},
                                                   {"MCF1File", n + "_H.mcf"},
                                                   {"MCF2File", n + "_L.mcf"}});
    for (const char* built : {".zip", ".mot", "_H.mcf", "_L.mcf"}) kdtq::test::WriteFile(folder + n + built, n + built);
  }
  for (const char* name : {"Fan", "Pump", "Fan"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(OpenProject(f.get(), Dir() + name + ".kdpn"));
    EXPECT_EQ("", ProjectDifference(f.get()));
    for (const char* built : {".zip", ".mot", "_H.mcf", "_L.mcf"})
      EXPECT_EQ(std::string(name) + built, ReadFile(Work(f.get()) + name + built)) << built;
    ProjectCloseClick(f.get());
  }
}

// A changed project at the exit: Yes to save, and a save that succeeds ends
// the program without another question; the project folder holds the change.
TEST_F(ProjectCycle, ASaveThatSucceedsEndsTheExit) {
  auto f = Start();
  UseModelWindow("KdTqG", 2);
  NewProjectClosed(f.get(), Dir() + "Fan.kdpn");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Fan.kdpn"));
  kdtq::test::WriteFile(Work(f.get()) + "FAN_H.smb", "changed");
  ASSERT_EQ("FAN_H.smb", ProjectDifference(f.get()));
  EditorActive = 1;
  f->show();
  QApplication::processEvents();
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);  // quit
  boxes.Answer(kdtq::kIdYes);  // save first
  f->close();
  QApplication::processEvents();
  EditorActive = 0;
  ASSERT_EQ(2u, boxes.boxes().size()) << boxes.boxes().back().text;
  EXPECT_EQ(LookupMsgText("MainMsg2"), boxes.boxes()[0].text);
  EXPECT_EQ(LookupMsgText("MainMsg3"), boxes.boxes()[1].text);
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ("changed", ReadFile(Dir() + "Fan/FAN_H.smb"));
}

// Closing the project gives the window the editor's caption again, also when a
// maximised child window closes on the way and when the close saves first.
TEST_F(ProjectCycle, CaptionAfterCloseNamesNoProject) {
  auto f = Start();
  UseModelWindow("KdTqG", 2);
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  f->show();
  const QString editor = QString::fromStdString(EditorCaption(f.get()));
  for (bool saveOnTheWay : {false, true}) {
    ASSERT_TRUE(OpenProject(f.get(), Dir() + "Fan.kdpn"));
    ASSERT_NE(editor, f->windowTitle());
    auto* child = new QWidget;
    child->setObjectName("TrendGraphForm");
    f->MdiArea()->addSubWindow(child)->showMaximized();
    QApplication::processEvents();
    if (saveOnTheWay) {
      kdtq::test::WriteFile(Work(f.get()) + "FAN_H.smb", "changed");
      boxes.Answer(kdtq::kIdYes);
    }
    ProjectCloseClick(f.get());
    QApplication::processEvents();
    EXPECT_EQ(editor, f->windowTitle()) << saveOnTheWay;
    // The project's windows are gone; the start menu stays.
    for (QMdiSubWindow* sub : f->MdiArea()->subWindowList()) EXPECT_EQ(StartMenu, sub->widget());
  }
  EXPECT_EQ("changed", ReadFile(Dir() + "Fan/FAN_H.smb"));
}

// Without a stored language the first start speaks the desktop's language in
// every window, and keeps it; a stored value decides over the desktop.
TEST_F(ProjectCycle, FirstStartLanguageFollowsTheDesktopUntilTheRegistryHoldsOne) {
  struct Case {
    const char* lang;
    int stored;  // -1: no value
    int english;
    const char* iniDir;
    const char* memo2;
  } cases[] = {
      {"en_US.UTF-8", -1, 1, "Inie/", "Built-in PLC a function is done in the programming and it load/unload it in the inverter."},
      {"ja_JP.UTF-8", -1, 0, "Ini/", "内蔵PLC機能をプログラミングしインバータへの書込み/読込みを行います。"},
      {"C", -1, 1, "Inie/", "Built-in PLC a function is done in the programming and it load/unload it in the inverter."},
      {"en_US.UTF-8", 0, 0, "Ini/", "内蔵PLC機能をプログラミングしインバータへの書込み/読込みを行います。"},
      {"ja_JP.UTF-8", 1, 1, "Inie/", "Built-in PLC a function is done in the programming and it load/unload it in the inverter."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang) + " stored " + std::to_string(c.stored));
    kdtq::test::TestHome::ResetProcessState();
    kdtq::reg::DeleteValue(kdtq::reg::kProgramKey, "EIGO");
    if (c.stored >= 0) WriteRegInt("EIGO", c.stored);
    ::setenv("LANG", c.lang, 1);
    {
      auto f = Start();
      EXPECT_EQ(c.english, f->Config().English);
      EXPECT_EQ(home.Dir() + c.iniDir, f->Config().IniDir);
      ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
      StartMenu->FormShow();
      auto* memo = StartMenu->findChild<QPlainTextEdit*>("Memo2");
      EXPECT_EQ(QString::fromUtf8(c.memo2), memo->toPlainText().split('\n').value(0));
      int32_t value = -1;
      EXPECT_TRUE(kdtq::reg::ReadInt(kdtq::reg::kProgramKey, "EIGO", value));
      EXPECT_EQ(c.english, value);
      delete StartMenu;
      StartMenu = nullptr;
    }
  }
  ::setenv("LANG", "en_US.UTF-8", 1);
}

// The tree panel shows its texts whole (long program names included), keeps a
// width the user dragged it to, and the start menu, activated after a tool
// closed maximised, comes back to its own size.
TEST_F(ProjectCycle, TreePanelFitsItsTextsAndStartMenuComesBackToItsSize) {
  auto f = Start();
  f->resize(1200, 900);
  f->show();
  ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
  StartMenu->BitBtn3Click();
  f->SetLeftPanelWidth(100);
  const std::string longName = Sj("試験プログラム_高速タスク用");
  kdtq::test::WriteFile(Dir() + "M/Tk1List.txt", longName + "\r\n");
  kdtq::test::WriteFile(Dir() + "M/Tk2List.txt", "MAIN_L\r\n");
  kdtq::test::WriteFile(Dir() + "M.kdpn", "M\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "M.kdpn"));
  QTreeWidget* tree = f->ProjectTree;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) (*it)->setExpanded(true);
  QApplication::processEvents();
  int shown = 0;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if ((*it)->isHidden() || tree->visualItemRect(*it).isEmpty()) continue;
    ++shown;
    const QRect r = tree->visualItemRect(*it);
    const int textEnd = r.left() + qMax(16, tree->iconSize().width()) + 6 + tree->fontMetrics().horizontalAdvance((*it)->text(0));
    EXPECT_LE(textEnd, tree->viewport()->width()) << (*it)->text(0).toStdString();
  }
  EXPECT_GT(shown, 5);

  // A dragged width is the one the next start finds.
  f->Splitter2->setSizes({320, 880});
  Q_EMIT f->Splitter2->splitterMoved(320, 1);
  f->LeftPanel->hide();
  EXPECT_EQ(320, f->LeftPanelWidth());

  QWidget* frame = StartMenu->Frame();
  ASSERT_NE(nullptr, frame);
  frame->showMaximized();
  StartMenu->FormActivate();
  EXPECT_FALSE(frame->isMaximized());
  EXPECT_FALSE(frame->isMinimized());
  EditorActive = 0;
}

// Save as and the archive's save start beside the open project, wherever it
// was opened from.
TEST_F(ProjectCycle, SaveDialogsStartInTheProjectsFolder) {
  auto f = Start();
  UseModelWindow("KdTqG", 2);
  const std::string sub = Dir() + Sj("試験") + "/";
  ASSERT_TRUE(kdtq::path::MakeDirs(sub));
  AnswerDialog(sub + "Fan.kdpn");
  NewProjectClick(f.get());
  AnswerDialog(sub + "Fan.zip");
  ZipProject(f.get());
  for (const std::string& project : {sub + "Fan.kdpn", sub + "Fan.zip"}) {
    ProjectCloseClick(f.get());
    ASSERT_TRUE(OpenProject(f.get(), project));
    std::vector<std::string> folders;
    Services().fileDialog = [&folders](const FileDialogRequest& req, std::string&) {
      folders.push_back(req.folder);
      return false;
    };
    SaveProjectAs(f.get(), nullptr);
    ZipProject(f.get());
    EXPECT_EQ((std::vector<std::string>{sub, sub}), folders) << project;
  }
}
