/*
 * Shows the result of a project compare in a grid. The first show event runs the compare, copies
 * its rows into table items, sizes the columns and places the window; hiding stores that place.
 * The delegate leaves the header row and the two left columns to Qt and sends the project columns
 * to StringGrid1DrawCell, which reads the raw bytes in columns_ and mixes plain text with symbol
 * cells. SetProject has to come before the first show, since the compare takes its names from
 * there.
 */
#include "dialogs/compareform.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cstring>

#include "common/programsettings.h"
#include "common/textcopy.h"
#include "common/workfolder.h"
#include "dialogs/projectcompare.h"
#include "painter/screentext.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

constexpr int kDefaultRowHeight = 16;
constexpr int kDefaultColumnWidth = 100;
constexpr int kGridFontPixels = 12;

// Joins two bytes with the first one high, so 0xEB 0xA3 gives 0xEBA3. Positions past the end read
// as zero, which lets the last byte of a line be taken as a cell.
uint16_t CellAt(const char* line, size_t p, size_t length) {
  const auto b = [&](size_t i) { return i < length ? static_cast<uint8_t>(line[i]) : 0; };
  return static_cast<uint16_t>(b(p) << 8 | b(p + 1));
}

// A symbol needs both of its bytes inside the line, so the last byte alone is never one.
bool SymbolAt(const char* line, size_t p, size_t length) {
  return p + 1 < length && SYMBOL::IsSymbolCode(CellAt(line, p, length)) != 0;
}

// The oversized rectangle keeps Qt from clipping the text at its right or lower edge.
void DrawText(QPainter* canvas, int x, int y, const std::string& cp932) {
  canvas->drawText(QRect(x, y, 100000, 1000), Qt::AlignLeft | Qt::AlignTop, ToQ(cp932));
}

}  // namespace

CompareCellDelegate::CompareCellDelegate(TCompareForm* form, QObject* parent)
    : QStyledItemDelegate(parent), form_(form) {}

void CompareCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  if (index.row() == 0 || index.column() < 2) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The view uses the same painter for other cells, so the font and pen set by the drawing must be
  // undone.
  painter->save();
  form_->StringGrid1DrawCell(painter, index.column(), index.row(), option.rect);
  painter->restore();
}

TCompareForm::TCompareForm(QWidget* parent) : QDialog(parent) {
  setObjectName("CompareForm");
  setSizeGripEnabled(true);
  resize(474, 72);
  StringGrid1 = new QTableWidget(this);
  StringGrid1->setObjectName("StringGrid1");
  StringGrid1->setColumnCount(CompareColumns::kColumns);
  StringGrid1->setRowCount(1);
  StringGrid1->horizontalHeader()->hide();
  StringGrid1->verticalHeader()->hide();
  StringGrid1->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid1->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  // A larger minimum from the style could otherwise keep the rows from being 16 pixels high.
  StringGrid1->verticalHeader()->setMinimumSectionSize(kDefaultRowHeight);
  StringGrid1->setShowGrid(true);
  StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setWordWrap(false);
  // The view does not take ownership of a delegate; the grid as its parent deletes it.
  StringGrid1->setItemDelegate(new CompareCellDelegate(this, StringGrid1));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(StringGrid1);
}

// Defined here because the header only declares SYMBOL, and unique_ptr needs the complete type to
// delete it.
TCompareForm::~TCompareForm() = default;

void TCompareForm::SetProject(const char* comparedFile, const char* currentName) {
  CopyText(comparedFile_, comparedFile ? comparedFile : "", kFileBytes);
  CopyText(currentName_, currentName ? currentName : "", kNameBytes);
}

void TCompareForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The flag is never cleared, so the compare runs once in the life of the form, even if it is
  // shown again.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TCompareForm::hideEvent(QHideEvent* e) {
  // A spontaneous hide comes from the window system, for example on minimizing; the place is then
  // not stored and the painter is kept.
  if (shown_ && !e->spontaneous()) FormHide();
  QDialog::hideEvent(e);
}

