// Opening a project: its files come into the instance's work folder and the
// tree is rebuilt from them.
#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/main/mainform.h"
#include "app/shared/componentnames.h"
#include "app/main/maincommands.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/main/projecthold.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/toolmodes.h"
#include "archive/qvdcl.h"
#include "circuitfile/projectops.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/operandlistmerge.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "common/filehelpers.h"
#include "ctrllink/qvdll.h"
#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/msgbox.h"
#include "platform/folderbatch.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

kdtq::IniFile* Ini(TMainForm* f) { return f->Config().MainIni.get(); }

bool KnownExt(const std::string& ext) { return ext == ".zip" || ext == ".kdpn" || ext == ".kdp"; }

// Adds to a batch of the work folder the files of the project folder that a
// program (its four files) or a single file name stands for, each one present;
// the names that could not be copied go to failed.
void AddProjectFiles(kdtq::FolderBatch& intoWork, const std::string& folder, const std::string& name, bool program,
                     std::vector<std::string>& failed) {
  if (name.empty() || name[0] == '*' || !IsPlainFileName(name)) return;
  std::vector<std::string> files;
  if (program)
    for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) files.push_back(name + ext);
  else
    files.push_back(name);
  for (const std::string& file : files) {
    // A program's file is found whatever the case of its name on disk, and
    // comes into the work folder spelled as the program's name.
    const std::string from = program ? kdtq::path::FindCaseInsensitive(folder + "/" + file) : folder + "/" + file;
    if (kdtq::path::FileExists(from) && !intoWork.Copy(from, file)) failed.push_back(file);
  }
}

// The same for a project unpacked into the work folder: a program's file
// spelled otherwise than its name in the work folder's lists takes the name's
// spelling (one already spelled so is left as it is).
void MatchProgramFileNames(TMainForm* f, const std::string& work) {
  std::vector<std::string> names;
  for (auto [key, def] : {std::pair{"PrintIF1", "Tk1List.txt"}, std::pair{"PrintIF2", "Tk2List.txt"},
                          std::pair{"PrintIF3", "SubList.txt"}}) {
    std::vector<std::string> list;
    if (ReadListFile(work + ProjectListName(f, key, def), list)) names.insert(names.end(), list.begin(), list.end());
  }
  for (const std::string& name : names) {
    if (name.empty() || !IsPlainFileName(name)) continue;
    for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) {
      const std::string want = work + name + ext;
      if (kdtq::path::Exists(want)) continue;
      const std::string found = kdtq::path::FindCaseInsensitive(want);
      if (found != want && kdtq::path::FileExists(found)) kdtq::path::RenameNoReplace(found, want);
    }
  }
}

// The project's files in the work folder as they are now (those the
// "ProjectFileList" section names), each with its version on disk.
using WorkSnapshot = std::vector<std::pair<std::string, kdtq::io::FileStamp>>;
WorkSnapshot ProjectFilesInWork(TMainForm* f) {
  const std::string& work = f->Config().WorkDir;
  std::vector<std::string> values;
  if (Ini(f)) ReadIniSectionValues(Ini(f), values, "ProjectFileList");
  WorkSnapshot files;
  for (const std::string& v : values)
    for (const std::string& name : FindMatchingFiles(work, v))
      files.emplace_back(name, kdtq::io::StampOf(kdtq::disk::Name(work + name)));
  return files;
}

// After a new project's files took their places: the old project's files that
// none of them replaced go, as if the work folder had been cleared first.
void RemoveUnreplaced(TMainForm* f, const WorkSnapshot& before) {
  const std::string& work = f->Config().WorkDir;
  for (const auto& [name, stamp] : before)
    if (kdtq::io::StampOf(kdtq::disk::Name(work + name)) == stamp) kdtq::path::RemoveFile(work + name);
}

std::string Msg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

// The one box of a failed open: the file, what was wrong with it (a text of
// the message files, then the lines of detail), and, when a project is open,
// that it stays open as it was.
void TellOpenFailed(TMainForm* f, const std::string& path, const char* whatKey,
                    const std::vector<std::string>& detail = {}) {
  std::string text = Msg("MainErr21") + "\n" + path + "\n" + Msg(whatKey);
  for (const std::string& d : detail) text += "\n" + d;
  if (IsProjectOpen(f)) text += "\n" + Msg("OpenErrKept");
  kdtq::MessageBox(text, Msg("AboutMsg1"), kdtq::kMbOk | kdtq::kMbIconError);
}

