#include "circuitfile/projectops.h"

#include <algorithm>
#include <vector>

#include "archive/qvdcl.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/commatext.h"
#include "common/codetable.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/operandlistmerge.h"
#include "common/plainmessage.h"
#include "common/filehelpers.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

CircuitFilesResolver g_resolver = nullptr;

const char* const kProgramExts[] = {".par", ".smb", ".msg", ".cmt"};

// The cached work folder, or "" before initialisation.
const std::string& Work() { return NoltCachedWorkDir(); }

std::vector<std::string> Values(const char* section) {
  std::vector<std::string> v;
  if (NoltLibMainIni() && section) ReadIniSectionValues(NoltLibMainIni(), v, section);
  return v;
}

// A file name from the main INI file; def when the value is no plain name.
std::string IniFileName(const char* section, const char* key, const char* def) {
  std::string v = NoltLibMainIni() ? NoltLibMainIni()->ReadString(section, key, def) : def;
  return IsPlainFileName(v) ? v : def;
}

bool Copy(const std::string& from, const std::string& to) { return kdtq::path::CopyFile(from, to, true); }

// The engine's own program files and record reader; tests may install another resolver.
bool EngineFiles(S_ANALYS* model, CircuitFiles* files) {
  if (!model->table || model->smbPath.empty()) return false;
  files->par = model->parPath;
  files->smb = model->smbPath;
  files->msg = model->msgPath;
  const CSTBL* table = model->table.get();
  files->getcrec = [table](const unsigned char* circuit, int* pos, unsigned char* out) {
    return table->getcrec(circuit, pos, out);
  };
  return true;
}

bool Model(S_ANALYS* model, CircuitFiles* files) {
  if (!model) return false;
  return g_resolver ? g_resolver(model, files) : EngineFiles(model, files);
}

void Debug(const char* text) {
  if (NoltDebugFlag()) NoltProgress(text, 8);
}

// The program names of a list file of the work folder (one per line).
std::vector<std::string> ProgramList(const std::string& listFile) {
  std::vector<std::string> names;
  std::string data;
  if (!kdtq::path::FileExists(listFile) || !kdtq::ReadWholeFile(listFile, data)) return names;
  for (std::string_view line : kdtq::cp932::Lines(data)) {
    std::string name = kdtq::Trim(line);
    if (IsPlainFileName(name)) names.push_back(name);  // names that would leave the folder are passed over
  }
  return names;
}

}  // namespace

void SetCircuitFilesResolver(CircuitFilesResolver resolver) { g_resolver = resolver; }

int ProgNamePossible(const char* name) {
  std::string n = name ? name : "";
  bool ok = !n.empty() && !kdtq::cp932::Contains(n, "..") && kdtq::cp932::IsValid(n) &&
            kdtq::cp932::FindAny(n, "/\\:*?\"") == kdtq::cp932::npos;
  if (ok) ok = kdtq::path::ChangeExt(kdtq::path::FileNameOf(n), "") == n;
  if (ok) {
    CommaText split(n.c_str());
    ok = split.Count() >= 1 && n == split.Get(0);
  }
  if (!ok) ShowErrorBox("ProjectErr1");
  return ok ? 1 : 0;
}

void DeleteWorkFile(const char* section, const char* folder) {
  if (!section || !*section || (folder && !*folder)) return;
  std::string dir = folder ? kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)) : Work();
  if (dir.empty()) return;
  for (const std::string& v : Values(section))
    for (const std::string& name : FindMatchingFiles(dir, v)) kdtq::path::RemoveFile(dir + name);
}

int FileCompar(const char* pathA, const char* pathB) {
  std::string a = kdtq::path::ToSlash(pathA ? pathA : "");
  std::string b = kdtq::path::ToSlash(pathB ? pathB : "");
  std::string da, db;
  if (!kdtq::path::FileExists(a) || !kdtq::path::FileExists(b) || !kdtq::ReadWholeFile(a, da) ||
      !kdtq::ReadWholeFile(b, db)) {
    Debug("\x91\xB6\x8D\xDD\x82\xC8\x82\xB5");  // not present
    Debug(a.c_str());
    Debug(b.c_str());
    return 1;
  }
  if (da.size() != db.size()) {
    Debug("\x83\x54\x83\x43\x83\x59\x88\xE1\x82\xA4");  // sizes differ
    Debug(a.c_str());
    Debug(b.c_str());
    return 1;
  }
  auto diff = std::mismatch(da.begin(), da.end(), db.begin());
  if (diff.first == da.end()) return 0;
  if (NoltDebugFlag()) {
    unsigned off = static_cast<unsigned>(diff.first - da.begin());
    unsigned ca = static_cast<unsigned char>(*diff.first), cb = static_cast<unsigned char>(*diff.second);
    char text[1000];
    kdtq::FormatBounded(text, sizeof text, "\x83\x66\x81\x5B\x83\x5E\x88\xE1\x82\xA4 %s %X[%Xh][%dd] %s %X[%Xh][%dd]",
                        a.c_str(), off, ca, ca, b.c_str(), off, cb, cb);  // data differ
    NoltProgress(text, 8);
  }
  return 1;
}

