// The monitor view of the circuit window: the drive's values read on the
// refresh thread's hand-over, the power flow over the shown circuit, the
// off-screen picture the timer draws each new block into, the values under
// the elements, the red rail of a running drive and the cursor block.
//
// The data flow is a two-slot hand-off: the refresh step reads only in state 0
// and sets state 1 once a whole block was read; the timer draws only in state
// 1 and sets state 0 again. So at most one read happens per timer interval,
// and a read that fails part-way leaves the last complete block on screen.
//
// Everything here runs on the GUI thread.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/monitorflow.h"

#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <bitset>
#include <cstring>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/liveoperands.h"
#include "app/circuit/onlinethread.h"
#include "app/shared/programcommon.h"
#include "app/circuit/circuittrace.h"
#include "common/cellcode.h"
#include "ctrllink/monitorread.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"
#include "platform/text.h"

namespace {

// Process-wide, shared by every circuit window: the cursor block's blink phase
// and the data blocks counted for the status bar's activity mark.
bool g_blinkPhase = false;
int g_dataTicks = 0;

// Grid columns from here on show the texts right of the ladder.
constexpr int kTextColumn = 50;
constexpr int kRowsWithState = circuit::kStateRows;  // image rows 0..56

// The snapshot canvas of one redraw: opened once for the whole pass, or for
// a single cell when none is open.
class SnapshotCanvas {
 public:
  SnapshotCanvas(QImage* image, QPainter*& open, const TCircuitForm* w) : open_(open) {
    if (open_ || !image) return;
    own_ = std::make_unique<QPainter>(image);
    w->PrepareGridCanvas(*own_);
    open_ = own_.get();
  }
  ~SnapshotCanvas() {
    if (own_) open_ = nullptr;
  }
  QPainter* get() const { return open_; }

 private:
  QPainter*& open_;
  std::unique_ptr<QPainter> own_;
};

QPainter* g_snapshotCanvas = nullptr;
// Text rows whose texts this redraw pass has drawn already.
std::bitset<TCircuitForm::kImageRows> g_textRowsDrawn;
bool g_inPass = false;

}  // namespace

int32_t* TCircuitForm::StateRow(int row) {
  if (!stateRows || row < 0 || row >= kImageRows) return nullptr;
  return stateRows.get() + static_cast<size_t>(row) * kStateRowEntries;
}

int TCircuitForm::MonitorItemsInUse() const {
  if (!monitorItems) return 0;
  // Item 0 is never given out (a slot of 0 means "no address"): the items in
  // use start at 1 and end at the first free one or the end of the table.
  int n = 0;
  for (int i = 1; i < kMonitorItemCount && monitorItems[i].inUse; ++i) ++n;
  return n;
}

// ---- refresh ---------------------------------------------------------------------------

void TCircuitForm::RefreshCircuitMonitor() {
  if (refreshState != 0 || !IsOnline() || !monitorItems || !stateRows) return;
  if (r_data_get(reinterpret_cast<intptr_t>(this), monitorItems.get()) != 1) return;
  int* rows[kImageRows];
  for (int r = 0; r < kImageRows; ++r) rows[r] = StateRow(r);
  kassen(circuitModel, imageRowPointers, rows, monitorAddresses.get(), monitorItems.get());
  refreshState = 1;
  ++monitorBlocks;
  // A function block's window opened from here reads its arguments with each
  // block of the circuit.
  for (TSBEditForm* window : findChildren<TSBEditForm*>(Qt::FindDirectChildrenOnly))
    if (window->isVisible()) window->RefreshLiveValues();
}

void TCircuitForm::MonitorTimerTick() {
  if (refreshState == -1) {
    refreshState = 0;
    auto* thread = new TCurcuitReflash(false, this, [this]() { RefreshCircuitMonitor(); });
    thread->SetOnTerminate([this]() { MonitorThreadEnded(); });
    refreshThread = thread;
    refreshRunning = true;
    MonitorActivate();
    g_dataTicks = 0;
  }
  if (!IsOnline() || refreshState != 1) return;
  RedrawMonitorVisible();
  refreshState = 0;
  // The activity mark on every third block; the window's own link text (the
  // most recently created window may be gone while this one monitors).
  std::string text = linkStatusText;
  if (g_dataTicks == 2) {
    text += "*";
    g_dataTicks = 0;
  } else {
    ++g_dataTicks;
  }
  MainStatusSimpleText(ToQ(text));
}

void TCircuitForm::MonitorThreadEnded() {
  refreshRunning = false;
  refreshThread = nullptr;  // it frees itself
}

void TCircuitForm::MonitorActivate() {
  if (!refreshRunning) return;
  LoadMonitorCircuit();
  RedrawMonitorAll();
}

void TCircuitForm::MonitorPageChange() {
  circuitNo = ScrollBarPage->value();
  LoadMonitorCircuit();
}

