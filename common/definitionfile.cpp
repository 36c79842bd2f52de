/*
 * Reads the INI definition of a settings page and decodes its comma entries into bit fields, list
 * positions and button ranges, which are then applied to 16-bit words or text lines. Open has to
 * succeed before Ini may be used; without an open file the other readers give empty, zero or false
 * results. Word pages use ParseField, FieldFits and ReadField on the table from ReadWordFile, text
 * pages use TextItemOf and TextItemLine on the lists from ReadTextLists. Malformed numbers in
 * comma entries become 0, so positions need their range check before use.
 */
#include "common/definitionfile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "common/commatext.h"
#include "common/filematch.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdtq {
namespace definition {

namespace {

// A default entry: "name=value" trimmed around the first "=", or the plain text.
std::string DefaultLine(const std::string& entry) {
  const size_t eq = cp932::Find(entry, '=');
  // Only the two halves of a pair are trimmed; an entry without "=" keeps its blanks.
  if (eq == cp932::npos) return entry;
  return Trim(entry.substr(0, eq)) + "=" + Trim(entry.substr(eq + 1));
}

}  // namespace

BitField ParseField(const std::string& entry) {
  CommaText ct(entry.c_str());
  BitField f;
  // The default width of 0 makes FieldFits reject a short entry, so it is not mistaken for a field
  // of word 0.
  if (ct.Count() < 3) return f;
  f.word = TextToInt(ct.Get(0));
  f.shift = TextToInt(ct.Get(1));
  f.width = TextToInt(ct.Get(2));
  return f;
}

bool FieldFits(const BitField& f, int count) {
  // The width is bounded before 16 - width is formed, and the field may not cross into the next
  // word: shift 12 fits with width 4 but not with width 5.
  return f.word >= 0 && f.word < count && f.width >= 1 && f.width <= 16 && f.shift >= 0 &&
         f.shift <= 16 - f.width;
}

uint16_t FieldMask(int width) {
  width = std::clamp(width, 0, 16);
  return width >= 16 ? 0xFFFF : static_cast<uint16_t>((1u << width) - 1u);
}

int ReadField(uint16_t word, const BitField& f) {
  if (f.width >= 16) return static_cast<int16_t>(word);
  // The clamp keeps the shift defined for a field that was not checked with FieldFits; a width of
  // 0 gives mask 0 and so reads 0.
  return (word >> std::clamp(f.shift, 0, 15)) & FieldMask(f.width);
}

uint16_t WriteField(uint16_t word, const BitField& f, int v) {
  const unsigned shift = static_cast<unsigned>(std::clamp(f.shift, 0, 15));
  // Bits outside the mask survive and excess bits of v are dropped: word 0xABCD, shift 4, width 4
  // and v 0x12 give 0xAB2D.
  const uint16_t m = static_cast<uint16_t>(FieldMask(f.width) << shift);
  const uint16_t bits = static_cast<uint16_t>((static_cast<unsigned>(v) & FieldMask(f.width)) << shift);
  return static_cast<uint16_t>((word & ~m) | bits);
}

void FieldRange(int width, int& min, int& max) {
  if (width >= 16) {
    min = -32768;
    max = 65535;
  } else {
    min = 0;
    max = width < 1 ? 0 : (1 << width) - 1;
  }
}

bool FieldHolds(uint16_t word, const BitField& f, int v) {
  // The caller has already fetched the word, so index 0 in a table of one leaves just shift and
  // width to be judged.
  if (!FieldFits(BitField{0, f.shift, f.width}, 1)) return false;
  int lo = 0, hi = 0;
  FieldRange(f.width, lo, hi);
  // Without this test masking would create false matches: in a 2-bit field the code 5 would be cut
  // to 1.
  if (v < lo || v > hi) return false;
  return ((word >> f.shift) & FieldMask(f.width)) == (static_cast<unsigned>(v) & FieldMask(f.width));
}

bool ParseIntText(const std::string& text, int& out) {
  std::string t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (t.empty()) return false;
  int base = 10;
  size_t pos = 0;
  bool neg = false;
  if (t[pos] == '-' || t[pos] == '+') neg = t[pos++] == '-';
  if (pos < t.size() && t[pos] == '$') {
    base = 16;
    ++pos;
  }
  // At most ten characters may follow the sign and "$", which keeps the value well inside long
  // long even in hexadecimal.
  if (pos >= t.size() || pos + 10 < t.size()) return false;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str() + pos, &end, base);
  // strtoll would itself accept another sign or a leading blank, so "--5" and "$ 5" are refused
  // here. A sign belongs before the "$": "-$10" is -16.
  if (end == nullptr || *end != '\0' || t[pos] == '-' || t[pos] == '+' || t[pos] == ' ') return false;
  if (neg) v = -v;
  // Hexadecimal is held to the signed range too: "$FFFFFFFF" fails instead of becoming -1.
  if (v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

int TextToInt(const std::string& text) {
  int v = 0;
  return ParseIntText(text, v) ? v : 0;
}

std::vector<std::string> EntryFields(const std::string& entry) {
  CommaText ct(entry.c_str());
  std::vector<std::string> out;
  for (int i = 0; i < ct.Count(); ++i) out.emplace_back(ct.Get(i));
  return out;
}

int ButtonItem::NumberCount() const {
  // Reckoned in 64 bits: the numbers come from the definition file as written.
  const int64_t span = int64_t{end} - first;
  // With wordCount 3, first 0 and end 16 give 48 numbers, while first 100 and end 108 give 8
  // whatever the word count.
  return static_cast<int>(std::clamp<int64_t>(span == 16 ? int64_t{wordCount} * 16 : span, 0, 256));
}

// Rounds up to whole words: 17 numbers reach 2 words, none reach 0.
int ButtonItem::WordsReached() const { return (NumberCount() + 15) / 16; }

DefinitionFile::DefinitionFile() = default;
DefinitionFile::~DefinitionFile() = default;
DefinitionFile::DefinitionFile(DefinitionFile&&) noexcept = default;
DefinitionFile& DefinitionFile::operator=(DefinitionFile&&) noexcept = default;

bool DefinitionFile::Open(const std::string& path) {
  // Dropped first, so a failed Open also closes the file that was open before.
  ini_.reset();
  if (path.empty() || !path::FileExists(path)) return false;
  ini_ = std::make_unique<IniFile>(path);
  return true;
}

std::string DefinitionFile::DataFile() const { return ini_ ? ini_->ReadString("Title", "File", "") : ""; }

Store DefinitionFile::StoreKind() const {
  const std::string file = DataFile();
  // The comparison is exact, including case; any other non-empty name counts as a word file.
  if (file == "TextRead") return Store::kTextData;
  return file.empty() ? Store::kOwnerWords : Store::kWordFile;
}

int DefinitionFile::WordCount() const {
  const int count = ini_ ? ini_->ReadInteger("Title", "Word", 0) : 0;
  // A count out of range becomes 0 and is not cut to the limit.
  return count < 0 || count > kMaxWords ? 0 : count;
}

std::string DefinitionFile::ListFile(int n) const {
  return ini_ ? ini_->ReadString("Title", "File" + std::to_string(n), "") : "";
}

std::vector<std::string> DefinitionFile::Items() const {
  return ini_ ? ini_->ReadSection("Item") : std::vector<std::string>{};
}

std::string DefinitionFile::ItemEntry(const std::string& item) const {
  return ini_ ? ini_->ReadString("Item", item, "") : "";
}

std::vector<std::string> DefinitionFile::ItemKeys(const std::string& item) const {
  return ini_ ? ini_->ReadSection(item) : std::vector<std::string>{};
}

bool DefinitionFile::OnlyKey(const std::string& item, const char* key) const {
  const auto keys = ItemKeys(item);
  return keys.size() == 1 && CompareNoCase(keys[0], key) == 0;
}

WordItemKind DefinitionFile::KindOfWordItem(const std::string& item) const {
  const auto keys = ItemKeys(item);
  // The number of keys decides before their names do: a section with Text and one more key is a
  // choice. A single key of another name falls through to a plain number.
  if (keys.size() >= 2) return WordItemKind::kChoice;
  if (keys.size() == 1 && CompareNoCase(keys[0], "Text") == 0) return WordItemKind::kText;
  if (keys.size() == 1 && CompareNoCase(keys[0], "Button") == 0) return WordItemKind::kButton;
  return WordItemKind::kNumber;
}

int DefinitionFile::TextWords(const std::string& item) const {
  const int n = ini_ ? ini_->ReadInteger(item, "Text", 0) : 0;
  return n >= 1 && n <= kMaxTextWords ? n : 0;
}

bool DefinitionFile::Button(const std::string& item, ButtonItem& out) const {
  if (!OnlyKey(item, "Button")) return false;
  out = ButtonItem{};
  // OnlyKey found a key, so ini_ is set here. Missing trailing fields keep their zeros.
  out.fields = EntryFields(ini_->ReadString(item, "Button", ""));
  if (out.fields.size() > 2) out.wordCount = TextToInt(out.fields[2]);
  if (out.fields.size() > 3) out.first = TextToInt(out.fields[3]);
  if (out.fields.size() > 4) out.end = TextToInt(out.fields[4]);
  return true;
}

std::vector<std::string> DefinitionFile::ChoicesHeld(const std::string& item, uint16_t word,
                                                     const BitField& f) const {
  std::vector<std::string> out;
  // Several names can match one word, for example the codes -1 and 65535 in a full 16-bit field.
  for (const auto& k : ItemKeys(item))
    if (FieldHolds(word, f, ini_->ReadInteger(item, k, 0))) out.push_back(k);
  return out;
}

std::vector<std::string> DefinitionFile::KeysWithValue(const std::string& item, const std::string& value) const {
  std::vector<std::string> out;
  // Values are compared as text, so "01" does not match "1".
  for (const auto& k : ItemKeys(item))
    if (ini_->ReadString(item, k, "") == value) out.push_back(k);
  return out;
}

bool DefinitionFile::TextItemOf(const std::string& item, TextItem& out) const {
  const auto f = EntryFields(ItemEntry(item));
  if (f.size() < 3) return false;
  // List and line stay 1-based and unchecked here; TextItemLine converts and checks them.
  out.list = TextToInt(f[0]);
  out.line = TextToInt(f[1]);
  out.kind = f[2];
  out.name = f.size() >= 4 ? f[3] : std::string();
  return true;
}

std::vector<std::vector<std::string>> DefinitionFile::DefaultLists() const {
  std::vector<std::vector<std::string>> out;
  if (!ini_) return out;
  for (int n = 1; n <= kListCount; ++n) {
    const auto entries = ini_->ReadSectionLines("Default" + std::to_string(n));
    // Stopping at the first gap keeps list n at index n - 1; a Default3 without a Default2 is not
    // seen.
    if (entries.empty()) break;
    std::vector<std::string> lines;
    for (const auto& e : entries) lines.push_back(DefaultLine(e));
    out.push_back(std::move(lines));
  }
  return out;
}

TextLists ReadTextLists(const DefinitionFile& def, const std::string& workDir) {
  TextLists t;
  auto defaults = def.DefaultLists();
  // DefaultLists returns at most kListCount lists, so the count fits the fixed arrays.
  t.count = static_cast<int>(defaults.size());
  for (int n = 0; n < t.count; ++n) t.lists[n] = std::move(defaults[n]);
  const std::string dir = path::WithTrailingSep(workDir);
  for (int n = 0; n < t.count; ++n) {
    const std::string name = def.ListFile(n + 1);
    if (name.empty()) continue;  // no file: the defaults stand
    if (!IsPlainFileName(name)) {
      // The list is dropped instead of showing its defaults, and its path stays empty, so a caller
      // gets no file name to write back to. The same holds for a file that cannot be read.
      t.lists[n].reset();
      t.readError = true;
      continue;
    }
    const std::string p = dir + name;
    if (path::FileExists(p)) {
      std::vector<std::string> lines;
      if (!ReadTextLines(p, lines, kMaxListFileBytes)) {
        t.lists[n].reset();
        t.readError = true;
        continue;
      }
      // The file replaces the whole list; its lines are not merged with the defaults.
      t.lists[n] = std::move(lines);
    }
    // Set even when the file does not exist yet, so an editor can create it from the defaults.
    t.paths[n] = p;
  }
  return t;
}

const std::string* TextItemLine(const TextLists& lists, const TextItem& item) {
  const int list = item.list - 1, line = item.line - 1;
  if (list < 0 || list >= kListCount || !lists.lists[list]) return nullptr;
  if (line < 0 || line >= static_cast<int>(lists.lists[list]->size())) return nullptr;
  // The pointer leads into lists and holds only while that list is neither changed nor destroyed.
  return &(*lists.lists[list])[line];
}

std::optional<std::string> ListValue(const std::vector<std::string>& lines, const std::string& name) {
  for (const auto& l : lines) {
    const size_t eq = cp932::Find(l, '=');
    // Nothing is trimmed here, unlike in DefaultLine: a line "a =1" has the name "a " with its
    // blank.
    if (CompareNoCase(l.substr(0, eq), name) == 0) return eq == cp932::npos ? std::string() : l.substr(eq + 1);
  }
  return std::nullopt;
}

bool ReadWordFile(const std::string& path, int count, std::vector<uint16_t>& words) {
  // Cleared before the checks, so a failure leaves no words from an earlier read.
  words.clear();
  if (count < 0 || count > kMaxWords) return false;
  std::string image;
  if (!ReadWholeFile(path, image)) return false;
  image.resize(static_cast<size_t>(count) * 2, '\0');  // cut or extend with zero bytes
  words.assign(count, 0);
  // The low byte comes first: bytes 34 12 (hexadecimal) give 0x1234. The casts to uint8_t keep
  // bytes from 0x80 up from being sign-extended into the other half.
  for (int i = 0; i < count; ++i)
    words[i] = static_cast<uint16_t>(static_cast<uint8_t>(image[2 * i]) |
                                     (static_cast<uint8_t>(image[2 * i + 1]) << 8));
  return true;
}

bool WordsText(const uint16_t* words, long count, long first, long n, std::string& text) {
  text.clear();
  // Written as count - n because first + n could overflow for a huge first; n and count are
  // already bounded at that point.
  if (n < 1 || n > kMaxTextWords || first < 0 || count < 0 || first > count - n) return false;
  for (long k = 0; k < n; ++k) {
    const uint16_t w = words[first + k];
    // Low byte before high byte: the word 0x4241 yields "AB". A zero in either half ends the text,
    // and without one all 2 * n bytes are taken.
    for (char c : {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)}) {
      if (!c) return true;
      text += c;
    }
  }
  return true;
}

}  // namespace definition
}  // namespace kdtq
