#pragma once
// Shared set-up of the file-reader fuzz targets: a private scratch folder and
// registry, message boxes answered silently, retries without pauses.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/atomicfile.h"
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

// Writes the fuzzer's bytes to a scratch file and returns its path.
inline std::string ScratchFile(const char* name, const uint8_t* data, size_t size) {
  std::string path = ScratchDir() + name;
  AtomicWriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  return path;
}

}  // namespace kdtq::fuzz
