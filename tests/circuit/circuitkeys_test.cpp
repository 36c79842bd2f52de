// The keys of the circuit window as its user presses them: read-mode keys,
// the key dispatch over the palette pages, in-place entry committed through
// the engine, paging with store, range editing between windows and the line
// tool.
#include "circuitfile/circuitengine.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/edittag.h"
#include "app/circuit/keycodes.h"
#include "app/circuit/operanddialog.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/toolbars.h"
#include "common/cellcode.h"
#include "common/storefile.h"
#include "painter/symbol.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/circuit/glyphcodes.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/circuitfixture.h"

namespace {

using namespace circuitkey;

using circuit_test_glyphs::kContactNO;
constexpr uint16_t kWireH = 0x86A2;

class CircuitKeys : public CircuitEditorTest {
 protected:
  TCircuitForm* OpenWrite(const char* program = "MAIN") {
    TCircuitForm* w = Open(program);
    w->WriteModeMenuClick(w->WriteModeMenu);
    EXPECT_TRUE(w->IsWriteMode());
    return w;
  }
  // The key through the window's handlers, as the box gets it.
  static void Key(TCircuitForm* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w->Edit, key, mods);
  }
  static void Type(TCircuitForm* w, const char* text) { QTest::keyClicks(w->Edit, text); }
  // A click on an image cell (row, cell) of the grid.
  static void Click(TCircuitForm* w, int row, int cell) {
    const QRect r = w->GridCellRect(cell + 2, row + 1);
    QTest::mouseClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // Cancels the operand list a placed element offers.
  void RejectNextModal() {
    QTimer::singleShot(0, [] {
      if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
  }
};

// ---- read mode ---------------------------------------------------------------------------

TEST_F(CircuitKeys, ReadModeKeys) {
  QPointer<TCircuitForm> w = Open("MAIN");
  ASSERT_TRUE(w->IsReadMode());
  // F6 and F8 only clear the box.
  for (Qt::Key k : {Qt::Key_F6, Qt::Key_F8}) {
    w->Edit->setText("X");
    Key(w, k);
    EXPECT_EQ("", FromQ(w->Edit->text()));
    EXPECT_TRUE(w->IsReadMode());
    EXPECT_EQ(1, w->circuitNo);
  }
  // Page Up shows the next circuit, Page Down the one before.
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_EQ("PUMP ON", Row(w, 1, 96, 7));
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(1, w->circuitNo);
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(1, w->circuitNo);
  // F10 closes the window.
  Key(w, Qt::Key_F10);
  Settle();
  EXPECT_TRUE(w.isNull() || !w->isVisible());
}

TEST_F(CircuitKeys, ReadModeF4InsertsAnEmptyCircuitAfterTheShownOne) {
  TCircuitForm* w = Open("MAIN");
  Key(w, Qt::Key_PageUp);
  ASSERT_EQ(2, w->circuitNo);
  Key(w, Qt::Key_F4);
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_EQ(3, w->circuitNo);
  EXPECT_EQ(4, w->ScrollBarPage->maximum());
  EXPECT_EQ(std::string(118, ' '), Row(w, 1, 0, 118));
  // The circuits behind it moved one on: the old third is the fourth now.
  char buffer[8192];
  EXPECT_GT(sfileread((Work() + "MAIN.smb").c_str(), 4, buffer), 0);
  EXPECT_EQ(-1, sfileread((Work() + "MAIN.smb").c_str(), 3, buffer));
}

// ---- the dispatch ---------------------------------------------------------------------------

TEST_F(CircuitKeys, BasePageChoosesThePalettePages) {
  TCircuitForm* w = OpenWrite();
  const std::vector<std::pair<Qt::Key, int>> pages = {{Qt::Key_F2, 2}, {Qt::Key_F3, 3}, {Qt::Key_F4, 5},
                                                      {Qt::Key_F5, 7}, {Qt::Key_F6, 9}, {Qt::Key_F7, 11},
                                                      {Qt::Key_F8, 13}};
  for (const auto& [key, page] : pages) {
    w->SetHeaderMode(1);
    Key(w, key);
    EXPECT_EQ(page, w->headerMode) << key;
  }
  // F1 on another page returns to the base page.
  Key(w, Qt::Key_F1);
  EXPECT_EQ(1, w->headerMode);
  EXPECT_TRUE(boxes.boxes().empty());
  // F10 on the base page switches the number base.
  Key(w, Qt::Key_F10);
  EXPECT_EQ(16, w->numberBase);
  Key(w, Qt::Key_F10);
  EXPECT_EQ(10, w->numberBase);
  // The header's sections act as the keys.
  w->HeaderControlSectionClick(2);
  EXPECT_EQ(3, w->headerMode);
}

TEST_F(CircuitKeys, ShiftTurnsOnlyTheElementPages) {
  TCircuitForm* w = OpenWrite();
  for (int page = 1; page <= 14; ++page) {
    w->SetHeaderMode(page);
    Key(w, Qt::Key_Shift);
    const int expected = page >= 3 && page <= 12 ? (page % 2 ? page + 1 : page - 1) : page;
    EXPECT_EQ(expected, w->headerMode) << page;
  }
}

TEST_F(CircuitKeys, F1OnTheBasePageAsksToLeaveWriteMode) {
  TCircuitForm* w = OpenWrite();
  boxes.Answer(kdtq::kIdNo);
  Key(w, Qt::Key_F1);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("Sym_Msg4"), boxes.boxes()[0].text);
  EXPECT_EQ(Msg("Sym_Main"), boxes.boxes()[0].caption);
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_EQ(1, w->headerMode);
  boxes.Answer(kdtq::kIdYes);
  Key(w, Qt::Key_F1);
  EXPECT_TRUE(w->IsReadMode());
}

TEST_F(CircuitKeys, PagingStopsAtTheFirstAndAtCircuit1024) {
  TCircuitForm* w = OpenWrite();
  Key(w, Qt::Key_PageDown);
  EXPECT_EQ(1, w->circuitNo);
  EXPECT_TRUE(w->IsWriteMode());
  // At 1024 the next key is dropped before anything is stored.
  w->circuitNo = 1024;
  const std::string before = Row(w, 1, 0, 118);
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(1024, w->circuitNo);
  EXPECT_EQ(before, Row(w, 1, 0, 118));
}

// ---- entry ------------------------------------------------------------------------------------

TEST_F(CircuitKeys, AContactTypedInPlaceIsStoredWithItsOperand) {
  TCircuitForm* w = OpenWrite();
  // The third ladder line is empty: a click on its element row.
  Click(w, 7, 0);
  EXPECT_EQ(7, w->CursorRow());
  Key(w, Qt::Key_F3);
  ASSERT_EQ(3, w->headerMode);
  RejectNextModal();
  Key(w, Qt::Key_F2);
  EXPECT_EQ(kContactNO, ReadCellCode(w->imageRows[7], 2));
  // The cursor waits on the contact's operand.
  EXPECT_EQ(6, w->CursorRow());
  EXPECT_EQ(0, w->CursorColumn());
  EXPECT_EQ(0, w->Edit->cursorPosition());
  Type(w, "MR0010");
  EXPECT_EQ("MR0010", FromQ(w->Edit->text()));
  Key(w, Qt::Key_Return);
  EXPECT_EQ("MR0010", Row(w, 6, 0, 6));
  // The engine moved the cursor on along the line, after the contact.
  EXPECT_EQ(7, w->CursorRow());
  // The output of the line: F4 of the same page, its operand typed likewise.
  RejectNextModal();
  Key(w, Qt::Key_F4);
  EXPECT_EQ(0xEBA2, ReadCellCode(w->imageRows[7], 86));
  EXPECT_EQ(7, w->CursorRow());
  EXPECT_EQ(44, w->CursorColumn());
  Type(w, "YR0001");
  Key(w, Qt::Key_Return);
  EXPECT_EQ("YR0001", Row(w, 7, 88, 6));
  // Page Up stores the circuit and shows the next one.
  boxes.Clear();
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_EQ("PUMP ON", Row(w, 1, 96, 7));
  // Read back from the store: the contact with its operand.
  int count = 0;
  S_ANALYS* e = CircuitProcessingNew((Work() + "MAIN").c_str(), &count, -1);
  ASSERT_NE(nullptr, e);
  kdtq::test::TestImage image;
  image.Register(e);
  ImConvdh(e, 1, 10);
  EXPECT_EQ(kContactNO, image.Cell(7, 2));
  EXPECT_EQ("MR0010", std::string(image.Rows()[6], 6));
  CircuitProcessingDelete(&e);
}

TEST_F(CircuitKeys, AClickElsewhereCommitsTheTypedOperand) {
  TCircuitForm* w = OpenWrite();
  // The first contact's operand (MR0001 above the first slot of the first line).
  Click(w, 0, 1);
  EXPECT_EQ(0, w->CursorRow());
  EXPECT_EQ(0, w->CursorColumn());
  EXPECT_EQ("MR0001", FromQ(w->Edit->text()));
  w->Edit->setCursorPosition(0);
  Type(w, "xr0002");
  Click(w, 10, 20);
  EXPECT_EQ(10, w->CursorRow());
  // Committed through the engine, which normalised the name, and written
  // back where it was loaded from.
  EXPECT_EQ("XR0002", Row(w, 0, 0, 6));
}

TEST_F(CircuitKeys, EnterGoesToTheNextLineAndDownTheOutputArea) {
  TCircuitForm* w = OpenWrite();
  w->PlaceSymbolAtCursor(10, 3, 0);
  Key(w, Qt::Key_Return);
  EXPECT_EQ(13, w->CursorRow());
  EXPECT_EQ(0, w->CursorColumn());
  // On row 55 Enter stays there.
  w->PlaceSymbolAtCursor(55, 3, 0);
  Key(w, Qt::Key_Return);
  EXPECT_EQ(55, w->CursorRow());
  // In the output area it goes down row by row, to row 57.
  w->PlaceSymbolAtCursor(55, 50, 0);
  Key(w, Qt::Key_Return);
  EXPECT_EQ(56, w->CursorRow());
  EXPECT_EQ(48, w->CursorColumn());
  Key(w, Qt::Key_Return);
  // The grid shows image rows up to 56, its row 57.
  EXPECT_EQ(56, w->CursorRow());
}

TEST_F(CircuitKeys, PlcbrkIsRefusedInTheLowSpeedProgram) {
  TCircuitForm* w = OpenWrite("SUB");
  w->PlaceSymbolAtCursor(6, 4, 0);
  Type(w, "PLCBRK");
  boxes.Clear();
  Key(w, Qt::Key_Return);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("PLCBRK cannot be placed in a PLCL circuit.", boxes.boxes()[0].text);  // English screens
  EXPECT_EQ("", FromQ(w->Edit->text()));
}

TEST_F(CircuitKeys, TextIsTypedOverTheCellsAndWrittenBackWhenTheCursorLeaves) {
  TCircuitForm* w = OpenWrite("MAIN");
  // A comment in the output area of the second circuit's first line.
  Key(w, Qt::Key_PageUp);
  ASSERT_EQ("PUMP ON", Row(w, 1, 96, 7));
  w->PlaceSymbolAtCursor(1, 48, 0);
  EXPECT_EQ("PUMP ON", FromQ(w->Edit->text()).substr(0, 7));
  w->Edit->setCursorPosition(5);
  Type(w, "OF");
  Key(w, Qt::Key_Backspace);
  EXPECT_EQ("PUMP O ", FromQ(w->Edit->text()).substr(0, 7));
  Key(w, Qt::Key_Down);
  EXPECT_EQ("PUMP O ", Row(w, 1, 96, 7));
  // A character without a code page 932 form is refused.
  w->PlaceSymbolAtCursor(1, 48, 0);
  w->Edit->setCursorPosition(0);
  QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xF0\x9F\x98\x80"));
  QApplication::sendEvent(w->Edit, &emoji);
  EXPECT_EQ("PUMP O ", FromQ(w->Edit->text()).substr(0, 7));
  // Japanese text committed by the input method lands as code page 932.
  w->CommitInputText(kdtq::Utf8ToCp932("漢"));
  EXPECT_EQ(kdtq::Utf8ToCp932("漢") + "UMP O ", FromQ(w->Edit->text()).substr(0, 8));
}

// ---- edit commands and ranges -------------------------------------------------------------

TEST(CircuitRange, RowsAndColumnsOfARangeCorner) {
  const std::vector<std::pair<int, int>> rows = {{0, 2}, {1, 2}, {2, 2}, {3, 5}, {7, 8}, {56, 56}};
  for (const auto& [row, last] : rows) EXPECT_EQ(last, TCircuitForm::RangeRowOf(row)) << row;
  const std::vector<std::pair<int, int>> columns = {{0, 2},   {1, 2},   {2, 2},   {3, 3},   {4, 6},   {7, 7},
                                                    {41, 42}, {42, 42}, {43, 47}, {45, 47}, {47, 47}, {48, 54},
                                                    {53, 54}, {54, 60}};
  for (const auto& [column, rounded] : columns) EXPECT_EQ(rounded, TCircuitForm::RangeColumnOf(column)) << column;
}

TEST_F(CircuitKeys, RangeStateAndEnablesAfterEachCode) {
  ResetRangeState();
  char rows[60][150];
  char* ptr[60];
  for (int r = 0; r < 60; ++r) {
    std::memset(rows[r], ' ', 150);
    ptr[r] = rows[r];
  }
  std::memcpy(rows[3] + 4, "AB", 2);
  auto enables = [] {
    const RangeEnableState s = RangeEnables();
    return std::vector<int>{s.select, s.cancel, s.cut, s.copy, s.paste, s.phase};
  };
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0}), enables());
  SYMBOL p(nullptr);
  int c = 5, r = 5;
  // Cut, copy and cancel do nothing while no range is under way.
  for (int code : {7, 8, 10, 11}) EXPECT_FALSE(ApplyRangeOperation(&p, ptr, code, c, r, 1)) << code;
  EXPECT_EQ((std::vector<int>{1, 1, 0, 0, 0, 0}), enables());
  // A paste before any copy puts nothing.
  c = 6, r = 8;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 9, c, r, 1));
  EXPECT_EQ(std::string(118, ' '), std::string(rows[6], 118));
  // Select: the start at the line's first row; in the output area at 48.
  c = 50, r = 5;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 6, c, r, 1));
  EXPECT_EQ(48, c);
  EXPECT_EQ(3, r);
  ApplyRangeOperation(&p, ptr, 10, c, r, 1);
  c = 2, r = 5;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 6, c, r, 1));
  EXPECT_EQ(0, c);
  // Paste stays on from the paste before.
  EXPECT_EQ((std::vector<int>{0, 1, 1, 1, 1, 1}), enables());
  c = 40, r = 40;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 11, c, r, 1));
  EXPECT_EQ(40, c);  // selecting: the corner as it is
  // Copy to (row 5, cell 6).
  c = 6, r = 5;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 8, c, r, 1));
  EXPECT_EQ((std::vector<int>{0, 1, 0, 0, 1, 2}), enables());
  EXPECT_EQ(0x4142, ClipCell(0, 4));
  c = 9, r = 11;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 11, c, r, 1));
  EXPECT_EQ(7, c);
  EXPECT_EQ(9, r);
  // Paste, twice: the clip rows stay.
  c = 10, r = 14;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 9, c, r, 1));
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1, 0}), enables());
  EXPECT_EQ("AB", std::string(rows[12] + 2 * 8 + 4, 2));
  c = 30, r = 20;
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 9, c, r, 1));
  EXPECT_EQ("AB", std::string(rows[18] + 2 * 28 + 4, 2));
  EXPECT_EQ("AB", std::string(rows[3] + 4, 2));
  // Cancel after a select.
  c = 2, r = 2;
  ApplyRangeOperation(&p, ptr, 6, c, r, 1);
  EXPECT_TRUE(ApplyRangeOperation(&p, ptr, 10, c, r, 1));
  EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 1, 0}), enables());
}

