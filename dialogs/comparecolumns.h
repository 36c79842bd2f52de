#pragma once
// The result of a project compare: rows of four text columns (group label,
// item name, current project's text, compared project's text), and what every
// compare step is given.
#include <array>
#include <string>

#include "common/linering.h"

namespace kdtq {
class IniFile;
}

class CompareColumns {
 public:
  static constexpr int kColumns = 4;
  static constexpr int kMaxText = STRBuf::kMaxLine - 1;  // bytes a column line holds
  // Rows the columns hold before the ring would reuse its oldest line; the
  // last of them says that the list was cut.
  static constexpr int kMaxRows = 8191;

  // cutText: the text of the row that ends a list too long to hold.
  explicit CompareColumns(std::string cutText = "");

  // Texts longer than kMaxText bytes are cut on a character boundary. Label and
  // name show only on the first row of a run with the same text; a name shows
  // again on the first row under a new label (each program names its own
  // circuits). false when
  // the list is full (the row is not added; the cut row ends the list).
  bool AddRow(const std::string& label, const std::string& name, const std::string& current,
              const std::string& compared);
  // A row stored as given, every column shown (the header).
  bool AddPlainRow(const std::string& label, const std::string& name, const std::string& current,
                   const std::string& compared);

  // The next row added shows label and name as given (every column) in place
  // of its own; DropLabel forgets a label that no row took. A run of rows of
  // one item so carries the item's name on its first row only.
  void LabelNextRow(const std::string& label, const std::string& name);
  void DropLabel() { pending_ = false; }
  // Columns 2 and 3 of row r get new texts; false when there is no such row.
  bool ReplaceTexts(int r, const std::string& current, const std::string& compared);

  int RowCount() const { return columns_[0].Count(); }
  bool Cut() const { return cut_; }
  const STRBuf& Column(int c) const { return columns_[c]; }
  // Line r of column c, "" when none.
  std::string Text(int c, int r) const;

  // At most kMaxText bytes of text, never ending inside a double-byte character.
  static std::string Fit(const std::string& text);

 private:
  bool Room();
  bool Add(std::array<const std::string*, kColumns> texts, bool showOnce);
  // Whether name is the last name shown with no label shown since.
  bool NameShownInGroup(const std::string& name) const;

  STRBuf columns_[kColumns];
  std::string cutText_;
  bool cut_ = false;
  bool pending_ = false;
  std::string pendingLabel_, pendingName_;
};

// What every compare step receives. Folders end with '/'.
struct CompareCheckParametor {
  CompareColumns* columns = nullptr;
  std::string comparedName;    // the chosen project file's name without folder and extension
  std::string comparedFolder;  // the chosen file's folder + comparedName + '/'
  std::string workFolder;      // the current project's files
  std::string iniDir;          // installed INI files
  const kdtq::IniFile* mainIni = nullptr;
  int programRow = -1;  // the row of the program being compared, -1: none
};

// Text of key in the main INI's [CompareMessage] ("" when absent).
std::string CompareMessageText(const CompareCheckParametor& p, const std::string& key);
