#pragma once
// Parameter grid: a small settings editor whose rows, editors and data store
// are all declared by a definition INI in the INI folder. The model
// (ParamGridModel) works without a screen; TCommonParamForm puts it on a grid.
//
// Data stores, by [Title] File:
//   a file name   word file in the work folder: Word 16-bit little-endian words
//   "TextRead"    up to five text files (File1..File5) whose lines the items address
//   empty         words lent by the creator (LentWords / LentWordCount)
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/definitionfile.h"

class QTableWidget;
class QComboBox;
class QLineEdit;
class QToolButton;
class QPushButton;
class TMainForm;

namespace kdtq {
class IniFile;

namespace paramgrid {

constexpr int kTextFileCount = definition::kListCount;
constexpr int kMaxLentWords = 256;
constexpr int kItemButtonSlots = 100;
constexpr int kDesignRows = 5;
constexpr int kRowHeight = 24;

// The field arithmetic of the definition files.
using definition::BitField;
using definition::FieldFits;
using definition::FieldRange;
using definition::ParseField;
using definition::ParseIntText;
using definition::ReadField;
using definition::TextToInt;
using definition::WriteField;

// What a row's value may be: the editor checks a changed text against it before
// the cell takes it, so nothing is stored cut, masked or as 0 without a word.
struct ValueRule {
  enum class Kind {
    kFree,    // anything (not stored, or a whole text line)
    kNumber,  // an integer from min to max (the item's limits within its field)
    kChoice,  // one of choices (compared without regard to case)
    kText,    // at most maxBytes bytes (a double-byte character takes two)
  };
  Kind kind = Kind::kFree;
  int min = 0, max = 0;
  int maxBytes = 0;
  std::vector<std::string> choices;
};
bool RuleAccepts(const ValueRule& rule, const std::string& text);

// The shared bit parameter dialog: edits the bits of `words` in place (modal).
// Installed by the dialog library's owner; while none is installed the item
// buttons stay disabled and a click does nothing.
using BitPrmDialogFn = std::function<void(uint16_t* words, int wordCount, int bitWidth, int first, int last,
                                          const std::string& caption, const std::string& groupCaption,
                                          const std::string& label)>;
void SetBitPrmDialog(BitPrmDialogFn fn);
bool BitPrmDialogInstalled();

enum Result : int {
  kOk = 0,
  kNoDefinition = 1,   // definition file missing: empty, writes nothing
  kNoWordTable = 2,    // word file mode: no word file and "Word" 0
  kReadError = 3,      // a data file exists but could not be read (or is not a plain name)
  kWriteError = 4,     // a data file could not be replaced
  kDefinitionWriteError = 6,
};

enum class DataMode { kNone, kWordFile, kTextData, kLentWords };

struct Row {
  std::string name;   // column 0
  std::string value;  // column 1
};

// One settings page: loads at show, stores at close.
class ParamGridModel {
 public:
  ParamGridModel(std::string iniDir, std::string workDir);
  ~ParamGridModel();

  // Words lent by the creator (lent-word mode), set before Load.
  std::array<uint16_t*, kMaxLentWords> LentWords{};
  int LentWordCount = 0;

  // Reads the definition file (relative to the INI folder) and the values:
  // kOk, kNoDefinition, kNoWordTable or kReadError (the page still works; the
  // store that could not be read is not written back).
  int Load(const std::string& definitionFile);
  // Writes the values back to their store (atomic replace): kOk or kWriteError.
  int StoreValues();
  // A store wrote a file that was not there or held other bytes.
  bool ValuesChanged() const { return changed_; }
  // Writes the definition file (with the window bounds set before) back.
  int StoreDefinition();

  bool HasDefinition() const { return def_.IsOpen(); }
  IniFile* Definition() { return def_.IsOpen() ? &def_.Ini() : nullptr; }
  DataMode Mode() const { return mode_; }
  std::string Caption() const;
  std::string Layout() const;
  int ColWidth() const;
  // Column 0 of every grid row (row 0 is the fixed heading row).
  std::vector<Row>& Rows() { return rows_; }
  // Layout B: the column headings.
  std::vector<std::string> Headings() const;
  std::vector<uint16_t>& Words() { return words_; }
  bool HasWordTable() const { return hasWords_; }
  const std::string& DataPath() const { return dataPath_; }
  // Text data file n (1..5) as the page holds it; null when it is not in use.
  const std::vector<std::string>* TextFile(int n) const;
  // Keys of the section named after an item.
  std::vector<std::string> ItemKeys(const std::string& name) const;

