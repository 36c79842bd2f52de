// The edit commands of write mode: range editing of the circuit image (select
// a rectangle, cut or copy it into the clip rows, paste it elsewhere, cancel),
// the line operations of the line page reached through the items' Tags, the
// range's view over the grid, and the line tool that draws a wire from a start
// cell to a clicked cell.
//
// The range state and the clip rows are one for the whole process: a range
// copied in one circuit window is pasted in another.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"
#include "circuitfile/blockinfo.h"
#include "circuitfile/editops.h"

#include <QAction>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "app/circuit/edittag.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/entrymodel.h"
#include "app/circuit/headercontrol.h"
#include "app/circuit/keycodes.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolframe.h"
#include "app/shared/commandstate.h"
#include "common/blockargs.h"
#include "common/cellcode.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"

namespace {

// The range state shared by every circuit window.
struct RangeState {
  bool active = false;
  int phase = 0;  // 0 idle, 1 start set (selecting), 2 range taken (paste pending)
  int startRow = 0, startColumn = 0, endRow = 0, endColumn = 0;
  // The clip's extent as the last cut or copy took it (rows and cells less
  // one); no height: nothing was taken, and a paste puts nothing.
  int clipHeight = 0, clipWidth = 0;
  RangeEnableState enables;
};

RangeState& State() {
  static RangeState s;
  return s;
}

// A function block of the clip rows with what its parameter window holds:
// its place from the range's top-left (rows, bytes), its glyph, and the
// operands and values of its arguments.
struct ClipBlock {
  int row = 0, byteColumn = 0;
  uint16_t code = 0;
  int count = 0, outputs = 0;
  std::array<std::array<char, FuncInfRecord::kArgTextSize>, FuncInfRecord::kArgs> names{}, values{};
};

// The blocks of the clip rows, one list for the whole process like the rows.
std::vector<ClipBlock>& ClipBlocks() {
  static std::vector<ClipBlock> blocks;
  return blocks;
}

// The image rows and bytes a range copy takes from the range's corners (the
// top-left as the select normalised it, the other as given), as the clip
// rows take them; false when it takes nothing.
bool ClipSpan(int firstRow, int firstCell, int lastRow, int lastCell, int& rows, int& bytes) {
  bytes = 2 * (lastCell - firstCell + 1);
  const int h = lastRow - firstRow;
  if (firstRow < 0 || firstCell < 0 || bytes <= 0 || h <= 0 || bytes > kClipRowBytes || h > kClipRows - 1) return false;
  bytes = std::min(bytes, kClipRowBytes - 2 * firstCell);
  rows = std::min(lastRow, kClipRows - 1) - firstRow + 1;
  return bytes > 0;
}

// Points the record's argument texts at the block's buffers.
void AttachTexts(ElementContext& context, ClipBlock& block) {
  for (int j = 0; j < FuncInfRecord::kArgs; ++j) {
    context.names[j] = block.names[static_cast<size_t>(j)].data();
    context.values[j] = block.values[static_cast<size_t>(j)].data();
  }
}

enum Code { kNone = 0, kSelect = 6, kCut = 7, kCopy = 8, kPaste = 9, kCancel = 10, kQuery = 11 };

const QColor kRangeColor(0xFF, 0x00, 0xFF);

// The command of an item: the window's own items and the main window's.
int CommandCode(const QObject* sender) {
  if (!sender) return kNone;
  const QString n = sender->objectName();
  if (n == "Select" || n == "SelectM") return kSelect;
  if (n == "Cancel" || n == "CancelM") return kCancel;
  if (n == "Cut" || n == "CutM") return kCut;
  if (n == "Copy" || n == "CopyM") return kCopy;
  if (n == "Paste" || n == "PasteM") return kPaste;
  return kNone;
}

bool IsLineToItem(const QObject* sender) { return sender && sender->objectName() == "LineTo"; }

}  // namespace

RangeEnableState RangeEnables() {
  RangeEnableState e = State().enables;
  e.phase = State().phase;
  return e;
}

uint16_t ClipCell(int row, int byteColumn) {
  const char* clip = ClipBufferRow(row);
  if (!clip || byteColumn < 0 || byteColumn + 1 >= kClipRowBytes) return 0;
  return ReadCellCode(clip, byteColumn);
}

void ResetRangeState() {
  State() = RangeState{};
  ClearClipBuffer();
  ClipBlocks().clear();
}

