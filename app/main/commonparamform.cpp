#include "commonparamform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QShowEvent>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/commatext.h"
#include "common/msgtext.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "programcommon.h"

namespace kdtq {
namespace paramgrid {

namespace {
constexpr int kMaxWords = 32768;     // a word file holds at most 64 KiB
constexpr int kFontPoints = 9;
constexpr int kRowHeight = 24;
constexpr int kMaxTextWords = 99;

uint16_t Mask(int width) {
  return width >= 16 ? 0xFFFF : static_cast<uint16_t>((1u << width) - 1u);
}

// A data file named by the definition is a plain name inside the work folder.
bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}
}  // namespace

BitField ParseField(const std::string& entry) {
  CommaText ct(entry.c_str());
  BitField f;
  if (ct.Count() < 3) return f;
  f.word = TextToInt(ct.Get(0));
  f.shift = TextToInt(ct.Get(1));
  f.width = TextToInt(ct.Get(2));
  return f;
}

bool FieldFits(const BitField& f, int count) {
  return f.word >= 0 && f.word < count && f.width >= 1 && f.width <= 16 && f.shift >= 0 &&
         f.shift + f.width <= 16;
}

int ReadField(uint16_t word, const BitField& f) {
  if (f.width >= 16) return static_cast<int16_t>(word);
  return (word >> f.shift) & Mask(f.width);
}

uint16_t WriteField(uint16_t word, const BitField& f, int v) {
  const uint16_t m = static_cast<uint16_t>(Mask(f.width) << f.shift);
  const uint16_t bits = static_cast<uint16_t>((static_cast<unsigned>(v) & Mask(f.width)) << f.shift);
  return static_cast<uint16_t>((word & ~m) | bits);
}

int TextToInt(const std::string& text) {
  std::string t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(t.begin());
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  if (t.empty()) return 0;
  int base = 10;
  size_t pos = 0;
  bool neg = false;
  if (t[pos] == '-' || t[pos] == '+') neg = t[pos++] == '-';
  if (pos < t.size() && t[pos] == '$') {
    base = 16;
    ++pos;
  }
  if (pos >= t.size() || pos + 10 < t.size()) return 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str() + pos, &end, base);
  if (end == nullptr || *end != '\0' || t[pos] == '-' || t[pos] == '+' || t[pos] == ' ') return 0;
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return 0;
  return static_cast<int>(v);
}

ParamGridModel::ParamGridModel(std::string iniDir, std::string workDir)
    : iniDir_(path::WithTrailingSep(iniDir)), workDir_(path::WithTrailingSep(workDir)) {}

ParamGridModel::~ParamGridModel() = default;

std::string ParamGridModel::Caption() const { return ini_ ? ini_->ReadString("Title", "Form", "") : ""; }
std::string ParamGridModel::Layout() const { return ini_ ? ini_->ReadString("Title", "Def", "") : ""; }
int ParamGridModel::ColWidth() const { return ini_ ? ini_->ReadInteger("Title", "ColWidth", 100) : 100; }

std::vector<std::string> ParamGridModel::ItemKeys(const std::string& name) const {
  return ini_ ? ini_->ReadSection(name) : std::vector<std::string>{};
}

int ParamGridModel::Load(const std::string& definitionFile) {
  const std::string defPath = iniDir_ + path::ToSlash(definitionFile);
  if (definitionFile.empty() || !path::FileExists(defPath)) return kNoDefinition;
  ini_ = std::make_unique<IniFile>(defPath);
  ini_->SetAutoFlush(false);
  rows_.clear();
  if (Layout() == "A") {
    for (const auto& key : ini_->ReadSection("Item")) rows_.push_back({key, ""});
  }
  const std::string file = ini_->ReadString("Title", "File", "");
  if (file.empty() || file == "TextRead") return kNotWordMode;
  if (!IsPlainFileName(file)) return kReadError;
  dataPath_ = workDir_ + file;
  int count = ini_->ReadInteger("Title", "Word", 0);
  if (count < 0 || count > kMaxWords) count = 0;
  if (path::FileExists(dataPath_)) {
    std::string image;
    if (!ReadWholeFile(dataPath_, image)) return kReadError;
    image.resize(static_cast<size_t>(count) * 2, '\0');  // cut or extend with zero bytes
    words_.assign(count, 0);
    for (int i = 0; i < count; ++i)
      words_[i] = static_cast<uint16_t>(static_cast<uint8_t>(image[2 * i]) |
                                        (static_cast<uint8_t>(image[2 * i + 1]) << 8));
    hasWords_ = true;
    WordsToRows(false);
    return kOk;
  }
  if (count == 0) return kNoWordTable;
  words_.assign(count, 0);
  hasWords_ = true;
  WordsToRows(true);
  return kOk;
}