namespace {

// The work folder's file that differs from the saved project's files in
// folder, "" when none does: a listed file that differs from the saved one (a
// file the saved project never had is no change), or a program file of the
// lists that differs or is present on one side only. With operandList, the
// saved operand list is taken as the open makes it (merged with that
// installed list) before it is compared.
std::string DifferenceFromSavedFolder(const std::string& folder, const std::string& operandList) {
  std::vector<std::string> workOnly = Values("WorkFile");
  const std::string spbList = IniFileName("ProjectFileList", "SpbList", "SPBList.lst");
  for (const std::string& v : Values("ProjectFileList")) {
    if (v.empty() || v[0] == ';' || v[0] == '*' || !IsPlainFileName(v)) continue;
    if (std::any_of(workOnly.begin(), workOnly.end(), [&](const std::string& w) { return kdtq::EqualsNoCase(w, v); }))
      continue;
    std::string w = Work() + v, f = folder + v;
    if (!kdtq::path::FileExists(f)) continue;
    if (!kdtq::path::FileExists(w)) return v;
    if (!operandList.empty() && kdtq::EqualsNoCase(v, spbList) && kdtq::path::FileExists(operandList)) {
      std::string now;
      if (!kdtq::ReadWholeFile(w, now) || now != MergedOperandList(operandList, f)) return v;
      continue;
    }
    if (FileCompar(f.c_str(), w.c_str())) return v;
  }
  const char* lists[][2] = {{"PrintIF1", "Tk1List.txt"}, {"PrintIF2", "Tk2List.txt"}, {"PrintIF3", "SubList.txt"}};
  for (const auto& l : lists) {
    for (const std::string& name : ProgramList(Work() + IniFileName("ProjectFileList", l[0], l[1]))) {
      for (const char* ext : kProgramExts) {
        std::string w = Work() + name + ext, f = folder + name + ext;
        if ((kdtq::path::FileExists(w) || kdtq::path::FileExists(f)) && FileCompar(f.c_str(), w.c_str()))
          return name + ext;
      }
    }
  }
  return "";
}

// Removes the files of a flat folder and the folder.
void RemoveFlatFolder(const std::string& folder) {
  for (const std::string& name : FindMatchingFiles(folder, "*")) kdtq::path::RemoveFile(folder + name);
  kdtq::path::RemoveDir(folder);
}

}  // namespace

int ProjectUpdateCheck(const char* projectPath) { return ProjectChangedFile(projectPath, nullptr, nullptr, 0); }

int ProjectChangedFile(const char* projectPath, const char* operandList, char* name, int nameSize) {
  if (name && nameSize > 0) name[0] = '\0';
  std::string path = kdtq::path::ToSlash(projectPath ? projectPath : "");
  if (path.empty() || Work().empty()) return 0;
  const std::string installed = operandList ? operandList : "";
  std::string changed;
  if (kdtq::EqualsNoCase(kdtq::path::ExtOf(path), ".zip")) {
    // The archive's members are compared as a project folder's files would
    // be: a file the work folder made while the project was only looked at
    // (one the archive never held) is no change.
    DeleteWorkFile("WorkFile", nullptr);
    const std::string unpacked = Work() + "qvcheck.unpacked/";
    RemoveFlatFolder(unpacked);
    if (!kdtq::path::MakeDirs(unpacked) || NoltUnZip(nullptr, path.c_str(), unpacked.c_str(), 1) != 0) {
      RemoveFlatFolder(unpacked);
      changed = kdtq::path::FileNameOf(path);
    } else {
      changed = DifferenceFromSavedFolder(unpacked, installed);
      RemoveFlatFolder(unpacked);
    }
  } else {
    changed = DifferenceFromSavedFolder(kdtq::path::ChangeExt(path, "") + "/", installed);
  }
  if (changed.empty()) return 0;
  if (name && nameSize > 0) kdtq::FormatBounded(name, static_cast<size_t>(nameSize), "%s", changed.c_str());
  return 1;
}

int FileRename_PSMC(const char* oldName, const char* newName) {
  if (!oldName || !newName || Work().empty()) return 0;
  std::string from = Work() + oldName, to = Work() + newName;
  if (kdtq::path::FileExists(from + ".par")) kdtq::path::RenameNoReplace(from + ".par", to + ".par");
  if (!kdtq::path::FileExists(from + ".smb")) return 0;
  bool ok = true;
  for (const char* ext : {".smb", ".msg", ".cmt"})
    ok = kdtq::path::RenameNoReplace(from + ext, to + ext) && ok;
  return ok ? 1 : 0;
}