namespace {

// The function blocks standing in image rows firstRow .. firstRow + rows - 1,
// bytes from firstByte on (bytes of them), with their places from
// (firstRow, firstByte).
std::vector<ClipBlock> BlocksIn(TCircuitForm& w, int firstRow, int rows, int firstByte, int bytes) {
  std::vector<ClipBlock> blocks;
  for (int r = firstRow; r < firstRow + rows && r < TCircuitForm::kImageRows; ++r) {
    if (r % 3 != 1) continue;
    for (int b = firstByte; b + 1 < firstByte + bytes; b += 2) {
      const uint16_t code = ReadCellCode(w.imageRows[r], b);
      if (b % 8 != 2 || FunctionArgument::KindOfCode(code) == 0) continue;
      ClipBlock block;
      block.row = r - firstRow;
      block.byteColumn = b - firstByte;
      block.code = code;
      ElementContext context{};
      InitElementContext(w.circuitModel, context, w.circuitNo, r, b / 2, w.imageRowPointers, w.numberBase,
                         w.programName.c_str(), w.subDisplayDescriptor.c_str());
      AttachTexts(context, block);
      context = FuncInfGet(context);
      block.count = std::clamp(context.count, 0, FuncInfRecord::kArgs);
      block.outputs = context.outputs;
      blocks.push_back(block);
    }
  }
  return blocks;
}

// Gives each block of `blocks` that stands again at its place from
// (firstRow, firstByte) the operands and values it was taken with.
void PutBlocks(TCircuitForm& w, const std::vector<ClipBlock>& blocks, int firstRow, int firstByte) {
  for (ClipBlock block : blocks) {
    const int r = firstRow + block.row, b = firstByte + block.byteColumn;
    // Only a block put down there: a clip cut short at the row's end leaves
    // the others out.
    if (r < 1 || r >= TCircuitForm::kImageRows || b < 2 || b + 1 >= circuitentry::kCellBytes) continue;
    if (ReadCellCode(w.imageRows[r], b) != block.code) continue;
    ElementContext context{};
    InitElementContext(w.circuitModel, context, w.circuitNo, r, b / 2, w.imageRowPointers, w.numberBase,
                       w.programName.c_str(), w.subDisplayDescriptor.c_str());
    // The block as its window finds it (a general block reads its argument
    // file), then the copied operands and values as its window stores them.
    ClipBlock scratch;
    AttachTexts(context, scratch);
    context = FuncInfGet(context);
    AttachTexts(context, block);
    context.outputs = block.outputs;
    FuncParaSet(context, block.count);
  }
}

}  // namespace

void TCircuitForm::CopyRangeBlocks(int lastRow, int lastCell) {
  ClipBlocks().clear();
  const RangeState& st = State();
  int rows = 0, bytes = 0;
  if (!circuitModel || !ClipSpan(st.startRow, st.startColumn, lastRow, lastCell, rows, bytes)) return;
  ClipBlocks() = BlocksIn(*this, st.startRow, rows, 2 * st.startColumn, bytes);
}

void TCircuitForm::PasteRangeBlocks(int firstRow, int firstCell) { PutBlocks(*this, ClipBlocks(), firstRow, 2 * firstCell); }

void TCircuitForm::DuplicateLine(int key) {
  // The line page's copy puts the cursor's ladder line into the first blank
  // line below it: its blocks go along with their arguments and values.
  const int first = CursorRow() / 3 * 3;
  const std::vector<ClipBlock> blocks =
      circuitModel ? BlocksIn(*this, first, 3, 0, circuitentry::kCellBytes) : std::vector<ClipBlock>{};
  std::vector<std::string> before;
  for (int r = 0; r < kImageRows; ++r) before.emplace_back(imageRows[r], circuitentry::kCellBytes);
  int row = storeRow, column = storeColumn;
  pfkey(circuitModel, imageRowPointers, headerMode, static_cast<unsigned>(key), &row, &column, nullptr);
  // The line the copy went into: the first below whose rows it changed.
  for (int target = first + 3; target + 2 < kImageRows; target += 3)
    for (int r = target; r < target + 3; ++r)
      if (before[static_cast<size_t>(r)] != std::string(imageRows[r], circuitentry::kCellBytes)) {
        PutBlocks(*this, blocks, target, 0);
        return;
      }
}

namespace {

// The first row and cell a select or a paste takes from the range row and
// column of the cursor (RangeRowOf, RangeColumnOf).
void RangeCorner(int& column, int& row) {
  row -= 2;
  column = column >= 48 ? 48 : column >= 43 ? 43 : column - 2;
}

}  // namespace

