/*
 * Checks by item key which configured files an item needs, without printing anything. Names come
 * from the main INI or are fixed, and each is looked up in the INI folder or the work folder; the
 * first one not found is the answer, so the order of the checks decides which file is named.
 */
#include "print/sysdefinputs.h"

#include <initializer_list>

#include "common/definitionfile.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printjobs.h"

namespace def = kdtq::definition;

namespace {

// A file of a folder by the name the configuration gives; an empty name is
// missing too.
bool Exists(const std::string& folder, const std::string& name) {
  return !name.empty() && kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(folder + kdtq::path::ToSlash(name)));
}

std::string ProjectListName(const char* key) {
  return kdtq::Trim(MainIniReadString(kProjectFileListSection, key, ""));
}

// The first of the names that the folder lacks.
std::string FirstMissing(const std::string& folder, std::initializer_list<std::string> names) {
  // An unconfigured name is reported as "?", because an empty result means that nothing is
  // missing.
  for (const std::string& name : names)
    if (!Exists(folder, name)) return name.empty() ? std::string("?") : name;
  return std::string();
}

}  // namespace

std::string MissingSystemItemFile(const std::string& itemText) {
  const std::string key = SystemItemKey(itemText);
  const std::string iniDir = kdtq::path::WithTrailingSep(IniDirPath());
  const std::string work = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, "")));
  if (key == "SysConf") {
    // The definition INI is checked first; the work folder is searched only when it is there.
    std::string missing = FirstMissing(iniDir, {kdtq::Trim(MainIniReadString("IniFile", "IODef", ""))});
    if (missing.empty()) missing = FirstMissing(work, {ProjectListName("IOTreeFile")});
    return missing;
  }
  if (key == "SysOper" || key == "CPUOper" || key == "Redundant") {
    // The item's own text, not its key, is the entry name in this section.
    const std::string defName = kdtq::Trim(MainIniReadString("SysdefPrintList", itemText.c_str(), ""));
    def::DefinitionFile page;
    // A definition file that exists but cannot be opened is reported like a missing one.
    if (defName.empty() || !page.Open(kdtq::path::FindCaseInsensitive(iniDir + kdtq::path::ToSlash(defName))))
      return defName.empty() ? std::string("?") : defName;
    // A word page reads its data file; without it every value would print as 0.
    if (page.StoreKind() == def::Store::kWordFile) return FirstMissing(work, {page.DataFile()});
    return std::string();
  }
  if (key == "ProjectTree") return FirstMissing(work, {ProjectListName("TaskFile"), ProjectListName("NewProject")});
  if (key == "Boundary") {
    std::string missing = FirstMissing(work, {"NOLTTASK.ini", "NOLTLAB.ini"});
    if (missing.empty()) missing = FirstMissing(iniDir, {"IODEF.ini"});
    return missing;
  }
  // Keys without a branch above count as printable.
  return std::string();
}
