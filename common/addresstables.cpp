/*
 * Finds the address table file an instance works with, putting the installed table into its work
 * folder on first use. AddressFilePath supplies the folders; AddressFilePathIn searches and
 * copies.
 */
#include "common/addresstables.h"

#include <mutex>

#include "common/workfolder.h"
#include "platform/datahome.h"
#include "platform/paths.h"

namespace {
std::mutex gSeedMutex;
}  // namespace

std::string AddressFilePathIn(const std::string& workDir, const std::string& programFolder,
                              const std::string& name) {
  if (name.empty()) return std::string();
  const std::string installed = kdtq::path::FindCaseInsensitive(
      kdtq::path::WithTrailingSep(kdtq::path::ToSlash(programFolder)) + "cbEditor/" + name);
  if (workDir.empty()) return installed;
  const std::string work = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(workDir));
  // One thread makes the copy; the others find it whole (the copy is atomic).
  std::lock_guard<std::mutex> lock(gSeedMutex);
  const std::string own = kdtq::path::FindCaseInsensitive(work + name);
  // Returned before any copy is tried, so addresses already recorded here are kept.
  if (kdtq::path::FileExists(own)) return own;
  if (kdtq::path::FileExists(installed)) kdtq::path::CopyFile(installed, work + name, false);
  // Also the result when the copy failed or nothing was installed.
  return work + name;
}

std::string AddressFilePath(const std::string& name) {
  return AddressFilePathIn(ReadRegStringWorkDir(nullptr, ""), kdtq::DataHome(), name);
}