bool ApplyRangeOperation(SYMBOL* painter, char** rows, int code, int& column, int& row, int size) {
  RangeState& s = State();
  if (painter) painter->CellSize = size;
  if (code != kSelect && code != kPaste && !s.active) return false;
  if (code == kSelect || code == kPaste) RangeCorner(column, row);
  switch (code) {
    case kSelect:
      s.active = true;
      s.phase = 1;
      s.startColumn = column;
      s.startRow = row;
      s.enables.select = false;
      s.enables.cancel = s.enables.cut = s.enables.copy = true;
      return true;
    case kCut:
    case kCopy:
      s.phase = 2;
      s.endColumn = column;
      s.endRow = row;
      {
        // What a paste puts down is what this cut or copy took, whatever
        // range is selected before the paste.
        int clipRows = 0, clipBytes = 0;
        const bool taken = ClipSpan(s.startRow, s.startColumn, s.endRow, s.endColumn, clipRows, clipBytes);
        s.clipHeight = taken ? s.endRow - s.startRow : 0;
        s.clipWidth = taken ? s.endColumn - s.startColumn : 0;
      }
      if (painter) painter->ClipRange(rows, code, s.startRow, s.startColumn, s.endRow, s.endColumn);
      s.enables.cancel = true;
      s.enables.cut = s.enables.copy = false;
      s.enables.paste = true;
      return true;
    case kPaste:
      s.active = false;
      s.phase = 0;
      if (painter && row >= 0 && column >= 0 && s.clipHeight > 0)
        painter->ClipRange(rows, kPaste, row, column, row + s.clipHeight, column + s.clipWidth);
      s.enables.select = true;
      s.enables.cancel = s.enables.cut = s.enables.copy = false;
      s.enables.paste = true;
      return true;
    case kCancel:
      s.active = false;
      s.phase = 0;
      s.enables.select = true;
      s.enables.cancel = s.enables.cut = s.enables.copy = false;
      return true;
    case kQuery:
      if (s.phase == 1) return true;
      if (s.phase != 2 || column < 0 || row < 0) return false;
      row -= 2;
      if (column >= 48)
        column = 48;
      else if (column >= 43)
        column = 43;
      else if (column % 4 != 3)
        column -= 2;
      return true;
    default: return false;
  }
}

int TCircuitForm::RangeRowOf(int row) { return row / 3 * 3 + 2; }

int TCircuitForm::RangeColumnOf(int column) {
  if (column >= 43 && column <= 47) return 47;
  if (column >= 48) return column / 6 * 6 + 6;
  return column % 4 == 3 ? column : column / 4 * 4 + 2;
}

QPoint TCircuitForm::RangeStep(int row, int column, int key) {
  // The slots a corner rounds to (RangeColumnOf): four columns each up to
  // column 39, then 40 to 42, the output 43 to 47 and the comment's 48 to 53
  // (the cursor's last column); a step keeps the place within the slot where
  // the next one has it.
  static constexpr int kSlotStarts[] = {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 43, 48, 54};
  constexpr int kSlots = static_cast<int>(std::size(kSlotStarts)) - 1;
  constexpr int kLastRow = 56;
  if (key == circuitkey::kUp || key == circuitkey::kDown) {
    const int line = row / 3 + (key == circuitkey::kDown ? 1 : -1);
    return line < 0 || line * 3 + 1 > kLastRow ? QPoint(column, row) : QPoint(column, line * 3 + 1);
  }
  int slot = 0;
  while (slot + 1 < kSlots && kSlotStarts[slot + 1] <= column) ++slot;
  const int next = slot + (key == circuitkey::kRight ? 1 : -1);
  if (next < 0 || next >= kSlots) return QPoint(column, row);
  const int place = column - kSlotStarts[slot];
  return QPoint(std::min(kSlotStarts[next] + place, kSlotStarts[next + 1] - 1), row);
}

QAction* TCircuitForm::RangeKeyCommand(int key) const {
  if (headerMode != 13) return nullptr;
  QAction* command = key == circuitkey::kF2   ? SelectM
                     : key == circuitkey::kF3 ? CutM
                     : key == circuitkey::kF4 ? CopyM
                     : key == circuitkey::kF5 ? PasteM
                                              : nullptr;
  return EditItemEnabled(command) ? command : nullptr;
}

bool TCircuitForm::HeaderKeyOffered(int section) const {
  if (headerMode == 13 && section >= 1 && section <= 4)
    return RangeKeyCommand(circuitkey::kF1 + section) != nullptr;
  // While a range is held only its own keys act.
  return !IsWriteMode() || !RangeSelecting();
}

