/*
 * Shows the items of a definition file in a grid window, lets the user edit them in editors laid
 * over the cells, and stores the values when the window closes. The model turns its data source (a
 * word file, words lent by the creator, or text files) into rows of name and value, and the form
 * copies the rows to the grid and back. Loading waits for the first show, so the definition file
 * name must be set before it. StoreAll runs the same path backwards, from open editor to grid,
 * rows and data, with a flag that keeps it from running twice.
 */
#include "commonparamform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShowEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/commatext.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "common/workfolder.h"
#include "common/programsettings.h"
#include "app/shared/programcommon.h"
#include "platform/cp932scan.h"

namespace kdtq {
namespace paramgrid {

namespace {
constexpr int kFontPoints = 9;

// Keeping the static inside a function makes sure it is constructed before its first use. It stays
// empty until SetBitPrmDialog installs a dialog.
BitPrmDialogFn& BitDialog() {
  static BitPrmDialogFn fn;
  return fn;
}

}  // namespace

// A number must parse as a whole and lie within the limits, ends included. A choice matches
// without regard to case. A text is measured in bytes, not characters, because it has to fit into
// a fixed run of words.
bool RuleAccepts(const ValueRule& rule, const std::string& text) {
  switch (rule.kind) {
    case ValueRule::Kind::kFree:
      return true;
    case ValueRule::Kind::kNumber: {
      int v = 0;
      return ParseIntText(text, v) && v >= rule.min && v <= rule.max;
    }
    case ValueRule::Kind::kChoice:
      return std::any_of(rule.choices.begin(), rule.choices.end(),
                         [&](const std::string& c) { return CompareNoCase(c, text) == 0; });
    case ValueRule::Kind::kText:
      return static_cast<int>(text.size()) <= rule.maxBytes;
  }
  return true;
}

void SetBitPrmDialog(BitPrmDialogFn fn) { BitDialog() = std::move(fn); }
bool BitPrmDialogInstalled() { return static_cast<bool>(BitDialog()); }

// Both folders get their trailing separator here, so file names can simply be appended later.
ParamGridModel::ParamGridModel(std::string iniDir, std::string workDir)
    : iniDir_(path::WithTrailingSep(iniDir)), workDir_(path::WithTrailingSep(workDir)) {}

ParamGridModel::~ParamGridModel() = default;

std::string ParamGridModel::Caption() const { return ini_ ? ini_->ReadString("Title", "Form", "") : ""; }
std::string ParamGridModel::Layout() const { return ini_ ? ini_->ReadString("Title", "Def", "") : ""; }
int ParamGridModel::ColWidth() const { return ini_ ? ini_->ReadInteger("Title", "ColWidth", 100) : 100; }

std::vector<std::string> ParamGridModel::ItemKeys(const std::string& name) const { return def_.ItemKeys(name); }

std::vector<std::string> ParamGridModel::Headings() const {
  return ini_ && Layout() == "B" ? def_.Items() : std::vector<std::string>{};
}

// Lists are numbered from 1 here but stored from 0. A list that was not loaded gives a null
// pointer, as a number out of range does.
const std::vector<std::string>* ParamGridModel::TextFile(int n) const {
  if (n < 1 || n > kTextFileCount || !text_.lists[n - 1]) return nullptr;
  return &*text_.lists[n - 1];
}

// Opens the definition, makes the rows, then fills them from the store the definition names. When
// the definition cannot be opened ini_ is not set, and the other methods take a null ini_ as
// "nothing loaded".
int ParamGridModel::Load(const std::string& definitionFile) {
  if (definitionFile.empty() || !def_.Open(iniDir_ + path::ToSlash(definitionFile))) return kNoDefinition;
  ini_ = &def_.Ini();
  // Later changes to the definition stay in memory until StoreDefinition flushes them.
  ini_->SetAutoFlush(false);
  rows_.clear();
  const std::string layout = Layout();
  if (layout == "A") {
    // The first item lands in row 0, which serves as the heading: the loops over values start at
    // row 1.
    for (const auto& key : def_.Items()) rows_.push_back({key, ""});
  } else if (layout == "B") {
    // Column 0 holds the row numbers under the first heading.
    const auto headings = Headings();
    rows_.push_back({headings.empty() ? std::string() : headings[0], ""});
    for (int r = 1; r < kDesignRows; ++r) rows_.push_back({std::to_string(r - 1), ""});
  }
  switch (def_.StoreKind()) {
    case definition::Store::kTextData:
      mode_ = DataMode::kTextData;
      return LoadTextData();
    case definition::Store::kOwnerWords:
      mode_ = DataMode::kLentWords;
      LoadLentWords();
      return kOk;
    case definition::Store::kWordFile:
      break;
  }
  mode_ = DataMode::kWordFile;
  return LoadWordFile();
}

// The data file is looked for in the work folder. A failed read returns before writable_ is set,
// so that StoreValues does not write over a file whose content was not understood.
int ParamGridModel::LoadWordFile() {
  const std::string file = def_.DataFile();
  if (!IsPlainFileName(file)) return kReadError;
  dataPath_ = workDir_ + file;
  const int count = def_.WordCount();
  if (path::FileExists(dataPath_)) {
    if (!definition::ReadWordFile(dataPath_, count, words_)) return kReadError;
    hasWords_ = writable_ = wordFileExisted_ = true;
    WordsToRows();
    return kOk;
  }
  // Without a file the definition must say how many words to make; a count of 0 leaves nothing to
  // show.
  if (count == 0) return kNoWordTable;
  // wordFileExisted_ is not set on this path, which tells WordsToRows to fill the new table from
  // the definition's defaults.
  words_.assign(count, 0);
  hasWords_ = writable_ = true;
  WordsToRows();
  return kOk;
}

// Copies the creator's words through the shared LentWords pointers; a null entry reads as 0.
// StoreValues writes back through the same pointers, so the words must stay alive until then. The
// count is clamped because it comes from outside the model.
void ParamGridModel::LoadLentWords() {
  const int count = std::clamp(LentWordCount, 0, kMaxLentWords);
  words_.assign(count, 0);
  for (int i = 0; i < count; ++i)
    if (LentWords[i]) words_[i] = *LentWords[i];
  hasWords_ = writable_ = true;
  WordsToRows();
}

int ParamGridModel::LoadTextData() {
  // A file that could not be read is not shown and not written back: the file
  // on disk stays as it is. Without a file the defaults are shown and nothing
  // is written.
  text_ = definition::ReadTextLists(def_, workDir_);
  TextToRows();
  // A read error is reported after the rows are filled, so whatever could be read still shows.
  return text_.readError ? kReadError : kOk;
}

bool ParamGridModel::TextEntry(const std::string& name, int& file, int& line,
                               std::vector<std::string>& fields) const {
  definition::TextItem item;
  if (!def_.TextItemOf(name, item) || !definition::TextItemLine(text_, item)) return false;
  fields = definition::EntryFields(def_.ItemEntry(name));
  file = item.list - 1;
  line = item.line - 1;
  return true;
}

// A "Text" item shows its whole line. A "Values" item looks up the value stored under the name in
// its fourth field and shows the key that stands for it; with several matching keys the last one
// wins, and with none the row stays empty.
void ParamGridModel::TextToRows() {
  int file = 0, line = 0;
  std::vector<std::string> f;
  for (size_t r = 1; r < rows_.size(); ++r) {
    Row& row = rows_[r];
    if (!TextEntry(row.name, file, line, f)) continue;
    const std::vector<std::string>& list = *text_.lists[file];
    if (f[2] == "Text") {
      row.value = list[line];
    } else if (f.size() >= 4 && f[2] == "Values") {
      const auto keys = def_.KeysWithValue(row.name, definition::ListValue(list, f[3]).value_or(""));
      if (!keys.empty()) row.value = keys.back();
    }
  }
}

// The reverse of TextToRows. For a "Values" item whose fourth field is "Mode", a row showing key
// "On" with the value 1 in the item's section writes the line "Mode=1"; an empty row writes
// "Mode=".
void ParamGridModel::RowsToText() {
  int file = 0, line = 0;
  std::vector<std::string> f;
  for (size_t r = 1; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    if (!TextEntry(row.name, file, line, f)) continue;
    std::string& text = (*text_.lists[file])[line];
    if (f[2] == "Text")
      text = row.value;
    else if (f.size() >= 4 && f[2] == "Values")
      text = f[3] + "=" + (row.value.empty() ? std::string() : ini_->ReadString(row.name, row.value, ""));
  }
}

// A failed file does not stop the others: the loop goes on and the error is returned at the end.
int ParamGridModel::StoreTextData() {
  RowsToText();
  int rc = kOk;
  for (int n = 0; n < text_.count; ++n) {
    // A list without a path has no file to go back to and is passed over.
    if (!text_.lists[n] || text_.paths[n].empty()) continue;
    std::string data;
    for (const auto& l : *text_.lists[n]) data += l + "\r\n";
    // The comparison needs the old file, so it must come before the write.
    NoteChange(text_.paths[n], data);
    if (!AtomicWriteFile(text_.paths[n], data)) rc = kWriteError;
  }
  return rc;
}

void ParamGridModel::WordsToRows() {
  if (!hasWords_) return;
  const int count = static_cast<int>(words_.size());
  // Defaults: every word of a new word file, every zero word lent by the creator.
  if (mode_ == DataMode::kWordFile && !wordFileExisted_) {
    // In a new table the [Default] section decides for each word; a word without an entry there
    // stays 0.
    for (int i = 0; i < count; ++i)
      words_[i] = static_cast<uint16_t>(ini_->ReadInteger("Default", std::to_string(i), 0));
  } else if (mode_ == DataMode::kLentWords) {
    // A lent word of 0 counts as not set and takes its default; other values are kept as the
    // creator lent them.
    for (int i = 0; i < count; ++i)
      if (words_[i] == 0) words_[i] = static_cast<uint16_t>(ini_->ReadInteger("Default", std::to_string(i), 0));
  }
  for (size_t r = 1; r < rows_.size(); ++r) {
    Row& row = rows_[r];
    // The item's entry names a word and the bits in it. An entry that does not fit the table
    // leaves the row without a value instead of reading past the words.
    const BitField f = ParseField(def_.ItemEntry(row.name));
    switch (def_.KindOfWordItem(row.name)) {
      case definition::WordItemKind::kText:
        if (!definition::WordsText(words_.data(), count, f.word, def_.TextWords(row.name), row.value))
          row.value.clear();
        continue;
      case definition::WordItemKind::kChoice:
        if (FieldFits(f, count)) {
          // Several choices may match the bits held; the last one is shown, as with text values.
          const auto held = def_.ChoicesHeld(row.name, words_[f.word], f);
          if (!held.empty()) row.value = held.back();
        }
        continue;
      case definition::WordItemKind::kButton:
      case definition::WordItemKind::kNumber:
        if (FieldFits(f, count)) row.value = std::to_string(ReadField(words_[f.word], f));
        continue;
    }
  }
}

// The reverse of WordsToRows: packs the row texts into the word table, which StoreValues then
// writes out. Rows whose field lies outside the table are passed over.
void ParamGridModel::RowsToWords() {
  if (!hasWords_) return;
  const int count = static_cast<int>(words_.size());
  for (size_t r = 1; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    const BitField f = ParseField(def_.ItemEntry(row.name));
    const auto keys = ItemKeys(row.name);
    const definition::WordItemKind kind = def_.KindOfWordItem(row.name);
    if (kind == definition::WordItemKind::kText) {
      const int n = def_.TextWords(row.name);
      // The text must fit as a whole: in a table of 10 words, a text of 3 words may start at word
      // 7 at the latest.
      if (n == 0 || f.word < 0 || f.word > count - n) continue;
      // Cut or padded with zero bytes to exactly two bytes a word, then packed low byte first:
      // "ABC" in two words becomes 4241 and 0043 hex. The padding also wipes the rest of a longer
      // old text.
      std::string bytes = row.value.substr(0, static_cast<size_t>(2 * n));
      bytes.resize(static_cast<size_t>(2 * n), '\0');
      for (int i = 0; i < n; ++i)
        words_[f.word + i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                   (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
      continue;
    }
    // The bit dialog has already changed these words in place; storing the number the row still
    // shows would undo its work.
    if (kind == definition::WordItemKind::kButton) continue;
    if (!FieldFits(f, count)) continue;
    int v = 0;
    // Two or more keys make the item a choice, stored as the value of the chosen key. A text that
    // is no key stores 0.
    if (keys.size() >= 2) {
      bool isKey = std::any_of(keys.begin(), keys.end(),
                               [&](const std::string& k) { return CompareNoCase(k, row.value) == 0; });
      v = isKey ? ini_->ReadInteger(row.name, row.value, 0) : 0;
    } else {
      v = TextToInt(row.value);
    }
    // The old word goes in as well, since several items may share one word, each with its own
    // bits.
    words_[f.word] = WriteField(words_[f.word], f, v);
  }
}

// Writes the rows back to where they came from. Text lists and word files go through NoteChange
// first, so that ValuesChanged can tell the form whether the files really differ; lent words are
// handed back without that comparison.
int ParamGridModel::StoreValues() {
  if (!ini_) return kNoDefinition;
  if (mode_ == DataMode::kTextData) return StoreTextData();
  if (!writable_) return kOk;  // nothing was loaded: nothing to write back
  RowsToWords();
  if (mode_ == DataMode::kLentWords) {
    for (size_t i = 0; i < words_.size(); ++i) {
      if (LentWords[i]) *LentWords[i] = words_[i];
      // The loan ends here: cleared pointers keep a later store from writing into words the
      // creator may have given up.
      LentWords[i] = nullptr;
    }
    return kOk;
  }
  std::string image;
  image.reserve(words_.size() * 2);
  // The file holds the low byte first: the word 1234 hex is written as 34 12.
  for (uint16_t w : words_) {
    image.push_back(static_cast<char>(w & 0xFF));
    image.push_back(static_cast<char>(w >> 8));
  }
  NoteChange(dataPath_, image);
  return AtomicWriteFile(dataPath_, image) ? kOk : kWriteError;
}

// Sets the flag when the new data differ from the file on disk. A missing or unreadable file
// counts as a change, and once set the flag is not taken back by a later file that is equal.
void ParamGridModel::NoteChange(const std::string& path, const std::string& data) {
  std::string old;
  if (!path::FileExists(path) || !ReadWholeFile(path, old) || old != data) changed_ = true;
}

// Writes out what was held back since Load switched the automatic flush off, such as the window's
// place.
int ParamGridModel::StoreDefinition() {
  if (!ini_) return kNoDefinition;
  return ini_->Flush() ? kOk : kDefinitionWriteError;
}

bool ParamGridModel::IsButtonRow(int row) const {
  if (!ini_ || row < 1 || row >= static_cast<int>(rows_.size())) return false;
  return def_.OnlyKey(rows_[row].name, "Button");
}

// True for a button row of the "BIN" kind. The caption may be empty even then, so callers must go
// by the result and not by the text.
bool ParamGridModel::BitButtonCaption(int row, std::string& caption) const {
  definition::ButtonItem b;
  if (!IsButtonRow(row) || !def_.Button(rows_[row].name, b)) return false;
  if (b.fields.empty() || b.fields[0] != "BIN") return false;
  caption = b.fields.size() > 1 ? b.fields[1] : std::string();
  return true;
}

bool ParamGridModel::RunBitButton(int row, const std::string& formCaption) {
  std::string caption;
  // BitButtonCaption also proves that the row is in range, so rows_ can be indexed below.
  if (!BitButtonCaption(row, caption) || !BitDialog() || !hasWords_) return false;
  const std::string& name = rows_[row].name;
  const auto item = definition::EntryFields(def_.ItemEntry(name));
  const int a = item.size() > 0 ? TextToInt(item[0]) : 0;
  const int c = item.size() > 2 ? TextToInt(item[2]) : 0;
  definition::ButtonItem b;
  if (!def_.Button(name, b) || b.fields.size() < 7) return false;
  // The dialog touches the given words and, through its toggles, word i div 16
  // for each toggle i: all of them must lie inside the word table.
  const int64_t touched = std::max(b.wordCount, b.WordsReached());
  // The sum is formed in 64 bits so that large numbers cannot wrap. With 10 words, a start at word
  // 8 and toggles reaching 3 words, 8 + 3 = 11 is too many and the dialog does not open.
  if (b.wordCount < 1 || a < 0 || a + touched > static_cast<int64_t>(words_.size())) return false;
  // The dialog works on the word table itself. Its changes reach the file or the creator only when
  // StoreValues runs.
  BitDialog()(words_.data() + a, b.wordCount, c, b.first, b.end, formCaption, b.fields[5], b.fields[6]);
  return true;
}

// Derives what a row accepts from the keys of its section and the size of its field. Whatever
// cannot be decided (layout B, no words, a field outside the table) stays free, so the user is not
// refused for lack of a rule.
ValueRule ParamGridModel::RuleOf(int row) const {
  ValueRule rule;
  if (!ini_ || Layout() != "A" || row < 1 || row >= static_cast<int>(rows_.size())) return rule;
  const std::string& name = rows_[row].name;
  const auto keys = ItemKeys(name);
  auto only = [&](const char* key) { return keys.size() == 1 && CompareNoCase(keys[0], key) == 0; };
  if (mode_ == DataMode::kTextData) {
    // A "Values" entry stores the value of the key shown; a whole line is free text.
    int file = 0, line = 0;
    std::vector<std::string> f;
    if (TextEntry(name, file, line, f) && f.size() >= 4 && f[2] == "Values") {
      rule.kind = ValueRule::Kind::kChoice;
      rule.choices = keys;
    }
    return rule;
  }
  if (!hasWords_ || only("Button") || only("NotEdit")) return rule;
  const BitField field = ParseField(def_.ItemEntry(name));
  const int count = static_cast<int>(words_.size());
  if (only("Text")) {
    const int n = def_.TextWords(name);
    // The same bounds as in RowsToWords: the length is limited only where the text would really be
    // stored, at two bytes a word.
    if (n >= 1 && field.word >= 0 && field.word <= count - n) {
      rule.kind = ValueRule::Kind::kText;
      rule.maxBytes = 2 * n;
    }
    return rule;
  }
  if (!FieldFits(field, count)) return rule;
  if (keys.size() >= 2) {
    rule.kind = ValueRule::Kind::kChoice;
    rule.choices = keys;
    return rule;
  }
  rule.kind = ValueRule::Kind::kNumber;
  // The starting limits are what the field's bits can hold; "MaxMin" may narrow them but not widen
  // them.
  FieldRange(field.width, rule.min, rule.max);
  if (only("MaxMin")) {
    CommaText ct(ini_->ReadString(name, "MaxMin", "").c_str());
    int a = 0, b = 0;
    if (ct.Count() >= 2 && ParseIntText(ct.Get(0), a) && ParseIntText(ct.Get(1), b)) {
      // The item's limits, as far as its field can store them.
      const int lo = std::max(std::min(a, b), rule.min), hi = std::min(std::max(a, b), rule.max);
      // The two limits may stand in either order. "300,-5" on a field that holds 0 to 255 gives 0
      // to 255. Where limits and field have no value in common, the field's own range stays.
      if (lo <= hi) {
        rule.min = lo;
        rule.max = hi;
      }
    }
  }
  return rule;
}

}  // namespace paramgrid

TUpDown::TUpDown(QLineEdit* associate, QWidget* parent) : QWidget(parent), associate_(associate) {
  setObjectName("UpDown1");
  up_ = new QToolButton(this);
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(this);
  down_->setArrowType(Qt::DownArrow);
  connect(up_, &QToolButton::clicked, this, [this]() { Step(1); });
  connect(down_, &QToolButton::clicked, this, [this]() { Step(-1); });
  resize(17, paramgrid::kRowHeight);
}

// Takes the limits in either order and keeps them within 16 signed bits, so 40000 and -5 give -5
// to 32767.
void TUpDown::SetRange(int minimum, int maximum) {
  min_ = std::clamp(std::min(minimum, maximum), -32768, 32767);
  max_ = std::clamp(std::max(minimum, maximum), -32768, 32767);
}

void TUpDown::SetPosition(int p) { pos_ = std::clamp(p, min_, max_); }

void TUpDown::Step(int delta) {
  // The field may hold typed text beyond the limits: the arrows start from it.
  SetPosition(paramgrid::TextToInt(FromQ(associate_->text())));
  // The typed value was clamped before the step: with a maximum of 100, a typed 500 becomes 100,
  // and the down arrow gives 99.
  SetPosition(pos_ + delta);
  associate_->setText(QString::number(pos_));
}

TCommonParamForm::TCommonParamForm(std::string iniDir, std::string workDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), model_(std::move(iniDir), std::move(workDir)) {
  setObjectName("CommonParamForm");
  // The window deletes itself once closed, so it must be made with new, and pointers kept to it
  // must notice its end.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(214, 175);
  grid_ = new QTableWidget(paramgrid::kDesignRows, 2, this);
  grid_->setObjectName("StringGrid1");
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(paramgrid::kRowHeight);
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  QFont font = grid_->font();
  font.setPointSize(9);
  grid_->setFont(font);
  combo_ = new QComboBox(this);
  combo_->setObjectName("ComboBox1");
  combo_->setEditable(true);
  combo_->hide();
  edit_ = new QLineEdit(this);
  edit_->setObjectName("Edit1");
  upDown_ = new TUpDown(edit_, this);
  HideEditors();
  // The commit must come first: PlaceCellEditor replaces the row, column and rule that belong to
  // the value still open. A refused value does not hold the user back; the old cell keeps its
  // former text.
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    CommitCellEditor();
    PlaceCellEditor(col, row);
  });
  connect(grid_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { GridScrolled(); });
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int) { GridScrolled(); });
}

