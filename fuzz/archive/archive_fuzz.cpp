// Archive readers on arbitrary bytes: the member walk, unpacking into a scratch
// folder, the archive compare, and the member editor's end-record test and rewrite.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/qvdcl.h"
#include "archive/unpack.h"
#include "archive/zipaddel.h"
#include "archive/zipformat.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"

namespace {
int Silent(const std::string&, const std::string&, unsigned) { return kdtq::kIdOk; }

const std::string& Scratch() {
  static const std::string dir = [] {
    char tmpl[] = "/tmp/kdtq-archive-fuzz-XXXXXX";
    std::string d = ::mkdtemp(tmpl);
    ::setenv("KDTQ_CONFIG_HOME", (d + "/config/").c_str(), 1);
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
    kdtq::SetMessageBoxHandler(Silent);
    return d + "/";
  }();
  return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = Scratch();
  std::string image(reinterpret_cast<const char*>(data), size);

  kdtq::zip::WalkMembers(image, [](const kdtq::zip::Member& m) { return m.data.size() <= 1u << 20; });

  std::string out = dir + "out/";
  std::filesystem::create_directories(out);
  ExtractMembers(image, "", out, true);
  std::error_code ec;
  std::filesystem::remove_all(out, ec);

  std::string a = dir + "a.zip", b = dir + "b.zip";
  kdtq::AtomicWriteFile(a, image);
  std::string other = image;
  if (!other.empty()) other[other.size() / 2] ^= 1;
  kdtq::AtomicWriteFile(b, other);
  ZipFileCompare(a.c_str(), b.c_str());

  {
    ZIPADDDEL edit(a.c_str());
    edit.Delete("x/A.par");
    edit.Delete(size > 38 ? image.substr(30, 8).c_str() : "");
    edit.Write();
  }
  // Whatever the editor wrote is read back once more.
  std::string again;
  if (kdtq::ReadWholeFile(a, again)) ExtractMembers(again, "", dir, false);
  return 0;
}