TEST_F(CircuitKeys, ARangeCutInOneWindowIsPastedInAnother) {
  TCircuitForm* a = OpenWrite("MAIN");
  // The first line of MAIN's first circuit: a contact at slot 1, an output.
  const std::string line = Row(a, 1, 0, 118);
  a->PlaceSymbolAtCursor(1, 0, 0);
  a->RunEditCommand(a->SelectM);
  EXPECT_FALSE(a->Edit->isVisible());
  EXPECT_TRUE(TCircuitForm::EditItemEnabled(a->CutM));
  EXPECT_FALSE(TCircuitForm::EditItemEnabled(a->SelectM));
  a->SetCursorRow(1);
  a->SetCursorColumn(46);
  a->RunEditCommand(a->CutM);
  EXPECT_TRUE(TCircuitForm::EditItemEnabled(a->PasteM));
  EXPECT_EQ(std::string(94, ' '), Row(a, 1, 0, 94));
  EXPECT_EQ(2, a->rangePhase);

  TCircuitForm* b = OpenWrite("SUB");
  b->PlaceSymbolAtCursor(4, 0, 0);
  b->RunEditCommand(b->PasteM);
  EXPECT_EQ(line.substr(0, 94), Row(b, 4, 0, 94));
  EXPECT_EQ(0, b->rangePhase);
  EXPECT_TRUE(TCircuitForm::EditItemEnabled(b->SelectM));
  EXPECT_TRUE(b->Edit->isVisible());
}

