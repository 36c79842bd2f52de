#include "platform/inifile.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/processhub.h"
#include "platform/text.h"

namespace kdtq {

IniFile::IniFile(std::string path) : path_(std::move(path)) { Reload(); }

void IniFile::Reload() {
  unsaved_ = false;
  lookedNow_ = false;
  lines_.clear();
  LinesMoved();
  eol_ = "\r\n";
  finalEol_ = true;
  stamp_ = io::StampOf(disk::Name(path_));  // before the read: a change meanwhile is read next time
  if (const IniRunState& run = SharedProcessHub().threadIniRun(); run.depth > 0) checkedInRun_ = run.number;
  fileText_.clear();
  fileTextKnown_ = false;
  linesAreFile_ = -1;
  std::string data;
  if (!ReadWholeFile(path_, data)) return;
  size_t lf = cp932::Find(data, '\n');
  if (lf != cp932::npos && (lf == 0 || data[lf - 1] != '\r')) eol_ = "\n";
  for (std::string_view line : cp932::Lines(data)) lines_.push_back({std::string(line)});
  finalEol_ = data.empty() || data.back() == '\n';
  fileText_ = std::move(data);
  fileTextKnown_ = true;
}

namespace {

// The text without the blanks Trim takes off either end, without a copy: the
// scans below look at every line of a file at each lookup.
std::string_view TrimmedView(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 0x20) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 0x20) --e;
  return s.substr(b, e - b);
}

// A key line's key (trimmed) and what follows its '=' as it stands; false for
// any other line (blank, comment, header, no '=').
bool KeyView(std::string_view line, std::string_view& key, std::string_view* rest = nullptr) {
  const std::string_view t = TrimmedView(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  const size_t eq = cp932::Find(t, '=');
  if (eq == cp932::npos) return false;
  key = TrimmedView(t.substr(0, eq));
  if (rest) *rest = t.substr(eq + 1);
  return true;
}

// What follows a key line's '=', trimmed and without the quotes around it.
std::string_view ValueView(std::string_view rest) {
  std::string_view v = TrimmedView(rest);
  if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
  return v;
}

// A key line "key=" of one-byte characters whose value is empty: not blank at
// its start, no header or comment, no line break, its only '=' its last byte.
bool EmptyAsciiKeyLine(std::string_view line) {
  const size_t n = line.size();
  if (n < 2 || line[n - 1] != '=') return false;
  const unsigned char first = static_cast<unsigned char>(line[0]);
  if (first <= 0x20 || first == ';' || first == '[') return false;
  for (size_t i = 0; i + 1 < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= 0x80 || c == '=' || c == '\r' || c == '\n') return false;
  }
  return true;
}

}  // namespace

bool IniFile::ParseHeader(const std::string& line, std::string& name) {
  const std::string_view t = TrimmedView(line);
  if (t.size() < 2 || t[0] != '[') return false;
  size_t close = cp932::Find(t, ']');
  if (close == cp932::npos) return false;
  name = TrimmedView(t.substr(1, close - 1));
  return true;
}

bool IniFile::ParseKey(const std::string& line, std::string& key, std::string& value) {
  std::string_view k, rest;
  if (!KeyView(line, k, &rest)) return false;
  key = k;
  value = ValueView(rest);
  return true;
}

// What is in memory follows the file: another program or another object may
// have written it since it was read. Writes not yet flushed stay. A write
// that goes to the disk at once starts from the file as it is; the writes of
// an object that holds them for a later flush (the tables of a compile) are
// compared once per run, as its lookups are.
void IniFile::Fresh(bool writing) const {
  if (writing) lookedNow_ = false;
  if (unsaved_ || ComparedInThisRun(checkedInRun_, writing && autoFlush_)) return;
  const io::FileStamp now = writing && autoFlush_ ? io::StampOf(disk::Name(path_)) : io::StampInRun(disk::Name(path_));
  if (now == stamp_) {
    if (writing) lookedNow_ = now.valid;
    return;
  }
  const_cast<IniFile*>(this)->Reload();
}