// A window still open when its owner goes (the program ends) keeps its values:
// they are stored as a close would, without boxes.
TCommonParamForm::~TCommonParamForm() {
  // A window that was not shown has loaded nothing, and one that was closed has stored already.
  if (shown_ && !stored_) StoreAll(false);
}

namespace {
void SetCell(QTableWidget* grid, int row, int col, const std::string& text) {
  auto* item = grid->item(row, col);
  // Cells have no item until they first get a text; setItem hands the new one over to the grid.
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, col, item);
  }
  item->setText(ToQ(text));
}

std::string CellText(const QTableWidget* grid, int row, int col) {
  const auto* item = grid->item(row, col);
  return item ? FromQ(item->text()) : std::string();
}

// A rough width without font metrics, counted in bytes: five letters give 5 * 9 + 10 = 55 pixels.
int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * paramgrid::kFontPoints + 10; }
}  // namespace

QPushButton* TCommonParamForm::ItemButton(int row) const {
  return row >= 0 && row < paramgrid::kItemButtonSlots ? buttons_[row] : nullptr;
}

// Loads the model and lays out the window. Without a definition the window stays empty; after a
// read error it is still built, and the model decides at close whether anything may be written.
void TCommonParamForm::Build() {
  const int rc = model_.Load(DefinitionFile);
  if (rc == paramgrid::kNoDefinition) return;
  // Read errors are told here; the window goes on with what it could read.
  if (rc == paramgrid::kNoWordTable) ShowErrorBox("MainErr22");
  if (rc == paramgrid::kReadError) ShowErrorBox("MainErr23");
  IniFile* ini = model_.Definition();
  setWindowTitle(ToQ(model_.Caption()));
  if (model_.Layout() == "A") BuildLayoutA();
  if (model_.Layout() == "B") BuildLayoutB();
  ModelToGrid();
  grid_->setGeometry(rect());
  const int top = ini->ReadInteger("Form", "Top", 200);
  const int left = ini->ReadInteger("Form", "Left", 300);
  // The fallback size is the one the layout has just set, so a definition without stored sizes
  // opens fitted to its rows.
  const int h = ini->ReadInteger("Form", "Height", height());
  const int w = ini->ReadInteger("Form", "Width", width());
  // Stored sizes are held between 50 and 4000 pixels, so that a bad entry cannot open a window too
  // small to grasp.
  setGeometry(left, top, std::clamp(w, 50, 4000), std::clamp(h, 50, 4000));
  grid_->setGeometry(rect());
  // The buttons come last because they are placed by the cells in sight, which depend on the final
  // geometry.
  if (model_.Layout() == "A") CreateItemButtons();
}