// While a range is held, each arrow key (with or without Shift) moves its
// corner by one whole slot or ladder line, from wherever the last key or
// click put it; at the circuit's edge it stays. After a copy the keys move
// the paste position the same way.
TEST_F(CircuitKeys, ArrowKeysMoveARangeCornerByWholeSlotsAndLines) {
  TCircuitForm* w = OpenWrite("MAIN");
  w->PlaceSymbolAtCursor(1, 0, 0);
  w->RunEditCommand(w->SelectM);
  ASSERT_EQ(1, w->rangePhase);
  struct Step {
    Qt::Key key;  // Qt::Key(0): a click on the cell (row, column) instead
    Qt::KeyboardModifiers mods;
    int times;
    int row, column;  // the corner after it
  } const steps[] = {
      {Qt::Key_Right, Qt::NoModifier, 1, 2, 6},  {Qt::Key_Right, Qt::ShiftModifier, 1, 2, 10},
      {Qt::Key_Down, Qt::NoModifier, 1, 5, 10},  {Qt::Key_Down, Qt::ShiftModifier, 1, 8, 10},
      {Qt::Key_Left, Qt::NoModifier, 1, 8, 6},   {Qt::Key_Up, Qt::NoModifier, 1, 5, 6},
      {Qt::Key(0), Qt::NoModifier, 1, 5, 13},    {Qt::Key_Right, Qt::NoModifier, 1, 5, 18},
      {Qt::Key_Right, Qt::NoModifier, 5, 5, 38}, {Qt::Key_Right, Qt::NoModifier, 1, 5, 42},
      {Qt::Key_Right, Qt::NoModifier, 1, 5, 47}, {Qt::Key_Right, Qt::NoModifier, 1, 5, 54},
      {Qt::Key_Right, Qt::NoModifier, 1, 5, 54}, {Qt::Key_Left, Qt::NoModifier, 1, 5, 47},
      {Qt::Key_Left, Qt::NoModifier, 1, 5, 42},  {Qt::Key_Left, Qt::NoModifier, 1, 5, 38},
      {Qt::Key_Down, Qt::NoModifier, 17, 56, 38}, {Qt::Key_Down, Qt::NoModifier, 1, 56, 38},
      {Qt::Key_Up, Qt::NoModifier, 1, 53, 38},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "key " << s.key << " to (" << s.row << ", " << s.column << ")");
    for (int i = 0; i < s.times; ++i) {
      if (s.key)
        QTest::keyClick(w->CircuitGrid, s.key, s.mods);
      else
        Click(w, s.row, s.column);
    }
    EXPECT_EQ(s.row, w->rangeEndRow);
    EXPECT_EQ(s.key ? s.column : TCircuitForm::RangeColumnOf(s.column), w->rangeEndColumn);
    EXPECT_EQ(1, w->rangePhase);
  }
  // The range to the second slot of a first line, copied: the keys move the
  // paste position (the top-left of the clip) by whole slots and lines.
  w->RunEditCommand(w->CancelM);
  TCircuitForm* v = OpenWrite("SUB");
  v->PlaceSymbolAtCursor(1, 0, 0);
  v->RunEditCommand(v->SelectM);
  QTest::keyClick(v->CircuitGrid, Qt::Key_Right);
  v->RunEditCommand(v->CopyM);
  ASSERT_EQ(2, v->rangePhase);
  QTest::keyClick(v->CircuitGrid, Qt::Key_Right);
  EXPECT_EQ(8, v->storeColumn);
  QTest::keyClick(v->CircuitGrid, Qt::Key_Down);
  EXPECT_EQ(3, v->storeRow);
  EXPECT_EQ(8, v->storeColumn);
}

