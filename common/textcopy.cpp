#include "common/textcopy.h"

#include <cstring>

#include "platform/cp932scan.h"

int CopyText(char* dst, const char* src, int size) {
  if (!dst || size <= 0) return size;
  std::memset(dst, 0, static_cast<size_t>(size));
  if (src) std::strncpy(dst, src, static_cast<size_t>(size - 1));
  return size;
}

const char* CopyUntilChar(const char* src, char* dst, int size, const char* stop) {
  (void)size;
  // The stop character is looked for by character: a trail byte equal to it is copied.
  const char* at = stop && stop[0] ? kdtq::cp932::FindChar(src, stop[0]) : nullptr;
  size_t n = at ? static_cast<size_t>(at - src) : std::strlen(src);
  std::memcpy(dst, src, n);
  dst[n] = 0;
  return src + n;
}
