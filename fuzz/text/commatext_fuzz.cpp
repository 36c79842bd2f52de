// Comma-separated lines from outside (code tables, definition files, section
// values): the splitters never read or write past a text or a field, cut a
// long field before a double-byte character that would not fit whole, and
// never split inside a double-byte character.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/commalist.h"
#include "common/commatext.h"
#include "common/textcopy.h"
#include "platform/cp932scan.h"

namespace {

using kdtq::cp932::IsValid;

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  const char* line = in.c_str();  // up to the first zero byte, as callers hand lines over
  const std::string_view text(line);
  const bool valid = IsValid(text);

  CommaText ct(line);
  Check(ct.Count() >= 0 && ct.Count() <= CommaText::kMaxFields);
  for (int i = 0; i < ct.Count(); ++i) {
    const std::string_view f(ct.Get(i));
    Check(f.size() <= CommaText::kFieldSize - 1);
    Check(text.find(f) != std::string_view::npos);
    if (valid) Check(IsValid(f) && kdtq::cp932::FindAny(f, ",\"") == kdtq::cp932::npos);
    ct.GetInt(i, 0);
  }
  Check(std::strlen(ct.Get(ct.Count())) == 0);
  Check(std::strlen(ct.JoinFields()) <= CommaText::kWorkSize - 1);
  if (ct.Count() > 0) {
    ct.SetField(ct.Count() - 1, line);
    const std::string_view f(ct.Get(ct.Count() - 1));
    Check(f.size() <= CommaText::kFieldSize - 1 && text.substr(0, f.size()) == f);
    if (valid) Check(IsValid(f));
  }

  const size_t maxItems = size ? data[0] % 8 + 1 : 1;
  Check(SplitCommaList(in, maxItems).size() <= maxItems);
  if (valid)
    for (const std::string& item : SplitCommaList(text)) Check(IsValid(item));

  // Fixed buffers of the exact size, so any write past them is seen.
  const int room = size ? data[size - 1] % 16 + 1 : 1;
  std::vector<char> dst(static_cast<size_t>(room));
  const char stop[2] = {size > 1 ? static_cast<char>(data[1]) : '=', 0};
  const char* at = CopyUntilChar(line, dst.data(), room, stop);
  Check(at >= line && at <= line + text.size());
  Check(std::strlen(dst.data()) < static_cast<size_t>(room));
  if (valid) Check(IsValid(dst.data()));
  Check(CopyText(dst.data(), line, room) == room && std::strlen(dst.data()) < static_cast<size_t>(room));
  return 0;
}
