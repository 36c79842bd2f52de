/*
 * Compares the project-wide files of two projects and appends a row for each difference found.
 * System-definition data is read into 16-bit words by ReadDataWords and, when both sides have the
 * same size, interpreted item by item through a list INI that says where each item sits and how it
 * reads. Text files are compared by line position, INI files by the sections and keys of the
 * current project. The main INI names the files for each step, and the steps share no state but
 * the columns they append to.
 */
#include "dialogs/compareprojectfiles.h"

#include <algorithm>
#include <cstdlib>

#include "common/definitionfile.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

// 16 MiB; ReadDataWords refuses a larger file before reading it.
constexpr int64_t kMaxDataBytes = 16 << 20;
constexpr size_t kMaxTextFileBytes = 64u << 20;

// A size of 120 gives the message text followed by " [120]".
std::string SizeText(const std::string& sizeErr, size_t n) { return sizeErr + " [" + std::to_string(n) + "]"; }

// A word of the file; words past its end read 0.
uint32_t WordAt(const std::vector<uint16_t>& words, long w) {
  return w >= 0 && static_cast<size_t>(w) < words.size() ? words[static_cast<size_t>(w)] : 0u;
}

// The text of n words from word `first`; a text reaching past the words is
// left empty.
std::string WordsText(const std::vector<uint16_t>& words, long first, long n) {
  std::string text;
  kdtq::definition::WordsText(words.data(), static_cast<long>(words.size()), first, n, text);
  return text;
}

// The last choice the field of the word holds (empty: none).
std::string ChoiceOf(const kdtq::definition::DefinitionFile& list, const std::string& item, uint16_t word,
                     const kdtq::definition::BitField& f) {
  // held.back() needs a non-empty list, hence the test before it.
  const std::vector<std::string> held = list.ChoicesHeld(item, word, f);
  return held.empty() ? std::string() : held.back();
}

std::vector<std::string> LinesOf(const std::string& path) {
  std::vector<std::string> lines;
  if (kdtq::path::FileExists(path)) ReadTextLines(path, lines, kMaxTextFileBytes, LineEnds::kAnyOfCrLf);
  return lines;
}

// The compare INI's display text of a name or value of the compared file k.
std::string DisplayText(const kdtq::IniFile& texts, const std::string& k, const std::string& name,
                        const std::string& def) {
  // The compared file's name k is the section looked up in the compare INI. An empty name is not
  // looked up and gives def directly.
  return name.empty() ? def : texts.ReadString(k, name, def);
}

}  // namespace

bool ReadDataWords(const std::string& path, std::vector<uint16_t>& words) {
  // Cleared before any check, so a failed read leaves no words and the caller sees size 0.
  words.clear();
  const int64_t size = kdtq::path::FileSize(path);
  if (size < 0 || size > kMaxDataBytes || !kdtq::path::FileExists(path)) return false;
  std::string bytes;
  if (!kdtq::ReadWholeFile(path, bytes)) return false;
  words.resize(bytes.size() / 2);
  // Low byte first: bytes 0x34 0x12 give 0x1234. The casts to uint8_t matter where char is signed,
  // since a low byte of 0x80 or more would otherwise set all the upper bits.
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) | static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return true;
}

// Follows a chain of names: a key of [SysdefPrintList] gives a list INI in iniDir, and that list's
// [Title] File gives the data file looked up in both project folders. A break in the chain skips
// the key without a row.
void CompareSystemDefinitions(CompareCheckParametor p) {
  const std::string sizeErr = CompareMessageText(p, "SizeErr");
  for (const std::string& k : p.mainIni->ReadSection("SysdefPrintList")) {
    const std::string listName = p.mainIni->ReadString("SysdefPrintList", k, "");
    if (listName.empty()) continue;
    const std::string listPath = kdtq::path::FindCaseInsensitive(p.iniDir + listName);
    if (!kdtq::path::FileExists(listPath)) continue;
    const kdtq::IniFile list(listPath);
    const std::string dataFile = list.ReadString("Title", "File", "");
    if (dataFile.empty()) continue;
    std::vector<uint16_t> current, compared;
    const bool haveCurrent = ReadDataWords(p.workFolder + dataFile, current);
    const bool haveCompared = ReadDataWords(p.comparedFolder + dataFile, compared);
    // A file that could not be read counts as 0 words. Two unreadable files are therefore equal in
    // size and give no row, while one missing beside a file of 120 words gives a size row with [0]
    // and [120]. Items are compared only at equal sizes.
    if (current.size() == compared.size()) {
      if (haveCurrent && haveCompared) CompareSystemDefinitionItems(p, listPath, current, compared);
    } else {
      p.columns->AddRow(k, "", SizeText(sizeErr, current.size()), SizeText(sizeErr, compared.size()));
    }
  }
}