void TCommonParamForm::BuildLayoutA() {
  auto& rows = model_.Rows();
  grid_->setRowCount(static_cast<int>(rows.size()));
  int col0 = 64;
  for (size_t i = 0; i < rows.size(); ++i) {
    SetCell(grid_, static_cast<int>(i), 0, rows[i].name);
    // The name column grows to its longest name but does not shrink below 64 pixels.
    col0 = std::max(col0, TextWidth(rows[i].name));
  }
  grid_->setColumnWidth(0, col0);
  grid_->setColumnWidth(1, model_.ColWidth());
  resize(col0 + model_.ColWidth() + 40, static_cast<int>(rows.size()) * (paramgrid::kRowHeight + 1) + 30);
}

void TCommonParamForm::BuildLayoutB() {
  const auto headings = model_.Headings();
  grid_->setColumnCount(static_cast<int>(headings.size()));
  for (size_t i = 0; i < headings.size(); ++i) {
    SetCell(grid_, 0, static_cast<int>(i), headings[i]);
    grid_->setColumnWidth(static_cast<int>(i), TextWidth(headings[i]));
  }
  if (headings.empty()) return;
  // Row 0 holds the headings, so the numbering starts with 0 in row 1.
  for (int r = 1; r < grid_->rowCount(); ++r) SetCell(grid_, r, 0, std::to_string(r - 1));
}