bool TCircuitForm::RangeSelecting() const {
  return EditItemEnabled(CutM) || EditItemEnabled(CopyM) || !EditItemEnabled(SelectM);
}

void TCircuitForm::LoadEditFromRow(char* const* rows, int row, int byteOffset, int length) {
  if (!rows || row < 0 || row >= kImageRows || !rows[row] || byteOffset < 0) return;
  const int n = std::clamp(length, 0, std::max(circuitentry::kCellBytes - byteOffset, 0));
  std::memset(workText.get(), 0, kWorkTextBytes);
  std::memcpy(workText.get(), rows[row] + byteOffset, static_cast<size_t>(n));
  Edit->SetBytes(std::string_view(workText.get(), static_cast<size_t>(n)));
}

void TCircuitForm::RunEditCommand(QObject* sender) {
  if (headerMode == 0 || !IsWriteMode() || !workText) return;
  if (IsLineToItem(sender)) {
    LineTool(sender);
  } else {
    const int code = CommandCode(sender);
    int row = 0, column = 0;
    switch (code) {
      case kSelect:
        SetCursorRow(CursorRow() / 3 * 3 + 1);
        PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
        rangeStartRow = RangeRowOf(CursorRow());
        rangeStartColumn = RangeColumnOf(CaretColumn());
        row = rangeStartRow;
        column = rangeStartColumn;
        ApplyRangeOperation(painter.get(), imageRowPointers, kSelect, column, row, sizeTag);
        rangeEndRow = rangeStartRow;
        rangeEndColumn = rangeStartColumn;
        Edit->hide();
        CircuitGrid->setFocus();
        break;
      case kCut:
      case kCopy:
        rangeEndRow = RangeRowOf(CursorRow());
        rangeEndColumn = RangeColumnOf(CaretColumn());
        row = rangeEndRow;
        column = rangeEndColumn;
        // The blocks go with the rows, their arguments read before a cut
        // blanks them.
        if (State().active) CopyRangeBlocks(row, column);
        ApplyRangeOperation(painter.get(), imageRowPointers, code, column, row, sizeTag);
        RepaintVisibleCells();
        break;
      case kPaste: {
        const int cursorRow = CursorRow();
        rangeStartRow = RangeRowOf(cursorRow);
        rangeStartColumn = RangeColumnOf(CaretColumn());
        const bool moved = cursorRow % 3 != 1 && cursorRow > 0;
        if (moved) {
          SetCursorRow(cursorRow - 1);
          PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
        }
        row = rangeStartRow;
        column = rangeStartColumn;
        ApplyRangeOperation(painter.get(), imageRowPointers, kPaste, column, row, sizeTag);
        if (row >= 0 && column >= 0) PasteRangeBlocks(row, column);
        RepaintVisibleCells();
        if (moved) SetCursorRow(cursorRow);
        Edit->show();
        PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
        break;
      }
      case kCancel:
        ApplyRangeOperation(painter.get(), imageRowPointers, kCancel, column, row, sizeTag);
        RepaintVisibleCells();
        Edit->show();
        PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
        break;
      default: {
        // A line item or a palette button: its Tag holds a key (bits 24-31)
        // and the header mode it belongs to (bits 16-23).
        const auto tag = static_cast<uint32_t>(sender ? TagOf(sender) : 0);
        int key = edittag::KeyOf(tag);
        const int mode = edittag::HeaderModeOf(tag);
        if (key == 0) break;
        const int saved = headerMode;
        headerMode = mode;
        CircuitGridKeyDispatch(nullptr, key, Qt::NoModifier);
        // The dispatch may have left write mode (F1 answered Yes).
        if (IsWriteMode()) headerMode = saved;
        break;
      }
    }
  }
  const RangeEnableState s = RangeEnables();
  SetEditItemEnabled(SelectM, s.select);
  SetEditItemEnabled(CancelM, s.cancel);
  SetEditItemEnabled(CutM, s.cut);
  SetEditItemEnabled(CopyM, s.copy);
  SetEditItemEnabled(PasteM, s.paste);
  rangePhase = s.phase;
  if (rangePhase == 0 && rangeViewShown) {
    rangeViewShown = false;
    CircuitGrid->viewport()->update();
  } else if (rangePhase != 0) {
    DrawRangeView();
  }
  HeaderControl->update();
}

