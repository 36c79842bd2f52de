#pragma once
// Definition files: INI files of the INI folder that describe a settings page
// item by item: where each value lives and how to show it. The parameter grid
// edits them, the project compare compares them and the printing prints them,
// all through this reader.
//
//   [Title]   File   "TextRead": a text page; another name: a word page whose
//                    data file (in the work folder) holds Word 16-bit words;
//                    empty: the words come from the page's owner
//             Word   words of a word page
//             File1..File5  the data files of a text page's lists
//   [Default1]..[Default5]  default lines of the lists 1..5 of a text page (the
//                    lists end at the first missing section)
//   [Item]    one key per item, in page order (the first is the heading).
//             Word page: "word,shift,width"; text page: "list,line,kind[,name]"
//             with kind Text (the line itself) or Values (a name=value line of
//             the list, shown by the key of the item's section holding the value)
//   [<item>]  the item's own section: a single key Text (a text of that many
//             words), a single key Button (a bit button), two keys or more
//             (choices: display name = code), or none (a plain number)
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kdtq {
class IniFile;

namespace definition {

constexpr int kListCount = 5;
constexpr int kMaxWords = 32768;     // a word file holds at most 64 KiB
constexpr int kMaxTextWords = 99;    // a text item covers 1..99 words
constexpr size_t kMaxListFileBytes = 4u << 20;  // a list file, far below this

// Bits shift .. shift+width-1 of word `word`.
struct BitField {
  int word = 0;
  int shift = 0;
  int width = 0;
};

// "word,shift,width"; fewer than three fields give 0,0,0.
BitField ParseField(const std::string& entry);
// The field lies inside a table of `count` words and has a usable width.
bool FieldFits(const BitField& f, int count);
// Field value: a full 16-bit field reads signed, narrower fields unsigned.
int ReadField(uint16_t word, const BitField& f);
// Stores v (masked to the field) into the field's bits of word.
uint16_t WriteField(uint16_t word, const BitField& f, int v);
// 2^width - 1 for width 0..16 (clamped).
uint16_t FieldMask(int width);
// The values a field of `width` bits stores as written: 0 .. 2^width - 1, for a
// full word -32768 .. 65535 (-1 and 65535 store the same bits).
void FieldRange(int width, int& min, int& max);
// Whether the field's bits of word hold the code v (a code the field cannot
// store, or a field that does not fit a word, holds nowhere).
bool FieldHolds(uint16_t word, const BitField& f, int v);
// Decimal integer, "$" marks hexadecimal; 0 when the text is no integer.
int TextToInt(const std::string& text);
// The same reading, false when the text is no integer (out unchanged then).
bool ParseIntText(const std::string& text, int& out);
// The comma fields of an entry (the shared comma splitter, no quoting).
std::vector<std::string> EntryFields(const std::string& entry);

// Where a page's values live, by [Title] File.
enum class Store { kWordFile, kTextData, kOwnerWords };

// How a word item shows its value, by the keys of the item's own section.
enum class WordItemKind { kNumber, kText, kButton, kChoice };

// A text-page item: list 1..5 and line 1.. as written, the kind, the name
// of a Values item.
struct TextItem {
  int list = 0;
  int line = 0;
  std::string kind;
  std::string name;
};

// A Button item's own value: "kind,caption,word count,first,end,group
// caption,label".
struct ButtonItem {
  std::vector<std::string> fields;
  int wordCount = 0;
  int first = 0;
  int end = 0;
  // The numbers the button covers: end - first, or 16 per word when the two
  // are 16 apart; never negative, at most 256.
  int NumberCount() const;
  // Words from the item's start word that the numbers reach.
  int WordsReached() const;
};

class DefinitionFile {
 public:
  DefinitionFile();
  ~DefinitionFile();
  DefinitionFile(DefinitionFile&&) noexcept;
  DefinitionFile& operator=(DefinitionFile&&) noexcept;

  // Reads the file; false (and nothing open) when it does not exist.
  bool Open(const std::string& path);
  bool IsOpen() const { return ini_ != nullptr; }
  // The open file (for a page that also writes it back).
  IniFile& Ini() { return *ini_; }
  const IniFile& Ini() const { return *ini_; }

  std::string DataFile() const;
  Store StoreKind() const;
  // [Title] Word; 0 when it is no count of a word file.
  int WordCount() const;
  // [Title] File<n> of a text page (n 1..5).
  std::string ListFile(int n) const;
  std::vector<std::string> Items() const;
  std::string ItemEntry(const std::string& item) const;
  std::vector<std::string> ItemKeys(const std::string& item) const;
  // The item's own section is exactly the one key `key`.
  bool OnlyKey(const std::string& item, const char* key) const;

  WordItemKind KindOfWordItem(const std::string& item) const;
  // Words of a Text item, 1..99; 0 for any other count.
  int TextWords(const std::string& item) const;
  // A Button item's own value; false for an item without one.
  bool Button(const std::string& item, ButtonItem& out) const;
  // The keys of the item's section whose code the field of word holds, in order.
  std::vector<std::string> ChoicesHeld(const std::string& item, uint16_t word, const BitField& f) const;
  // The keys of the item's section whose value is `value`, in order.
  std::vector<std::string> KeysWithValue(const std::string& item, const std::string& value) const;

  // A text-page item's fields; false for fewer than three.
  bool TextItemOf(const std::string& item, TextItem& out) const;
  // [Default1].. up to the first missing section; each entry as "name=value"
  // trimmed around its first "=", or the plain text.
  std::vector<std::vector<std::string>> DefaultLists() const;

 private:
  std::unique_ptr<IniFile> ini_;
};

// The lists of a text page: the defaults, each replaced by the lines of its
// data file in the work folder when that file exists.
struct TextLists {
  std::array<std::optional<std::vector<std::string>>, kListCount> lists;
  // The data file of each list (empty: none named); written back by an editor.
  std::array<std::string, kListCount> paths;
  int count = 0;           // lists declared by the defaults
  bool readError = false;  // a named file is no plain name or could not be read (its list is dropped)
};
TextLists ReadTextLists(const DefinitionFile& def, const std::string& workDir);
// The line an item addresses (list and line in range), or null.
const std::string* TextItemLine(const TextLists& lists, const TextItem& item);
// The value of the first line "name=value" of a list whose name is `name`
// (ASCII case ignored; a line without "=" is a name with an empty value).
std::optional<std::string> ListValue(const std::vector<std::string>& lines, const std::string& name);

// `count` 16-bit little-endian words of a word file: a shorter file is padded
// with zero words, a longer one cut. false when the file cannot be read.
bool ReadWordFile(const std::string& path, int count, std::vector<uint16_t>& words);
// The text of n words from word `first`: the bytes in file order up to the
// first zero. false when n is not 1..99 or a word lies outside the table.
bool WordsText(const uint16_t* words, long count, long first, long n, std::string& text);

}  // namespace definition
}  // namespace kdtq
