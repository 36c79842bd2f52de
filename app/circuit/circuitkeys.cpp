// The keys of the circuit window and the entry at its cursor: the key handlers
// of read and write mode, the key dispatch that turns keys into the engine's
// element, line, cursor and page operations, and the cursor's moves with the
// commit of what was typed and the load of the text under the new position.
//
// Keys are classic virtual-key values (keycodes.h) from the handlers on; a key
// passed by reference is cleared (0) once it is used.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/editops.h"
#include "circuitfile/operandname.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/headercontrol.h"
#include "app/circuit/keycodes.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "app/shared/toolframe.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"
#include "platform/text.h"

using namespace circuitkey;

int TCircuitForm::loadedLength = 0;

namespace {

constexpr int kBasePage = 1, kLinePage = 13;
constexpr int kLastStoreRow = 56, kLastStoreByte = 117;
constexpr int kOutput = circuitentry::kOutputCell;
constexpr int kLastCell = circuitentry::kCellBytes / 2 - 1;

bool IsLeftRight(int key) { return key == kLeft || key == kRight; }

}  // namespace

// ---- the handlers of the modes -------------------------------------------------------

bool TCircuitForm::CircuitGridKeyDown(QKeyEvent* e) {
  // Shift acts when it is let go alone (CircuitGridKeyUp): typing a name in
  // capitals leaves the page the user is on.
  if (e->key() == Qt::Key_Shift) {
    if (!e->isAutoRepeat()) shiftAlone = true;
    return true;
  }
  shiftAlone = false;
  if (handlers_.editKeyDown && (this->*handlers_.editKeyDown)(e)) return true;
  if (!e->text().isEmpty() && handlers_.editKeyPress && (this->*handlers_.editKeyPress)(e)) return true;
  return false;
}

bool TCircuitForm::CircuitGridKeyUp(QKeyEvent* e) {
  if (e->key() != Qt::Key_Shift || e->isAutoRepeat() || !shiftAlone) return false;
  shiftAlone = false;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  return handlers_.editKeyDown && (this->*handlers_.editKeyDown)(&press);
}

bool TCircuitForm::ReadKeyDown(QKeyEvent* e) {
  int key = ClassicKeyCode(e->key());
  // A character the window has no code for is still a key of read mode.
  if (key == 0 && !e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) key = -1;
  if (key == 0) return false;
  ReadKey(key);
  return key == 0;
}

void TCircuitForm::ReadKey(int& key) {
  if (headerMode != 0) return;
  if (key == kPageUp || key == kPageDown) {
    const int next = circuitNo + (key == kPageUp ? 1 : -1);
    if (next >= ScrollBarPage->minimum() && next <= ScrollBarPage->maximum()) ScrollBarPage->setValue(next);
    key = 0;
    return;
  }
  Edit->clear();
  switch (key) {
    case kF2:
      ReadModeMonitorHandOver();
      return;
    case kF3:
      if (TrendTool* trend = seam::Get<TrendTool>()) trend->Open(programName, this);
      return;
    case kF4: {
      int number = ScrollBarPage->value();
      if (!crct_ins_chk(programPath.c_str(), imageRowPointers, &number)) return;
      circuitCount = std::max(circuitCount, ScrollBarPage->maximum()) + 1;
      circuitNo = number;
      ScrollBarPage->setMaximum(circuitCount);
      ScrollBarPage->setValue(number);
      if (Main) Main->MarkProjectModified(true);
      WriteModeMenuClick(nullptr);
      return;
    }
    case kF5: WriteModeMenuClick(nullptr); return;
    case kF7: OpenCrossReference(); break;
    case kF9: CrossReferenceSearch(); break;
    case kF10: CloseWindow(); break;
    default:
      // Arrows and the other keys without a character move the grid's cursor.
      if (key > 0 && key != kF1 && key != kF6 && key != kF8 && key != kSpace) return;
      break;
  }
  key = 0;
}

