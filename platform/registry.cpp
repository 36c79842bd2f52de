#include "platform/registry.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace kdtq::reg {
namespace {

using Clock = std::chrono::steady_clock;
// A file changed by something that does not count the generation (an editor)
// is seen after at most this long.
Clock::duration g_foreignCheck = std::chrono::seconds(1);

struct Location {
  std::string folder;   // under the configuration root: "Vendor/"
  std::string file;     // "Vendor/Program.ini"
  std::string section;  // "\" or "\Sub\Key"
  bool ok = false;
};

// "Software\Vendor\Program[\Sub...]" -> file Vendor/Program.ini, section "\Sub..."
Location Parse(const std::string& key) {
  Location loc;
  std::string k = path::ToSlash(key);
  while (!k.empty() && k.front() == '/') k.erase(0, 1);
  std::string parts[3];
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    size_t e = k.find('/', pos);
    if (i < 2 && e == std::string::npos) return loc;
    parts[i] = k.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? k.size() : e + 1;
  }
  if (parts[1].empty() || parts[2].empty()) return loc;
  for (const std::string& p : {parts[1], parts[2]})
    if (p == "." || p == ".." || p.find('/') != std::string::npos) return loc;
  std::string sub = pos < k.size() ? k.substr(pos) : std::string();
  loc.section = "\\";
  for (char c : sub) loc.section += (c == '/') ? '\\' : c;
  while (loc.section.size() > 1 && loc.section.back() == '\\') loc.section.pop_back();
  loc.folder = parts[1] + "/";
  loc.file = loc.folder + parts[2] + ".ini";
  loc.ok = true;
  return loc;
}

