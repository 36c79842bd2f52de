// The read-back's zip reader on arbitrary bytes as they come from a drive:
// nothing is written outside the destination folder, nothing is left but the
// members written, and nothing is read outside the image.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/compiler/zipreader.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  const std::string out = dir + "drive/Pump/";
  std::error_code ec;
  std::filesystem::remove_all(dir + "drive", ec);
  std::filesystem::create_directories(out);
  // The image in a buffer of its own exact size, so a read past it is caught.
  std::unique_ptr<char[]> image(new char[size ? size : 1]);
  if (size) std::memcpy(image.get(), data, size);
  const int written = ExtractDclZip(nullptr, image.get(), static_cast<int>(size), 0, out, 1, 0);
  int files = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir + "drive")) {
    if (!e.is_regular_file()) continue;
    if (e.path().parent_path() != std::filesystem::path(out).parent_path()) __builtin_trap();
    ++files;
  }
  if (files > written) __builtin_trap();  // a scratch or temporary file stayed behind
  // Overwrite off: what is there stays.
  ExtractDclZip(nullptr, image.get(), static_cast<int>(size), 0, out, 0, 0);
  return 0;
}