bool TCircuitForm::WriteKeyDown(QKeyEvent* e) {
  int key = ClassicKeyCode(e->key());
  if (key == 0) return false;
  WriteKey(key, e->modifiers());
  return key == 0;
}

void TCircuitForm::WriteKey(int& key, Qt::KeyboardModifiers modifiers) {
  if (key == kControl) return;
  // The list of blocks offered after a placed block is for the next choice
  // only: any key goes on without it (a block placed by this key offers it
  // again), so it never stays over the cells the user works on.
  SPBList->hide();
  if (key == kImeProcess) key = kSpace;
  // While a range is being selected the keys move its corner.
  if (RangeSelecting()) {
    if (key == kEscape) {
      RunEditCommand(CancelM);
      key = 0;
    } else if (QAction* command = RangeKeyCommand(key)) {
      // The range keys the line page's header shows: as the Edit menu's
      // commands, and only while the menu offers them.
      RunEditCommand(command);
      key = 0;
    } else if (key >= kLeft && key <= kDown) {
      // The corner moves from the cursor (where the last click or key put
      // it) by a whole ladder line or slot, as a click there would.
      const QPoint to = RangeStep(CursorRow(), CursorColumn(), key);
      const int size = std::max(sizeTag, 1);
      SetCursorRow(std::clamp(to.y(), 0, 56));
      SetCursorColumn(std::clamp(to.x(), 0, 53));
      // As a click at the cell: the grid's pixels of that cell.
      const QRect cell = GridCellRect(CursorColumn() + 2, CursorRow() + 1);
      GridMouseAction(Qt::LeftButton, cell.left() + size / 2, cell.top() + size / 2);
      key = 0;
    }
    return;
  }
  int row = CursorRow(), column = CaretColumn();
  auto move = [&]() {
    const bool enter = key == kEnter;
    const bool kept = PlaceSymbolAtCursor(row, column, key);
    key = kept && !enter ? key : 0;
  };
  const bool elementRowLeft = row % 3 == 1 && column < kOutput;
  const bool haveText = !Edit->Bytes().empty();
  switch (key) {
    case kBackspace:
      Edit->Model().BlankLeftOfCaret();
      Edit->update();
      key = 0;
      return;
    case kTab:
    case kEscape:
      key = modifiers & Qt::ShiftModifier ? kEscape : kTab;
      CircuitGridKeyDispatch(nullptr, key, modifiers);
      key = 0;
      return;
    case kEnter:
      if (LineTool(CircuitGrid)) {
        key = 0;
        return;
      }
      // The output area goes down row by row; elsewhere Enter goes to the
      // element row of the next ladder line.
      column = column >= kOutput && row % 3 != 2 ? kOutput : 0;
      if (CaretColumn() >= kOutput && row < 57)
        ++row;
      else if (row >= 55)
        row = 55;
      else
        row = row / 3 * 3 + 4;
      move();
      return;
    case kShift: CircuitGridKeyDispatch(nullptr, key, modifiers); return;
    case kPageUp:
    case kPageDown:
    case kF1:
    case kF2:
    case kF3:
    case kF4:
    case kF5:
    case kF6:
    case kF7:
    case kF8:
    case kF9:
    case kF10:
      CircuitGridKeyDispatch(nullptr, key, modifiers);
      key = 0;
      return;
    case kEnd:
      column = kOutput;
      move();
      break;
    case kHome:
      column = CircuitGrid->LeftCol() < 1 ? 0 : CircuitGrid->LeftCol() - 1;
      move();
      break;
    case kUp:
      if (row > 0) --row;
      move();
      break;
    case kDown:
      if (row < kLastStoreRow) ++row;
      move();
      break;
    case kLeft:
    case kRight: move(); break;
    case kSpace: {
      const int byte = 2 * CaretColumn();
      if (row >= 0 && row < kImageRows && circuitentry::IsSymbolCell(imageRows[row], byte)) {
        imageRows[row][byte] = imageRows[row][byte + 1] = ' ';
        RepaintVisibleCells();
      }
      return;  // the character follows as a typed one
    }
    case kInsert:
      if (elementRowLeft && haveText) {
        CircuitGridKeyDispatch(nullptr, key, modifiers);
      } else if (elementRowLeft) {
        FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag);
      } else {
        Edit->Model().InsertBlank();
        Edit->update();
      }
      key = 0;
      return;
    case kDelete:
      if (elementRowLeft && haveText) {
        CircuitGridKeyDispatch(nullptr, key, modifiers);
      } else {
        Edit->Model().DeleteKeepingLength();
        Edit->update();
        FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag);
      }
      key = 0;
      return;
    case kAlt:
    case kNumLock:
    case kScrollLock: FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag); return;
    default: return;
  }
  // A move the entry kept (a step inside the same text) goes on to the box,
  // which steps its caret; from the grid the key has been used.
  if (key != 0 && !Edit->hasFocus()) key = 0;
}

