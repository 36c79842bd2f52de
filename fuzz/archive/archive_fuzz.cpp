// Archive readers on arbitrary bytes: the member walk, unpacking into a scratch
// folder, the archive compare, and the member editor's end-record test and rewrite.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "archive/qvdcl.h"
#include "archive/unpack.h"
#include "archive/zipaddel.h"
#include "archive/zipformat.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/atomicfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  std::string image(reinterpret_cast<const char*>(data), size);

  kdtq::zip::WalkMembers(image, [](const kdtq::zip::Member& m) { return m.data.size() <= 1u << 20; });

  std::string out = dir + "out/";
  std::filesystem::create_directories(out);
  ExtractMembers(image, "", out, true);
  std::error_code ec;
  std::filesystem::remove_all(out, ec);

  std::string other = image;
  if (!other.empty()) other[other.size() / 2] ^= 1;
  const std::string a = kdtq::fuzz::ScratchFile("a.zip", image), b = kdtq::fuzz::ScratchFile("b.zip", other);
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