// Goes through the items in list order with an index rather than an iterator, because a text item
// moves i past the items on the words it covers.
void CompareSystemDefinitionItems(CompareCheckParametor p, const std::string& listIni,
                                  const std::vector<uint16_t>& current, const std::vector<uint16_t>& compared) {
  namespace def = kdtq::definition;
  def::DefinitionFile list;
  if (!list.Open(listIni)) return;
  const std::string form = list.Ini().ReadString("Title", "Form", "");
  const std::vector<std::string> items = list.Items();
  const long count = static_cast<long>(items.size());
  for (long i = 0; i < count; ++i) {
    const std::string& key = items[static_cast<size_t>(i)];
    // Entries with fewer than three fields are skipped before their word, shift and width are
    // used.
    if (def::EntryFields(list.ItemEntry(key)).size() < 3) continue;
    const def::BitField f = def::ParseField(list.ItemEntry(key));
    const long w = f.word;
    switch (list.KindOfWordItem(key)) {
      case def::WordItemKind::kText: {
        const long n = list.Ini().ReadInteger(key, "Text", 0);
        // A list keeps a text item on the index of its first word, with one item
        // key for each word it covers; a list written for the parameter grid
        // names the word in the item (not 0, not its index) and has no keys for
        // the covered words.
        const bool ownWord = w > 0 && w != i;
        const long first = ownWord ? w : i;
        // A length outside 1 to 99 gives no row, though the skipping of covered items below still
        // uses it.
        if (n > 0 && n < 100) {
          bool differ = false;
          // Stops at the first differing word; one difference is enough to list the whole text.
          for (long k = 0; k < n && !differ; ++k) differ = WordAt(current, first + k) != WordAt(compared, first + k);
          if (differ) p.columns->AddRow(form, key, WordsText(current, first, n), WordsText(compared, first, n));
        }
        if (ownWord) {
          // Items on words the text covers are passed over.
          while (i + 1 < count) {
            const std::vector<std::string> next = def::EntryFields(list.ItemEntry(items[static_cast<size_t>(i + 1)]));
            const long nw = next.empty() ? -1 : def::TextToInt(next[0]);
            if (nw < w || nw >= w + std::max(n, 0L)) break;
            ++i;
          }
        } else if (n > 0) {
          // The n item keys after a text item describe its words: they are passed over.
          i += n;
        }
        break;
      }
      case def::WordItemKind::kChoice: {
        // The choice texts are compared, not the bits, so two different words that hold the same
        // last choice give no row.
        const std::string a = ChoiceOf(list, key, static_cast<uint16_t>(WordAt(current, w)), f);
        const std::string m = ChoiceOf(list, key, static_cast<uint16_t>(WordAt(compared, w)), f);
        if (a != m) p.columns->AddRow(form, key, a, m);
        break;
      }
      case def::WordItemKind::kButton:
      case def::WordItemKind::kNumber: {
        // The clamps keep the shift within the range C++ defines whatever the list says. The word
        // is 0 here because w has already picked it. With word 0x01A4, shift 4 and a mask of 15,
        // the value is 10.
        const def::BitField bits{0, std::clamp(f.shift, 0, 15), std::clamp(f.width, 0, 16)};
        const uint32_t a = (WordAt(current, w) >> bits.shift) & def::FieldMask(bits.width);
        const uint32_t m = (WordAt(compared, w) >> bits.shift) & def::FieldMask(bits.width);
        if (a != m) p.columns->AddRow(form, key, std::to_string(a), std::to_string(m));
        break;
      }
    }
  }
}

// Lines are matched by position only, so one line inserted near the top makes each later line that
// no longer equals its counterpart a row.
void CompareListedFiles(CompareCheckParametor p) {
  const std::string sizeErr = CompareMessageText(p, "SizeErr");
  const std::string noSetup = CompareMessageText(p, "NoSetup");
  for (const std::string& k : p.mainIni->ReadSection("CompareFile")) {
    const std::vector<std::string> current = LinesOf(p.workFolder + k);
    const std::vector<std::string> compared = LinesOf(p.comparedFolder + k);
    const std::string title = p.mainIni->ReadString("CompareFile", k, "");
    if (current.size() != compared.size())
      p.columns->AddRow(title, "", SizeText(sizeErr, current.size()), SizeText(sizeErr, compared.size()));
    const size_t n = std::max(current.size(), compared.size());
    for (size_t j = 0; j < n; ++j) {
      const bool a = j < current.size(), m = j < compared.size();
      if (a && m && current[j] == compared[j]) continue;
      p.columns->AddRow(title, "", a ? current[j] : noSetup, m ? compared[j] : noSetup);
    }
  }
}

void CompareIniFiles(CompareCheckParametor p) {
  const std::string noSetup = CompareMessageText(p, "NoSetup");
  const std::string compareIniName = p.mainIni->ReadString("Compare", "IniFile", "");
  const kdtq::IniFile texts(compareIniName.empty() ? std::string()
                                                   : kdtq::path::FindCaseInsensitive(p.iniDir + compareIniName));
  for (const std::string& k : p.mainIni->ReadSection("CompareIni")) {
    const std::string currentPath = p.workFolder + k, comparedPath = p.comparedFolder + k;
    if (!kdtq::path::FileExists(currentPath) || !kdtq::path::FileExists(comparedPath)) continue;
    const kdtq::IniFile current(currentPath), compared(comparedPath);
    for (const std::string& section : current.ReadSections()) {
      for (const std::string& key : current.ReadSection(section)) {
        // noSetup as the default makes a key the compared file lacks differ from a set value and
        // show as not set.
        const std::string value = current.ReadString(section, key, noSetup);
        const std::string other = compared.ReadString(section, key, noSetup);
        if (value == other) continue;
        // A section or key without a display text is left blank, whereas a value without one is
        // shown as it stands.
        p.columns->AddRow(DisplayText(texts, k, section, ""), DisplayText(texts, k, key, ""),
                          DisplayText(texts, k, value, value), DisplayText(texts, k, other, other));
      }
    }
  }
}
