/*
 * Reads eight hexadecimal digits that start 28 bytes before the end; on failure *version is left
 * as it was.
 */
#include "app/shared/motversion.h"

#include "platform/atomicfile.h"

int ReadMotVersion(const std::string& path, uint32_t* version) {
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return -1;
  return MotVersionOf(data, version);
}

int MotVersionOf(std::string_view data, uint32_t* version) {
  if (data.size() < 28) return -1;
  const char* p = data.data() + data.size() - 28;
  uint32_t v = 0;
  for (int i = 0; i < 8; ++i) {
    char c = p[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return -2;
    // Each digit shifts the earlier ones up four bits: after "1" and "2", v is 0x12.
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  *version = v;
  return 0;
}
