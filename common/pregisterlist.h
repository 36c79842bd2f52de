#pragma once
// The P-register name file "P_registerList.csv" of the work folder: one line
// per P register that has a function text, three comma-separated fields
//   <six-character operand name>,P-<two digits>,<function text>
// and CR LF line ends. The operand selection dialog, the P-register list window
// and the compiler's tables read and write it through this one unit.
//
// Fields are split at commas only (blanks belong to the field); a field in
// double quotes may hold commas and quotes (a doubled quote stands for one).
// Writing quotes a field that holds a comma or a quote, so a text with a comma
// reads back whole. A line of an older writer whose text held an unquoted comma
// has more than three fields: its function text is everything after the second
// comma. Names compare without their trailing blanks and without regard to
// ASCII case, so a six-character name padded with blanks finds its line.
//
// Other writers may leave a title line "P-register used List." and a header
// line "P-register,P-No.,Function"; they are kept as lines but are no data.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pregs {

inline constexpr const char* kFileName = "P_registerList.csv";
inline constexpr const char* kTitleLine = "P-register used List.";
inline constexpr const char* kHeaderLine = "P-register,P-No.,Function";
// A larger file is refused (a list of at most a few hundred registers is some
// kilobytes).
inline constexpr size_t kMaxFileBytes = 1 << 20;

// Results of Load and Save.
enum Result : int {
  kOk = 0,
  kMissing = -1,      // no such file
  kUnreadable = -2,   // could not be read, or larger than kMaxFileBytes
  kWriteFailed = -3,  // the old file (if any) is unchanged
};

// "P-07" for 7; two decimal digits (numbers above 99 keep all their digits).
std::string PNumberText(int number);

// The fields of a line (at least one; an empty line gives one empty field).
std::vector<std::string> SplitLine(std::string_view line);
// One line of fields, each quoted when it holds a comma or a quote.
std::string JoinLine(const std::vector<std::string>& fields);
// Trailing blanks removed, ASCII case ignored.
bool SameName(std::string_view a, std::string_view b);

// One data line's three fields.
struct Entry {
  std::string name;     // as written (blanks kept)
  std::string pNumber;  // "P-NN"
  std::string text;     // the function text
};

class PRegisterList {
 public:
  // Reads the whole file; the list is empty unless kOk.
  int Load(const std::string& path);
  // Writes every line with CR LF through an atomic replace.
  int Save(const std::string& path) const;

  size_t Count() const { return lines_.size(); }
  const std::string& Line(size_t i) const { return lines_[i]; }
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); }

  // A data line: its first field is not empty and it is neither a title line nor
  // a line whose first field is "P-register" (the header).
  bool IsData(size_t i) const;
  // The fields of line i as an entry (missing fields empty; fields after the
  // third belong to the text).
  Entry EntryAt(size_t i) const;
  // Number of fields of line i (as SplitLine gives them).
  size_t FieldCount(size_t i) const;

  // Index of the first data line whose name is name (SameName), or -1.
  int Find(std::string_view name) const;

  // Stores a register's function text: the register's first line is replaced
  // in place, or the line appended when there is none; an empty text removes
  // the register's first line instead (and appends nothing).
  void Store(const Entry& e);
  void Append(const Entry& e);
  void Replace(size_t i, const Entry& e);
  void Erase(size_t i);
  // Removes every title line and the first header line (which ends the scan).
  void DropTitleAndFirstHeader();

  static std::string LineOf(const Entry& e);

 private:
  std::vector<std::string> lines_;
};

}  // namespace pregs
