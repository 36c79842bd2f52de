// Saving a project as a project file with its folder, and packing the work
// folder into a project archive.
#include <QTreeWidget>

#include <algorithm>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/main/projecthold.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "archive/qvdcl.h"
#include "circuitfile/projectops.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/addresstables.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "common/writefailuretext.h"
#include "common/filehelpers.h"
#include "platform/diskname.h"
#include "platform/folderbatch.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/writefailure.h"

namespace {

// The address tables go with the project (they are among its files): a
// project whose model gave it none takes the installed ones.
void MakeAddressTablesPresent() {
  for (const char* table : {"RegAdd.INI", "RlyAdd.INI"}) AddressFilePath(table);
}

kdtq::IniFile* Ini(TMainForm* f) { return f->Config().MainIni.get(); }



int AskOverwrite() {
  return kdtq::MessageBox(GetMsgPtr("ProjectMes1"), GetMsgPtr("Title"), kdtq::kMbYesNo | kdtq::kMbIconInformation);
}

// The task's main program: the first program below the task node, when it is
// named after the project (old name + ending).
ProjectNode* MainProgramNode(TMainForm* f, ProjectNode* task, const std::string& name) {
  if (!task) return nullptr;
  for (int i = 0; i < task->ChildCount(); ++i)
    if (ProgramGroupOf(f, NodeText(task->Child(i)), 0) != 0)
      return kdtq::EqualsNoCase(NodeText(task->Child(i)), name) ? task->Child(i) : nullptr;
  return nullptr;
}

// A file of the program, its name spelled in any case.
bool AnyProgramFileInAnyCase(const std::string& work, const std::string& name) {
  for (const char* e : ProjectModel::ProgramFileExts())
    if (kdtq::path::Exists(kdtq::path::FindCaseInsensitive(work + name + e))) return true;
  return false;
}

}  // namespace

bool AnyProgramFile(const std::string& work, const std::string& name) {
  for (const char* e : ProjectModel::ProgramFileExts())
    if (kdtq::path::Exists(work + name + e)) return true;
  return false;
}

std::vector<std::string> MissingProgramFiles(const std::string& work, const std::string& name) {
  std::vector<std::string> missing;
  if (!AnyProgramFile(work, name)) return missing;
  for (const char* e : ProjectModel::ProgramFileExts())
    if (!kdtq::path::FileExists(work + name + e)) missing.push_back(name + e);
  return missing;
}

namespace {

void ReplaceName(std::vector<std::string>& list, const std::string& from, const std::string& to) {
  for (std::string& s : list)
    if (kdtq::EqualsNoCase(s, from)) s = to;
}

void WriteMotPath(const std::string& path) {
  const std::string base = kdtq::path::BaseNameOf(path);
  const std::string mot = kdtq::path::DirOf(path) + base + "/" + base + ".mot";
  WriteRegString("MOTpath", mot.c_str());
}

bool RunDialog(FileDialogRequest& req, std::string& chosen) {
  return Services().fileDialog && Services().fileDialog(req, chosen);
}

}  // namespace

int RenameProgramFiles(TMainForm* f, const std::string& oldName, const std::string& newName) {
  const std::string& work = f->Config().WorkDir;
  if (work.empty()) {
    ShowPlainMessage(kdtq::Utf8ToCp932("テンポラリ用ディレクトリが見つからない。").c_str());
    return 0;
  }
  if (!IsPlainFileName(oldName) || !IsPlainFileName(newName)) return 0;
  // Another program's files are never taken over.
  if (!kdtq::EqualsNoCase(oldName, newName) && AnyProgramFile(work, newName)) return 0;
  // The files the program has go (one it lacks stays lacking).
  if (!AnyProgramFile(work, oldName)) return 0;
  for (const char* e : ProjectModel::ProgramFileExts()) {
    const std::string from = work + oldName + e, to = work + newName + e;
    if (!kdtq::path::Exists(from)) continue;
    if (!kdtq::path::FileExists(from) || !kdtq::path::CopyFile(from, to, true)) return 0;
    if (from != to && !kdtq::path::RemoveFile(from)) return 0;
  }
  return 1;
}

