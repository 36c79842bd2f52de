// File names found on disk (a copied Windows project, a folder from another
// tool) and names the system makes: any bytes are read without overrun, a name
// is either read or reported, never guessed, and a name the system writes is
// found again under the same name when its folder is listed.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/files/fuzzhome.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// Valid UTF-8 (Printable leaves such text as it is, but for control characters).
bool IsUtf8Text(std::string_view s) {
  std::string t(s);
  for (char& c : t)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = 'a';
  return kdtq::disk::Printable(t) == t;
}

bool IsPlainName(std::string_view n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string_view::npos &&
         n.find('\0') == std::string_view::npos && n.size() < 200;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = kdtq::fuzz::ScratchDir() + "names/";
  const std::string in(reinterpret_cast<const char*>(data), size);

  std::string read;
  if (kdtq::disk::SystemName(in, read)) Check(kdtq::cp932::IsValid(read));
  const std::string shown = kdtq::disk::Printable(in);
  for (unsigned char c : shown) Check(c >= 0x20 && c != 0x7F);
  kdtq::disk::FromOutside(in);
  kdtq::disk::Name(in);

  if (!IsPlainName(in)) return 0;
  // A name on disk as it came: listed under its reading, or reported.
  kdtq::path::MakeDirs(dir);
  const kdtq::disk::Path disk = kdtq::disk::Name(dir);
  int fd = ::open(disk.Plus(in).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) ::close(fd);
  std::vector<kdtq::disk::Entry> entries;
  std::vector<std::string> unreadable;
  Check(kdtq::disk::List(dir, entries, &unreadable));
  bool seen = false;
  for (const auto& e : entries) seen = seen || e.diskName == in || kdtq::disk::Name(dir + e.name) == disk.Plus(in);
  for (const auto& u : unreadable) seen = seen || u == in;
  if (fd >= 0) Check(seen);
  ::unlink(disk.Plus(in).c_str());

  // A name the system holds (code page 932 text) is written and listed as
  // itself; a duplicate code whose bytes would read as other UTF-8 text comes
  // back as the code of the same character. A code without any character whose
  // bytes read as UTF-8 has no faithful spelling and is left out here.
  bool there = false;
  const std::string reading = kdtq::Cp932ToUtf8(in, &there);
  if (kdtq::cp932::IsValid(in) && (there || !IsUtf8Text(in))) {
    const kdtq::disk::Path made = kdtq::disk::Name(dir + in);
    fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      ::close(fd);
      Check(kdtq::path::FileExists(dir + in));
      Check(kdtq::disk::List(dir, entries, &unreadable));
      bool found = false;
      for (const auto& e : entries) found = found || e.name == in || (IsUtf8Text(in) && kdtq::Cp932ToUtf8(e.name) == reading);
      Check(found);
      ::unlink(made.c_str());
    }
  }
  return 0;
}
