/*
 * Loads a whole archive file into memory and hands the image to the archive library, whose result
 * is passed back unchanged.
 */
#include "app/compiler/zipreader.h"

#include <climits>

#include "archive/qvdcl.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

int ExtractDclZipFile(const std::string& zipPath, const std::string& destFolder, int overwrite) {
  const std::string path = kdtq::path::ToSlash(zipPath);
  if (!kdtq::path::FileExists(path)) return -1;
  const int64_t size = kdtq::path::FileSize(path);
  std::string image;
  // The library takes an int size, hence the INT_MAX limit. It is tested again after reading, as
  // the file may have grown since its size was asked.
  if (size < 0 || size > INT_MAX || !kdtq::ReadWholeFile(path, image) || image.size() > INT_MAX) return -1;
  return ExtractDclZip(nullptr, image.data(), static_cast<int>(image.size()), 0, destFolder, overwrite, 0);
}

int ExtractDclZip(void*, const char* data, int size, int, const std::string& destFolder, int overwrite, int) {
  return NoltUnZipImage(data, size, destFolder.c_str(), overwrite);
}