  // Item button of a row: the row's section is exactly "Button".
  bool IsButtonRow(int row) const;
  // Caption of a "BIN" button; false for any other kind (a blank button).
  bool BitButtonCaption(int row, std::string& caption) const;
  // Runs the bit dialog on the row's words; false when nothing was run.
  bool RunBitButton(int row, const std::string& formCaption);
  // What the value of a row of layout A may be (kFree for anything not stored).
  ValueRule RuleOf(int row) const;

  void WordsToRows();
  void RowsToWords();

 private:
  int LoadWordFile();
  int LoadTextData();
  void LoadLentWords();
  void TextToRows();
  void RowsToText();
  int StoreTextData();
  // The row's text entry: file index 0..4 and line index, false when unusable.
  bool TextEntry(const std::string& name, int& file, int& line, std::vector<std::string>& fields) const;

  std::string iniDir_;
  std::string workDir_;
  definition::DefinitionFile def_;
  IniFile* ini_ = nullptr;  // the open definition file (def_'s), null before Load
  DataMode mode_ = DataMode::kNone;
  std::vector<Row> rows_;
  std::vector<uint16_t> words_;
  bool hasWords_ = false;
  bool wordFileExisted_ = false;
  bool writable_ = false;  // the word store may be written back
  std::string dataPath_;
  definition::TextLists text_;  // a text page's lists and their files
  bool changed_ = false;
  void NoteChange(const std::string& path, const std::string& data);
};

}  // namespace paramgrid

// Up and down arrows attached to an edit field: each click reads the field's
// number, steps it by one within the limits (no wrapping) and writes it back.
class TUpDown : public QWidget {
 public:
  TUpDown(QLineEdit* associate, QWidget* parent);
  void SetRange(int minimum, int maximum);  // 16-bit signed limits
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  int Position() const { return pos_; }
  void SetPosition(int p);
  void Step(int delta);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }

 private:
  QLineEdit* associate_;
  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int pos_ = 0;
};

class TCommonParamForm : public QWidget {
  Q_OBJECT
 public:
  // iniDir / workDir: the INI folder and the instance's work folder.
  TCommonParamForm(std::string iniDir, std::string workDir, QWidget* parent = nullptr);
  ~TCommonParamForm() override;

  std::string DefinitionFile;
  // Called when the window stored values that differ from the files it found
  // (the project then has changes to save).
  std::function<void()> OnValuesChanged;

  QTableWidget* Grid() { return grid_; }
  QComboBox* ComboBox1() { return combo_; }
  QLineEdit* Edit1() { return edit_; }
  TUpDown* UpDown1() { return upDown_; }
  QPushButton* ItemButton(int row) const;
  paramgrid::ParamGridModel& Model() { return model_; }

  void PlaceCellEditor(int column, int row);
  // Writes the open editor's text to its cell. A changed text that its item
  // cannot store as written (a number outside the item's limits or its field, no
  // number, a text longer than its field, a value not in the item's list) is
  // refused with a message that says what the item takes; the cell keeps its value.
  bool CommitCellEditor();
  // The grid scrolled: the open editor is committed and hidden.
  void GridScrolled();
  void BitButtonClick(int row);

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Build();
  void BuildLayoutA();
  void BuildLayoutB();
  void CreateItemButtons();
  void PlaceItemButtons();
  void ModelToGrid();
  void GridToModel();

  paramgrid::ParamGridModel model_;
  QTableWidget* grid_ = nullptr;
  QComboBox* combo_ = nullptr;
  QLineEdit* edit_ = nullptr;
  TUpDown* upDown_ = nullptr;
  bool stored_ = false;

  void StoreAll(bool tell);
  void HideEditors();
  std::array<QPushButton*, paramgrid::kItemButtonSlots> buttons_{};
  int editRow_ = -1;
  int editCol_ = -1;
  // What the open editor's item takes.
  paramgrid::ValueRule editRule_;
  // The message that tells what editRule_ takes (the item's name in front).
  std::string RuleText(const std::string& name) const;
  bool shown_ = false;
};

}  // namespace kdtq

// Opens a parameter grid window on a definition file (the project tree's
// "CommonParamForm" nodes): INI folder and work folder as the program has them.
// A window that changes its values marks the project as changed.
void OpenParamForm(TMainForm* f, const std::string& definitionFile);
// Closes the open parameter grid windows of the main window: their values go to
// the project's work folder first (the project closes, or the program ends).
void CloseParamForms(TMainForm* f);