// The program names of the project folder's task lists and subroutine list,
// as the tree takes them. A task list the folder lacks is made again from the
// project file's tree (its program nodes) and added to the batch, so the work
// folder and the next save hold it; rebuilt gets a line for each list made so,
// and lost a line for each program of the tree that no list would hold then (a
// program below a heading that is no group: the open cannot place it).
std::vector<std::string> ProgramsOfFolder(TMainForm* f, const std::string& folder, const ProjectModel& fileTree,
                                          kdtq::FolderBatch& intoWork, std::vector<std::string>& rebuilt,
                                          std::vector<std::string>& lost) {
  std::vector<std::string> all, list, unplaced;
  const auto fromTree = ProgramsOfTree(f, fileTree, &unplaced);
  const std::pair<const char*, const char*> lists[] = {
      {"PrintIF1", "Tk1List.txt"}, {"PrintIF2", "Tk2List.txt"}, {"PrintIF3", "SubList.txt"}};
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = ProjectListName(f, lists[i].first, lists[i].second);
    if (ReadListFile(folder + "/" + name, list)) {
      all.insert(all.end(), list.begin(), list.end());
    } else if (i < 2) {
      std::string text;
      for (const std::string& p : fromTree[i]) text += p + "\r\n";
      intoWork.Add(name, text);
      rebuilt.push_back((i == 0 ? "Can't fined " : "Can't fine ") + name + "!");
      all.insert(all.end(), fromTree[i].begin(), fromTree[i].end());
    }
  }
  if (!rebuilt.empty())
    for (const std::string& line : unplaced) {
      const std::string program = line.substr(line.rfind(": ") + 2);
      if (std::none_of(all.begin(), all.end(), [&](const std::string& p) { return kdtq::EqualsNoCase(p, program); }))
        lost.push_back(line);
    }
  return all;
}

// Whether a save of the project (its file or a file of its folder) has begun
// its renames and not ended them: a program that saves it now, or a save that
// was cut short and could not be settled. Such a project is not whole.
bool SaveUnfinished(const std::string& path, const std::string& folder) {
  const std::string file = kdtq::disk::Name(path).str();
  const std::string inside = kdtq::disk::Name(kdtq::path::WithTrailingSep(folder)).str();
  for (const kdtq::disk::Path& p : kdtq::UnsettledSetFiles(kdtq::path::DirOf(path)))
    if (p.str() == file || p.str().rfind(inside, 0) == 0) return true;
  return false;
}

// The editor's name in the caption, in the language of the message files.
std::string EditorName() {
  const std::string name = GetMsgPtr("EditorCaption");
  return name.empty() || name == "EditorCaption" ? std::string("Control Block Editor") : name;
}

}  // namespace

std::string ProjectCaption(TMainForm* f, const std::string& path) {
  return f->Config().TitleText + " - [" + EditorName() + " - [" + kdtq::path::FileNameOf(path) + "]]" + ReadOnlyMark(f);
}

std::string EditorCaption(TMainForm* f) { return f->Config().TitleText + " - [" + EditorName() + "]"; }

void ShowCommPort(TMainForm* f, const std::string& projectPort) {
  ProjectNode* comm = NodeAtPosition(Model(f), 1);
  if (!comm) return;
  char buf[500];
  // A tree that names its port already keeps it; a project keeps the port it
  // was saved with until the user changes it, whatever this PC is set to.
  const std::string named = kdtq::Trim(projectPort);
  ProjectNode* port = comm->ChildCount() > 0 ? comm->Child(0)
                      : !named.empty()       ? comm->Insert(0, named)
                                             : comm->Insert(0, ReadRegString("COM", buf, "COM1"));
  int image = Ini(f) ? Ini(f)->ReadInteger("Image", "COM", 7) : 7;
  SetNodeImage(comm, image, image);
  SetNodeImage(port, 8, 8);
  ShowProjectTree(f);
}