namespace {
uint64_t NewRunNumber() { return ++SharedProcessHub().iniRunNumbers; }
}  // namespace

void IniFile::Written() {
  stamp_ = io::StampOf(disk::Name(path_));
  IniRunState& run = SharedProcessHub().threadIniRun();
  if (run.depth == 0) return;
  run.number = NewRunNumber();
  checkedInRun_ = run.number;
}

IniFileRun::IniFileRun() {
  IniRunState& run = SharedProcessHub().threadIniRun();
  if (run.depth++ == 0) run.started = run.number = NewRunNumber();
}

IniFileRun::~IniFileRun() { --SharedProcessHub().threadIniRun().depth; }

bool ComparedInThisRun(uint64_t& checked, bool writing) {
  const IniRunState& run = SharedProcessHub().threadIniRun();
  if (run.depth == 0) return false;
  if (!writing && checked == run.number) return true;
  checked = run.number;
  return false;
}

namespace {
// Key names compared as the file's lookups compare them.
struct NoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const { return CompareNoCase(a, b) < 0; }
};

// Hash of a key of a section, folded as the lookups compare keys (ASCII letters
// of one-byte characters in upper case, double-byte characters as they are).
size_t KeyHash(int sectionLine, std::string_view key) {
  uint64_t h = (1469598103934665603ull ^ static_cast<uint64_t>(static_cast<uint32_t>(sectionLine))) * 1099511628211ull;
  for (size_t i = 0; i < key.size();) {
    const size_t n = cp932::CharSize(key, i);
    for (size_t k = 0; k < n; ++k) {
      unsigned char c = static_cast<unsigned char>(key[i + k]);
      if (n == 1 && c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
      h = (h ^ c) * 1099511628211ull;
    }
    i += n;
  }
  return static_cast<size_t>(h);
}
}  // namespace

const IniFile::Index& IniFile::Indexed() const {
  if (index_.built) return index_;
  Index& ix = index_;
  ix.sections.clear();
  ix.ends.clear();
  ix.keys.clear();
  ix.lastKnown = false;
  ix.keys.reserve(lines_.size());
  std::string name;
  std::string_view key;
  int header = -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const int line = static_cast<int>(i);
    if (ParseHeader(lines_[i].text, name)) {
      if (header >= 0) ix.ends[header] = line;
      header = line;
      ix.sections.emplace(cp932::UpperAscii(name), line);
    } else if (header >= 0 && KeyView(lines_[i].text, key)) {
      ix.keys.emplace(KeyHash(header, key), Index::KeyLine{header, line});
    }
  }
  if (header >= 0) ix.ends[header] = static_cast<int>(lines_.size());
  ix.built = true;
  return ix;
}

int IniFile::FindSection(const std::string& section) const {
  Fresh();
  Indexed();
  Index& ix = index_;
  if (ix.lastKnown && ix.lastName == section) return ix.lastLine;
  const auto it = ix.sections.find(cp932::UpperAscii(section));
  ix.lastName = section;
  ix.lastLine = it == ix.sections.end() ? -1 : it->second;
  ix.lastKnown = true;
  return ix.lastLine;
}

int IniFile::SectionEnd(int sectionLine) const {
  const Index& ix = Indexed();
  const auto it = ix.ends.find(sectionLine);
  return it == ix.ends.end() ? static_cast<int>(lines_.size()) : it->second;
}

int IniFile::FindKey(int sectionLine, const std::string& key) const {
  if (sectionLine < 0) return -1;
  const Index& ix = Indexed();
  // The first line of the key in the section.
  int first = -1;
  std::string_view k;
  const auto [from, to] = ix.keys.equal_range(KeyHash(sectionLine, key));
  for (auto it = from; it != to; ++it) {
    const Index::KeyLine& e = it->second;
    if (e.header != sectionLine || (first >= 0 && e.line > first)) continue;
    if (KeyView(lines_[static_cast<size_t>(e.line)].text, k) && CompareNoCase(k, key) == 0) first = e.line;
  }
  return first;
}

