/*
 * Keeps an ini file's contents in memory in step with the disk. Reads and writes first compare the
 * file's stamp with the remembered one and reload on a difference; a write then records the new
 * stamp, so it is not mistaken for someone else's change. Integers are fetched as text and
 * converted strictly, with the caller's default for malformed input. Separately, a merge rebuilds
 * the home copy from the installed text when the release strings differ, carrying over the home's
 * [info] lines.
 */
#include "app/console/infoini.h"

#include <charconv>
#include <cstdint>

#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"

namespace {

// The result points into the argument's characters, which must outlive it. Line ends are not
// stripped.
std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  return t;
}

}  // namespace

// " 0x1F " gives 31 and "+5" gives 5, while "12a", "0x" and "+-5" give def.
int IntegerOfText(std::string_view text, int def) {
  text = Trimmed(text);
  // 64 bits wide, so a number beyond 32 bits is noticed below instead of wrapping.
  int64_t v = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  std::from_chars_result r{};
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // Hexadecimal digits only: a sign after the prefix is no number.
    if (text[2] == '-' || text[2] == '+') return def;
    r = std::from_chars(first + 2, last, v, 16);
  } else {
    // from_chars accepts no leading '+', so it is skipped by hand.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') ++first;
    r = std::from_chars(first, last, v, 10);
  }
  if (text.empty() || r.ec != std::errc() || r.ptr != last) return def;
  // Decimal "4294967295" gives def, as does "0x100000000", which exceeds the 32-bit pattern.
  if (v < INT32_MIN || v > INT32_MAX) {
    // Hexadecimal texts of eight digits stand for the 32-bit pattern ("0xFFFFFFFF" is -1).
    if (text.size() > 2 && (text[1] == 'x' || text[1] == 'X') && v >= 0 && v <= UINT32_MAX)
      return static_cast<int>(static_cast<uint32_t>(v));
    return def;
  }
  return static_cast<int>(v);
}

std::string InfoIni::PathIn(const std::string& folder) {
  return kdtq::path::FindCaseInsensitive(folder + "infomation.ini");
}

// Relies on the members' declaration order: path_ must be set before file_ and stamp_ use it.
InfoIni::InfoIni(std::string path) : path_(std::move(path)), file_(path_), stamp_(kdtq::io::StampOf(kdtq::disk::Name(path_))) {}

// The stamp is taken before reloading, so a write landing in between differs from it and causes
// another reload next time. Any difference counts, also an older file put back.
void InfoIni::Refresh() {
  const kdtq::io::FileStamp now = kdtq::io::StampOf(kdtq::disk::Name(path_));
  if (now == stamp_) return;
  file_.Reload();
  stamp_ = now;
}

// Freshness is checked at the call, so a reference kept for later can go stale.
kdtq::IniFile& InfoIni::File() {
  Refresh();
  return file_;
}

void InfoIni::Written() { stamp_ = kdtq::io::StampOf(kdtq::disk::Name(path_)); }

int InfoIni::ReadInteger(const std::string& section, const std::string& key, int def) {
  Refresh();
  if (!file_.ValueExists(section, key)) return def;
  return IntegerOfText(file_.ReadString(section, key, ""), def);
}

bool InfoIni::WriteInteger(const std::string& section, const std::string& key, int value) {
  Refresh();
  const bool ok = file_.WriteInteger(section, key, value);
  if (!ok) file_.Reload();  // what is in memory stays what is on disk
  Written();
  return ok;
}

std::string InfoIni::ReadString(const std::string& section, const std::string& key, const std::string& def) {
  Refresh();
  return file_.ReadString(section, key, def);
}

std::vector<std::string> InfoIni::ReadKeyList(const std::string& section) {
  Refresh();
  std::vector<std::string> keys;
  for (const std::string& line : file_.ReadSectionLines(section)) {
    // A line without '=' counts as a key name in full.
    const size_t eq = kdtq::cp932::Find(line, '=');
    keys.emplace_back(Trimmed(eq == kdtq::cp932::npos ? std::string_view(line) : std::string_view(line).substr(0, eq)));
  }
  return keys;
}

int RefreshModelInformation(const std::string& homeDir, const std::string& installedDir) {
  const std::string home = InfoIni::PathIn(homeDir);
  const std::string installed = InfoIni::PathIn(installedDir);
  const kdtq::io::FileStamp h = kdtq::io::StampOf(kdtq::disk::Name(home)), i = kdtq::io::StampOf(kdtq::disk::Name(installed));
  // Equal device and inode mean both paths lead to one file, which must not be merged with itself.
  if (!h.valid || !i.valid || (h.dev == i.dev && h.ino == i.ino)) return 0;
  const kdtq::IniFile current(home);
  const kdtq::IniFile shipped(installed);
  if (current.ReadString("Version", "Release", "") == shipped.ReadString("Version", "Release", "")) return 0;
  std::string text;
  if (!kdtq::ReadWholeFile(installed, text)) return -1;
  // The installed text line by line, with the home's selection in place of
  // the installed [info] body (a section header never starts inside a character).
  std::string selection;
  for (const std::string& line : current.ReadSectionLines("info")) selection += line + "\r\n";
  std::string merged;
  bool inInfo = false, placed = false;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string_view line(text.data() + at, end - at);
    at = end;
    const std::string_view t = Trimmed(line.substr(0, line.find_first_of("\r\n")));
    if (!t.empty() && t.front() == '[') {
      bool info = t.size() == 6 && t.back() == ']';
      for (size_t k = 0; info && k < 4; ++k) info = (t[1 + k] | 0x20) == "info"[k];
      // The blank line that closed the installed body was dropped with it, so one is put before
      // the next header.
      if (inInfo) merged += "\r\n";
      // Just the first [info] section is replaced; a further one is copied unchanged.
      inInfo = info && !placed;
      merged += line;
      if (inInfo) {
        merged += selection;
        placed = true;
      }
      continue;
    }
    if (!inInfo) merged += line;
  }
  // An installed file without [info] gets the selection at its end.
  if (!placed) merged += "\r\n[info]\r\n" + selection;
  return kdtq::AtomicWriteFile(home, merged) ? 1 : -1;
}