const Location& Locate(const std::string& key) {
  static std::unordered_map<std::string, Location> known;
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  return known.emplace(key, Parse(key)).first->second;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ValueKey(const std::string& section, const std::string& name) { return Lower(section) + '\n' + Lower(name); }

// A counter in a small shared file of the registry folder: every write adds
// one, so every reader (the other libraries of this process, other instances)
// knows the store changed without looking at it. Without the file (a folder
// that takes none) readers look at the file's stamp each time.
class Generation {
 public:
  explicit Generation(const std::string& folder) {
    path::MakeDirs(folder);
    std::string file = folder + ".generation";
    int fd = ::open(disk::Name(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && (st.st_size >= 8 || ::ftruncate(fd, 8) == 0)) {
      void* p = ::mmap(nullptr, 8, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
      if (p != MAP_FAILED) counter_ = static_cast<uint64_t*>(p);
    }
    ::close(fd);
  }
  ~Generation() {
    if (counter_) ::munmap(counter_, 8);
  }
  bool ok() const { return counter_ != nullptr; }
  uint64_t Load() const {
    return counter_ ? std::atomic_ref<uint64_t>(*counter_).load(std::memory_order_acquire) : 0;
  }
  void Bump() {
    if (counter_) std::atomic_ref<uint64_t>(*counter_).fetch_add(1, std::memory_order_acq_rel);
  }

 private:
  uint64_t* counter_ = nullptr;
};

// One registry file as this process knows it.
struct KeyFile {
  std::string path;
  std::unique_ptr<IniFile> ini;  // writes keep the file's layout
  std::unordered_map<std::string, std::string> values;
  io::FileStamp stamp;
  bool loaded = false;
  uint64_t generation = 0;
  Clock::time_point checked;
  Generation* counter = nullptr;
};

struct Cache {
  std::map<std::string, std::unique_ptr<Generation>> counters;  // by folder
  std::map<std::string, KeyFile> files;                          // by path
};
Cache& TheCache() {
  static Cache c;
  return c;
}

void Load(KeyFile& f) {
  f.stamp = io::StampOf(disk::Name(f.path));
  f.ini = std::make_unique<IniFile>(f.path);
  f.values.clear();
  for (const std::string& section : f.ini->ReadSections())
    for (auto& kv : f.ini->ReadSectionValues(section)) f.values.emplace(ValueKey(section, kv.first), kv.second);
  f.loaded = true;
}

// The cached file of loc, read again when its file changed.
KeyFile& Current(const Location& loc) {
  const std::string root = ConfigRoot();
  const std::string path = root + loc.file;
  Cache& c = TheCache();
  KeyFile& f = c.files[path];
  if (!f.counter) {
    f.path = path;
    auto& g = c.counters[root + loc.folder];
    if (!g) g = std::make_unique<Generation>(root + loc.folder);
    f.counter = g.get();
  }
  const uint64_t gen = f.counter->Load();
  const Clock::time_point now = Clock::now();
  if (!f.loaded || !f.counter->ok() || gen != f.generation || now - f.checked >= g_foreignCheck) {
    f.generation = gen;
    f.checked = now;
    if (!f.loaded || io::StampOf(disk::Name(path)) != f.stamp) Load(f);
  }
  return f;
}

bool Raw(const std::string& key, const std::string& name, std::string& raw) {
  const Location& loc = Locate(key);
  if (!loc.ok) return false;
  KeyFile& f = Current(loc);
  auto it = f.values.find(ValueKey(loc.section, name));
  if (it == f.values.end()) return false;
  raw = it->second;
  return true;
}

// Applies a change to the file (read afresh first when another writer changed
// it) and to the cache, then tells the other readers.
template <typename Change>
bool Write(const std::string& key, const std::string& name, Change change) {
  const Location& loc = Locate(key);
  if (!loc.ok) return false;
  path::MakeDirs(ConfigRoot() + loc.folder);
  KeyFile& f = Current(loc);
  if (io::StampOf(disk::Name(f.path)) != f.stamp) Load(f);
  bool ok = change(*f.ini, loc.section);
  // The cache follows the file: a failed write leaves the file as it was.
  Load(f);
  f.counter->Bump();
  f.generation = f.counter->Load();
  return ok;
}

constexpr const char* kStr = "sz:";
constexpr const char* kInt = "dword:";

bool Put(const std::string& key, const std::string& name, const std::string& raw) {
  return Write(key, name, [&](IniFile& ini, const std::string& section) { return ini.WriteString(section, name, raw); });
}

}  // namespace

std::string ConfigRoot() {
  const char* e = std::getenv("KDTQ_CONFIG_HOME");
  if (e && *e) return path::WithTrailingSep(e);
  e = std::getenv("XDG_CONFIG_HOME");
  if (e && *e) return path::WithTrailingSep(e);
  e = std::getenv("HOME");
  return path::WithTrailingSep(std::string(e && *e ? e : "/tmp")) + ".config/";
}

Type Query(const std::string& key, const std::string& name) {
  std::string raw;
  if (!Raw(key, name, raw)) return Type::None;
  if (raw.rfind(kStr, 0) == 0) return Type::String;
  if (raw.rfind(kInt, 0) == 0) return Type::Integer;
  return Type::None;
}

bool ReadString(const std::string& key, const std::string& name, std::string& out) {
  std::string raw;
  if (!Raw(key, name, raw) || raw.rfind(kStr, 0) != 0) return false;
  out = raw.substr(3);
  return true;
}

bool ReadInt(const std::string& key, const std::string& name, int32_t& out) {
  std::string raw;
  if (!Raw(key, name, raw) || raw.rfind(kInt, 0) != 0) return false;
  char* end = nullptr;
  long long v = std::strtoll(raw.c_str() + 6, &end, 10);
  if (!end || *end) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool WriteString(const std::string& key, const std::string& name, const std::string& value) {
  // A line break would end the stored line early; registry strings hold none.
  for (char c : value)
    if (c == '\r' || c == '\n') return false;
  return Put(key, name, kStr + value);
}

bool WriteInt(const std::string& key, const std::string& name, int32_t value) {
  return Put(key, name, kInt + std::to_string(value));
}

bool DeleteValue(const std::string& key, const std::string& name) {
  return Write(key, name, [&](IniFile& ini, const std::string& section) { return ini.DeleteKey(section, name); });
}

void SetForeignCheckIntervalForTest(int ms) {
  g_foreignCheck = ms < 0 ? Clock::duration(std::chrono::seconds(1)) : Clock::duration(std::chrono::milliseconds(ms));
}

void DropCache() {
  TheCache().files.clear();
  TheCache().counters.clear();
}

}  // namespace kdtq::reg