bool TCircuitForm::WriteKeyPress(QKeyEvent* e) {
  const QString t = e->text();
  if (t.isEmpty() || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const ushort first = t.at(0).unicode();
  if (first == '\r' || first == '\n') return true;
  // Backspace, Tab and Escape pass unchanged.
  if (first == 8 || first == 9 || first == 27) return false;
  std::string bytes;
  // A character without a code page 932 form is refused: nothing changes.
  if (!StrictCp932(t, &bytes)) return true;
  ReplaceUntypedOperand();
  bool used = true;
  for (size_t i = 0; i < bytes.size();) {
    const size_t n = kdtq::cp932::CharSize(bytes, i);
    const std::string ch = bytes.substr(i, n);
    if (!WriteChar(ch)) {
      if (static_cast<unsigned char>(ch[0]) >= 0x20) Edit->Model().InsertText(ch);
    }
    i += n;
  }
  FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag);
  Edit->update();
  return used;
}

void TCircuitForm::ReplaceUntypedOperand() {
  // The field is the operand: what is typed first replaces the whole of it,
  // wherever in the field the caret stood.
  if (entryUntyped && OperandFieldAt(CursorRow(), CursorColumn())) {
    Edit->clear();
    Edit->setCursorPosition(0);
  }
  entryUntyped = false;
}

bool TCircuitForm::WriteChar(const std::string& ch) {
  FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag);
  return Edit->Model().OverwriteBeforeTyping(ch);
}

void TCircuitForm::CommitInputText(const std::string& cp932) {
  if (!IsWriteMode()) return;
  // The input method's key acts as a blank over a symbol first.
  int key = kImeProcess;
  WriteKey(key, Qt::NoModifier);
  if (!cp932.empty()) ReplaceUntypedOperand();
  for (size_t i = 0; i < cp932.size();) {
    const size_t n = kdtq::cp932::CharSize(cp932, i);
    const std::string ch = cp932.substr(i, n);
    if (!WriteChar(ch)) Edit->Model().InsertText(ch);
    i += n;
  }
  FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, sizeTag);
  Edit->update();
}


// ---- the dispatch -----------------------------------------------------------------------