int FileCopy_PSMC(const char* srcName, const char* dstName) {
  if (!srcName || Work().empty()) return 0;
  std::string src = Work() + srcName;
  if (!dstName) {
    bool ok = true;
    for (const char* ext : kProgramExts)
      if (kdtq::path::Exists(src + ext) && !kdtq::path::RemoveFile(src + ext)) ok = false;
    return ok ? 1 : 0;
  }
  std::string dst = Work() + dstName;
  bool ok = true;
  if (kdtq::path::FileExists(src + ".par")) ok = Copy(src + ".par", dst + ".par");
  if (!kdtq::path::FileExists(src + ".smb")) {
    ShowPlainMessage((src + ".smb is nothing!").c_str());
    return 0;
  }
  for (const char* ext : {".smb", ".msg", ".cmt"}) ok = Copy(src + ext, dst + ext) && ok;
  return ok ? 1 : 0;
}

int CopyProjectProgram(const char* projectFolder, const char* name, int mode) {
  if (name && name[0] == '*') return 1;
  if (mode < 1 || mode > 4) return 1;
  if (!projectFolder || !name || !IsPlainFileName(name) || Work().empty()) return 0;
  std::string project = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(projectFolder));
  if (project.empty()) return 0;
  std::vector<std::string> files;
  if (mode <= 2)
    for (const char* ext : kProgramExts) files.push_back(std::string(name) + ext);
  else
    files.push_back(name);
  bool ok = true;
  for (const std::string& f : files) {
    std::string from = (mode % 2 ? project : Work()) + f;
    std::string to = (mode % 2 ? Work() : project) + f;
    if (kdtq::path::FileExists(from) && !Copy(from, to)) ok = false;
  }
  return ok ? 1 : 0;
}

int CrctCopy(S_ANALYS* model, const char* targetName, int position, int from, int to, int after) {
  CircuitFiles m;
  if (!Model(model, &m) || !targetName || Work().empty()) return 0;
  std::string target = Work() + targetName;
  if (target + ".par" != m.par) Copy(m.par, target + ".par");
  for (const char* ext : {".smb", ".msg"}) {
    std::string t = target + ext;
    if (t != (std::string(ext) == ".smb" ? m.smb : m.msg) && kdtq::path::Exists(t)) kdtq::path::RemoveFile(t);
  }
  // A caller deletes the copied range from the source afterwards: a copy that
  // failed must say so.
  if (sfilecopy(m.getcrec, (target + ".smb").c_str(), m.smb.c_str(), position, from, to, after) != 0) return 0;
  crct_copy(m.getcrec, (target + ".msg").c_str(), m.msg.c_str(), position, from, to, after);
  return crctmax(m.smb.c_str());
}

int CrctInsertCopy(S_ANALYS* model, const char* sourceName, int position, int from, int to, int after) {
  CircuitFiles m;
  if (!Model(model, &m) || !sourceName || Work().empty()) return 0;
  std::string source = Work() + sourceName;
  sfilecopy(m.getcrec, m.smb.c_str(), (source + ".smb").c_str(), position, from, to, after);
  crct_copy(m.getcrec, m.msg.c_str(), (source + ".msg").c_str(), position, from, to, after);
  return crctmax(m.smb.c_str());
}

int CrctDelete(S_ANALYS* model, int from, int to) {
  CircuitFiles m;
  if (!Model(model, &m)) return 0;
  // Circuit 0 does not exist: deleting "from 0" would mark circuit 1 free and lose every circuit.
  if (from > to || from < 1) {
    ShowPlainMessage("CrctDelete wrong parameter (From To)");
    return 0;
  }
  int c = std::max(crctmax(m.smb.c_str()), 0);
  if (to > c + 1) {
    ShowPlainMessage("CrctDelete wrong parameter (To)");
    return c;
  }
  // Circuits to down to from, each file in one pass that moves the records
  // behind the range once.
  if (sfiledelrange(m.smb.c_str(), from, to) != 0) {
    ShowErrorBox("func_err[2]");
    return c;
  }
  sfiledelrange(m.msg.c_str(), from, to);
  return std::max(crctmax(m.smb.c_str()), 1);
}

int CrctMove(S_ANALYS* model, int position, int from, int to) {
  CircuitFiles m;
  if (!Model(model, &m)) return 0;
  if (sfilemove(m.smb.c_str(), position, from, to) < 0) {
    ShowErrorBox("func_err[11]");
    return 0;
  }
  sfilerenum(m.msg.c_str(), position, from, to);
  return crctmax(m.smb.c_str());
}
