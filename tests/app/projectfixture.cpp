/*
 * Sets up and clears away the globals a main window needs in a test, and builds the projects and
 * data files it works on. ProjectCycle::SetUp resets the seams and services, then puts in its own
 * answers for file dialogs, which take paths from a queue. Start must come after that, since it
 * makes the window and attaches the project commands to it. ConsoleCycle adds a console on top:
 * PrepareConsole comes first, then OpenConsole, and teardown frees the windows before the services
 * they were started with.
 */
#include "tests/app/projectfixture.h"
#include "tests/app/consoleteardown.h"

#include <QApplication>
#include <QTreeWidget>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/parameterset.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

namespace {
// One application serves the whole test process and is never deleted. Its arguments are static
// because QApplication keeps references to them.
QApplication* ProjectApp() {
  static int argc = 1;
  static char arg0[] = "app_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = qApp ? qobject_cast<QApplication*>(qApp) : new QApplication(argc, argv);
  return app;
}
}  // namespace

std::string Sj(const char* utf8) { return kdtq::test::Sjis(utf8); }

// dir must end in a separator, as the name is appended directly. "Pump" gives the folder Pump/
// with PUMP_H, A1 and PUMP_L in four kinds each, so twelve program files.
std::string kdtq::test::MakeProject(const std::string& dir, const std::string& name) {
  const std::string folder = dir + name + "/";
  kdtq::path::MakeDirs(folder);
  std::string upper = name;
  // toupper is undefined for negative values, which a plain char above 0x7F can have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& p : {upper + "_H", std::string("A1"), upper + "_L"})
    for (const char* e : {".par", ".smb", ".msg", ".cmt"}) WriteFile(folder + p + e, p + e);
  WriteFile(folder + "Tk1List.txt", upper + "_H\r\nA1\r\n");
  WriteFile(folder + "Tk2List.txt", upper + "_L\r\n");
  WriteFile(folder + "SubList.txt", "");
  WriteFile(dir + name + ".kdpn", name + "\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  return dir + name + ".kdpn";
}

std::map<std::string, std::string> kdtq::test::FilesBelow(const std::string& dir) {
  std::map<std::string, std::string> now;
  for (auto it = std::filesystem::recursive_directory_iterator(dir); it != decltype(it)(); ++it) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(".lock")) continue;
    if (kdtq::IsScratchFolderName(name)) {
      // Passes over the scratch folder's contents as well; continue alone would still descend into
      // it.
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      now[it->path().string()].assign(std::istreambuf_iterator<char>(in), {});
    }
  }
  return now;
}

void CopyInstalledData(const std::string& exeDir, std::initializer_list<const char*> files) {
  const std::string data = KDTQ_TEST_DATA_DIR;
  const std::string exe = kdtq::path::WithTrailingSep(exeDir);
  for (const char* file : files) {
    kdtq::path::MakeDirs(kdtq::path::DirOf(exe + file));
    kdtq::test::WriteFile(exe + file, kdtq::test::ReadFile(data + file));
  }
}

std::string InstalledConsoleCaption(const char* key) {
  std::vector<std::string> lines;
  ReadTextLines(ConsoleTextFile(), lines, 1 << 20);
  return ConsoleCaption(lines, key);
}

// Does nothing to the window if none is open, but clears the hooks either way.
void FreeConsoleWindow() {
  if (TConMainForm* c = ConsoleForm()) {
    c->CloseConfirmed = true;
    delete c;
  }
  Hooks() = {};
}

ProjectCycle::ProjectCycle() { ProjectApp(); }
ProjectCycle::~ProjectCycle() = default;