void TCircuitForm::CircuitGridKeyDispatch(QObject* sender, int& key, Qt::KeyboardModifiers) {
  if (!circuitModel || !workText) return;
  // Palette clicks come here without a key press: the list goes as well.
  SPBList->hide();
  // 1. The engine's cursor: image row and byte column.
  storeRow = CursorRow();
  storeColumn = Edit->cursorPosition() + 2 * CursorColumn();
  // 2. Shift turns the element pages over.
  if (key == kShift) {
    if (headerMode >= 3 && headerMode <= 12) headerMode += headerMode % 2 == 1 ? 1 : -1;
    HeaderControl->update();
    return;
  }
  // 3.
  storeRow = std::clamp(storeRow, 0, kLastStoreRow);
  storeColumn = std::clamp(storeColumn, 0, kLastStoreByte);
  // 4. The base page chooses a page.
  if (headerMode == kBasePage && key >= kF2 && key <= kF10) {
    static constexpr int kPages[] = {2, 3, 5, 7, 9, 11, 13};
    if (key <= kF8)
      headerMode = kPages[key - kF2];
    else if (key == kF9)
      CrossReferenceSearch();
    else
      ToggleNumberBase(numberBase == 16 ? 10 : 16);
    key = 0;
    HeaderControl->update();
    return;
  }
  // 5. The line page: the range commands, and the line operations on the
  // element row of the cursor's line.
  if (headerMode == kLinePage) {
    // Only what the Edit menu offers now: a paste with nothing taken, or a
    // cut with no range, changes nothing.
    QAction* command = key == kEscape ? CancelM : RangeKeyCommand(key);
    if (command) RunEditCommand(command);
    if (key >= kF6 && key <= kF10) {
      const int r = CursorRow();
      if (r % 3 == 0) {
        PlaceSymbolAtCursor(r + 1, CursorColumn(), 0);
      } else if (r % 3 == 1 && CursorColumn() == 44) {
        Edit->setCursorPosition(0);
        PlaceSymbolAtCursor(r, 43, 0);
      } else if (r % 3 == 2) {
        PlaceSymbolAtCursor(r - 1, CursorColumn(), 0);
      }
      storeRow = CursorRow();
      storeColumn = std::clamp(Edit->cursorPosition() + 2 * CursorColumn(), 0, kLastStoreByte);
    }
  }
  // 6. Cursor keys of the engine, paging limits, F1.
  bool pageOrMove = false;
  if (key == kTab || key == kEscape || key == kInsert || key == kDelete) {
    tabproc(circuitModel, imageRowPointers, key, &storeRow, &storeColumn);
    pageOrMove = true;
  } else if (key == kPageDown || key == kPageUp) {
    if ((key == kPageDown && circuitNo <= 1) || (key == kPageUp && circuitNo >= 1024)) key = 0;
    pageOrMove = true;
  } else if (key == kF1) {
    if (headerMode != kBasePage) {
      SetHeaderMode(kBasePage);
      key = 0;
      return;
    }
    if (ShowMsgBox("Sym_Msg4", "Sym_Main", kdtq::kMbYesNo | kdtq::kMbIconQuestion) != kdtq::kIdYes) {
      SetHeaderMode(kBasePage);
      key = 0;
      return;
    }
    ReadModeMenuClick(nullptr);
    if (IsReadMode()) {
      key = 0;
      return;
    }
    pageOrMove = true;
  }
  if (!pageOrMove) {
    // 7. Element keys.
    if (key != 0 && headerMode != kLinePage && storeRow < 44) {
      storeRow = storeRow / 3 * 3 + 1;
      PlaceSymbolAtCursor(storeRow, storeColumn / 2, key);
    }
    uint16_t cells[3] = {};
    // A fixed block named by a block menu, or a program call of the block
    // tool bar, takes the place of the page's block call (at the line end:
    // of its line-end block call).
    const bool lineEndCall = plantedBlockGlyph == circuit::kProgCallEnd;
    const bool fixedBlock = plantedBlockGlyph != 0 && key == (lineEndCall ? kF6 : kF2);
    if (fixedBlock) {
      cells[0] = circuit::kWireH;
      cells[1] = plantedBlockGlyph;
      cells[2] = lineEndCall ? circuit::kBlank : circuit::kWireH;
    }
    const int width = fixedBlock ? 6 : KeyElementCells(headerMode, static_cast<unsigned>(key), cells);
    // An operation that stands between two slots (add, compare, ...) goes on
    // the junction of the cursor's slot when the cursor is inside the slot.
    if (width == 2 && (cells[0] >> 8) == 0xEB && storeRow % 3 == 1 && storeColumn % 8 < 6 && storeColumn < 80)
      storeColumn = storeColumn - storeColumn % 8 + 6;
    // An element of a slot asked for on the junction after a slot (where an
    // element's operand and Enter leave the cursor) goes into the next slot.
    const uint16_t middle = cells[1];
    const bool anyCell = middle == circuit::kConnStart || middle == circuit::kConnEnd ||
                         middle == circuit::kBlockCallEnd || middle == circuit::kProgCallEnd;
    if (width == 6 && !anyCell && storeRow % 3 == 1 && storeColumn % 8 == 6 && storeColumn + 2 < circuit::kOutputColumn)
      storeColumn += 2;
    const int placeRow = storeRow, placeColumn = storeColumn;
    // An operation of two inputs (add, compare, or, ...) draws its second
    // input's wire down to the next line; the cursor stays on its own line,
    // in the slot after it, so the next element key goes on with the line.
    const uint16_t glyph = width == 2 ? cells[0] : cells[1];
    const bool operation = (width == 2 || width == 6) && (glyph >> 8) == 0xEB && placeRow % 3 == 1;
    std::vector<char> before;
    if (width > 0)
      for (int r = 0; r < kImageRows; ++r) before.insert(before.end(), imageRows[r], imageRows[r] + kImageRowBytes);
    int symbolIndex = 0;
    if (headerMode == kLinePage && key == kF10) {
      DuplicateLine(key);
      pendingElementCode = 0;
    } else {
      pendingElementCode =
        fixedBlock ? PlaceBlockElement(circuitModel, imageRowPointers, cells, &storeRow, &storeColumn, &symbolIndex)
                   : pfkey(circuitModel, imageRowPointers, headerMode, static_cast<unsigned>(key), &storeRow,
                           &storeColumn, &symbolIndex);
    }
    if (width > 0 && Main) {
      bool placed = false;
      for (int r = 0; r < kImageRows && !placed; ++r)
        placed = std::memcmp(imageRows[r], before.data() + static_cast<size_t>(r) * kImageRowBytes, kImageRowBytes) != 0;
      // Nothing placed: the status bar says why, until an element is placed.
      const std::string reasons[] = {LookupMsgText("PlaceRefused1"), LookupMsgText("PlaceRefused2")};
      const std::string shown = FromQ(Main->StatusPanelText(0));
      if (!placed)
        Main->SetStatusPanelText(reasons[placeRow % 3 != 1 ? 0 : 1], 0);
      else if (shown == reasons[0] || shown == reasons[1])
        Main->SetStatusPanelText(std::string(), 0);
    }
    if (operation && storeRow > placeRow && pendingElementCode == 0) {
      storeRow = placeRow;
      const int next = width == 2 ? placeColumn + 2 : placeColumn - placeColumn % 8 + 8;
      storeColumn = std::min(next, circuit::kOutputColumn - 8);
    }
    if (pendingElementCode != 0) entryKind = 7;
    if (pendingElementCode == 12 || pendingElementCode == 70) {
      PlaceSymbolAtCursor(storeRow, storeColumn / 2, key);
      if (pendingElementCode == 12) {
        Edit->SetBytes(std::string_view(imageRows[storeRow] + 88, 6));
        Edit->setCursorPosition(0);
      }
    }
    PlaceSymbolAtCursor(storeRow, storeColumn / 2, key);
    AfterElementPlaced(symbolIndex, storeRow, storeColumn / 2);
    RepaintVisibleCells();
    if (headerMode == kLinePage) HeaderControl->update();
    key = 0;
    (void)sender;
    return;
  }
  // 8. Pages and moves.
  if (key == kPageUp || key == kPageDown) {
    SetCursorRow(1);
    SetCursorColumn(0);
    CircuitGrid->SetTopRow(1);
    PlaceSymbolAtCursor(CursorRow(), CursorColumn(), key);
    SetHourglass(true);
    const int result = Scrct(circuitModel, key, &storeRow, &storeColumn, &circuitNo, &circuitCount);
    SetHourglass(false);
    if (circuitCount <= 0) circuitCount = 1;
    if (result == kScrctStored || result == kScrctEmptyDeleted) {
      if (Main) Main->MarkProjectModified(true);
    }
    ScrollBarPage->setRange(1, circuitCount);
    ScrollBarPage->setValue(circuitNo);
    if (result == kScrctOnlyCircuitEmpty) {
      ReadModeMenuClick(nullptr);
      key = 0;
      return;
    }
    programSize = SmdToIcodeMain(programPath.c_str());
    ShowCircuitCountStatus(programSize);
    Edit->clear();
  }
  const int k = key;
  SetCursorRow(storeRow);
  SetCursorColumn(storeColumn / 2);
  key = k;
  PlaceSymbolAtCursor(storeRow, storeColumn / 2, key);
  if (Edit->isVisible()) Edit->setFocus();
  if (k != kPageUp && k != kPageDown) RepaintVisibleCells();
  key = 0;
}