TEST_F(CircuitKeys, LineItemsAndPaletteTagsRunTheLineOperations) {
  TCircuitForm* w = OpenWrite("MAIN");
  const std::string first = Row(w, 1, 0, 118), second = Row(w, 4, 0, 118);
  w->PlaceSymbolAtCursor(1, 0, 0);
  // LineInsert: F6 of the line page.
  w->RunEditCommand(w->LineInsert);
  EXPECT_EQ(std::string(118, ' '), Row(w, 1, 0, 118));
  EXPECT_EQ(first, Row(w, 4, 0, 118));
  EXPECT_EQ(1, w->headerMode);
  // LineDelete: F8, the line goes and the rest moves up.
  w->RunEditCommand(w->LineDelete);
  EXPECT_EQ(first, Row(w, 1, 0, 118));
  EXPECT_EQ(second, Row(w, 4, 0, 118));
  // A main-window item with the Tag 0x760D0000 (named LineDel): F7, the clear.
  QAction lineDel(nullptr);
  lineDel.setObjectName("LineDel");
  SetTag(&lineDel, 0x760D0000);
  w->RunEditCommand(&lineDel);
  EXPECT_EQ(std::string(118, ' '), Row(w, 1, 0, 118));
  EXPECT_EQ(second, Row(w, 4, 0, 118));
  // Nothing in read mode.
  w->ReadModeMenuClick(nullptr);
  const std::string shown = Row(w, 1, 0, 118);
  w->RunEditCommand(w->LineInsert);
  EXPECT_EQ(shown, Row(w, 1, 0, 118));
}