void ProjectCycle::SetUp() {
  ::setenv("LANG", "en_US.UTF-8", 1);
  seam::ResetForTest();
  ResetProjectServices();
  InstallProjectSeams();
  // Each request is counted and its file name kept, even when no answer is left. With the answers
  // "a" and "", the first dialog returns true, the second false as a cancel, and a third false
  // with chosen untouched.
  Services().fileDialog = [this](const FileDialogRequest& req, std::string& chosen) {
    ++dialogCount;
    dialogTitles.push_back(req.fileName);
    if (dialogAnswers.empty()) return false;
    chosen = dialogAnswers.front();
    dialogAnswers.pop_front();
    return !chosen.empty();
  };
  Services().openDocument = [](const std::string&) { return true; };
  kdtq::path::MakeDirs(Dir());
  // The program's version file beside it.
  kdtq::path::CopyFile(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini", home.Dir() + "infomation.ini", true);
}

void ProjectCycle::TearDown() {
  delete StartMenu;
  StartMenu = nullptr;
  ResetProjectServices();
  seam::ResetForTest();
}

std::unique_ptr<TMainForm> ProjectCycle::Start(int instance) {
  SetProcessNum(instance);
  auto f = std::make_unique<TMainForm>(instance);
  EXPECT_TRUE(f->StartedOk());
  AttachProjectCommands(f.get());
  f->ProjectTree->setEnabled(true);
  return f;
}

// Walks depth first, parents before children: a root Pump with a child Model gives "0:Pump" and
// then "1:Model".
std::string ProjectCycle::TreeShape(TMainForm* f) {
  std::string out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int d) {
    out += std::to_string(d) + ":" + FromQ(n->text(0)) + "\n";  // as the widget shows it
    for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), d + 1);
  };
  for (int i = 0; i < f->ProjectTree->topLevelItemCount(); ++i) walk(f->ProjectTree->topLevelItem(i), 0);
  return out;
}

void ProjectCycle::WriteProgramFiles(TMainForm* f, const std::string& name) {
  // The length 3 is needed because the bytes begin with a zero, where a plain C string would end.
  for (const char* e : {".par", ".smb", ".msg", ".cmt"})
    kdtq::test::WriteFile(Work(f) + name + e, name + e + std::string("\0\x01\xFF", 3));
}

void ProjectCycle::NewProjectClosed(TMainForm* f, const std::string& file) {
  // The answer goes to the back of the queue, so answers left over from earlier would be used
  // first.
  AnswerDialog(file);
  NewProjectClick(f);
  ProjectCloseClick(f);
}

std::string ProjectCycle::Work(TMainForm* f) const { return f->Config().WorkDir; }

std::string ProjectCycle::UserIni(const char* key) const {
  kdtq::IniFile* u = UserIniObject();
  return u ? u->ReadString("Save", key, "") : std::string();
}

bool ProjectCycle::BoxShown(const std::string& text) const {
  // The whole text must match; a part of it does not count.
  for (const auto& b : boxes.boxes())
    if (b.text == text) return true;
  return false;
}

void ConsoleCycle::SetUp() {
  ProjectCycle::SetUp();
  // These globals outlive a test, so they are cleared before the window starts.
  ConsoleState = {};
  Hooks() = {};
  ModelSelection = {};
  f = Start(1);
}

void ConsoleCycle::TearDown() {
  FreeConsoleWindow();
  // The window w pointed to has just been deleted.
  w = nullptr;
  f.reset();
  ProjectCycle::TearDown();
}

std::string ConsoleCycle::ExeDir() const { return kdtq::path::WithTrailingSep(f->Config().ExeDir); }

void ConsoleCycle::PrepareConsole(std::initializer_list<const char*> installedFiles) {
  CopyInstalledData(ExeDir(), installedFiles);
  seam::Run(seam::kStartMenu, nullptr);
  InstallConsoleSeam();
}

// A failed ASSERT leaves only this function, so the calling test runs on and w may be null.
void ConsoleCycle::OpenConsole() {
  ConsoleActive = 1;
  ASSERT_EQ(0, seam::Run(seam::kConsole, nullptr));
  w = ConsoleForm();
  ASSERT_NE(nullptr, w);
}