void TCommonParamForm::CreateItemButtons() {
  // The button table has a fixed number of slots; rows beyond it get no button.
  const int rows = std::min(grid_->rowCount(), paramgrid::kItemButtonSlots);
  for (int r = 1; r < rows; ++r) {
    if (!model_.IsButtonRow(r)) continue;
    auto* b = new QPushButton(this);
    b->setObjectName(QString("ItemButton%1").arg(r));
    buttons_[r] = b;
    std::string caption;
    if (model_.BitButtonCaption(r, caption)) {
      b->setText(ToQ(caption));
      // The dialog is installed with the shared dialogs; without it the button is inert.
      b->setEnabled(paramgrid::BitPrmDialogInstalled());
      // A disabled button tells why (a disabled widget still shows its tooltip).
      if (!b->isEnabled())
        b->setToolTip(UseEnglishTexts() ? QString("The bit setting dialog is not installed.")
                                                 : QString::fromUtf8("ビット設定ダイアログが組み込まれていません。"));
      connect(b, &QPushButton::clicked, this, [this, r]() { BitButtonClick(r); });
    }
  }
  PlaceItemButtons();
}

// Buttons sit over column 1 of their rows and follow the grid when it scrolls;
// a button whose row is out of sight is hidden.
void TCommonParamForm::PlaceItemButtons() {
  for (int r = 1; r < paramgrid::kItemButtonSlots; ++r) {
    QPushButton* b = buttons_[r];
    if (!b) continue;
    // The cell's rectangle is relative to the viewport, while the buttons are children of the
    // form, so it has to be mapped before use.
    const QRect cell = grid_->visualRect(grid_->model()->index(r, 1));
    const bool visible = cell.isValid() && grid_->viewport()->rect().intersects(cell);
    if (visible) {
      b->setGeometry(QRect(grid_->viewport()->mapTo(this, cell.topLeft()) + QPoint(2, 2),
                           QSize(grid_->columnWidth(1), grid_->rowHeight(r))));
      b->show();
      b->raise();
    } else {
      b->hide();
    }
  }
}

