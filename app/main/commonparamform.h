#pragma once
// Parameter grid: a small settings editor whose rows, editors and data file
// are all declared by a definition INI in the INI folder. The word-file model
// (ParamGridModel) works without a screen; TCommonParamForm puts it on a grid.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTableWidget;
class QComboBox;
class QSpinBox;

namespace kdtq {
class IniFile;

namespace paramgrid {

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
// Decimal integer, "$" marks hexadecimal; 0 when the text is no integer.
int TextToInt(const std::string& text);

enum Result : int {
  kOk = 0,
  kNoDefinition = 1,   // definition file missing: empty, writes nothing
  kNoWordTable = 2,    // no word file and "Word" 0
  kReadError = 3,      // the word file exists but could not be read
  kWriteError = 4,     // the word file could not be replaced
  kNotWordMode = 5,    // a data mode this model does not handle
  kDefinitionWriteError = 6,
};

struct Row {
  std::string name;
  std::string value;
};

// Word-file settings page: loads at show, stores at close.
class ParamGridModel {
 public:
  ParamGridModel(std::string iniDir, std::string workDir);
  ~ParamGridModel();

  // Reads the definition file (relative to the INI folder) and the values.
  int Load(const std::string& definitionFile);
  // Writes the values back to the word file (atomic replace).
  int StoreValues();
  // Writes the definition file (with the window bounds set before) back.
  int StoreDefinition();

  bool HasDefinition() const { return ini_ != nullptr; }
  IniFile* Definition() { return ini_.get(); }
  std::string Caption() const;
  std::string Layout() const;
  int ColWidth() const;
  std::vector<Row>& Rows() { return rows_; }  // row 0 is the heading row
  std::vector<uint16_t>& Words() { return words_; }
  bool HasWordTable() const { return hasWords_; }
  const std::string& DataPath() const { return dataPath_; }
  // Keys of the section named after an item.
  std::vector<std::string> ItemKeys(const std::string& name) const;

  void WordsToRows(bool applyDefaults);
  void RowsToWords();

 private:
  std::string iniDir_;
  std::string workDir_;
  std::unique_ptr<IniFile> ini_;
  std::vector<Row> rows_;
  std::vector<uint16_t> words_;
  bool hasWords_ = false;
  std::string dataPath_;
};

}  // namespace paramgrid

class TCommonParamForm : public QWidget {
 public:
  TCommonParamForm(std::string iniDir, std::string workDir, QWidget* parent = nullptr);
  ~TCommonParamForm() override;

  std::string DefinitionFile;

  QTableWidget* Grid() { return grid_; }
  QComboBox* ComboBox1() { return combo_; }
  QSpinBox* Edit1() { return spin_; }
  paramgrid::ParamGridModel& Model() { return model_; }

  void PlaceCellEditor(int column, int row);
  void CommitCellEditor();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void Build();
  void ModelToGrid();
  void GridToModel();

  paramgrid::ParamGridModel model_;
  QTableWidget* grid_ = nullptr;
  QComboBox* combo_ = nullptr;
  QSpinBox* spin_ = nullptr;
  int editRow_ = -1;
  int editCol_ = -1;
  bool shown_ = false;
};

}  // namespace kdtq
