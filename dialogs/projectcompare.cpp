/*
 * Fills one CompareCheckParametor with the columns, folders and main INI and passes it through
 * four compare steps in a fixed order, after a header row that names both projects.
 */
#include "dialogs/projectcompare.h"

#include "dialogs/compareprograms.h"
#include "dialogs/compareprojectfiles.h"
#include "painter/screentext.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {
std::string WithSlash(std::string folder) {
  // An empty folder stays empty, so a bare file name gives a relative path and not one from the
  // root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}
}  // namespace

void RunProjectCompare(CompareColumns& columns, const kdtq::IniFile& mainIni, const std::string& comparedFile,
                       const std::string& currentName, const std::string& workFolder, const std::string& iniDir) {
  CompareCheckParametor p;
  p.columns = &columns;
  p.comparedName = kdtq::path::ChangeExt(kdtq::path::FileNameOf(comparedFile), "");
  // For "/a/D1.kdpn" the name is "D1" and the folder "/a/D1/".
  p.comparedFolder = WithSlash(kdtq::path::DirOf(comparedFile)) + p.comparedName + "/";
  p.workFolder = WithSlash(workFolder);
  p.iniDir = WithSlash(iniDir);
  p.mainIni = &mainIni;
  // The name is a file name on disk; the columns hold code page 932 text.
  columns.AddPlainRow("", "", currentName, FromQ(ToQPath(p.comparedName)) + CompareMessageText(p, "Hikaku"));
  CompareSystemDefinitions(p);
  CompareListedFiles(p);
  CompareIniFiles(p);
  ComparePrograms(p);
}