void ShowModelKindInProjectTree(TMainForm* f, const std::string& modelName) {
  // The model node: the third node of the tree while the communication node has
  // no port under it yet, and still the model node once it has one.
  ProjectNode* node = Model(f).ModelNode();
  if (!node) node = NodeAtPosition(Model(f), 2);
  if (!node) return;
  node->Add(modelName);
  ExpandAll(node);
  ShowProjectTree(f);
}

namespace {

// The model under the model node, unless the tree shows it there already (a
// project's own tree).
void ShowModelOnce(TMainForm* f, const std::string& modelName) {
  if (const ProjectNode* node = Model(f).ModelNode())
    for (int i = 0; i < node->ChildCount(); ++i)
      if (NodeText(node->Child(i)) == modelName) return;
  ShowModelKindInProjectTree(f, modelName);
}

// Puts the model the tree file names under the model node and installs that
// model's address lists; false when the file names no known model (the user
// was then asked to choose one, when the model selection window is there).
bool ShowProjectModel(TMainForm* f, const std::string& treeFile) {
  // The model the project file names: the model node's own child. A project
  // without a model (none was chosen yet) has none; the next line is no model.
  ProjectModel fileTree;
  LoadTreeFile(fileTree, treeFile);
  ProjectNode* modelNode = fileTree.ModelNode();
  const std::string label = NodeText(modelNode);
  const std::string model = fileTree.ModelName();
  bool modelFound = false;
  if (!kdtq::Trim(model).empty()) {
    if (kdtq::cp932::Contains(label, kdtq::Utf8ToCp932("機種")) || kdtq::cp932::Contains(label, "Model")) {
      std::vector<std::string> names = Services().modelNames ? Services().modelNames() : std::vector<std::string>{};
      for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && kdtq::cp932::Contains(model, names[i])) {
          ShowModelOnce(f, names[i]);
          if (Services().copyVariantAddFiles) Services().copyVariantAddFiles(static_cast<int>(i));
          modelFound = true;
          break;
        }
      }
      // Without the model selection window the file's own model name stands.
      if (!modelFound && names.empty() && !kdtq::Trim(model).empty()) {
        ShowModelOnce(f, kdtq::Trim(model));
        modelFound = true;
      }
    }
  }
  // Without the model selection window a project without a model stays so.
  if (!modelFound && Services().showModelSelect) {
    ShowPlainMessage(GetMsgPtr("ProjectMes8"));
    Services().showModelSelect(f);
  }
  return modelFound;
}

// Builds the tree of the project the work folder holds, as its project file
// would: its model with the model's address lists, the port, and then the
// project's own address lists over the model's. Whether the model was found.
bool ShowWorkFolderProject(TMainForm* f) {
  const std::string& work = f->Config().WorkDir;
  LoadProjectTree(f, nullptr);
  std::vector<std::pair<std::string, std::string>> ownLists;
  for (const char* list : {"RegAdd.INI", "RlyAdd.INI"}) {
    std::string bytes;
    if (kdtq::path::FileExists(work + list) && kdtq::ReadWholeFile(work + list, bytes))
      ownLists.emplace_back(work + list, std::move(bytes));
  }
  ProjectModel ownTree;
  LoadTreeFile(ownTree, work + TreeFileName(f));
  const bool modelFound = ShowProjectModel(f, work + TreeFileName(f));
  Project(f).RootNode = NodeAtPosition(Model(f), 0);
  ShowCommPort(f, ownTree.PortName());
  SaveWorkTreeFile(f);
  for (const auto& [file, bytes] : ownLists) {
    std::string now;
    if (!(kdtq::ReadWholeFile(file, now) && now == bytes)) kdtq::AtomicWriteFile(file, bytes);
  }
  return modelFound;
}

std::string ArchiveCaption(TMainForm* f, const std::string& path) {
  return f->Config().TitleText + " " + GetMsgPtr("CompressionCaption") + " [" + path + "]" + ReadOnlyMark(f);
}

// The project is open: the project file it came from, and the normal-end
// mark cleared while it is (a start that finds it so knows the program did
// not end normally with this project).
void NoteProjectOpen(TMainForm* f, const std::string& path) {
  UserIniWriteString("ProjectFile", path.c_str());
  UserIniWriteInt("NormalEnd", 0);
  Project(f).Open = true;
}

}  // namespace