namespace {

// The project's files, beside the project file and in its folder, go into
// place as one set: the project file (the work folder's tree), the files the
// "ProjectFileList" section names but "WorkFile" does not, and the four files
// of every program of both tasks and of the subroutines. All of them are read
// and written aside first; a file that cannot be read or written leaves the
// project on disk as it was, and a kill leaves it as it was or (once the next
// start finished the set) as saved. false when it was not saved; missing
// then names the program files that are not there to be copied while the
// project folder holds them (a save would lose them). A file the program
// lacks in both places (a project made elsewhere without it) loses nothing.
bool PutProjectFiles(TMainForm* f, const std::string& path, std::vector<std::string>& missing) {
  const std::string& work = f->Config().WorkDir;
  const std::string name = kdtq::path::FileNameOf(path);
  const std::string folder = kdtq::path::BaseNameOf(path);  // the project folder, beside the file
  if (!IsPlainFileName(name) || !IsPlainFileName(folder) || !kdtq::path::MakeDirs(kdtq::path::DirOf(path) + folder))
    return false;
  kdtq::FolderBatch batch(kdtq::path::DirOf(path));
  bool ok = batch.Copy(work + TreeFileName(f), name);
  auto add = [&](const std::string& file) {
    if (ok && kdtq::path::FileExists(work + file)) ok = batch.Copy(work + file, folder + "/" + file);
  };
  std::vector<std::string> values, workOnly;
  if (Ini(f)) {
    ReadIniSectionValues(Ini(f), values, "ProjectFileList");
    ReadIniSectionValues(Ini(f), workOnly, "WorkFile");
  }
  for (const std::string& v : values) {
    const bool skip = std::any_of(workOnly.begin(), workOnly.end(),
                                  [&](const std::string& w) { return kdtq::EqualsNoCase(v, w); });
    if (!skip && !v.empty() && v[0] != '*' && IsPlainFileName(v)) add(v);
  }
  // The project folder's files as they are now: a program's file spelled
  // otherwise than its name in the lists (a project made elsewhere) goes with
  // the set, which leaves the lists' spelling alone.
  std::vector<kdtq::disk::Entry> held;
  kdtq::disk::List(kdtq::path::DirOf(path) + folder, held);
  auto replaceOtherSpellings = [&](const std::string& file) {
    for (const kdtq::disk::Entry& e : held)
      if (ok && e.isFile && e.name != file && kdtq::EqualsNoCase(e.name, file)) ok = batch.Remove(folder + "/" + e.name);
  };
  for (const std::string& p : Model(f).Programs()) {
    // A program that has no file yet, in any spelling, has nothing to save.
    if (!IsPlainFileName(p) || !AnyProgramFileInAnyCase(work, p)) continue;
    for (const char* e : ProjectModel::ProgramFileExts()) {
      if (kdtq::path::FileExists(work + p + e)) {
        add(p + e);
        replaceOtherSpellings(p + e);
      } else if (kdtq::path::Exists(kdtq::path::FindCaseInsensitive(kdtq::path::DirOf(path) + folder + "/" + p + e))) {
        missing.push_back(p + e);
      }
    }
  }
  return ok && missing.empty() && batch.CommitSet([](const std::string&) {}) == 0;
}

}  // namespace

bool WriteProject(TMainForm* f, const std::string& path) {
  if (path.empty()) return false;
  // A project another program holds is never written over.
  std::unique_ptr<kdtq::FileHold> hold;
  if (!HoldForSave(f, path, hold)) return false;
  return WriteHeldProject(f, path, std::move(hold));
}