TEST_F(CircuitKeys, TheLineToolDrawsFromTheStartToTheClickedCell) {
  TCircuitForm* w = OpenWrite("MAIN");
  QAction lineTo(nullptr);
  lineTo.setObjectName("LineTo");
  w->PlaceSymbolAtCursor(10, 2, 0);
  w->Edit->clear();
  // LineTo twice: nothing drawn.
  w->RunEditCommand(&lineTo);
  w->RunEditCommand(&lineTo);
  Click(w, 10, 6);
  EXPECT_EQ(std::string(118, ' '), Row(w, 10, 0, 118));
  // Horizontal from byte 2 x 0 to 2 x (7 + 1), then down the wire cell of
  // byte 14 to row 13.
  w->PlaceSymbolAtCursor(10, 0, 0);
  w->Edit->clear();
  w->RunEditCommand(&lineTo);
  Click(w, 13, 7);
  for (int c = 0; c <= 8; ++c) EXPECT_NE(0x2020, ReadCellCode(w->imageRows[10], 2 * c)) << c;
  EXPECT_EQ(0x2020, ReadCellCode(w->imageRows[10], 18));
  for (int r = 11; r <= 13; ++r) EXPECT_NE(0x2020, ReadCellCode(w->imageRows[r], 14)) << r;
  EXPECT_EQ(0x2020, ReadCellCode(w->imageRows[14], 14));
  // The same end again draws nothing.
  std::memset(w->imageRows[10], ' ', 118);
  w->RunEditCommand(&lineTo);
  Click(w, 13, 7);
  EXPECT_EQ(std::string(118, ' '), Row(w, 10, 0, 118));
}