bool OpenProject(TMainForm* f, const std::string& pathIn) {
  std::string path = pathIn;
  if (path.empty()) return false;
  if (!kdtq::path::FileExists(path)) {
    TellOpenFailed(f, path, "OpenErrMissing");
    return false;
  }
  std::string ext = kdtq::path::LowerExtOf(path);
  // Nothing leaves the work folder before the file is known to be a project.
  if (!KnownExt(ext)) {
    TellOpenFailed(f, path, "OpenErrNotProject");
    return false;
  }
  SetHourglass(true);
  const std::string& work = f->Config().WorkDir;
  if (ext == ".zip") {
    int n = Ini(f) ? Ini(f)->ReadInteger("ZipFileName", "IndispensableOffline", 4) : 4;
    if (CompressionExistCheck(path.c_str(), "ZipFile", n) == 0) {
      // The last project is opened instead only when it still exists.
      std::string last = ProjectFileSetting();
      if (last.empty() || last == path || !kdtq::path::FileExists(last) || !KnownExt(kdtq::path::LowerExtOf(last)) ||
          (kdtq::path::LowerExtOf(last) == ".zip" && CompressionExistCheck(last.c_str(), "ZipFile", n) == 0)) {
        SetHourglass(false);
        TellOpenFailed(f, path, "MainErr16");
        return false;
      }
      ShowErrorBox("MainErr16");
      path = last;
      ext = kdtq::path::LowerExtOf(path);
    }
  }
  // One program at a time changes a project: held by another, it opens
  // read-only when the user wants it so (asked once the file is known to be
  // a project).
  std::unique_ptr<kdtq::FileHold> hold;
  bool readOnly = false;
  auto takeHold = [&] {
    const OpenHold held = HoldForOpen(f, path, hold);
    readOnly = held == OpenHold::kReadOnly;
    if (held == OpenHold::kCancelled) SetHourglass(false);
    return held != OpenHold::kCancelled;
  };
  bool archiveModelChosen = false;
  std::string note;
  if (ext == ".zip") {
    if (!takeHold()) return false;
    // The archive's members take their places as one set, or none does; the
    // old project's files they do not replace go afterwards.
    const WorkSnapshot before = ProjectFilesInWork(f);
    if (NoltUnZip(nullptr, path.c_str(), nullptr, 1) < 0) {
      // The unpack said what failed; the project open before stays.
      SetHourglass(false);
      return false;
    }
    RemoveUnreplaced(f, before);
    KeepOpenHold(f, std::move(hold), readOnly);
    MatchProgramFileNames(f, work);
    // The archive's project comes up as its project file would.
    const bool modelFound = ShowWorkFolderProject(f);
    // A model chosen now is not in the archive yet: the project has changed.
    archiveModelChosen = !modelFound && Services().showModelSelect;
    f->SetCaption(ToQ(ArchiveCaption(f, path)));
    QApplication::setApplicationDisplayName(QString());
  } else {
    const std::string base = kdtq::path::BaseNameOf(path);
    const std::string folder = kdtq::path::DirOf(path) + base;  // the project folder
    // A project file is one tree, with at least its communication and model
    // nodes, beside its folder; anything else leaves the project open before
    // as it is.
    ProjectModel fileTree;
    const char* wrong = nullptr;
    std::vector<std::string> detail;
    if (!LoadTreeFile(fileTree, path) || fileTree.top.size() != 1 || !fileTree.ModelNode()) {
      wrong = "OpenErrDamaged";
    } else if (!kdtq::path::DirExists(folder)) {
      wrong = "OpenErrNoFolder";
      detail.push_back(folder + "/");
    } else if (SaveUnfinished(path, folder)) {
      wrong = "OpenErrUnfinished";
    }
    if (wrong) {
      SetHourglass(false);
      TellOpenFailed(f, path, wrong, detail);
      return false;
    }
    if (!takeHold()) return false;
    // The project's files come into the work folder as one set: the tree and
    // list files the tree is built from, and the programs the lists name. A
    // file that cannot be copied (a full disk) leaves the work folder as it was.
    kdtq::FolderBatch batch(work);
    std::vector<std::string> failed;
    if (!batch.Copy(path, TreeFileName(f))) failed.push_back(kdtq::path::FileNameOf(path));
    std::vector<std::string> values;
    if (Ini(f)) ReadIniSectionValues(Ini(f), values, "ProjectFileList");
    // The names of the built files the project's own entries give (its image,
    // code and comment archive): the list read above still names those of the
    // project open before, until the entries file among them takes its place.
    if (kdtq::path::FileExists(folder + "/" + kProjectEntriesFile)) {
      const kdtq::IniFile entries(folder + "/" + kProjectEntriesFile);
      std::vector<std::string> own;
      ReadIniSectionValues(&entries, own, kProjectFileListSection);
      for (const std::string& v : own)
        if (std::none_of(values.begin(), values.end(), [&](const std::string& w) { return kdtq::EqualsNoCase(v, w); }))
          values.push_back(v);
    }
    for (const std::string& v : values) AddProjectFiles(batch, folder, v, false, failed);
    const std::string motName = base + ".mot", mot = folder + "/" + motName;
    if (kdtq::path::FileExists(mot) && !batch.Copy(mot, motName)) failed.push_back(motName);
    std::vector<std::string> rebuilt, lost;
    for (const std::string& p : ProgramsOfFolder(f, folder, fileTree, batch, rebuilt, lost))
      AddProjectFiles(batch, folder, p, true, failed);
    // A tree whose programs the open cannot place is refused: a save would drop them.
    if (!lost.empty()) {
      SetHourglass(false);
      TellOpenFailed(f, path, "OpenErrHeadings", lost);
      return false;
    }
    const WorkSnapshot before = ProjectFilesInWork(f);
    if (failed.empty()) batch.CommitSet([&](const std::string& name) { failed.push_back(name); });
    if (!failed.empty()) {
      SetHourglass(false);
      TellOpenFailed(f, path, "OpenErrCopy", failed);
      return false;
    }
    RemoveUnreplaced(f, before);
    KeepOpenHold(f, std::move(hold), readOnly);
    LoadProjectTree(f, nullptr);

    const bool modelFound = ShowProjectModel(f, path);
    // The project's operand list takes the installed entries of its model in
    // the work folder; the project folder keeps its own until a save.
    const std::string spbList = work + ProjectListName(f, "SpbList", "SPBList.lst");
    const std::string modelList = ModelOperandListPath();
    if (kdtq::path::FileExists(modelList) && kdtq::path::FileExists(spbList)) {
      const std::string merged = MergedOperandList(modelList, spbList);
      std::string now;
      if (!(kdtq::ReadWholeFile(spbList, now) && now == merged)) kdtq::AtomicWriteFile(spbList, merged);
    }
    Project(f).RootNode = NodeAtPosition(Model(f), 0);
    ShowCommPort(f, fileTree.PortName());
    SaveWorkTreeFile(f);
    // The project's own address lists stand over its model's standard ones.
    kdtq::FolderBatch tables(work);
    for (const char* list : {"RegAdd.INI", "RlyAdd.INI"})
      if (kdtq::path::FileExists(folder + "/" + list)) tables.Copy(folder + "/" + list, list);
    tables.Commit();
    if (!modelFound && Services().showModelSelect) SaveProjectAs(f, nullptr);
    f->SetCaption(ToQ(ProjectCaption(f, path)));
    for (const std::string& line : rebuilt) note += line + "\n";
    if (!rebuilt.empty()) note += Msg("ListRebuilt");
  }
  // The message list and the compile results spoke of the project before.
  f->InformationMemo->clear();
  ClearCompileResults(f);
  // The files a program lacks (a project made elsewhere) are named once; the
  // program opens and saves without them.
  std::vector<std::string> lacking;
  for (const std::string& p : Model(f).Programs())
    if (IsPlainFileName(p))
      for (std::string& file : MissingProgramFiles(work, p)) lacking.push_back(std::move(file));
  if (!lacking.empty()) {
    if (!note.empty()) note += "\n\n";
    note += Msg("ProgramFilesLacking");
    for (const std::string& file : lacking) note += "\n" + file;
  }
  // What the open made up for is said once, as a note.
  if (!note.empty()) ShowPlainMessage(note.c_str());
  NoteProjectOpen(f, path);
  SetProjectModified(f, archiveModelChosen);
  SwitchOfPLCIFProcess();
  SetHourglass(false);
  return true;
}