void IniFile::SetSectionLayer(const std::string& section, const std::string& path) {
  layerSection_ = section;
  layerPath_ = path;
  layer_.reset();
}

IniFile& IniFile::Layer() const {
  if (!layer_) layer_ = std::make_shared<IniFile>(layerPath_);
  return *layer_;
}

template <typename Change>
bool IniFile::ChangeLayer(Change change) {
  if (layerPath_.empty()) return false;
  const bool ok = change(Layer());
  // What a failed write left in memory is not taken for the file.
  if (layer_->Unsaved()) layer_.reset();
  return ok;
}

bool IniFile::Layered(const std::string& section) const {
  return !layerSection_.empty() && EqualsNoCase(Trim(section), layerSection_);
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  if (Layered(section) && !layerPath_.empty()) {
    const IniFile& layer = Layer();
    if (layer.ValueExists(section, key)) return layer.ReadString(section, key, def);
  }
  int l = FindKey(FindSection(section), key);
  if (l < 0) return def;
  // The value as ParseKey reads it, without a copy of the key.
  std::string_view k, rest;
  KeyView(lines_[l].text, k, &rest);
  return std::string(ValueView(rest));
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  return IntegerOf(ReadString(section, key, ""), def);
}

int IniFile::IntegerOf(const std::string& v, int def) {
  if (v.empty()) return def;
  const char* s = v.c_str();
  int base = 10;
  bool neg = false;
  if (*s == '-' || *s == '+') {
    neg = *s == '-';
    ++s;
  }
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s += 2;
  } else if (s[0] == '$') {
    base = 16;
    s += 1;
  }
  if (!*s) return def;
  char* end = nullptr;
  long long r = std::strtoll(s, &end, base);
  if (!end || *end) return def;
  if (neg) r = -r;
  if (r < INT32_MIN || r > UINT32_MAX) return def;
  return static_cast<int>(static_cast<long long>(static_cast<int32_t>(r)));
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

namespace {
// A section or key name of printable one-byte characters that none of the
// checks below can refuse: no blank to trim, no lead byte, no ']', '=', and no
// '[' or ';' to make a line a header or a comment. Most names a program writes
// are such names, and the checks build a line for each write.
bool PlainName(const std::string& name) {
  for (const char ch : name) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c >= 0x7F || c == '[' || c == ']' || c == '=' || c == ';') return false;
  }
  return true;
}
}  // namespace

bool IniFile::Writable(const std::string& section, const std::string& key, const std::string& value) {
  if (PlainName(section) && PlainName(key)) return cp932::FindAny(value, "\r\n") == cp932::npos;
  // A line break would start lines of its own (another key, another section).
  for (const std::string* s : {&section, &key, &value})
    if (cp932::FindAny(*s, "\r\n") != cp932::npos) return false;
  // The header and the key line must read back as the names written: a ']' or
  // '=' would end them early, a lead byte at the end of the section name would
  // take the closing ']' as its trail byte, and a key line may not read as a
  // comment or a header.
  std::string name, k, v;
  return ParseHeader("[" + section + "]", name) && name == Trim(section) && ParseKey(key + "=x", k, v) &&
         k == Trim(key) && v == "x";
}

bool IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Fresh(true);
  if (!Writable(section, key, value)) return false;
  if (Layered(section)) return ChangeLayer([&](IniFile& layer) { return layer.WriteString(section, key, value); });
  int s = FindSection(section);
  bool changed = true;
  if (s < 0) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back({""});
    lines_.push_back({"[" + section + "]"});
    lines_.push_back({key + "=" + value});
    finalEol_ = true;
    LinesMoved();
  } else {
    int k = FindKey(s, key);
    if (k >= 0) {
      // Keep the key as it is spelt in the file.
      std::string line = lines_[k].text;
      size_t eq = cp932::Find(line, '=');
      std::string written = line.substr(0, eq + 1) + value;
      changed = written != line;
      lines_[k].text = std::move(written);
    } else {
      int end = SectionEnd(s);
      int at = end;
      while (at > s + 1 && Trim(lines_[at - 1].text).empty()) --at;
      lines_.insert(lines_.begin() + at, {key + "=" + value});
      LinesMoved();
    }
  }
  return Changed(changed);
}

