// The list of renames a set cut short leaves in its scratch folder, as the
// next start settles it (whatever a crash or a hand left in it): any bytes are
// read without overrun, no file outside the set's folder is made or replaced,
// and the scratch folder goes unless the settling kept it.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/diskname.h"
#include "platform/folderbatch.h"
#include "platform/leftovers.h"

namespace {
// A private folder, removed when the process ends.
struct Folder {
  Folder() {
    char tmpl[] = "/tmp/kdtq-fuzz-XXXXXX";
    if (!::mkdtemp(tmpl)) std::abort();
    path = std::string(tmpl) + "/";
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string path;
};

const std::string& Root() {
  static const Folder root;
  return root.path;
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string target = Root() + "target/";
  const std::string scratch = target + kdtq::kScratchFolderPrefix + "fuzz00";
  std::filesystem::create_directories(scratch + "/sub");
  Write(target + "A", "old A");
  Write(scratch + "/0", "new A");
  Write(scratch + "/1", "new B");
  Write(scratch + "/setlist", std::string(reinterpret_cast<const char*>(data), size));
  const kdtq::LeftoverSet settled = kdtq::SettleBatchLeftover(kdtq::disk::Name(scratch));
  if (settled == kdtq::LeftoverSet::kHeld) std::abort();
  if (settled != kdtq::LeftoverSet::kKept && std::filesystem::exists(scratch)) std::abort();
  for (const auto& e : std::filesystem::directory_iterator(Root()))
    if (e.path().filename() != "target") std::abort();
  std::filesystem::remove_all(target);
  return 0;
}