bool OpenProjectWithWorkFolder(TMainForm* f, const std::string& path) {
  const std::string ext = kdtq::path::LowerExtOf(path);
  if (!kdtq::path::FileExists(path) || !KnownExt(ext)) return false;
  std::unique_ptr<kdtq::FileHold> hold;
  const OpenHold held = HoldForOpen(f, path, hold);
  if (held == OpenHold::kCancelled) return false;
  SetHourglass(true);
  KeepOpenHold(f, std::move(hold), held == OpenHold::kReadOnly);
  // The work folder is the project as it was when the program ended; nothing
  // comes into it from the saved project.
  ShowWorkFolderProject(f);
  f->SetCaption(ToQ(ext == ".zip" ? ArchiveCaption(f, path) : ProjectCaption(f, path)));
  if (ext == ".zip") QApplication::setApplicationDisplayName(QString());
  NoteProjectOpen(f, path);
  // What it holds differs from the saved project: a save keeps it.
  SetProjectModified(f, true);
  SwitchOfPLCIFProcess();
  SetHourglass(false);
  ShowOpenedProject(f, path);
  return true;
}

void ShowOpenedProject(TMainForm* f, const std::string& path) {
  f->ProjectTree->setEnabled(true);
  if (Services().setProjectMenuState) Services().setProjectMenuState(f, 2);
  SetToolMode(f, 0);
  f->LeftPanel->show();
  if (QAction* v = f->Act(ui::ProjectTreeView1)) v->setChecked(f->LeftPanel->isVisible());
  const std::string base = kdtq::path::BaseNameOf(path);
  const std::string mot = kdtq::path::DirOf(path) + base + "/" + base + ".mot";
  WriteRegString("MOTpath", mot.c_str());
  uint32_t version = 0;
  if (ReadMotVersion(mot, &version) == 0) WriteRegInt("MotVer", static_cast<int>(version));
}