bool IniFile::WriteStrings(const std::string& section,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
  Fresh(true);
  // A section kept in a file of its own takes the values in one write of it.
  if (Layered(section)) return ChangeLayer([&](IniFile& layer) { return layer.WriteStrings(section, entries); });
  // A key of the file is found as FindKey finds it (the first of duplicates);
  // a key this call adds, among the lines it adds (by the folded key's hash).
  const int s = FindSection(section);
  std::vector<Line> block;                            // the lines this call adds
  std::vector<std::string> blockKeys;                 // their keys, as first written
  std::unordered_multimap<size_t, size_t> blockAt;    // folded key's hash -> index in block
  bool ok = true, changed = false;
  for (const auto& [key, value] : entries) {
    if (!Writable(section, key, value)) {
      ok = false;
      continue;
    }
    if (const int k = FindKey(s, key); k >= 0) {
      // Keep the key as it is spelt in the file.
      std::string& line = lines_[static_cast<size_t>(k)].text;
      std::string written = line.substr(0, cp932::Find(line, '=') + 1) + value;
      if (written != line) changed = true;
      line = std::move(written);
      continue;
    }
    const size_t hash = KeyHash(-1, key);
    const auto [from, to] = blockAt.equal_range(hash);
    auto it = from;
    while (it != to && CompareNoCase(blockKeys[it->second], key) != 0) ++it;
    if (it != to) {
      block[it->second].text = key + "=" + value;
    } else {
      blockAt.emplace(hash, block.size());
      blockKeys.push_back(key);
      block.push_back({key + "=" + value});
      changed = true;
    }
  }
  if (!block.empty()) {
    if (s < 0) {
      if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back({""});
      lines_.push_back({"[" + section + "]"});
      finalEol_ = true;
    }
    int at = static_cast<int>(lines_.size());
    if (s >= 0) {
      const int end = SectionEnd(s);
      at = end;
      while (at > s + 1 && Trim(lines_[at - 1].text).empty()) --at;
    }
    lines_.insert(lines_.begin() + at, std::make_move_iterator(block.begin()), std::make_move_iterator(block.end()));
    LinesMoved();
  }
  const bool saved = Changed(changed);
  return ok && saved;
}

bool IniFile::EmptySectionValues(const std::string& section) {
  Fresh(true);
  if (Layered(section)) {
    bool ok = true;
    for (const std::string& key : ReadSection(section)) ok = WriteString(section, key, "") && ok;
    return ok;
  }
  const int s = FindSection(section);
  if (s < 0) return true;
  const int end = SectionEnd(s);
  // A key read from a line reads back as itself (Writable): only the section's
  // name and a line break inside a key can refuse the write.
  const bool sectionWritable = Writable(section, "k", "");
  // Each key's first line takes the empty value, as WriteString finds it. A
  // later line of the same key (compared as lookups compare) is left as it
  // stands; whether a line is the first of its key is asked only of a line
  // that would change, as a line of a refused name or one already empty
  // changes nothing either way (and its first line said so before it).
  bool any = false, ok = true, changed = false;
  std::string_view key;
  std::string name;
  for (int i = s + 1; i < end; ++i) {
    std::string& line = lines_[static_cast<size_t>(i)].text;
    // Most lines of a section emptied again are "key=" already: a key of
    // one-byte characters whose only '=' ends the line.
    if (EmptyAsciiKeyLine(line)) {
      any = true;
      ok = ok && sectionWritable;
      continue;
    }
    if (!KeyView(line, key)) continue;
    any = true;
    // A line break is no trail byte: without one in the bytes the scanner finds none.
    if (!sectionWritable ||
        (key.find_first_of("\r\n") != std::string_view::npos && cp932::FindAny(key, "\r\n") != cp932::npos)) {
      ok = false;
      continue;
    }
    const size_t eq = cp932::Find(line, '=');
    if (eq + 1 == line.size()) continue;
    name.assign(key);
    if (FindKey(s, name) != i) continue;
    line.resize(eq + 1);
    changed = true;
  }
  if (!any) return true;
  const bool saved = Changed(changed);
  return ok && saved;
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  return WriteString(section, key, std::to_string(value));
}
bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::SectionExists(const std::string& section) const {
  if (FindSection(section) >= 0) return true;
  return Layered(section) && !layerPath_.empty() && Layer().SectionExists(section);
}
bool IniFile::ValueExists(const std::string& section, const std::string& key) const {
  if (FindKey(FindSection(section), key) >= 0) return true;
  return Layered(section) && !layerPath_.empty() && Layer().ValueExists(section, key);
}