void TCommonParamForm::BitButtonClick(int row) {
  // The cell under the button is not refreshed: the words are stored at close.
  model_.RunBitButton(row, FromQ(windowTitle()));
}

void TCommonParamForm::ModelToGrid() {
  auto& rows = model_.Rows();
  // Values go into column 1, which a grid of one column or none does not have.
  if (grid_->columnCount() < 2) return;
  for (size_t r = 1; r < rows.size() && static_cast<int>(r) < grid_->rowCount(); ++r)
    if (!rows[r].value.empty() || grid_->item(static_cast<int>(r), 1)) SetCell(grid_, static_cast<int>(r), 1, rows[r].value);
}

// Takes the texts of column 1 back into the rows. A value still open in an editor is not in the
// grid yet, so CommitCellEditor has to run before this.
void TCommonParamForm::GridToModel() {
  auto& rows = model_.Rows();
  for (size_t r = 1; r < rows.size() && static_cast<int>(r) < grid_->rowCount(); ++r)
    rows[r].value = CellText(grid_, static_cast<int>(r), 1);
}

namespace {
// A message text with its "%1", "%2", ... replaced by the arguments (the
// arguments are never read as a format).
std::string Filled(const char* key, std::initializer_list<std::string> args) {
  std::string text = LookupMsgText(key);
  int n = 1;
  for (const std::string& a : args) {
    const std::string mark = "%" + std::to_string(n++);
    const size_t at = text.find(mark);
    // A message without the mark is left as it is and the argument is dropped.
    if (at != std::string::npos) text.replace(at, mark.size(), a);
  }
  return text;
}
}  // namespace

