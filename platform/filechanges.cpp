/*
 * Counts file changes in eight bytes mapped from a file of the configuration folder, and tells
 * readers when a cached look is out of date. Note and MustLook both reach the mapping through
 * Current, which keeps one Counter per configuration root. When the mapping could not be made,
 * adds are dropped and MustLook sends every reader to its file.
 */
#include "platform/filechanges.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "platform/diskname.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace kdtq::changes {
namespace {

using Clock = std::chrono::steady_clock;
Clock::duration g_foreign = std::chrono::seconds(1);

// The mapped count of one configuration folder, in a small file there.
class Counter {
 public:
  explicit Counter(const std::string& folder) {
    const std::string file = folder + kCountFileName;
    path::MakeDirs(path::DirOf(file));
    int fd = ::open(disk::Name(file).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st;
    // A new file is empty and grows to 8 zero bytes, since touching a mapping past the end of its
    // file raises SIGBUS.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_size >= 8 || ::ftruncate(fd, 8) == 0)) {
      void* p = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) count_ = static_cast<uint64_t*>(p);
    }
    ::close(fd);
  }
  ~Counter() {
    if (count_) ::munmap(count_, 8);
  }
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;
  bool ok() const { return count_ != nullptr; }
  uint64_t Load() const { return count_ ? std::atomic_ref<uint64_t>(*count_).load(std::memory_order_acquire) : 0; }
  void Add() {
    if (count_) std::atomic_ref<uint64_t>(*count_).fetch_add(1, std::memory_order_acq_rel);
  }

 private:
  uint64_t* count_ = nullptr;
};

// The counter of the configuration folder in use (tests change it).
Counter& Current() {
  static std::map<std::string, std::unique_ptr<Counter>> counters;
  static std::string lastRoot;
  static Counter* last = nullptr;
  std::string root = reg::ConfigRoot();
  if (last && root == lastRoot) return *last;
  // Counters stay in the map when the root changes, so references handed out earlier remain valid.
  auto& c = counters[root];
  if (!c) c = std::make_unique<Counter>(root);
  lastRoot = root;
  last = c.get();
  return *last;
}

}  // namespace

void Note() { Current().Add(); }

bool MustLook(Seen& seen) {
  Counter& c = Current();
  const uint64_t now = c.Load();
  const Clock::time_point t = Clock::now();
  // With one second set and a look at 0.0 s, an unmoved count skips the look at 0.4 s but not at
  // 1.0 s; skipping leaves seen.at alone.
  if (seen.valid && c.ok() && now == seen.count && t - seen.at < g_foreign) return false;
  seen.count = now;
  seen.at = t;
  seen.valid = true;
  return true;
}

bool FileExistsKnown(const std::string& path) { return path::FileExists(path); }

void SetForeignCheckIntervalForTest(int ms) {
  g_foreign = ms < 0 ? Clock::duration(std::chrono::seconds(1)) : Clock::duration(std::chrono::milliseconds(ms));
}

}  // namespace kdtq::changes