std::vector<std::string> IniFile::ReadSections() const {
  Fresh();
  std::vector<std::string> out;
  std::string name;
  for (const auto& l : lines_)
    if (ParseHeader(l.text, name)) {
      bool dup = false;
      for (const auto& o : out) dup = dup || EqualsNoCase(o, name);
      if (!dup) out.push_back(name);
    }
  if (!layerSection_.empty() && !layerPath_.empty() && Layer().SectionExists(layerSection_)) {
    bool dup = false;
    for (const auto& o : out) dup = dup || EqualsNoCase(o, layerSection_);
    if (!dup) out.push_back(layerSection_);
  }
  return out;
}

std::vector<std::string> IniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> out;
  for (auto& kv : ReadSectionValues(section)) out.push_back(kv.first);
  return out;
}

std::vector<std::pair<std::string, std::string>> IniFile::ReadSectionValues(const std::string& section) const {
  std::vector<std::pair<std::string, std::string>> out;
  const int s = FindSection(section);
  const int end = s < 0 ? s : SectionEnd(s);
  std::string k, v;
  // A key's first line gives its value.
  std::set<std::string, NoCaseLess> seen;
  for (int i = s + 1; i < end; ++i) {
    if (!ParseKey(lines_[i].text, k, v)) continue;
    if (seen.insert(k).second) out.emplace_back(k, v);
  }
  if (Layered(section) && !layerPath_.empty()) {
    for (auto& kv : Layer().ReadSectionValues(section)) {
      bool replaced = false;
      for (auto& o : out)
        if (EqualsNoCase(o.first, kv.first)) {
          o.second = kv.second;
          replaced = true;
        }
      if (!replaced) out.push_back(std::move(kv));
    }
  }
  return out;
}

std::vector<std::string> IniFile::ReadSectionLines(const std::string& section) const {
  std::vector<std::string> out;
  std::vector<std::string> layered;
  if (Layered(section) && !layerPath_.empty()) layered = Layer().ReadSectionLines(section);
  std::vector<bool> used(layered.size(), false);
  const int s = FindSection(section);
  const int end = s < 0 ? s : SectionEnd(s);
  std::string k, v, lk, lv;
  for (int i = s + 1; i < end; ++i) {
    std::string t = Trim(lines_[i].text);
    if (t.empty() || t[0] == ';') continue;
    // A key the layer holds reads as its line there, in this line's place.
    if (ParseKey(t, k, v))
      for (size_t j = 0; j < layered.size(); ++j)
        if (ParseKey(layered[j], lk, lv) && EqualsNoCase(k, lk)) {
          if (!used[j]) t = layered[j];
          used[j] = true;
        }
    out.push_back(t);
  }
  for (size_t j = 0; j < layered.size(); ++j)
    if (!used[j]) out.push_back(layered[j]);
  return out;
}

bool IniFile::EraseSection(const std::string& section) {
  Fresh(true);
  if (Layered(section)) return ChangeLayer([&](IniFile& layer) { return layer.EraseSection(section); });
  int s = FindSection(section);
  if (s < 0) return true;
  int end = SectionEnd(s);
  lines_.erase(lines_.begin() + s, lines_.begin() + end);
  LinesMoved();
  return Changed(true);
}