std::string TCommonParamForm::RuleText(const std::string& name) const {
  using Kind = paramgrid::ValueRule::Kind;
  switch (editRule_.kind) {
    case Kind::kNumber:
      return Filled("ParamGridNumber", {name, std::to_string(editRule_.min), std::to_string(editRule_.max)});
    case Kind::kText:
      return Filled("ParamGridText", {name, std::to_string(editRule_.maxBytes)});
    case Kind::kChoice:
      return Filled("ParamGridChoice", {name});
    case Kind::kFree:
      break;
  }
  return std::string();
}

// Moves the open editor's text into its cell. True means the text was taken or no editor was open;
// false means the rule refused it, the user was told, and the editor shows the old text again.
bool TCommonParamForm::CommitCellEditor() {
  if (editRow_ < 0 || editCol_ < 0 || editRow_ >= grid_->rowCount() || editCol_ >= grid_->columnCount()) return true;
  // isHidden() asks about the editor itself. isVisible() would also be false while the whole
  // window is off screen, and an open value would be lost.
  const bool comboOpen = !combo_->isHidden(), editOpen = !edit_->isHidden();
  if (!comboOpen && !editOpen) return true;
  std::string text = comboOpen ? FromQ(combo_->currentText()) : FromQ(edit_->text().trimmed());
  const std::string old = CellText(grid_, editRow_, editCol_);
  // An unchanged value is never refused (a value stored before stays as it is).
  if (text != old && !paramgrid::RuleAccepts(editRule_, text)) {
    const std::string name = CellText(grid_, editRow_, 0);
    kdtq::MessageBox(RuleText(name), FromQ(windowTitle()), kdtq::kMbIconWarning);
    if (comboOpen)
      combo_->setEditText(ToQ(old));
    else
      edit_->setText(ToQ(old));
    return false;
  }
  SetCell(grid_, editRow_, editCol_, text);
  return true;
}