TEST_F(CircuitKeys, PaletteClicksPlaceTheirElementWithTheCodeAbove) {
  TCircuitForm* w = OpenWrite("MAIN");
  QAction item(nullptr);
  SetTag(&item, 0x41424344);
  w->PlaceSymbolAtCursor(10, 8, 0);
  RejectNextModal();
  w->PaletteInlineClick(&item);
  // The block call of the block page at the slot, its code planted above.
  EXPECT_EQ(0xEBE1, ReadCellCode(w->imageRows[10], 18));
  EXPECT_EQ(std::string("DCBA"), Row(w, 9, 17, 4));
  EXPECT_EQ(1, w->headerMode);
}

// The tool bar's program call buttons place program calls, in the line and at
// its end, their names left blank with the cursor on them; its function block
// button places a block call.
TEST_F(CircuitKeys, ProgramCallButtonsPlaceProgramCalls) {
  TCircuitForm* w = OpenWrite("MAIN");
  main->UpdateActions();
  const struct {
    const char* button;
    int glyphByte;  // where the element's glyph stands on the element row
    uint16_t glyph;
  } cases[] = {{"SUBF", 18, circuit::kProgCall}, {"SUBL", 82, circuit::kProgCallEnd}, {"SBF", 18, circuit::kBlockCall}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    QAction* button = PaletteButton(main.get(), c.button);
    ASSERT_NE(nullptr, button);
    std::memset(w->imageRows[9], ' ', 118);
    std::memset(w->imageRows[10], ' ', 118);
    w->PlaceSymbolAtCursor(10, 8, 0);
    RejectNextModal();
    button->trigger();
    EXPECT_EQ(c.glyph, ReadCellCode(w->imageRows[10], c.glyphByte));
    EXPECT_EQ(std::string(6, ' '), Row(w, 9, c.glyphByte - 2, 6));
    EXPECT_NE(0, w->pendingElementCode);
    EXPECT_EQ(9, w->CursorRow());
  }
}

