#pragma once
// Shared set-up of the file-reader fuzz targets: a private scratch folder and
// registry, message boxes answered silently, retries without pauses.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/msgbox.h"
#include "platform/registry.h"
#include "platform/retry.h"

namespace kdtq::fuzz {

inline int SilentBox(const std::string&, const std::string&, unsigned) { return 1; }
inline void NoSleep(int) {}

// The scratch folder (ends with '/'), prepared once per process.
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kdtq-fuzz-XXXXXX";
    std::string d = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    d += "/";
    ::setenv("KDTQ_HOME", d.c_str(), 1);
    ::setenv("KDTQ_CONFIG_HOME", d.c_str(), 1);
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
    SetMessageBoxHandler(SilentBox);
    SetRetrySleep(NoSleep);
    reg::WriteString(reg::kProgramKey, "WorkDir", d);
    return d;
  }();
  return dir;
}

// Points the registry at the installed data of the build tree (dataDir: the
// folder of the built program, ending with '/'), for targets that need the
// real code tables, messages and definitions.
inline void UseInstalledData(const std::string& dataDir) {
  ScratchDir();
  reg::WriteString(reg::kProgramKey, "IniDir", dataDir + "Inie/");
  reg::WriteString(reg::kProgramKey, "MainIni", dataDir + "Inie/NOLTQV.INI");
  reg::WriteString(reg::kProgramKey, "CodDir", dataDir + "Cod/");
}

// The input cut into `count` parts at each "\xFE\xFE" (the last part takes
// the rest; missing parts are empty), for targets that read several files.
inline std::vector<std::string_view> SplitParts(std::string_view in, size_t count) {
  if (count <= 1) return {in};
  std::vector<std::string_view> parts;
  for (size_t p = 0; parts.size() + 1 < count;) {
    const size_t e = in.find("\xFE\xFE", p);
    if (e == std::string_view::npos) {
      parts.push_back(in.substr(p));
      break;
    }
    parts.push_back(in.substr(p, e - p));
    p = e + 2;
    if (parts.size() + 1 == count) parts.push_back(in.substr(p));
  }
  parts.resize(count);
  return parts;
}

// Copies as much of `from` as `room` bytes at `to` take (nothing from an empty view).
inline void CopyBytes(void* to, size_t room, std::string_view from) {
  if (!from.empty() && room > 0) std::memcpy(to, from.data(), from.size() < room ? from.size() : room);
}

// Writes the fuzzer's bytes over a scratch file in place (no temporary file,
// no rename: a run costs one write) and returns its path.
inline std::string ScratchFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = ScratchDir() + name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) ::abort();  // the scratch folder is gone: nothing below would mean anything
  for (size_t done = 0; done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) ::abort();
    done += static_cast<size_t>(n);
  }
  ::close(fd);
  return path;
}
inline std::string ScratchFile(const char* name, std::string_view bytes) {
  return ScratchFile(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace kdtq::fuzz