void ParamGridModel::WordsToRows(bool applyDefaults) {
  if (!hasWords_) return;
  const int count = static_cast<int>(words_.size());
  if (applyDefaults) {
    for (int i = 0; i < count; ++i)
      words_[i] = static_cast<uint16_t>(ini_->ReadInteger("Default", std::to_string(i), 0));
  }
  for (size_t r = 1; r < rows_.size(); ++r) {
    Row& row = rows_[r];
    const BitField f = ParseField(ini_->ReadString("Item", row.name, ""));
    const auto keys = ItemKeys(row.name);
    if (keys.size() == 1 && CompareNoCase(keys[0], "Text") == 0) {
      const int n = ini_->ReadInteger(row.name, "Text", 0);
      if (n < 1 || n > kMaxTextWords || f.word < 0 || f.word + n > count) {
        row.value.clear();
        continue;
      }
      std::string text;
      for (int i = 0; i < n; ++i) {
        const uint16_t w = words_[f.word + i];
        text.push_back(static_cast<char>(w & 0xFF));
        text.push_back(static_cast<char>(w >> 8));
      }
      row.value = text.substr(0, text.find('\0'));
      continue;
    }
    if (!FieldFits(f, count)) continue;
    const uint16_t word = words_[f.word];
    if (keys.size() >= 2) {
      for (const auto& k : keys) {
        const int v = ini_->ReadInteger(row.name, k, 0);
        if (WriteField(0, f, ReadField(word, f)) == WriteField(0, f, v)) row.value = k;
      }
      continue;
    }
    row.value = std::to_string(ReadField(word, f));
  }
}

void ParamGridModel::RowsToWords() {
  if (!hasWords_) return;
  const int count = static_cast<int>(words_.size());
  for (size_t r = 1; r < rows_.size(); ++r) {
    const Row& row = rows_[r];
    const BitField f = ParseField(ini_->ReadString("Item", row.name, ""));
    const auto keys = ItemKeys(row.name);
    if (keys.size() == 1 && CompareNoCase(keys[0], "Text") == 0) {
      const int n = ini_->ReadInteger(row.name, "Text", 0);
      if (n < 1 || n > kMaxTextWords || f.word < 0 || f.word + n > count) continue;
      std::string bytes = row.value.substr(0, static_cast<size_t>(2 * n));
      bytes.resize(static_cast<size_t>(2 * n), '\0');
      for (int i = 0; i < n; ++i)
        words_[f.word + i] = static_cast<uint16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                   (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
      continue;
    }
    if (keys.size() == 1 && CompareNoCase(keys[0], "Button") == 0) continue;
    if (!FieldFits(f, count)) continue;
    int v = 0;
    if (keys.size() >= 2) {
      bool isKey = std::any_of(keys.begin(), keys.end(),
                               [&](const std::string& k) { return CompareNoCase(k, row.value) == 0; });
      v = isKey ? ini_->ReadInteger(row.name, row.value, 0) : 0;
    } else {
      v = TextToInt(row.value);
    }
    words_[f.word] = WriteField(words_[f.word], f, v);
  }
}

int ParamGridModel::StoreValues() {
  if (!ini_) return kNoDefinition;
  if (!hasWords_) return kOk;  // nothing was loaded: nothing to write back
  RowsToWords();
  std::string image;
  image.reserve(words_.size() * 2);
  for (uint16_t w : words_) {
    image.push_back(static_cast<char>(w & 0xFF));
    image.push_back(static_cast<char>(w >> 8));
  }
  return AtomicWriteFile(dataPath_, image) ? kOk : kWriteError;
}

int ParamGridModel::StoreDefinition() {
  if (!ini_) return kNoDefinition;
  return ini_->Flush() ? kOk : kDefinitionWriteError;
}

}  // namespace paramgrid

TCommonParamForm::TCommonParamForm(std::string iniDir, std::string workDir, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint), model_(std::move(iniDir), std::move(workDir)) {
  setAttribute(Qt::WA_DeleteOnClose);
  resize(214, 175);
  grid_ = new QTableWidget(5, 2, this);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->horizontalHeader()->hide();
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(paramgrid::kRowHeight);
  grid_->horizontalHeader()->setDefaultSectionSize(64);
  combo_ = new QComboBox(this);
  combo_->setEditable(true);
  combo_->hide();
  spin_ = new QSpinBox(this);
  spin_->setRange(-32768, 32767);
  spin_->setGroupSeparatorShown(false);
  spin_->hide();
  connect(grid_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    CommitCellEditor();
    PlaceCellEditor(col, row);
  });
}

TCommonParamForm::~TCommonParamForm() = default;

namespace {
void SetCell(QTableWidget* grid, int row, int col, const std::string& text) {
  auto* item = grid->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row, col, item);
  }
  item->setText(ToQ(text));
}
}  // namespace