void TCircuitForm::DrawRangeView() {
  if (!snapshotBitmap || !painter || !circuitModel) return;
  const RangeState& st = State();
  const int s = std::max(sizeTag, 1);
  const QRect area(QPoint(2 * s, s),
                   QPoint((CircuitGrid->VisibleColCount() + 1) * s - 1, (CircuitGrid->VisibleRowCount() + 1) * s - 1));
  {
    QPainter canvas(snapshotBitmap.get());
    PrepareGridCanvas(canvas);
    canvas.fillRect(area, ColorFromValue(painter->BackColor));
    RepaintVisibleCells(canvas);
    canvas.setClipRect(area);
    auto drawRange = [&](const QRect& r) {
      canvas.setCompositionMode(QPainter::RasterOp_NotSourceAndDestination);
      canvas.setPen(kRangeColor);
      canvas.setBrush(QBrush(kRangeColor, Qt::SolidPattern));
      canvas.drawRect(r.adjusted(0, 0, -1, -1));
      canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    };
    if (st.phase == 1) {
      const QRect first = GridCellRect(st.startColumn + 2, st.startRow + 1);
      if (area.contains(first.topLeft())) {
        const QRect last = GridCellRect(rangeEndColumn + 2, rangeEndRow + 1);
        drawRange(QRect(first.topLeft(), last.bottomRight()));
      }
    } else if (st.phase == 2) {
      // The clip rows where a paste would put them, on the whole area the
      // paste replaces: its blank cells blank what stands there.
      // It stands where F5 or the paste command puts the range: the line and
      // slot of the cursor, as the paste takes them.
      const QColor fore = ColorFromValue(painter->FontColor), back = ColorFromValue(painter->BackColor);
      int pasteRow = RangeRowOf(CursorRow()), pasteCell = RangeColumnOf(CaretColumn());
      RangeCorner(pasteCell, pasteRow);
      QRect drawn;
      for (int i = 0; i <= st.clipHeight && i < kClipRows; ++i)
        for (int b = 0; b <= 2 * st.clipWidth && b + 1 < kClipRowBytes; b += 2) {
          const QRect cell = GridCellRect(pasteCell + b / 2 + 2, pasteRow + i + 1);
          drawn = drawn.united(cell);
          const uint16_t code = ClipCell(i, b);
          if (code == 0x2020 || code == 0) continue;
          painter->DrawSymbolCell(&canvas, code, static_cast<float>(cell.left()), static_cast<float>(cell.top()), s, 0,
                                  fore, back);
        }
      if (!drawn.isEmpty()) drawRange(drawn);
    }
  }
  rangeViewShown = true;
  CircuitGrid->viewport()->update();
}

void TCircuitForm::PaintRangeView(QPainter& canvas) {
  if (!rangeViewShown || !snapshotBitmap || rangePhase == 0) return;
  const int s = std::max(sizeTag, 1);
  const QRect area(QPoint(2 * s, s),
                   QPoint((CircuitGrid->VisibleColCount() + 1) * s - 1, (CircuitGrid->VisibleRowCount() + 1) * s - 1));
  canvas.drawImage(area.topLeft(), *snapshotBitmap, area);
}

bool TCircuitForm::LineTool(QObject* sender) {
  const bool lineToItem = IsLineToItem(sender);
  if (!lineToItem && !lineTool) return false;
  if (lineToItem) {
    // LineTo starts a line, or cancels the one being drawn.
    lineTool = lineTool ? 0 : 1;
    if (lineTool) {
      rangeStartRow = CursorRow();
      rangeStartColumn = CaretColumn();
    }
    return true;
  }
  if (sender != CircuitGrid) return false;
  const int endRow = CursorRow(), endColumn = CaretColumn();
  if (endRow == lineEndRow && endColumn == lineEndColumn) return true;
  lineEndRow = endRow;
  lineEndColumn = endColumn;
  const int startRow = rangeStartRow;
  int startColumn = rangeStartColumn, lastColumn = endColumn;
  if (startColumn > lastColumn) std::swap(startColumn, lastColumn);
  if (startRow <= endRow) {
    if (startColumn != lastColumn)
      LineDraw(circuitModel, imageRowPointers, startRow, 2 * startColumn, startRow, 2 * (lastColumn + 1));
    if (startRow != endRow) LineDraw(circuitModel, imageRowPointers, endRow, 2 * lastColumn, startRow, 2 * lastColumn);
  } else {
    if (startColumn != lastColumn)
      LineDraw(circuitModel, imageRowPointers, startRow, 2 * startColumn, startRow, 2 * (lastColumn - 1));
    LineDraw(circuitModel, imageRowPointers, startRow, 2 * lastColumn, endRow, 2 * lastColumn);
  }
  lineTool = 0;
  RepaintVisibleCells();
  return true;
}
