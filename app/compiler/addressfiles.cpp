#include "app/compiler/addressfiles.h"

#include <map>
#include <mutex>

#include "platform/paths.h"

namespace {
std::mutex gMutex;
std::map<std::string, std::weak_ptr<kdtq::IniFile>>& Files() {
  static std::map<std::string, std::weak_ptr<kdtq::IniFile>> files;
  return files;
}
}  // namespace

std::shared_ptr<kdtq::IniFile> SharedAddressFile(const std::string& folder, const std::string& name) {
  const std::string path = kdtq::path::FindCaseInsensitive(kdtq::path::WithTrailingSep(folder) + name);
  std::lock_guard<std::mutex> lock(gMutex);
  auto& files = Files();
  if (auto held = files[path].lock()) return held;
  auto file = std::make_shared<kdtq::IniFile>(path);
  // Writes stay in memory until the step that made them ends.
  file->SetAutoFlush(false);
  files[path] = file;
  return file;
}

AddressFiles AddressFiles::Open(const std::string& folder) {
  return {SharedAddressFile(folder, kRegAddFile), SharedAddressFile(folder, kRlyAddFile)};
}

bool AddressFiles::Flush() const {
  bool ok = true;
  if (reg) ok = reg->Flush() && ok;
  if (rly) ok = rly->Flush() && ok;
  return ok;
}