void TCommonParamForm::Build() {
  const int rc = model_.Load(DefinitionFile);
  if (rc == paramgrid::kNoDefinition) return;
  if (rc == paramgrid::kNoWordTable) ShowErrorBox("MainErr22");
  if (rc == paramgrid::kReadError) ShowErrorBox("MainErr23");
  IniFile* ini = model_.Definition();
  setWindowTitle(ToQ(model_.Caption()));
  if (model_.Layout() == "A") {
    auto& rows = model_.Rows();
    grid_->setRowCount(static_cast<int>(rows.size()));
    int col0 = 64;
    for (size_t i = 0; i < rows.size(); ++i) {
      SetCell(grid_, static_cast<int>(i), 0, rows[i].name);
      col0 = std::max(col0, static_cast<int>(rows[i].name.size()) * paramgrid::kFontPoints + 10);
    }
    grid_->setColumnWidth(0, col0);
    grid_->setColumnWidth(1, model_.ColWidth());
    resize(col0 + model_.ColWidth() + 40, static_cast<int>(rows.size()) * (paramgrid::kRowHeight + 1) + 30);
    ModelToGrid();
  }
  grid_->setGeometry(rect());
  const int top = ini->ReadInteger("Form", "Top", 200);
  const int left = ini->ReadInteger("Form", "Left", 300);
  const int h = ini->ReadInteger("Form", "Height", height());
  const int w = ini->ReadInteger("Form", "Width", width());
  setGeometry(left, top, std::clamp(w, 50, 4000), std::clamp(h, 50, 4000));
  grid_->setGeometry(rect());
}

void TCommonParamForm::ModelToGrid() {
  auto& rows = model_.Rows();
  for (size_t r = 1; r < rows.size() && static_cast<int>(r) < grid_->rowCount(); ++r)
    SetCell(grid_, static_cast<int>(r), 1, rows[r].value);
}

void TCommonParamForm::GridToModel() {
  auto& rows = model_.Rows();
  for (size_t r = 1; r < rows.size() && static_cast<int>(r) < grid_->rowCount(); ++r) {
    const auto* item = grid_->item(static_cast<int>(r), 1);
    rows[r].value = item ? FromQ(item->text()) : std::string();
  }
}

void TCommonParamForm::CommitCellEditor() {
  if (editRow_ < 0 || editCol_ < 0) return;
  if (!combo_->isHidden())
    SetCell(grid_, editRow_, editCol_, FromQ(combo_->currentText()));
  else if (!spin_->isHidden())
    SetCell(grid_, editRow_, editCol_, FromQ(spin_->cleanText()));
}

void TCommonParamForm::PlaceCellEditor(int column, int row) {
  combo_->hide();
  spin_->hide();
  editRow_ = row;
  editCol_ = column;
  if (!model_.HasDefinition() || row < 1 || column < 1 || model_.Layout() != "A") return;
  const QRect r = grid_->visualRect(grid_->model()->index(row, column));
  const QRect cell(grid_->mapTo(this, r.topLeft()) + QPoint(2, 2), QSize(grid_->columnWidth(column), paramgrid::kRowHeight));
  combo_->setGeometry(cell);
  spin_->setGeometry(cell);
  const auto* item = grid_->item(row, column);
  const QString text = item ? item->text() : QString();
  const auto* nameItem = grid_->item(row, 0);
  const std::string name = nameItem ? FromQ(nameItem->text()) : std::string();
  const auto keys = model_.ItemKeys(name);
  IniFile* ini = model_.Definition();
  if (keys.size() == 1 && CompareNoCase(keys[0], "MaxMin") == 0) {
    CommaText ct(ini->ReadString(name, "MaxMin", "").c_str());
    if (ct.Count() >= 2) {
      const int lo = std::clamp(paramgrid::TextToInt(ct.Get(0)), -32768, 32767);
      const int hi = std::clamp(paramgrid::TextToInt(ct.Get(1)), -32768, 32767);
      spin_->setRange(std::min(lo, hi), std::max(lo, hi));
      spin_->setValue(paramgrid::TextToInt(FromQ(text)));
      spin_->show();
      return;
    }
  }
  if (keys.size() == 1 && (CompareNoCase(keys[0], "NotEdit") == 0 || CompareNoCase(keys[0], "Button") == 0))
    return;
  combo_->clear();
  if (!(keys.size() == 1 && CompareNoCase(keys[0], "Text") == 0))
    for (const auto& k : keys) combo_->addItem(ToQ(k));
  combo_->setEditText(text);
  if (r.isValid()) combo_->show();
}

void TCommonParamForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (shown_) return;
  shown_ = true;
  Build();
}

void TCommonParamForm::closeEvent(QCloseEvent* e) {
  if (model_.HasDefinition()) {
    CommitCellEditor();
    GridToModel();
    // A failed write is reported here; the window still closes and the rest of the program goes on.
    if (model_.StoreValues() == paramgrid::kWriteError) ShowErrorBox("MainErr18");
    IniFile* ini = model_.Definition();
    const QRect g = geometry();
    ini->WriteInteger("Form", "Top", g.top());
    ini->WriteInteger("Form", "Left", g.left());
    ini->WriteInteger("Form", "Height", g.height());
    ini->WriteInteger("Form", "Width", g.width());
    if (model_.StoreDefinition() != paramgrid::kOk) ShowErrorBox("MainErr18");
  }
  e->accept();
}

}  // namespace kdtq
