#include "common/textcopy.h"

#include <cstring>
#include <string_view>

#include "platform/cp932scan.h"

// A text longer than the buffer is cut before the character that would not fit whole.
int CopyText(char* dst, const char* src, int size) {
  if (!dst || size <= 0) return size;
  std::memset(dst, 0, static_cast<size_t>(size));
  if (src) {
    const std::string_view s(src);
    std::memcpy(dst, src, kdtq::cp932::CutPoint(s, static_cast<size_t>(size - 1)));
  }
  return size;
}

const char* CopyUntilChar(const char* src, char* dst, int size, const char* stop) {
  // The stop character is looked for by character: a trail byte equal to it is copied.
  const char* at = stop && stop[0] ? kdtq::cp932::FindChar(src, stop[0]) : nullptr;
  const size_t n = at ? static_cast<size_t>(at - src) : std::strlen(src);
  // dst holds size bytes: a longer run is cut (on a character boundary), the
  // result still points at the stop character.
  if (dst && size > 0) {
    const size_t k = kdtq::cp932::CutPoint(std::string_view(src, n), static_cast<size_t>(size - 1));
    std::memcpy(dst, src, k);
    dst[k] = 0;
  }
  return src + n;
}