bool TCircuitForm::LoadMonitorCircuit() {
  if (circuitNo == 0 || !circuitModel || !monitorItems || !painter) return false;
  circuitCount = ImConvdh(circuitModel, circuitNo, numberBase);
  rly_a_set(circuitModel, imageRowPointers, monitorItems.get(), monitorAddresses.get(),
            reinterpret_cast<char*>(monitorSlotFlags.get()), circuitNo);
  const std::string trace = kdtq::Utf8ToCp932("モニタデータ数 ") + std::to_string(MonitorItemsInUse());
  CircuitTrace(trace.c_str());
  for (int r = 0; r < kRowsWithState; ++r) std::fill_n(StateRow(r), circuit::kStateEntries, painter->FontColor);
  RedrawMonitorAll();
  ShowCircuitCaption();
  return true;
}

// ---- drawing -----------------------------------------------------------------------------

void TCircuitForm::RedrawMonitorAll() {
  if (!snapshotBitmap || !painter) return;
  snapshotBitmap->fill(ColorFromValue(painter->BackColor));
  monitorDrawn = QRect();
  RedrawMonitorVisible();
}

void TCircuitForm::RedrawMonitorVisible() {
  if (!snapshotBitmap || !painter) return;
  {
    SnapshotCanvas canvas(snapshotBitmap.get(), g_snapshotCanvas, this);
    g_textRowsDrawn.reset();
    g_inPass = true;
    const int top = CircuitGrid->TopRow(), left = CircuitGrid->LeftCol();
    const int rows = CircuitGrid->VisibleRowCount(), cols = CircuitGrid->VisibleColCount();
    for (int R = top; R <= top + rows && R < kGridRows; ++R)
      for (int C = left; C <= left + cols && C < kGridCols; ++C) DrawMonitorCell(R - 1, C - 1);
    g_inPass = false;
    monitorDrawn = QRect(left, top, cols + 1, rows + 1);
  }
  // The grid copies the picture at its next paint.
  CircuitGrid->viewport()->update();
  DrawCursorBlock(CircuitGrid->Col(), CircuitGrid->Row(), true);
}

void TCircuitForm::DrawMonitorGridCell(QPainter& canvas, int column, int row, const QRect& rect) {
  if (!snapshotBitmap || !painter) {
    PaintCell(canvas, column, row);
    return;
  }
  if (column < 1 || row < 1) return;
  if (!monitorDrawn.contains(column, row)) DrawMonitorCell(row - 1, column - 1);
  const int size = std::max(sizeTag, 1);
  canvas.drawImage(rect, *snapshotBitmap, QRect(column * size, row * size, size, size));
  if (column == CircuitGrid->Col() && row == CircuitGrid->Row()) PaintCursorBlock(canvas, rect);
}

std::string TCircuitForm::MonitorValueText(char kind, const MonitorItemRecord& item, int base) {
  return ::MonitorValueText(kind, item, base);
}