void TCompareForm::FormShow() {
  // The main INI named by the registry (a missing file reads as empty).
  const kdtq::IniFile mainIni(
      kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, ""))));
  QFont font = StringGrid1->font();
  const std::string face = mainIni.ReadString("Setting", "BFont", "");
  if (!face.empty()) font.setFamily(ToQ(face));
  font.setPixelSize(kGridFontPixels);
  StringGrid1->setFont(font);
  painter_ = std::make_unique<SYMBOL>(nullptr);
  setWindowTitle(ToQ(mainIni.ReadString("CompareMessage", "CompareCheck", "")));

  char work[512] = {};
  ReadRegStringWorkDir(work, "");
  const std::string iniDir = kdtq::path::ToSlash(ReadRegString("IniDir", nullptr, ""));
  columns_ = std::make_unique<CompareColumns>(mainIni.ReadString("CompareMessage", "CutList", ""));
  // The compare runs in this thread and blocks the window until it returns, hence the wait cursor;
  // each override needs its matching restore.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  RunProjectCompare(*columns_, mainIni, comparedFile_, currentName_, kdtq::path::ToSlash(work), iniDir);
  QApplication::restoreOverrideCursor();

  const int rows = columns_->Column(2).Count();
  StringGrid1->setRowCount(rows);
  const QBrush fixed = palette().brush(QPalette::Button);
  for (int c = 0; c < CompareColumns::kColumns; ++c) {
    size_t longest = 0;
    for (int r = 0; r < rows; ++r) {
      const std::string text = columns_->Text(c, r);
      longest = std::max(longest, text.size());
      auto* item = new QTableWidgetItem(ToQ(text));
      if (r == 0 || c < 2) item->setBackground(fixed);
      StringGrid1->setItem(r, c, item);
    }
    // The width follows the longest text in bytes, so 30 bytes give 300 pixels; a double-byte
    // character counts as two.
    StringGrid1->setColumnWidth(c, kColumnWidthPerByte * static_cast<int>(longest));
  }

  // The window opens large enough to show every column and row whole (as far
  // as the screen allows); a larger size the user gave it last time stays,
  // and it lies inside the screen.
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  int contentWidth = 2 * StringGrid1->frameWidth() + StringGrid1->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < CompareColumns::kColumns; ++c) contentWidth += StringGrid1->columnWidth(c);
  int contentHeight = 2 * StringGrid1->frameWidth() + StringGrid1->horizontalScrollBar()->sizeHint().height();
  for (int r = 0; r < rows; ++r) contentHeight += StringGrid1->rowHeight(r);
  // The content size is the lower limit and the screen the upper one: with 800 stored, 1200 needed
  // and a screen of 1024, the width is 1024. Keeping it within the screen also keeps the bounds of
  // the clamps below in order, which std::clamp requires.
  const int width = std::min(std::max(UserIniReadInt("CompareWidth", 0), contentWidth), screen.width());
  const int height = std::min(std::max(UserIniReadInt("CompareHeight", 0), contentHeight), screen.height());
  // Without a stored position the window is centred; a stored one that would reach past an edge is
  // moved back inside.
  const int left = std::clamp(UserIniReadInt("CompareLeft", screen.left() + (screen.width() - width) / 2), screen.left(),
                              screen.left() + screen.width() - width);
  const int top = std::clamp(UserIniReadInt("CompareTop", screen.top() + (screen.height() - height) / 2), screen.top(),
                             screen.top() + screen.height() - height);
  setGeometry(left, top, width, height);
}

void TCompareForm::FormHide() {
  // geometry leaves out the window frame, as setGeometry does in FormShow, so the place does not
  // drift from one use to the next.
  const QRect g = geometry();
  UserIniWriteInt("CompareTop", g.top());
  UserIniWriteInt("CompareLeft", g.left());
  UserIniWriteInt("CompareHeight", g.height());
  UserIniWriteInt("CompareWidth", g.width());
  painter_.reset();
}

void TCompareForm::StringGrid1DrawCell(QPainter* canvas, int c, int r, const QRect& rect) {
  if (r == 0 || c < 2 || !columns_) return;
  // Takes the stored bytes and not the item's text, because symbol codes are recognized by their
  // byte pairs.
  const char* line = columns_->Column(c).Line(r);
  if (!line) return;
  canvas->fillRect(rect, palette().brush(QPalette::Base));
  canvas->setFont(StringGrid1->font());
  canvas->setPen(palette().color(QPalette::Text));
  const size_t length = std::strlen(line);
  if (line[0] != ' ' && line[0] != '1') {
    DrawText(canvas, rect.left() + 2, rect.top() + 2, line);
    return;
  }
  // A circuit line: its text up to the first symbol, then cell by cell.
  size_t lead = 0;
  while (lead < length && !SymbolAt(line, lead, length)) ++lead;
  DrawText(canvas, rect.left() + 3, rect.top() + 2, std::string(line, lead));
  if (!painter_) return;
  // Asks for the size of the font really in use, which may differ from the one requested.
  const int s = QFontInfo(StringGrid1->font()).pixelSize();
  const float y = static_cast<float>(rect.top() + 3);
  const int x0 = rect.left() - 11;
  const QColor fore = palette().color(QPalette::Text), back = palette().color(QPalette::Base);
  bool first = true;
  for (size_t p = 0; p < length; ++p) {
    // Each byte is half a character wide. With 12-pixel characters, byte p lies at 6p - 11 from
    // the cell's left edge: bytes 0 and 1 fall outside and are not drawn as cells, and byte 7
    // starts at 31.
    const int x = static_cast<int>(p) * s / 2 + x0;
    // A byte directly before a symbol is passed over, since its pair would mix it with the
    // symbol's first byte.
    if (x >= rect.left() && (p + 1 == length || !SymbolAt(line, p + 1, length)))
      painter_->DrawSymbolCell(canvas, CellAt(line, p, length), static_cast<float>(x), y, s + 3, first, fore, back,
                               false);
    // Two-byte codes advance by two, so a second byte is not taken for the start of another
    // character. The flag first stays true up to and including the first symbol.
    if (SymbolAt(line, p, length)) {
      ++p;
      first = false;
    } else if (p + 1 < length && SYMBOL::IsDoubleByteCode(line + p)) {
      ++p;
    }
  }
}