void ProjectOpenClick(TMainForm* f) {
  if (Ini(f) && Ini(f)->ReadInteger("SpecialFunction", "SW", 0) == 1) {
    ShowPlainMessageF("%d", ProjectUpdateCheck(ProjectFileSetting().c_str()));
    Ini(f)->WriteInteger("SpecialFunction", "SW", 0);
  }
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.title = GetMsgPtr("ProjectOpen");
  req.fileName = ProjectFileSetting();
  req.folder = req.fileName.empty() ? std::string() : kdtq::path::DirOf(req.fileName);
  req.filter = GetMsgPtr("OpenProjectZipFilter");
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  // A failed open has said what was wrong.
  if (OpenProject(f, chosen)) ShowOpenedProject(f, chosen);
}

bool PrepareFlashFolders(char* path, size_t pathSize, int mode) {
  if (!path || pathSize < 3) return false;
  kdtq::IniFile* ini = MainForm ? MainForm->Config().MainIni.get() : nullptr;
  if (mode == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    if (c < 'A' || c > 'Z') {
      ShowErrorBox("FlashErr2");
      return false;
    }
    path[1] = ':';
    path[2] = '\0';
    UserIniWriteString("FlashDrive", path);
  }
  const std::string root = kdtq::path::ToSlash(std::string(path, strnlen(path, pathSize)));
  for (int i = 1; i <= 3; ++i) {
    std::string key = "Dir" + std::to_string(i);
    std::string sub = ini ? kdtq::path::ToSlash(ini->ReadString("FlashMemory", key, "")) : std::string();
    // An empty or escaping sub-path would name the drive itself or leave it:
    // nothing there is emptied or created.
    while (!sub.empty() && sub.front() == '/') sub.erase(0, 1);
    if (sub.empty() || kdtq::cp932::Contains(sub, "..")) continue;
    std::string folder = kdtq::path::WithTrailingSep(root) + sub;
    if (folder.size() > 499) continue;
    folder = kdtq::path::WithTrailingSep(folder);
    if (kdtq::path::DirExists(folder)) {
      DeleteWorkFile("FlashDeleteFile", folder.c_str());
    } else if (!kdtq::path::MakeDirs(folder)) {
      ShowErrorBox("FlashErr1");
      return false;
    }
    if (mode == 2) WriteSimulatorRegString(key.c_str(), folder.c_str());
  }
  return true;
}