// ---- the cursor's entry -----------------------------------------------------------------

bool TCircuitForm::PlaceSymbolAtCursor(int row, int column, int key) {
  // 1. Outside write mode the entry only forgets where it was.
  if (headerMode < 1 || !workText) {
    previousRow = 1;
    previousColumn = 0;
    pendingElementCode = 0;
    loadedLength = 0;
    return false;
  }
  row = std::clamp(row, 0, kImageRows - 3);
  column = std::clamp(column, 0, kLastCell);
  const int size = std::max(sizeTag, 1);
  auto focusBox = [&]() {
    if (Edit->isVisible()) Edit->setFocus();
  };
  // 2. The same place again.
  if (!IsLeftRight(key) && row == previousRow && column == previousColumn) {
    focusBox();
    return key != 0;
  }
  // 3. What is being composed in the box belongs to its text from here on.
  // A box that has the focus keeps it (every way on gives it back to the box
  // at its end, and each pass of the focus through the grid drew the
  // window's frame again); the text being composed is taken into the box as
  // the focus leaving it would. Otherwise the grid takes the focus.
  if (Edit->isVisible() && Edit->hasFocus()) {
    if (Edit->testAttribute(Qt::WA_InputMethodEnabled)) QGuiApplication::inputMethod()->commit();
  } else {
    CircuitGrid->setFocus();
  }
  std::memset(workText.get(), 0, kWorkTextBytes);
  if (Main && Edit->Bytes() == "PLCBRK" && CircuitGroup() == 1) {
    CircuitGrid->setFocus();
    ShowPlainMessage(std::string(LookupMsgText("PlcbrkInLowCircuit")).c_str());
    Edit->clear();
    return false;
  }
  const std::string committed = Edit->Model().Committed();
  std::memcpy(workText.get(), committed.data(), committed.size());
  auto sym = [&](int r, int c) {
    return r >= 0 && r < kImageRows && c >= 0 && c <= kLastCell && circuitentry::IsSymbolCell(imageRows[r], 2 * c);
  };
  const int prevRow = previousRow, prevColumn = previousColumn;
  int targetRow = row, targetColumn = column;
  const bool enter = key == kEnter;

  // An element's operand leaves its field only as an operand: placed at the
  // field's start, or refused with the cursor kept on it.
  const int boxCells = std::max(Edit->width() / size, 1);
  bool crosses = (prevColumn < kOutput) != (targetColumn < kOutput);
  bool outsideBox = targetColumn > prevColumn + boxCells || targetColumn < prevColumn;
  const bool commitsThroughEngine =
      !IsLeftRight(key) && prevRow != 57 && entryKind == -1 &&
      ((prevRow % 3 == 0 && row != prevRow && prevColumn < kOutput && !sym(prevRow, prevColumn + 1)) ||
       pendingElementCode != 0 || prevColumn == 44);
  const bool writesBack = prevRow != 57 && (targetRow != prevRow || crosses || outsideBox);
  if ((commitsThroughEngine || writesBack) && !TakeOperandEntry(prevRow, prevColumn)) {
    SetCursorRow(prevRow);
    SetCursorColumn(prevColumn);
    focusBox();
    return false;
  }

  // 4. The entry of the previous place is committed through the engine.
  if (commitsThroughEngine) {
    int r = prevRow;
    int c = 2 * (prevRow % 3 == 2 ? CaretColumn() : prevColumn);
    pendingElementCode = get_sym_mem(circuitModel, imageRowPointers, workText.get(), &r, &c,
                                     static_cast<unsigned>(pendingElementCode));
    if (enter && pendingElementCode != 0) {
      targetRow = r;
      targetColumn = c / 2;
      entryKind = r % 3 == 1 ? -1 : 8;
    } else if (enter) {
      Edit->setCursorPosition(0);
    } else {
      pendingElementCode = 0;
    }
    if (prevRow % 3 == 0 && prevColumn % 4 == 0 && prevColumn < 50 && !sym(prevRow, prevColumn + 3))
      imageRows[prevRow][2 * prevColumn + 6] = imageRows[prevRow][2 * prevColumn + 7] = ' ';
  }

  // 5. A plain text goes back into the image when the cursor leaves it.
  crosses = (prevColumn < kOutput) != (targetColumn < kOutput);
  outsideBox = targetColumn > prevColumn + boxCells || targetColumn < prevColumn;
  if (prevRow != 57 && (targetRow != prevRow || crosses || outsideBox)) {
    const std::string text(workText.get(), strnlen(workText.get(), circuitentry::kCommitBytes));
    if (circuitentry::WriteBackEntry(imageRowPointers, kImageRows, prevRow, 2 * prevColumn, text, loadedLength))
      RepaintImageRow(CursorRow());
    if (targetRow != prevRow) key = 0;
  }

  // 6. Steps across the ends of the text.
  const int caretNow = Edit->cursorPosition();
  if (key == kRight && caretNow >= static_cast<int>(Edit->Bytes().size()) && targetColumn < 50) {
    if (targetColumn != 43 || CircuitGrid->LeftCol() + CircuitGrid->VisibleColCount() > 49) ++targetColumn;
  } else if (key == kLeft && caretNow == 0 && targetColumn > 0) {
    if (targetColumn < 4 || targetRow % 3 != 0) {
      int found = 0;
      for (int c = targetColumn - 2; c >= 0; --c) {
        const bool blank = imageRows[targetRow][2 * c] == ' ' && imageRows[targetRow][2 * c + 1] == ' ';
        if (sym(targetRow, c) || (targetRow % 3 == 1 && c < kOutput && blank)) {
          found = c + 1;
          break;
        }
      }
      targetColumn = found;
    } else {
      targetColumn -= !sym(targetRow, targetColumn - 3) && !sym(targetRow, targetColumn - 1) ? 4 : 2;
    }
    targetColumn = std::max(targetColumn, 0);
  }

  // 7. A step inside the same text: the box keeps it.
  const int lastVisible = CircuitGrid->LeftCol() + CircuitGrid->VisibleColCount();
  const bool sameRow = targetRow == prevRow;
  const bool insideBox = !crosses && !outsideBox;
  const bool keptBelow = key == 0 && sameRow && prevRow % 3 == 2 && insideBox;
  const bool keptHere = (IsLeftRight(key) || key == 0) && sameRow && prevRow % 3 != 2 &&
                        prevColumn + caretNow / 2 == targetColumn;
  if ((key == 0 || IsLeftRight(key)) && (keptBelow || keptHere)) {
    FitEditWidth(static_cast<int>(Edit->Bytes().size()) + 2, size);
    focusBox();
    const bool allShown = CircuitGrid->VisibleColCount() >= CircuitGrid->ColCount() - 1;
    if (key == kRight && !allShown && lastVisible <= targetColumn + 2) key = 0;
    if (key == kLeft && targetColumn + 1 < CircuitGrid->LeftCol()) key = 0;
    return key != 0;
  }

  // 8. What kind of entry the target takes.
  const int kind = targetRow % 3;
  if ((kind == 0 && targetColumn < kOutput) || (kind == 1 && targetColumn == 44))
    entryKind = 7;
  else if (targetColumn >= kOutput)
    entryKind = 13;
  else if (pendingElementCode == 0)
    entryKind = -1;

  // 9. The text of the run under the target.
  const int fromCell = CircuitGrid->LeftCol() < 2 ? 0 : CircuitGrid->LeftCol() - 2;
  const circuitentry::TextRun run = circuitentry::ScanRun(imageRows[targetRow], targetColumn, fromCell, kind == 1);
  int runStart = run.start;
  std::string text;
  int caret = 0;
  if (entryKind == -1) {
    text = run.text;
    if (runStart < 47) text.resize(std::min<size_t>(text.size(), static_cast<size_t>(2 * (47 - runStart))));
    text.resize(kdtq::cp932::CutPoint(text, text.size()));
    caret = 2 * (targetColumn - runStart);
    if (key != 0 && targetRow != prevRow && kind == 0 && caret % 8 != 6) caret = caret / 8 * 8;
    if (key == kLeft) caret = 2 * (prevColumn - runStart) - 1;
  } else {
    caret = key == kRight ? caretNow + 1 : key == kLeft ? caretNow - 1 : key == kEnter ? 0 : caretNow;
    // An element key starts the entry of the new operand at its beginning.
    if (key >= kF1 && key <= kF10) caret = 0;
    if (targetColumn < kOutput && (kind == 0 || (kind == 1 && targetColumn == 44))) {
      const int slot = targetColumn / 4 * 4;
      if ((IsLeftRight(key) && sym(targetRow, targetColumn + 1)) || sym(targetRow, slot + 1)) entryKind = 3;
      if (entryKind == 3 && targetColumn % 4 >= 2) {
        if (key == 0 || targetColumn == slot + 3) caret = 2 * ((targetColumn - 2) % 4);
        targetColumn = slot + 2;
      } else {
        if (key == 0 || (entryKind == 3 && targetColumn == slot + 1) || (entryKind != 3 && targetColumn == slot + 3))
          caret = 2 * (targetColumn % 4);
        targetColumn = slot;
      }
    } else if (targetColumn >= kOutput) {
      caret = 2 * (targetColumn - kOutput);
      targetColumn = kOutput;
    }
    // The entry's characters from the target on, taken from the row itself
    // (the run may have ended before the target).
    const int from = 2 * targetColumn;
    const int n = std::clamp(entryKind - 1, 0, circuitentry::kCellBytes - from);
    text.assign(imageRows[targetRow] + from, static_cast<size_t>(std::max(n, 0)));
    // Symbols are not text: the entry stops before the first one.
    for (int b = 0; b + 1 < static_cast<int>(text.size()); b += 2)
      if (circuitentry::IsSymbolCell(text.data(), b)) {
        text.resize(static_cast<size_t>(b));
        break;
      }
    text.resize(kdtq::cp932::CutPoint(text, text.size()));
    entryKind = -1;
    runStart = targetColumn;
  }

  // 10. The cursor, the grid's scroll and the box.
  caret = std::clamp(caret, 0, static_cast<int>(text.size()));
  if (key == kLeft && caret >= static_cast<int>(text.size())) caret = static_cast<int>(text.size());
  SetCursorRow(targetRow);
  SetCursorColumn(runStart);
  const int cols = CircuitGrid->ColCount(), visible = CircuitGrid->VisibleColCount();
  if (visible * 2 > cols && key != 0 && key != kUp && key != kDown) {
    const int caretColumn = runStart + caret / 2;
    const int left = CircuitGrid->LeftCol();
    if ((left >= 1 && caretColumn >= visible - 2) || (caretColumn >= 44 && visible < 56)) {
      CircuitGrid->SetLeftCol(std::max(cols - visible, 1));
    } else if (caretColumn <= left - 2) {
      CircuitGrid->SetLeftCol(1);
      if (enter) {
        runStart = 0;
        SetCursorColumn(0);
      }
    }
  }
  Edit->SetBytes(text);
  Edit->setCursorPosition(caret);
  pendingCaret = -1;
  PlaceEditOverCell(CursorRow(), CursorColumn(), size);
  FitEditWidth(static_cast<int>(text.size()) + 2, size);
  focusBox();
  loadedLength = static_cast<int>(text.size());
  entryUntyped = true;
  previousRow = targetRow;
  previousColumn = runStart;
  AskWholeGrid();
  return false;
}