bool WriteHeldProject(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold> hold) {
  if (path.empty()) return false;
  SetHourglass(true);
  ProjectState& st = Project(f);
  const std::string N = kdtq::path::BaseNameOf(path);
  const std::string D = kdtq::path::DirOf(path);
  const std::string P = D + N;  // the project folder
  const std::string& work = f->Config().WorkDir;
  ProjectModel& model = Model(f);
  ProjectNode* root = NodeAtPosition(model, 0);
  if (root && NodeText(root) != N) {
    const std::string oldRoot = NodeText(root);
    // The main programs take the new project name (in upper case, as the task
    // lists and the files carry program names).
    struct Rename {
      ProjectNode* node;
      std::string from, to;
      std::vector<std::string>* list;
      const char* listKey;
      const char* listDef;
    };
    std::vector<Rename> renames;
    const char* endings[] = {"_H", "_L"};
    std::vector<std::string>* lists[] = {&model.Task1Programs, &model.Task2Programs};
    const char* keys[] = {"PrintIF1", "PrintIF2"};
    const char* defs[] = {"Tk1List.txt", "Tk2List.txt"};
    for (int t = 0; t < 2; ++t) {
      ProjectNode* node = MainProgramNode(f, root->Child(2 + t), oldRoot + endings[t]);
      if (node)
        renames.push_back({node, NodeText(node), kdtq::UpperAscii(N + endings[t]), lists[t], keys[t], defs[t]});
    }
    // Every rename is possible before any is made: the old files are there and
    // no other program has the new name.
    bool possible = true;
    for (const Rename& r : renames)
      if (!AnyProgramFile(work, r.from) || !IsPlainFileName(r.to) ||
          (!kdtq::EqualsNoCase(r.from, r.to) && (AnyProgramFile(work, r.to) || ProgramGroupOf(f, r.to, 0) != 0)))
        possible = false;
    SetNodeText(root, N);
    for (const Rename& r : renames) {
      if (!possible || !RenameProgramFiles(f, r.from, r.to)) {
        // The tree keeps naming the files that are there.
        if (!possible) SetNodeText(root, oldRoot);
        ShowProjectTree(f);
        ShowPlainMessage(kdtq::Utf8ToCp932("ファイルをコピーする際にエラーが発生").c_str());
        SetHourglass(false);
        return false;
      }
      SetNodeText(r.node, r.to);
      ReplaceName(*r.list, r.from, r.to);
      // The project folder takes the list with the rest of the project.
      WriteListFile(work + ProjectListName(f, r.listKey, r.listDef), *r.list);
    }
    model.JoinTaskPrograms();
    ShowProjectTree(f);
    if (!SaveTreeFile(model, work + TreeFileName(f))) ShowErrorBox("MainErr18");
    if (st.SaveDialogTag == -1) {
      st.SaveDialogTag = 0;
    } else {
      char buf[500];
      const std::string oldMot = ReadRegString("MOTpath", buf, "");
      const std::string newMot = P + "/" + N + ".mot";
      // The image comes into the work folder under the new name, and with the
      // project's listed files ("MOTFile") into the project folder.
      if (!oldMot.empty() && kdtq::path::FileExists(oldMot) && oldMot != newMot &&
          !kdtq::path::CopyFile(oldMot, work + N + ".mot", true))
        ShowPlainMessage("MOT File can not copy.");
      if (!oldMot.empty()) {
        const std::string oldName = kdtq::path::FileNameOf(oldMot);
        const std::string oldBase = kdtq::path::BaseNameOf(oldMot);
        if (IsPlainFileName(oldName) && !kdtq::EqualsNoCase(oldBase, N)) {
          kdtq::path::RemoveFile(work + oldName);
          kdtq::path::RemoveFile(work + oldBase + ".zip");
          // A program of that name keeps its message file.
          if (ProgramGroupOf(f, oldBase, 0) == 0) kdtq::path::RemoveFile(work + oldBase + ".msg");
          kdtq::path::RemoveFile(work + oldBase + "_H.mcf");
          kdtq::path::RemoveFile(work + oldBase + "_L.mcf");
        }
      }
      if (kdtq::IniFile* ini = Ini(f)) {
        ini->WriteString("ProjectFileList", "CompileZipFile", N + ".zip");
        ini->WriteString("ProjectFileList", "MOTFile", N + ".mot");
        ini->WriteString("ProjectFileList", "MCF1File", N + "_H.mcf");
        ini->WriteString("ProjectFileList", "MCF2File", N + "_L.mcf");
      }
    }
  }
  MakeAddressTablesPresent();
  std::vector<std::string> missing;
  kdtq::ClearWriteFailure();
  const bool ok = PutProjectFiles(f, path, missing);
  SetHourglass(false);
  if (!ok) {
    // Nothing of the project on disk changed: it is not the project's file yet.
    if (missing.empty()) {
      // The file and the reason the system gave, below the message.
      kdtq::MessageBox(WithWriteFailure(GetMsgPtr("MainErr20")), GetMsgPtr("AboutMsg1"),
                       kdtq::kMbOk | kdtq::kMbIconError);
    } else {
      std::string text = GetMsgPtr("SaveErrMissing");
      for (const std::string& m : missing) text += "\n" + m;
      kdtq::MessageBox(text, GetMsgPtr("AboutMsg1"), kdtq::kMbOk | kdtq::kMbIconError);
    }
    return false;
  }
  UserIniWriteString("ProjectFile", path.c_str());
  KeepSaveHold(f, std::move(hold));
  f->SetCaption(ToQ(ProjectCaption(f, path)));
  SetProjectModified(f, false);  // what was changed is saved now
  ++st.SavesDone;
  return true;
}

