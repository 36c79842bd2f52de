/*
 * Converts text between CP932 and UTF-8 with iconv, and holds a trim and a bounded formatter. Both
 * public conversions go through Convert, which borrows the calling thread's descriptor for its
 * direction, resets it, and feeds the input through a small buffer. Input that does not convert is
 * replaced and reported through ok, so a caller gets a string back either way.
 */
#include "platform/text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace kdtq {
namespace {

// iconv_open reports failure with this value, not with null.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// One conversion descriptor per direction and thread, opened at its first use
// and closed when the thread ends (a descriptor keeps state, so it is not shared).
class Descriptor {
 public:
  Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Descriptor() {
    if (cd_ != kNoDescriptor) iconv_close(cd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

iconv_t ToUtf8() {
  thread_local Descriptor d("UTF-8", "CP932");
  return d.get();
}
iconv_t ToCp932() {
  thread_local Descriptor d("CP932", "UTF-8");
  return d.get();
}

std::string Convert(iconv_t cd, bool fromUtf8, std::string_view in, const char* replacement, bool* ok) {
  if (ok) *ok = true;
  // Without a descriptor the input comes back unconverted, and only ok tells the caller so.
  if (cd == kNoDescriptor) {
    if (ok) *ok = false;
    return std::string(in);
  }
  // The descriptor is reused by later calls on the thread, so state left by an earlier text must
  // not leak into this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // the initial state
  std::string out;
  out.reserve(in.size() * 2 + 4);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[1024];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1)) {
      // The buffer is full: iconv has already moved src and srcLeft on, so the next round
      // continues with an empty buffer.
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL: skip one input byte (a whole UTF-8 sequence when converting from UTF-8).
      if (ok) *ok = false;
      out += replacement;
      size_t skip = 1;
      if (fromUtf8) {
        unsigned char c = static_cast<unsigned char>(*src);
        skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      }
      // A sequence cut off at the end, such as E3 81, asks for 3 bytes with 2 left; unclipped,
      // srcLeft would wrap round.
      if (skip > srcLeft) skip = srcLeft;
      src += skip;
      srcLeft -= skip;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  char* dst = buf;
  size_t dstLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buf, dst - buf);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932, bool* ok) { return Convert(ToUtf8(), false, cp932, "\xEF\xBF\xBD", ok); }

std::string Utf8ToCp932(std::string_view utf8, bool* ok) { return Convert(ToCp932(), true, utf8, "?", ok); }

std::string Trim(std::string_view s) {
  // The casts keep bytes from 0x80 up from counting as negative and being trimmed as control
  // characters.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return std::string(s.substr(b, e - b));
}

int FormatBounded(char* dst, size_t size, const char* fmt, ...) {
  if (!dst || size == 0) return 0;
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(dst, size, fmt, ap);
  va_end(ap);
  if (n < 0) {
    dst[0] = 0;
    return 0;
  }
  // vsnprintf returns the length the whole text needs: 12 characters into a size of 8 give 7, the
  // count really stored.
  return n < static_cast<int>(size) ? n : static_cast<int>(size) - 1;
}

}  // namespace kdtq