void TCommonParamForm::HideEditors() {
  combo_->hide();
  edit_->hide();
  upDown_->hide();
}

void TCommonParamForm::GridScrolled() {
  // Commit before hiding, as a hidden editor counts as closed and its text would be dropped. The
  // editor stays away until another cell becomes current.
  CommitCellEditor();
  HideEditors();
  PlaceItemButtons();
}

// Puts the fitting editor over a cell: a line edit with arrows for a "MaxMin" item, else the combo
// box. The cell and its rule are remembered even when no editor opens, and CommitCellEditor works
// from them later.
void TCommonParamForm::PlaceCellEditor(int column, int row) {
  HideEditors();
  editRule_ = paramgrid::ValueRule();
  editRow_ = row;
  editCol_ = column;
  // Row 0 and column 0 are fixed: they take no editor.
  if (!model_.HasDefinition() || row < 1 || column < 1) return;
  const std::string layout = model_.Layout();
  if (layout != "A" && layout != "B") return;
  const QRect r = grid_->visualRect(grid_->model()->index(row, column));
  const bool inSight = r.isValid() && grid_->viewport()->rect().intersects(r);
  const QRect cell(grid_->viewport()->mapTo(this, r.topLeft()) + QPoint(2, 2),
                   QSize(grid_->columnWidth(column), paramgrid::kRowHeight));
  combo_->setGeometry(cell);
  // The line edit gives up the width of the arrows, which stand at its right within the same cell.
  edit_->setGeometry(cell.left(), cell.top(), cell.width() - upDown_->width(), cell.height());
  upDown_->setGeometry(cell.left() + edit_->width(), cell.top(), upDown_->width(), cell.height());
  upDown_->UpButton()->setGeometry(0, 0, upDown_->width(), cell.height() / 2);
  upDown_->DownButton()->setGeometry(0, cell.height() / 2, upDown_->width(), cell.height() - cell.height() / 2);
  const QString text = ToQ(CellText(grid_, row, column));
  // Layout A: the item's section (by the name in column 0); layout B: the column's.
  const std::string name = layout == "A" ? CellText(grid_, row, 0) : CellText(grid_, 0, column);
  const auto keys = model_.ItemKeys(name);
  IniFile* ini = model_.Definition();
  if (layout == "A") editRule_ = model_.RuleOf(row);
  // What the item takes shows beside the editor: a number's limits, a text's length.
  const QString hint = editRule_.kind == paramgrid::ValueRule::Kind::kNumber
                           ? QString("%1 ... %2").arg(editRule_.min).arg(editRule_.max)
                       : editRule_.kind == paramgrid::ValueRule::Kind::kText ? ToQ(RuleText(name))
                                                                             : QString();
  if (layout == "A" && keys.size() == 1) {
    // An item with fewer than two limits gets no arrows and falls through to the combo box.
    if (CompareNoCase(keys[0], "MaxMin") == 0) {
      CommaText ct(ini->ReadString(name, "MaxMin", "").c_str());
      if (ct.Count() >= 2) {
        // The limits bound the arrows; a typed value is checked when it is committed.
        upDown_->SetRange(paramgrid::TextToInt(ct.Get(0)), paramgrid::TextToInt(ct.Get(1)));
        // Replaces the raw limits by those that also fit the field, cut to the 16 bits the arrows
        // can count.
        if (editRule_.kind == paramgrid::ValueRule::Kind::kNumber)
          upDown_->SetRange(std::max(editRule_.min, -32768), std::min(editRule_.max, 32767));
        upDown_->SetPosition(paramgrid::TextToInt(FromQ(text)));
        edit_->setToolTip(hint);
        edit_->setText(text);
        edit_->show();
        upDown_->show();
        edit_->raise();
        upDown_->raise();
        edit_->setFocus();  // typing goes to the editor from the first click
        return;
      }
    }
    // These rows take no typed value, and a button row has its button lying over the cell.
    if (CompareNoCase(keys[0], "NotEdit") == 0 || CompareNoCase(keys[0], "Button") == 0) return;
  }
  combo_->clear();
  // A lone "Text" key in layout A marks the kind of item and is no value to choose, so it is not
  // offered in the list.
  if (!(layout == "A" && keys.size() == 1 && CompareNoCase(keys[0], "Text") == 0))
    for (const auto& k : keys) combo_->addItem(ToQ(k));
  // Must follow the filling of the list, since the first entry added to an empty combo box becomes
  // its current text.
  combo_->setEditText(text);
  combo_->setToolTip(hint);
  if (inSight) {
    combo_->show();
    combo_->raise();
    combo_->setFocus();
  }
}

void TCommonParamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Later shows must not build again: that would load the stored values over the user's edits.
  if (shown_) return;
  shown_ = true;
  Build();
}

void TCommonParamForm::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (grid_) grid_->setGeometry(rect());
  // Before the first show there are no buttons to place.
  if (shown_) PlaceItemButtons();
}

void TCommonParamForm::StoreAll(bool tell) {
  // Set before anything else, so that neither the close event nor the destructor starts a second
  // store, even after a failed write.
  stored_ = true;
  if (!model_.HasDefinition()) return;
  // The order is fixed: editor to grid, grid to rows, rows to data. A value refused here leaves
  // the cell's old text to be stored.
  CommitCellEditor();
  GridToModel();
  // A failed write is told here; the window still closes and the rest of the program goes on.
  const bool valuesFailed = model_.StoreValues() == paramgrid::kWriteError;
  if (tell && valuesFailed) ShowErrorBox("MainErr18");
  // (Not while the owner goes: nothing is asked about the project then.)
  if (tell && model_.ValuesChanged() && OnValuesChanged) OnValuesChanged();
  IniFile* ini = model_.Definition();
  const QRect g = geometry();
  // The place and size are saved even when the values could not be, and Build reads them at the
  // next opening.
  ini->WriteInteger("Form", "Top", g.top());
  ini->WriteInteger("Form", "Left", g.left());
  ini->WriteInteger("Form", "Height", g.height());
  ini->WriteInteger("Form", "Width", g.width());
  if (model_.StoreDefinition() != paramgrid::kOk && tell) ShowErrorBox("MainErr18");
}

void TCommonParamForm::closeEvent(QCloseEvent* e) {
  // The close goes through whatever the store says; a failure is only told.
  if (!stored_) StoreAll(true);
  e->accept();
}

}  // namespace kdtq

// Opens a window that lives on its own: it belongs to the main window but is deleted when it
// closes, so no pointer is returned.
void OpenParamForm(TMainForm* f, const std::string& definitionFile) {
  auto* form = new kdtq::TCommonParamForm(IniDirPath(), ReadRegStringWorkDir(nullptr, ""), f);
  form->DefinitionFile = definitionFile;
  // The callback may run late, so it checks through a guarded pointer that the main window is
  // still there.
  QPointer<TMainForm> owner(f);
  form->OnValuesChanged = [owner]() {
    if (owner) SetProjectModified(owner, true);
  };
  form->show();
}

void CloseParamForms(TMainForm* f) {
  // (The form class has no meta-object of its own: it is told by its type here,
  // not by a meta-object cast, which would take every child widget.)
  std::vector<QPointer<kdtq::TCommonParamForm>> forms;
  for (QWidget* w : f->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (auto* form = dynamic_cast<kdtq::TCommonParamForm*>(w)) forms.emplace_back(form);
  // The windows are gathered before the first one closes, because closing deletes them and would
  // disturb a walk over the live children. A window that has gone meanwhile reads as null and is
  // passed over.
  for (const auto& form : forms)
    if (form) form->close();
}