void SaveProjectAs(TMainForm* f, QObject* /*sender*/) {
  ProjectState& st = Project(f);
  if (!st.Open) {
    st.SaveAsCancelled = true;
    return;
  }
  FileDialogRequest req;
  req.save = true;
  req.confirmOverwrite = false;  // asked below, for the name that is written
  req.fileName = Model(f).RootName() + ".kdpn";
  req.filter = GetMsgPtr("ProjectFilter");
  // The folder of the last project; the desktop dialog starts in the user's
  // documents without one.
  const std::string last = ProjectFileSetting();
  req.folder = last.empty() ? std::string() : kdtq::path::DirOf(last);
  std::string chosen;
  if (!RunDialog(req, chosen) || chosen.empty()) {
    st.SaveAsCancelled = true;
    return;
  }
  if (kdtq::path::LowerExtOf(chosen) != ".kdpn") chosen += ".kdpn";
  // A project another program holds is refused before anything is asked.
  std::unique_ptr<kdtq::FileHold> hold;
  if (!HoldForSave(f, chosen, hold)) return;
  if (kdtq::path::FileExists(chosen) && kdtq::path::DirExists(kdtq::path::DirOf(chosen)) &&
      AskOverwrite() == kdtq::kIdNo) {
    // Refusing to overwrite is a cancel: nothing was saved.
    st.SaveAsCancelled = true;
    return;
  }
  RefreshProjectTree(f, false, false);
  if (WriteHeldProject(f, chosen, std::move(hold))) WriteMotPath(chosen);
}

void SaveProject(TMainForm* f, QObject* /*sender*/) {
  if (!IsProjectOpen(f)) return;
  const std::string path = ProjectFileSetting();
  if (path.empty()) return SaveProjectAs(f, nullptr);
  const std::string ext = kdtq::path::LowerExtOf(path);
  if (ext == ".zip") {
    std::unique_ptr<kdtq::FileHold> hold;
    if (!HoldForSave(f, path, hold)) return;
    SetHourglass(true);
    DeleteWorkFile("WorkFile", nullptr);
    int r = NoltZipArchive(nullptr, path.c_str(), "ProjectFileList", nullptr);
    SetHourglass(false);
    if (r < 0) {
      // The archive's own box has named the file and the reason.
      ShowErrorBox("MainErr20");
    } else {
      KeepSaveHold(f, std::move(hold));
      SetProjectModified(f, false);
      ++Project(f).SavesDone;
    }
    return;
  }
  if (ext == ".kdpn") {
    if (WriteProject(f, path)) WriteMotPath(path);
    return;
  }
  // An older project file is saved in the current form under a chosen name.
  SaveProjectAs(f, nullptr);
}

void ZipProject(TMainForm* f) {
  if (!IsProjectOpen(f)) return;
  FileDialogRequest req;
  req.save = true;
  req.fileName = Model(f).RootName() + ".zip";
  req.filter = GetMsgPtr("ZipFilter");
  // Beside the project, as the save dialog.
  const std::string last = ProjectFileSetting();
  req.folder = last.empty() ? std::string() : kdtq::path::DirOf(last);
  std::string chosen;
  bool picked = RunDialog(req, chosen) && !chosen.empty();
  int n = Ini(f) ? Ini(f)->ReadInteger("ZipFileName", "IndispensableOffline", 4) : 4;
  if (!Services().requiredFilesPresent || !Services().requiredFilesPresent(n)) {
    ShowErrorBox("MainErr17");
    return;
  }
  if (!picked) return;
  if (kdtq::path::LowerExtOf(chosen) != ".zip") chosen += ".zip";
  if (kdtq::path::FileExists(chosen) && AskOverwrite() == kdtq::kIdNo) return;
  // An archive another program has open as its project is not written over
  // (held while it is written).
  std::unique_ptr<kdtq::FileHold> hold;
  if (!HoldForSave(f, chosen, hold)) return;
  SetHourglass(true);
  DeleteWorkFile("WorkFile", nullptr);
  MakeAddressTablesPresent();
  int r = NoltZipArchive(nullptr, chosen.c_str(), "ProjectFileList", nullptr);
  SetHourglass(false);
  if (r < 0) ShowErrorBox("MainErr20");
}
