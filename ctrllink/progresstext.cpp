/*
 * Formats progress messages into a 600-byte buffer, which cuts longer text to 599 bytes, and
 * converts UTF-8 texts to CP932.
 */
#include "ctrllink/progresstext.h"

#include <cstdarg>
#include <cstdio>

#include "ctrllink/linkstate.h"
#include "platform/text.h"

namespace ctrllink {

void ProgressF(int code, const char* fmt, ...) {
  char buf[600];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  Progress(buf, code);
}

std::string J(const char* utf8) { return kdtq::Utf8ToCp932(utf8); }

}  // namespace ctrllink
