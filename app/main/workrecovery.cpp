#include "app/main/workrecovery.h"

#include <algorithm>
#include <string>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/projecttree.h"
#include "app/main/startmenu.h"
#include "app/shared/projectstate.h"
#include "app/shared/variantlists.h"
#include "circuitfile/projectops.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

std::vector<kdtq::disk::Path>& Restored() {
  static std::vector<kdtq::disk::Path> files;
  return files;
}

std::string Msg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

bool IsProjectFile(const std::string& path) {
  const std::string ext = kdtq::path::LowerExtOf(path);
  return ext == ".kdpn" || ext == ".kdp";
}

// What a file put back belongs to, as the user knows it: the project (its
// project file, or the project file beside the project folder it lies in),
// else its folder.
std::string RestoredPlace(const kdtq::disk::Path& file) {
  std::string path;
  if (!kdtq::disk::SystemName(file.str(), path)) return kdtq::disk::Printable(file.str());
  if (IsProjectFile(path)) return path;
  const std::string folder = kdtq::path::DirOf(path);
  const std::string inFolder = folder.substr(0, folder.size() - 1);
  for (const char* ext : {".kdpn", ".kdp"})
    if (!inFolder.empty() && kdtq::path::FileExists(inFolder + ext)) return inFolder + ext;
  return folder;
}

void TellRestored() {
  std::vector<kdtq::disk::Path> files;
  files.swap(Restored());
  if (files.empty()) return;
  std::vector<std::string> places;
  for (const kdtq::disk::Path& file : files) {
    const std::string place = RestoredPlace(file);
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  std::string text = Msg("RestoredSet");
  for (const std::string& place : places) text += "\n" + place;
  kdtq::MessageBox(text, Msg("Title"), kdtq::kMbOk | kdtq::kMbIconWarning);
}

// The project whose changes the work folder holds, when the program last
// ended with it open and not normally; empty when none.
std::string UnsavedProject(TMainForm* f) {
  // Read as it is (a missing mark is not written back).
  kdtq::IniFile* user = UserIniObject();
  if (!user || kdtq::Trim(user->ReadString("Save", "NormalEnd", "")) != "0") return std::string();
  const std::string path = ProjectFileSetting();
  if (path.empty() || !kdtq::path::FileExists(path)) return std::string();
  if (!kdtq::path::FileExists(f->Config().WorkDir + TreeFileName(f))) return std::string();
  // The work folder's operand list holds the installed entries the open
  // merged in: the saved list is compared as the open makes it.
  const std::string operandList = kdtq::path::LowerExtOf(path) == ".zip" ? std::string() : ModelOperandListPath();
  char name[512];
  return ProjectChangedFile(path.c_str(), operandList.empty() ? nullptr : operandList.c_str(), name, sizeof name) != 0
             ? path
             : std::string();
}

}  // namespace

void NoteRestoredFiles(const std::vector<kdtq::disk::Path>& files) {
  Restored().insert(Restored().end(), files.begin(), files.end());
}

void OfferStartRecovery(TMainForm* f) {
  TellRestored();
  if (IsProjectOpen(f)) return;
  const std::string path = UnsavedProject(f);
  if (path.empty()) return;
  const std::string text = Msg("WorkChangesLeft") + "\n" + path + "\n" + Msg("WorkChangesOpen");
  if (kdtq::MessageBox(text, Msg("Title"), kdtq::kMbYesNo | kdtq::kMbIconQuestion) != kdtq::kIdYes) return;
  // The project opens in the control block editor, as the start menu starts it.
  if (StartMenu) StartMenu->BitBtn3Click();
  OpenProjectWithWorkFolder(f, path);
}