bool IniFile::DeleteKey(const std::string& section, const std::string& key) {
  Fresh(true);
  if (Layered(section)) return ChangeLayer([&](IniFile& layer) { return layer.DeleteKey(section, key); });
  int k = FindKey(FindSection(section), key);
  if (k < 0) return true;
  lines_.erase(lines_.begin() + k);
  LinesMoved();
  return Changed(true);
}

bool IniFile::DeleteKeys(const std::string& section, const std::vector<std::string>& keys) {
  Fresh(true);
  if (Layered(section)) {
    bool ok = true;
    for (const std::string& key : keys) ok = DeleteKey(section, key) && ok;
    return ok;
  }
  const int s = FindSection(section);
  if (s < 0 || keys.empty()) return true;
  // Each name takes the first line of its key that an earlier name did not
  // take, as DeleteKey one name after the other.
  std::map<std::string, int, NoCaseLess> left;
  for (const std::string& key : keys) ++left[key];
  const int end = SectionEnd(s);
  std::vector<char> drop(lines_.size(), 0);
  bool any = false;
  std::string k, v;
  for (int i = s + 1; i < end; ++i) {
    if (!ParseKey(lines_[i].text, k, v)) continue;
    const auto it = left.find(k);
    if (it == left.end() || it->second == 0) continue;
    --it->second;
    drop[static_cast<size_t>(i)] = 1;
    any = true;
  }
  if (!any) return true;
  size_t kept = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (drop[i]) continue;
    if (kept != i) lines_[kept] = std::move(lines_[i]);
    ++kept;
  }
  lines_.resize(kept);
  LinesMoved();
  return Changed(true);
}

// A write that leaves every line as it was (a value written again, a default
// stored where it stands already) does not touch the disk while the file holds
// what this object last read or wrote; a file gone since is written again.
bool IniFile::Changed(bool changed) {
  // The write's own look at the file found it as this object has it.
  const bool lookedNow = lookedNow_;
  lookedNow_ = false;
  if (changed) unsaved_ = true;
  if (!autoFlush_) return true;
  if (!unsaved_ && (lookedNow || path::FileExists(path_))) return true;
  return Save();
}

bool IniFile::Flush() { return Save(); }

void IniFile::Saved(std::string text) {
  fileText_ = std::move(text);
  fileTextKnown_ = true;
  linesAreFile_ = 1;
  unsaved_ = false;
  Written();
}

void IniFile::Saved() {
  // Another program's file put there meanwhile is read again at the next use.
  if (io::StampOf(disk::Name(path_)) != stamp_) return;
  unsaved_ = false;
  linesAreFile_ = 1;
}

bool IniFile::Compared(bool same) const {
  if (!unsaved_) linesAreFile_ = same ? 1 : 0;
  return same;
}

bool IniFile::SameAsFile() const {
  if (!fileTextKnown_ || io::StampOf(disk::Name(path_)) != stamp_) return false;
  // No line changed since the bytes were read or written: as it was then.
  if (!unsaved_ && linesAreFile_ >= 0) return linesAreFile_ == 1;
  // Text() == fileText_, line by line, without building the text.
  const char* at = fileText_.data();
  const char* const end = at + fileText_.size();
  const size_t eol = eol_.size();
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i].text;
    const size_t n = line.size();
    const bool ends = i + 1 < lines_.size() || finalEol_;
    if (static_cast<size_t>(end - at) < n + (ends ? eol : 0)) return Compared(false);
    if (n != 0 && std::memcmp(at, line.data(), n) != 0) return Compared(false);
    at += n;
    if (ends) {
      if (at[0] != eol_[0] || (eol == 2 && at[1] != eol_[1])) return Compared(false);
      at += eol;
    }
  }
  return Compared(at == end);
}

std::string IniFile::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    out += lines_[i].text;
    if (i + 1 < lines_.size() || finalEol_) out += eol_;
  }
  return out;
}

bool IniFile::Save() {
  std::string text = Text();
  if (!AtomicWriteFile(path_, text)) {
    unsaved_ = true;
    return false;
  }
  fileText_ = std::move(text);
  fileTextKnown_ = true;
  linesAreFile_ = 1;
  unsaved_ = false;
  Written();
  return true;
}

}  // namespace kdtq