void TCircuitForm::DrawMonitorCell(int r, int c) {
  if (r < 0 || c < 0 || r >= kRowsWithState || !painter || !snapshotBitmap || !stateRows) return;
  const int size = std::max(sizeTag, 1);
  const int x = (c + 1) * size, y = (r + 1) * size;
  // The snapshot holds every cell of the largest size (57 x 24 pixels).
  if (x >= kSnapshotSide || y >= kSnapshotSide) return;
  SnapshotCanvas canvas(snapshotBitmap.get(), g_snapshotCanvas, this);
  QPainter* p = canvas.get();
  const QColor back = ColorFromValue(painter->BackColor);

  // The texts of a row, cell 0 at grid column 2: the text columns right of the
  // ladder on every row, the whole row on the rows below the elements (once
  // per redraw pass).
  const bool textRow = r % 3 == 2;
  if ((c >= kTextColumn || textRow) && !(g_inPass && g_textRowsDrawn[static_cast<size_t>(r)])) {
    const int first = c >= kTextColumn ? 48 : CircuitGrid->LeftCol() - 1;
    painter->DrawRowTexts(p, imageRows[r], static_cast<float>(2 * size), static_cast<float>(y), size, first);
    if (textRow && c < kTextColumn && g_inPass) g_textRowsDrawn.set(static_cast<size_t>(r));
  }
  painter->DrawColumnGuide(p, static_cast<float>(x), static_cast<float>(y), c + 1, r, size);
  if (HontaiRunStop()) painter->DrawPowerRail(p, x, y, c + 1, r, size);
  if (c < 1) return;

  int32_t& state = StateRow(r)[c + 1];
  if (state == 0) state = painter->FontColor;
  const QColor colour = ColorFromValue(state);
  const uint16_t code = ReadCellCode(imageRows[r], 2 * (c - 1));
  if (!textRow && c < 49)
    painter->DrawSymbol(p, code, static_cast<float>(x), static_cast<float>(y), size, 0, colour, back);
  else if (c < kTextColumn)
    painter->DrawSymbol(p, code, static_cast<float>(x), static_cast<float>(y), size, 1, colour, back);

  // Values only while a new block is drawn (or before the refresh thread exists).
  if (c >= kTextColumn || refreshState == 0) return;
  if (r % 3 != 1 || (c - 2) % 4 != 0) return;
  const int slot = (r / 3) * 12 + (2 * c - 2) / 8;
  if (slot < 0 || slot >= kMonitorSlots) return;
  const int index = monitorAddresses[slot];
  if (index < 0 || index >= kMonitorItemCount) return;
  const char kind = static_cast<char>(monitorSlotFlags[slot]);
  const MonitorItemRecord& item = monitorItems[index];

  QFont font(QString::fromStdString(painter->FontName()));
  font.setFixedPitch(true);
  font.setStyleHint(QFont::TypeWriter);
  const QPoint at(c * size, (r + 2) * size);
  // Six blanks clear the old value in the row below the element.
  font.setPixelSize(size);
  p->fillRect(QRect(at, QSize(QFontMetrics(font).horizontalAdvance(QString(6, ' ')), size)), back);
  int height = size;
  if (kind != 'i' && kind != 'u') height = kind == 'w' ? static_cast<int>(size * 0.54) : static_cast<int>(size * 0.74);
  font.setPixelSize(std::max(height, 1));
  const bool read = item.read && (kind == 'b' || kind == 0 || item.valid);
  const std::string text = read ? MonitorValueText(kind, item, numberBase) : "??????";
  if (text.empty()) return;
  const QString shown = QString::fromLatin1(text.c_str());
  const QFontMetrics metrics(font);
  p->save();
  p->setFont(font);
  p->fillRect(QRect(at, QSize(metrics.horizontalAdvance(shown), std::max(height, 1))), back);
  p->setPen(ColorFromValue(painter->GraphColor));
  p->drawText(at.x(), at.y() + metrics.ascent(), shown);
  p->restore();
}

// ---- cursor block ------------------------------------------------------------------------

void TCircuitForm::DrawCursorBlock(int column, int row, bool toggle) {
  if (toggle) g_blinkPhase = !g_blinkPhase;
  if (!blinkOn) g_blinkPhase = false;
  CircuitGrid->viewport()->update(GridCellRect(column, row));
}

void TCircuitForm::PaintCursorBlock(QPainter& canvas, const QRect& cell) {
  if (!painter) return;
  // The cell is drawn whole from the snapshot before the block: a block whose
  // phase is off and that is not solid leaves it as it is (an outline in the
  // background colour would cut through the cell's glyph).
  if (!g_blinkPhase && !blinkFill) return;
  const int size = std::max(sizeTag, 1);
  canvas.save();
  const QColor colour = ColorFromValue(g_blinkPhase ? painter->GraphColor : painter->BackColor);
  canvas.setPen(colour);
  canvas.setBrush(QBrush(colour, Qt::SolidPattern));
  // The left half of the cell, and the pen.
  canvas.drawRect(QRect(cell.left(), cell.top(), std::max(cell.width() - size / 2, 1), cell.height()));
  canvas.restore();
}

void TCircuitForm::SetCursorBlink(bool on, bool solidWhenOff) {
  if (!IsOnline()) {
    if (on) {
      if (IsWriteMode()) Edit->hide();
      InstallTimerTick(&TCircuitForm::CursorBlinkTick);
      SetTimerInterval(700);
    } else {
      SetTimerInterval(0);
      InstallTimerTick(nullptr);
      if (IsWriteMode()) Edit->show();
    }
  }
  blinkOn = on;
  blinkFill = solidWhenOff ? 1 : 0;
}

void TCircuitForm::CursorBlinkTick() { DrawCursorBlock(CircuitGrid->Col(), CircuitGrid->Row(), true); }

void TCircuitForm::MonitorSelectCell(int column, int row, bool& canSelect) {
  if (Edit->isVisible()) {
    canSelect = false;
    return;
  }
  canSelect = row != 0;
  if (!canSelect) return;
  // The cell the block leaves is drawn again from the circuit.
  const int oldColumn = CircuitGrid->Col(), oldRow = CircuitGrid->Row();
  if (snapshotBitmap && painter) {
    const int size = std::max(sizeTag, 1);
    {
      QPainter p(snapshotBitmap.get());
      p.fillRect(QRect(oldColumn * size, oldRow * size, size, size), ColorFromValue(painter->BackColor));
    }
    DrawMonitorCell(oldRow - 1, oldColumn - 1);
  }
  CircuitGrid->viewport()->update(GridCellRect(oldColumn, oldRow));
  DrawCursorBlock(column, row, false);
}