// An operation between two slots (ADD of the calculation page, from the
// palette or by its key) goes on the junction of the cursor's slot; where
// nothing can be placed the status bar says why.
TEST_F(CircuitKeys, JunctionOperationsPlaceAtTheCursorsSlotOrSayWhyNot) {
  TCircuitForm* w = OpenWrite("MAIN");
  constexpr uint16_t kAdd = 0xEBAD;
  QAction add(nullptr);
  add.setObjectName("ADD");
  SetTag(&add, static_cast<int>(edittag::KeyTag(117, 7)));  // F6 of the calculation page
  // The key of the calculation page (F6) on an ordinary cell of the slot.
  std::memset(w->imageRows[10], ' ', 118);
  w->PlaceSymbolAtCursor(10, 4, 0);
  w->SetHeaderMode(1);
  Key(w, Qt::Key_F5);
  ASSERT_EQ(7, w->headerMode);
  Key(w, Qt::Key_F6);
  EXPECT_EQ(kAdd, ReadCellCode(w->imageRows[10], 14));
  struct Case {
    int cell;          // the cursor's cell on the element row of line 4
    int placedByte;    // where ADD stands, -1 nowhere
  } cases[] = {{0, 6}, {1, 6}, {2, 6}, {3, 6}, {9, 22}, {45, -1}};
  for (const Case& c : cases) {
    std::memset(w->imageRows[10], ' ', 118);
    w->PlaceSymbolAtCursor(10, c.cell, 0);
    main->SetStatusPanelText("", 0);
    w->RunEditCommand(&add);
    if (c.placedByte < 0) {
      EXPECT_EQ(std::string(118, ' '), Row(w, 10, 0, 118)) << c.cell;
      EXPECT_EQ(Msg("PlaceRefused2"), FromQ(main->StatusPanelText(0))) << c.cell;
    } else {
      EXPECT_EQ(kAdd, ReadCellCode(w->imageRows[10], c.placedByte)) << c.cell;
      EXPECT_EQ("", FromQ(main->StatusPanelText(0))) << c.cell;
    }
  }
}

// A palette button that the function file gives no key places nothing: it
// stays disabled in write mode and says why; the others are enabled.
TEST_F(CircuitKeys, PaletteButtonsWithoutAKeyStayDisabled) {
  TCircuitForm* w = OpenWrite("MAIN");
  main->UpdateActions();
  int withKey = 0;
  for (QAction* b : main->PaletteButtons) {
    if (!b || b->isSeparator()) continue;
    if (b->property(kPaletteWithoutKey).toBool()) {
      EXPECT_FALSE(b->isEnabled()) << FromQ(b->objectName());
      EXPECT_EQ(Msg("PaletteNoKey"), FromQ(b->statusTip())) << FromQ(b->objectName());
    } else {
      EXPECT_TRUE(b->isEnabled()) << FromQ(b->objectName());
      ++withKey;
    }
  }
  EXPECT_GT(withKey, 10);
  w->ReadModeMenuClick(nullptr);
}

}  // namespace
