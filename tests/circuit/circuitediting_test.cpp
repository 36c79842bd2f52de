// What the user types and draws in the circuit window is what is stored: an
// operand typed anywhere on an element's operand row, a line drawn in any
// order, a range of blocks copied and pasted, the same keys and operand list
// for every element, and a message memo line that leads back to its place.
// Keys and clicks go through the window as a user gives them.
#include "circuitfile/blockinfo.h"
#include "circuitfile/circuitengine.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/operanddialog.h"
#include "app/main/editormenus.h"
#include "app/main/maincommands.h"
#include "app/circuit/edittag.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "common/cellcode.h"
#include "common/commentfile.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/support/filesnapshot.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/circuitfixture.h"

namespace {

class CircuitEditing : public CircuitEditorTest {
 protected:
  TCircuitForm* OpenWrite(const char* program) {
    TCircuitForm* w = Open(program);
    w->WriteModeMenuClick(w->WriteModeMenu);
    EXPECT_TRUE(w->IsWriteMode());
    return w;
  }
  static void Key(TCircuitForm* w, Qt::Key key) { QTest::keyClick(w->Edit, key); }
  // The line of LoadAndStoreOnLine with its load's operand typed and the
  // caret gone from it: a change that stores.
  TCircuitForm* StorableLine(EditingAnswers& answers) {
    TCircuitForm* w = LoadAndStoreOnLine(answers);
    Click(w, 6, 9);
    Type(w, "g00001");
    Key(w, Qt::Key_Return);
    Click(w, 10, 0);
    return w;
  }
  // SUB in write mode with a load in slot 1 of image row 7, its operand
  // g00002 from the operand list, and a store in slot 3 whose list is closed
  // without an operand.
  TCircuitForm* LoadAndStoreOnLine(EditingAnswers& answers) {
    TCircuitForm* w = OpenWrite("SUB");
    answers.operands = {"g00002"};
    Click(w, 7, 1);
    Element(w, Qt::Key_F4, Qt::Key_F2);
    Key(w, Qt::Key_Return);
    Click(w, 7, 9);
    Key(w, Qt::Key_F3);
    return w;
  }
  static void Type(TCircuitForm* w, const std::string& text) { QTest::keyClicks(w->Edit, QString::fromStdString(text)); }
  // A click on image cell (row, cell).
  static void Click(TCircuitForm* w, int row, int cell) {
    const QRect r = w->GridCellRect(cell + 2, row + 1);
    QTest::mouseClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  static void DoubleClick(TCircuitForm* w, int row, int cell) {
    Click(w, row, cell);
    const QRect r = w->GridCellRect(cell + 2, row + 1);
    QTest::mouseDClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
  }
  // An element key of a page, as the user reaches the page: back to the base
  // page (F1), the page's key, the element's key.
  static void Element(TCircuitForm* w, Qt::Key page, Qt::Key element) {
    if (w->headerMode != 1) Key(w, Qt::Key_F1);
    Key(w, page);
    Key(w, element);
  }
  // The block at image row r, cell c as its parameter window reads it: the
  // operands and values of its arguments, and whether all are set.
  struct BlockArgs {
    std::vector<std::string> operands, values;
    bool complete = false;
  };
  static BlockArgs ArgsAt(TCircuitForm* w, int r, int c) {
    std::array<std::array<char, FuncInfRecord::kArgTextSize>, FuncInfRecord::kArgs> names{}, values{};
    ElementContext context{};
    InitElementContext(w->circuitModel, context, w->circuitNo, r, c, w->imageRowPointers, w->numberBase,
                       w->programName.c_str(), nullptr);
    for (int j = 0; j < FuncInfRecord::kArgs; ++j) {
      context.names[j] = names[static_cast<size_t>(j)].data();
      context.values[j] = values[static_cast<size_t>(j)].data();
    }
    context = FuncInfGet(context);
    BlockArgs out;
    for (int j = 0; j < context.count; ++j) {
      out.operands.emplace_back(names[static_cast<size_t>(j)].data());
      out.values.emplace_back(values[static_cast<size_t>(j)].data());
    }
    out.complete = FuncParaExist(context) != 0;
    return out;
  }
  // Leaves write mode as the File menu does; the memo's new lines.
  std::string LeaveWriteMode(TCircuitForm* w) {
    main->InformationMemo->clear();
    boxes.Clear();
    // A refused store is not left behind ("Leave write mode anyway?": No).
    const int fallback = boxes.fallback;
    boxes.fallback = kdtq::kIdNo;
    w->ReadModeMenuClick(w->ReadModeMenu);
    boxes.fallback = fallback;
    return FromQ(main->InformationMemo->toPlainText());
  }
  // A double click on line n of the message memo.
  void DoubleClickMemoLine(int n) {
    QPlainTextEdit* memo = main->InformationMemo;
    const QTextCursor at(memo->document()->findBlockByNumber(n));
    QTest::mouseDClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, memo->cursorRect(at).center());
    QApplication::processEvents();
  }
  // The stored circuit n of a program as the engine draws it: the rows.
  std::vector<std::string> StoredRows(const std::string& program, int n) {
    int count = 0;
    S_ANALYS* e = CircuitProcessingNew((Work() + program).c_str(), &count, -1);
    EXPECT_NE(nullptr, e);
    std::vector<std::string> rows;
    if (!e) return rows;
    kdtq::test::TestImage image;
    image.Register(e);
    ImConvdh(e, n, 10);
    for (int r = 0; r < 57; ++r) rows.emplace_back(image.Rows()[r], 118);
    CircuitProcessingDelete(&e);
    return rows;
  }
};

// ---- typed operands ------------------------------------------------------------------------

// A store without operand in slot 3 of a low-speed line: the operand typed on
// its operand row is its operand wherever on the row the click put the caret,
// as shown, as stored; text that is no operand is refused with its place named.
TEST_F(CircuitEditing, ATypedOperandIsTheElementsOperandWhereverItsRowIsClicked) {
  EditingAnswers answers;
  TCircuitForm* w = LoadAndStoreOnLine(answers);
  ASSERT_EQ(0xEBA7, ReadCellCode(w->imageRows[7], 18));
  ASSERT_EQ(2, answers.lists);
  for (int offset = 0; offset < 4; ++offset) {
    SCOPED_TRACE(offset);
    std::memset(w->imageRows[6] + 16, ' ', 6);
    Click(w, 6, 8 + offset);
    Type(w, "g00001");
    Key(w, Qt::Key_Return);
    EXPECT_EQ("g00001", Row(w, 6, 16, 6));
    // Nothing beside the field: the next slot's operand row stays blank.
    EXPECT_EQ(std::string(16, ' '), Row(w, 6, 22, 16));
  }
  // Text that cannot be an operand: refused with its place, the field as it was.
  for (const char* bad : {"g0 001", "g000001", "zz0001"}) {
    SCOPED_TRACE(bad);
    boxes.Clear();
    Click(w, 6, 9);
    Type(w, bad);
    Key(w, Qt::Key_Return);
    ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
    const std::string shown = boxes.boxes()[0].text;
    EXPECT_NE(std::string::npos, shown.find("SUB  Page:1 [3][3]")) << shown;
    EXPECT_NE(std::string::npos, shown.find(bad)) << shown;
    EXPECT_NE(std::string::npos, shown.find(Msg("OperandRefused"))) << shown;
    EXPECT_EQ("g00001", Row(w, 6, 16, 6));
    EXPECT_EQ(6, w->CursorRow());
    Click(w, 10, 0);
  }
  // Stored as shown.
  w->PlaceSymbolAtCursor(7, 0, 0);
  Key(w, Qt::Key_PageUp);
  ASSERT_EQ(2, w->circuitNo) << Boxes();
  const std::vector<std::string> stored = StoredRows("SUB", 1);
  ASSERT_EQ(57u, stored.size());
  EXPECT_EQ("g00002", stored[6].substr(0, 6));
  EXPECT_EQ("g00001", stored[6].substr(16, 6));
}

// The caret box keeps the focus while the cursor moves from cell to cell, by
// keys and as the window moves it itself: the focus does not pass through the
// grid (which drew the window's frame again at each step).
TEST_F(CircuitEditing, TheCaretBoxKeepsTheFocusWhileTheCursorMoves) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  QApplication::setActiveWindow(main.get());
  ASSERT_TRUE(w->Edit->hasFocus());
  std::vector<QWidget*> focused;
  const QMetaObject::Connection watch = QObject::connect(
      qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused.push_back(now); });
  const int row = w->CursorRow(), column = w->CursorColumn();
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left}) Key(w, key);
  w->PlaceSymbolAtCursor(row + 3, 0, 0);
  w->PlaceSymbolAtCursor(row, column, 0);
  QObject::disconnect(watch);
  EXPECT_TRUE(focused.empty()) << focused.size() << " moves of the focus";
  EXPECT_TRUE(w->Edit->hasFocus());
  EXPECT_EQ(row, w->CursorRow());
  // What the line holds is stored as before.
  const std::string memo = LeaveWriteMode(w);
  ASSERT_TRUE(w->IsReadMode()) << memo << Boxes();
  EXPECT_EQ("g00001", StoredRows("SUB", 1)[6].substr(16, 6));
}

// Leaving write mode after a change writes the program's element store with
// the compile's files; leaving again without a change writes no file at all.
TEST_F(CircuitEditing, LeavingWriteModeWritesWhatChangedAndNothingWhenNothingDid) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  const std::string store = Work() + "SUB.smb";
  const kdtq::test::TreeState before = kdtq::test::SnapshotTree({Work()});
  // The focus goes from the caret box to the grid, through no other widget.
  QApplication::setActiveWindow(main.get());
  ASSERT_TRUE(w->Edit->hasFocus());
  std::vector<QWidget*> focused;
  const QMetaObject::Connection watch = QObject::connect(
      qApp, &QApplication::focusChanged, [&](QWidget*, QWidget* now) { focused.push_back(now); });
  const std::string memo = LeaveWriteMode(w);
  QObject::disconnect(watch);
  // Once (each move of the focus draws the window's frame again).
  ASSERT_EQ(1u, focused.size());
  EXPECT_EQ(w->CircuitGrid, focused.front()) << (focused.front() ? focused.front()->metaObject()->className() : "none");
  EXPECT_TRUE(w->CircuitGrid->hasFocus());
  ASSERT_TRUE(w->IsReadMode()) << memo << Boxes();
  EXPECT_NE(std::string::npos, memo.find(Msg("CompileComment25"))) << memo;
  const std::vector<std::string> written = kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree({Work()}));
  EXPECT_NE(written.end(), std::find(written.begin(), written.end(), store)) << ::testing::PrintToString(written);
  EXPECT_EQ("g00001", StoredRows("SUB", 1)[6].substr(16, 6));

  // The image carries the time it was built (to four seconds): a leave in a
  // later four seconds writes it again with only that record changed; no other
  // file is written.
  std::string image;
  for (const std::string& p : written)
    if (p.size() > 4 && p.compare(p.size() - 4, 4, ".mot") == 0) image = p;
  ASSERT_FALSE(image.empty()) << ::testing::PrintToString(written);
  const std::string imageBefore = kdtq::test::ReadFile(image);
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  const kdtq::test::TreeState unchanged = kdtq::test::SnapshotTree({Work()});
  const std::string again = LeaveWriteMode(w);
  ASSERT_TRUE(w->IsReadMode()) << again << Boxes();
  EXPECT_NE(std::string::npos, again.find(Msg("CompileComment25"))) << again;
  std::vector<std::string> rewritten = kdtq::test::ChangedPaths(unchanged, kdtq::test::SnapshotTree({Work()}));
  std::erase(rewritten, image);
  EXPECT_EQ(std::vector<std::string>{}, rewritten);
  // Without its last two records (the build time and the end), the image is
  // the one written before.
  auto withoutStamp = [](const std::string& text) {
    size_t end = text.size();
    for (int records = 0; records < 3 && end > 0; ++records) end = text.rfind('\n', end - 1);
    return text.substr(0, end == std::string::npos ? 0 : end);
  };
  const std::string imageAfter = kdtq::test::ReadFile(image);
  EXPECT_EQ(imageBefore.size(), imageAfter.size());
  EXPECT_EQ(withoutStamp(imageBefore), withoutStamp(imageAfter));
}

// The lines of a leave go below those the list held, as they were made; the
// list follows them down only when it showed its end, else it stays where the
// user scrolled it.
TEST_F(CircuitEditing, LeavingWriteModeAddsItsLinesBelowTheListAndScrollsOnlyAListAtItsEnd) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  QPlainTextEdit* list = main->InformationMemo;
  QApplication::setActiveWindow(main.get());
  // What a leave without a change adds to an empty list.
  const std::string first = LeaveWriteMode(w);
  w->WriteModeMenuClick(w->WriteModeMenu);
  const std::string lines = LeaveWriteMode(w);
  ASSERT_TRUE(w->IsReadMode()) << lines << Boxes();
  EXPECT_EQ(first, lines);
  EXPECT_NE(std::string::npos, lines.find(Msg("CompileComment25"))) << lines;
  QStringList earlier;
  for (int n = 0; n < 300; ++n) earlier << QString("earlier line %1").arg(n);
  struct Case {
    const char* where;
    int scrolledTo;  // -1: the end
  };
  for (const Case c : {Case{"at its end", -1}, Case{"at its top", 0}, Case{"in its middle", 100}}) {
    SCOPED_TRACE(c.where);
    w->WriteModeMenuClick(w->WriteModeMenu);
    ASSERT_TRUE(w->IsWriteMode());
    list->setPlainText(earlier.join('\n'));
    QApplication::processEvents();
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    bar->setValue(c.scrolledTo < 0 ? bar->maximum() : c.scrolledTo);
    const int shown = bar->value();
    boxes.Clear();
    const int fallback = boxes.fallback;
    boxes.fallback = kdtq::kIdNo;
    w->ReadModeMenuClick(w->ReadModeMenu);
    boxes.fallback = fallback;
    QApplication::processEvents();
    ASSERT_TRUE(w->IsReadMode()) << Boxes();
    EXPECT_EQ(FromQ(earlier.join('\n')) + "\n" + lines, FromQ(list->toPlainText()));
    EXPECT_EQ(c.scrolledTo < 0 ? bar->maximum() : shown, bar->value());
    if (c.scrolledTo < 0) EXPECT_GT(bar->value(), shown);
  }
}

// Typing into an operand row that holds an operand replaces the operand,
// wherever in its field the click put the caret: the field is the operand.
TEST_F(CircuitEditing, TypingIntoAnOperandRowReplacesTheOperand) {
  EditingAnswers answers;
  TCircuitForm* w = LoadAndStoreOnLine(answers);
  ASSERT_EQ("g00002", Row(w, 6, 0, 6));
  struct Case {
    int cell;  // the cell of the load's operand row clicked
    const char* typed;
  };
  for (const Case c : {Case{0, "g00005"}, Case{1, "g00006"}, Case{2, "g00007"}, Case{3, "g00010"}}) {
    SCOPED_TRACE(c.cell);
    Click(w, 10, 0);
    Click(w, 6, c.cell);
    Type(w, c.typed);
    Key(w, Qt::Key_Return);
    EXPECT_EQ(c.typed, Row(w, 6, 0, 6));
  }
}

// ---- drawing order -------------------------------------------------------------------------

// A function block placed first, then a load left of it and a store right of
// it: the line is wired as drawn left to right and compiles. A wire cell
// taken out again is refused at that cell, in words that say so.
TEST_F(CircuitEditing, ALineDrawnRightToLeftIsWiredAndAnOpenJunctionIsNamed) {
  TCircuitForm* w = OpenWrite("SUB");
  main->UpdateActions();
  QAction* dif = PaletteButton(main.get(), "DIF");
  ASSERT_NE(nullptr, dif);
  EditingAnswers answers;
  answers.blockOperands = {"MR0010", "MR0011"};
  answers.operands = {"g00001", "g00002"};
  Click(w, 7, 5);
  dif->trigger();
  EXPECT_EQ(1, answers.blockWindows);
  Click(w, 7, 1);
  Element(w, Qt::Key_F4, Qt::Key_F2);
  Key(w, Qt::Key_Return);
  Click(w, 7, 9);
  Key(w, Qt::Key_F3);
  Key(w, Qt::Key_Return);
  ASSERT_EQ(2, answers.lists);
  for (int b = 4; b <= 8; b += 2) EXPECT_EQ(circuit::kWireH, ReadCellCode(w->imageRows[7], b)) << b;
  for (int b = 12; b <= 16; b += 2) EXPECT_EQ(circuit::kWireH, ReadCellCode(w->imageRows[7], b)) << b;
  const std::string memo = LeaveWriteMode(w);
  EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();

  // The junction between the load and the block taken out: the refusal names
  // the gap's cell and says what is missing.
  w->WriteModeMenuClick(w->WriteModeMenu);
  Click(w, 7, 3);
  Key(w, Qt::Key_Space);
  ASSERT_EQ(0x2020, ReadCellCode(w->imageRows[7], 6));
  const std::string refused = LeaveWriteMode(w);
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_NE(std::string::npos, refused.find("SUB  Page:1 [3][1] " + Msg("Errchk[78]"))) << refused;
  EXPECT_EQ(7, w->CursorRow());
  EXPECT_EQ(3, w->CursorColumn());
}

// ---- copy and paste --------------------------------------------------------------------------

// LD - PID1 - ST copied and pasted twice: each copy holds the block's
// arguments and values and compiles; a block copied without its arguments is
// drawn as missing them; a copy pasted into another program takes its values
// into that program's parameter file.
TEST_F(CircuitEditing, ACopiedBlockCarriesItsArgumentsAndValues) {
  kdtq::test::WriteRoomyParFile(Work() + "MAIN.par");
  kdtq::test::WriteRoomyParFile(Work() + "SUB.par");
  TCircuitForm* w = OpenWrite("SUB");
  EditingAnswers answers;
  answers.operands = {"g00001", "g00002"};
  answers.blockOperands = {"g00010", "g00011", "ki0003", "g00013", "g00014", "g00015", "g00016", "g00017",
                           "MR0020", "MR0021"};
  answers.blockValues = {"", "", "150"};
  Click(w, 7, 1);
  Element(w, Qt::Key_F4, Qt::Key_F2);
  Key(w, Qt::Key_Return);
  Click(w, 7, 5);
  Element(w, Qt::Key_F7, Qt::Key_F2);  // the block call, named as the user types it
  Type(w, "PID1");
  Key(w, Qt::Key_Return);
  DoubleClick(w, 7, 5);
  ASSERT_EQ(1, answers.blockWindows);
  Click(w, 7, 9);
  Element(w, Qt::Key_F4, Qt::Key_F3);
  Key(w, Qt::Key_Return);
  const BlockArgs original = ArgsAt(w, 7, 5);
  ASSERT_TRUE(original.complete);
  ASSERT_EQ(10u, original.operands.size());
  EXPECT_EQ("ki0003", original.operands[2]);
  EXPECT_EQ("150", kdtq::Trim(original.values[2]));

  // Edit > Select, Copy (or Cut) over the line; Paste on the two lines below.
  auto copyLine = [&](TCircuitForm* from, int row, int firstCell, int lastCell, bool cut = false) {
    Click(from, row, firstCell);
    from->SelectM->trigger();
    from->SetCursorRow(row);
    from->SetCursorColumn(lastCell);
    (cut ? from->CutM : from->CopyM)->trigger();
  };
  copyLine(w, 7, 0, 11);
  for (int row : {10, 13}) {
    Click(w, row, 0);
    w->PasteM->trigger();
    ASSERT_EQ(ReadCellCode(w->imageRows[7], 10), ReadCellCode(w->imageRows[row], 10)) << row;
    const BlockArgs copy = ArgsAt(w, row, 5);
    EXPECT_TRUE(copy.complete) << row;
    EXPECT_EQ(original.operands, copy.operands) << row;
    EXPECT_EQ(original.values, copy.values) << row;
  }
  const std::string memo = LeaveWriteMode(w);
  EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();
  EXPECT_EQ(std::string::npos, memo.find(Msg("Serr_mes[21]"))) << memo;

  // A block without its arguments is copied as it is: drawn as missing them.
  w->WriteModeMenuClick(w->WriteModeMenu);
  answers.blockOperands.clear();
  Click(w, 16, 5);
  Element(w, Qt::Key_F7, Qt::Key_F2);
  Type(w, "PID1");
  Key(w, Qt::Key_Return);
  EXPECT_FALSE(ArgsAt(w, 16, 5).complete);
  copyLine(w, 16, 4, 7);
  Click(w, 19, 4);
  w->PasteM->trigger();
  ASSERT_EQ(ReadCellCode(w->imageRows[16], 10), ReadCellCode(w->imageRows[19], 10));
  EXPECT_FALSE(ArgsAt(w, 19, 5).complete);

  // A cut line takes its block's arguments along: pasted it has them, and a
  // block put where it stood starts without them.
  copyLine(w, 13, 0, 11, true);
  ASSERT_NE(ReadCellCode(w->imageRows[7], 10), ReadCellCode(w->imageRows[13], 10));
  Click(w, 22, 0);
  w->PasteM->trigger();
  EXPECT_EQ(original.operands, ArgsAt(w, 22, 5).operands);
  EXPECT_TRUE(ArgsAt(w, 22, 5).complete);
  Click(w, 13, 5);
  Element(w, Qt::Key_F7, Qt::Key_F2);
  Type(w, "PID1");
  Key(w, Qt::Key_Return);
  ASSERT_EQ(ReadCellCode(w->imageRows[7], 10), ReadCellCode(w->imageRows[13], 10));
  const BlockArgs fresh = ArgsAt(w, 13, 5);
  EXPECT_FALSE(fresh.complete);
  EXPECT_NE(original.operands, fresh.operands);

  // The first line again, into the high-speed program's window: the
  // constant's value goes into that program's parameter file.
  copyLine(w, 7, 0, 11);
  TCircuitForm* other = OpenWrite("MAIN");
  Click(other, 10, 0);
  other->PasteM->trigger();
  const BlockArgs there = ArgsAt(other, 10, 5);
  EXPECT_TRUE(there.complete);
  EXPECT_EQ(original.operands, there.operands);
  EXPECT_EQ(original.values, there.values);
}

// ---- range keys -----------------------------------------------------------------------------------

// The line page's range keys act as the Edit menu's commands: F2 selects, the
// arrows move the corner, F4 copies, the arrows move the paste position, F5
// pastes, also in another window. The header offers only what acts: while a
// range is held no line operation, and no cut, copy or paste that the menu
// does not offer. A paste with nothing taken changes nothing, and a new
// selection does not change what the last copy took.
TEST_F(CircuitEditing, TheLinePagesRangeKeysCopyAndPasteAsTheEditMenu) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  const std::string line[3] = {Row(w, 6, 0, 59), Row(w, 7, 0, 59), Row(w, 8, 0, 59)};
  auto image = [&] {
    std::string all;
    for (int r = 0; r < 57; ++r) all += Row(w, r, 0, 59);
    return all;
  };
  auto offered = [&] {
    std::string keys;
    for (int section = 0; section < 10; ++section) keys += w->HeaderKeyOffered(section) ? '1' : '0';
    return keys;
  };
  Click(w, 7, 0);
  Key(w, Qt::Key_F1);
  Key(w, Qt::Key_F8);
  ASSERT_EQ(13, w->headerMode);
  // Nothing taken yet: cut, copy and paste are not offered and change nothing.
  EXPECT_EQ("1100011111", offered());
  const std::string before = image();
  for (Qt::Key k : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5}) Key(w, k);
  EXPECT_EQ(before, image());
  // F2 selects; while the range is held only cut and copy are offered.
  Key(w, Qt::Key_F2);
  ASSERT_TRUE(w->RangeSelecting());
  EXPECT_EQ("0011000000", offered());
  for (Qt::Key k : {Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9, Qt::Key_F10, Qt::Key_F1}) Key(w, k);
  EXPECT_EQ(before, image());
  EXPECT_EQ(13, w->headerMode);
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Right);
  Key(w, Qt::Key_F4);
  EXPECT_EQ(before, image());
  EXPECT_EQ("0000100000", offered());
  // The paste position back to the first slot and two lines down, F5 puts
  // the line there.
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Left);
  Key(w, Qt::Key_Down);
  Key(w, Qt::Key_Down);
  Key(w, Qt::Key_F5);
  EXPECT_FALSE(w->RangeSelecting());
  for (int r = 0; r < 3; ++r) EXPECT_EQ(line[r].substr(0, 28), Row(w, 12 + r, 0, 28)) << r;
  EXPECT_EQ(std::string(59, ' '), Row(w, 10, 0, 59));
  // A new selection of one slot, cancelled: a paste still puts the whole
  // line the copy took.
  Click(w, 16, 0);
  Key(w, Qt::Key_F2);
  Key(w, Qt::Key_Escape);
  Click(w, 19, 0);
  Key(w, Qt::Key_F5);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(line[r].substr(0, 28), Row(w, 18 + r, 0, 28)) << r;
  EXPECT_EQ(line[1].substr(0, 28), Row(w, 7, 0, 28));

  // In another window: the line page's F5 pastes the same line.
  TCircuitForm* other = OpenWrite("MAIN");
  Click(other, 4, 0);
  Key(other, Qt::Key_F1);
  Key(other, Qt::Key_F8);
  Key(other, Qt::Key_F5);
  EXPECT_EQ(line[1].substr(0, 28), Row(other, 4, 0, 28));
}

// The cursor on an element leaves the element in sight: the caret box, empty
// there, shows the cell under it within its outline and caret; a box holding
// text (an operand being typed) covers what it replaces.
TEST_F(CircuitEditing, TheCursorOnAnElementLeavesItInSight) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  QWidget* grid = w->CircuitGrid->viewport();
  // The load's cell (line 3, slot 1) as the window shows it.
  auto loadCell = [&] {
    QApplication::processEvents();
    const QRect cell = w->GridCellRect(1 + 2, 7 + 1);
    return grid->grab(cell).toImage().convertToFormat(QImage::Format_RGB32);
  };
  const QImage away = loadCell();
  Click(w, 7, 1);
  ASSERT_TRUE(w->Edit->isVisible());
  ASSERT_TRUE(w->Edit->Bytes().empty());
  const QImage on = loadCell();
  ASSERT_EQ(away.size(), on.size());
  // Every pixel of the element is still drawn, but where the box's outline
  // and caret stand (its edge and first few columns).
  const QRect box = QRect(w->Edit->mapTo(grid, QPoint(0, 0)), w->Edit->size())
                        .translated(-w->GridCellRect(1 + 2, 7 + 1).topLeft())
                        .adjusted(4, 1, -1, -1);
  int element = 0, hidden = 0;
  for (int y = 0; y < on.height(); ++y)
    for (int x = 0; x < on.width(); ++x) {
      if (qGray(away.pixel(x, y)) > 128 || !box.contains(x, y)) continue;
      ++element;
      hidden += qGray(on.pixel(x, y)) > 128;
    }
  EXPECT_GT(element, 0);
  EXPECT_EQ(0, hidden);
}

// After a copy the paste position shows the whole area a paste replaces, the
// range's blank lines too (a paste blanks what stands under them): the same
// rectangle as the range selected, not only the cells that hold something,
// and where F5 puts it.
TEST_F(CircuitEditing, ThePastePositionShowsTheWholeAreaAPasteReplaces) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  // The cells the window shows in the range's colour (a corner of each cell,
  // where no glyph or grid mark is drawn), as a rectangle of image cells.
  auto rangeBox = [&] {
    w->DrawRangeView();
    const QImage img = w->snapshotBitmap->convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int r = 0; r < 57; ++r)
      for (int c = 0; c < 59; ++c) {
        const QRect cell = w->GridCellRect(c + 2, r + 1);
        if (!cell.isEmpty() && img.valid(cell.topLeft() + QPoint(2, 2)) &&
            img.pixel(cell.topLeft() + QPoint(2, 2)) == qRgb(0, 0xFF, 0))
          box = box.united(QRect(c, r, 1, 1));
      }
    return box;
  };
  // The drawn line and the two blank lines below it.
  Click(w, 7, 0);
  Element(w, Qt::Key_F8, Qt::Key_F2);
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Right);
  for (int i = 0; i < 2; ++i) Key(w, Qt::Key_Down);
  const QRect selected = rangeBox();
  ASSERT_FALSE(selected.isEmpty());
  Key(w, Qt::Key_F4);
  // The paste position moved back to where the range was taken.
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Left);
  for (int i = 0; i < 2; ++i) Key(w, Qt::Key_Up);
  EXPECT_EQ(selected, rangeBox());

  // Right after a copy of the line and the blank line below it, the paste
  // position stands where F5 puts the range.
  Key(w, Qt::Key_Escape);
  Click(w, 7, 0);
  Element(w, Qt::Key_F8, Qt::Key_F2);
  for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Right);
  Key(w, Qt::Key_Down);
  const QRect taken = rangeBox();
  std::vector<std::string> rows;
  for (int r = taken.top(); r <= taken.bottom(); ++r) rows.push_back(Row(w, r, 2 * taken.left(), 2 * taken.width()));
  Key(w, Qt::Key_F4);
  const QRect at = rangeBox();
  ASSERT_EQ(taken.size(), at.size());
  Key(w, Qt::Key_F5);
  for (int i = 0; i < taken.height(); ++i)
    EXPECT_EQ(rows[static_cast<size_t>(i)], Row(w, at.top() + i, 2 * at.left(), 2 * at.width())) << i;
}

// The line page's undo (F9) puts back the line the last clear or delete took
// while the circuit is as that left it. After anything else changed the
// circuit (a line drawn where the cleared one stood, a paste) there is
// nothing to undo (the header draws F9 in grey) and F9 changes nothing: what
// was drawn since is kept.
TEST_F(CircuitEditing, TheLineUndoNeverOverwritesWhatWasDrawnSince) {
  EditingAnswers answers;
  TCircuitForm* w = StorableLine(answers);
  auto image = [&] {
    std::string all;
    for (int r = 0; r < 57; ++r) all += Row(w, r, 0, 118);
    return all;
  };
  auto linePage = [&](Qt::Key key) {
    Click(w, 7, 0);
    Element(w, Qt::Key_F8, key);
  };
  const std::string drawn = image();
  linePage(Qt::Key_F7);
  EXPECT_TRUE(UndoEnable(w->circuitModel));
  Key(w, Qt::Key_F9);
  EXPECT_EQ(drawn, image());
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"a load drawn in the cleared line",
       [&] {
         Click(w, 7, 1);
         Element(w, Qt::Key_F4, Qt::Key_F2);
         Type(w, "g00003");
         Key(w, Qt::Key_Return);
       }},
      {"a range pasted",
       [&] {
         Click(w, 1, 0);
         Element(w, Qt::Key_F8, Qt::Key_F2);
         for (int i = 0; i < 3; ++i) Key(w, Qt::Key_Right);
         Key(w, Qt::Key_F4);
         Key(w, Qt::Key_Down);
         Key(w, Qt::Key_F5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    linePage(Qt::Key_F8);  // the line deleted ...
    EXPECT_TRUE(UndoEnable(w->circuitModel));
    c.change();            // ... and the circuit changed since
    const std::string changed = image();
    linePage(Qt::Key_F9);
    EXPECT_FALSE(UndoEnable(w->circuitModel));
    EXPECT_EQ(changed, image());
  }
}

// The line page's copy (F8 F10) puts the line into the blank line below with
// its fixed block's arguments; a block whose arguments are not all given is
// refused by the store with a message that names the block and the argument.
TEST_F(CircuitEditing, ALineCopiedByF10KeepsItsBlocksArgumentsAndAMissingArgumentIsNamed) {
  TCircuitForm* w = OpenWrite("SUB");
  main->UpdateActions();
  QAction* dif = PaletteButton(main.get(), "DIF");
  ASSERT_NE(nullptr, dif);
  // LD g00002 - DIF(MR0010, MR0011) - ST g00001 on the third line.
  auto drawLine = [&](int row, std::vector<std::string> blockOperands) {
    EditingAnswers answers;
    answers.operands = {"g00002", "g00001"};
    answers.blockOperands = std::move(blockOperands);
    Click(w, row, 1);
    Element(w, Qt::Key_F4, Qt::Key_F2);
    Key(w, Qt::Key_Return);
    Click(w, row, 5);
    dif->trigger();
    Click(w, row, 9);
    Element(w, Qt::Key_F4, Qt::Key_F3);
    Key(w, Qt::Key_Return);
    EXPECT_EQ(2, answers.lists);
    EXPECT_EQ(1, answers.blockWindows);
  };
  drawLine(7, {"MR0010", "MR0011"});
  const BlockArgs original = ArgsAt(w, 7, 5);
  ASSERT_TRUE(original.complete);
  ASSERT_EQ(2u, original.operands.size());
  // Twice: into the blank lines below (the second copy passes the first).
  for (int row : {10, 13}) {
    SCOPED_TRACE(row);
    Click(w, 7, 1);
    Element(w, Qt::Key_F8, Qt::Key_F10);
    EXPECT_EQ(Row(w, 7, 0, 48), Row(w, row, 0, 48));
    const BlockArgs copy = ArgsAt(w, row, 5);
    EXPECT_TRUE(copy.complete);
    EXPECT_EQ(original.operands, copy.operands);
  }
  const std::string memo = LeaveWriteMode(w);
  EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();

  // A block without its arguments: Page Up's store says which it lacks.
  w->WriteModeMenuClick(w->WriteModeMenu);
  drawLine(16, {});
  EXPECT_FALSE(ArgsAt(w, 16, 5).complete);
  boxes.Clear();
  Key(w, Qt::Key_PageUp);
  EXPECT_EQ(1, w->circuitNo);
  ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
  const std::string shown = boxes.boxes()[0].text;
  EXPECT_EQ(0u, shown.find(Msg("Serr_mes[21]") + "\n")) << shown;
  EXPECT_NE(std::string::npos, shown.find("DIF")) << shown;
  EXPECT_NE(std::string::npos, shown.find(" 1 ")) << shown;
}

// ---- the same keys for every element -----------------------------------------------------------

// Every element that takes an operand offers the operand list when it is
// placed, in the first slot of the first line too; after its operand and
// Enter the page stays and the cursor goes on along the line, so the same
// key places the next element in the next slot.
TEST_F(CircuitEditing, EveryElementTakesItsOperandAndGoesOnAlike) {
  struct Kind {
    const char* what;
    Qt::Key page, key;
    int pageMode;
    uint16_t glyph;
    const char* first;
    const char* second;
  };
  const Kind kinds[] = {
      {"contact", Qt::Key_F3, Qt::Key_F2, 3, 0xEB9F, "MR0001", "MR0002"},
      {"break contact", Qt::Key_F3, Qt::Key_F3, 3, 0xEBA0, "MR0003", "MR0004"},
      {"load", Qt::Key_F4, Qt::Key_F2, 5, 0xEBA6, "g00001", "g00002"},
      {"store", Qt::Key_F4, Qt::Key_F3, 5, 0xEBA7, "g00003", "g00004"},
      {"store and pass on", Qt::Key_F4, Qt::Key_F4, 5, 0xEBA8, "g00005", "g00006"},
  };
  TCircuitForm* w = OpenWrite("SUB");
  int line = 0;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const int row = 3 * line + 1;
    ++line;
    for (int r = row - 1; r <= row + 1; ++r) std::memset(w->imageRows[r], ' ', 118);
    EditingAnswers answers;
    answers.operands = {k.first, k.second};
    Click(w, row, 0);
    Element(w, k.page, k.key);
    Key(w, Qt::Key_Return);
    EXPECT_EQ(k.pageMode, w->headerMode);
    EXPECT_EQ(row, w->CursorRow());
    Key(w, k.key);
    Key(w, Qt::Key_Return);
    EXPECT_EQ(k.pageMode, w->headerMode);
    EXPECT_EQ(2, answers.lists);
    EXPECT_EQ(k.glyph, ReadCellCode(w->imageRows[row], 2));
    EXPECT_EQ(k.glyph, ReadCellCode(w->imageRows[row], 10));
    EXPECT_EQ(k.first, Row(w, row - 1, 0, 6));
    EXPECT_EQ(k.second, Row(w, row - 1, 8, 6));
  }
  // The output coil likewise.
  EditingAnswers answers;
  answers.operands = {"YR0001"};
  Click(w, 1, 9);
  Element(w, Qt::Key_F3, Qt::Key_F4);
  EXPECT_EQ(1, answers.lists);
  Key(w, Qt::Key_Return);
  EXPECT_EQ("YR0001", Row(w, 1, 88, 6));
  EXPECT_EQ(3, w->headerMode);
}

// One line per palette page drawn from the keys alone (the page's key, the
// element's key, the operand typed, Enter; the next key goes on in the next
// slot) is the line the mouse draws (a click on each slot, then on the
// header's sections that show those keys): cell for cell. A word operation
// leaves the cursor on its line; its second input is drawn on the next line.
TEST_F(CircuitEditing, EveryPalettePageDrawsTheLineByKeysThatTheMouseDraws) {
  TCircuitForm* w = OpenWrite("MAIN");
  if (!main->PopupPaletteItems[0]) BuildEditorMenus(main.get());
  main->UpdateActions();
  struct Part {
    int page;
    Qt::Key key;          // on that page
    const char* operand;  // "" none
    int cell;             // the cell the mouse clicks for it
  };
  struct Case {
    const char* what;
    std::vector<Part> parts;
  };
  // An operation between two slots is clicked on the junction after the
  // slot before it (cell 3).
  const Case cases[] = {
      {"wire", {{2, Qt::Key_F2, "", 1}, {3, Qt::Key_F2, "MR0001", 5}, {2, Qt::Key_F3, "", 9}}},
      {"contact", {{3, Qt::Key_F2, "MR0002", 1}, {3, Qt::Key_F3, "MR0003", 5}, {3, Qt::Key_F4, "YR0001", 9}}},
      {"contact, shifted", {{4, Qt::Key_F2, "", 1}, {3, Qt::Key_F5, "", 5}, {3, Qt::Key_F4, "YR0002", 9}}},
      {"load", {{5, Qt::Key_F2, "mi0003", 1}, {5, Qt::Key_F4, "mi0004", 5}, {5, Qt::Key_F3, "mi0005", 9}}},
      {"load, shifted", {{6, Qt::Key_F4, "", 1}, {5, Qt::Key_F3, "mi0006", 5}}},
      {"calc", {{5, Qt::Key_F2, "mi0003", 1}, {7, Qt::Key_F6, "", 3}, {5, Qt::Key_F3, "mi0007", 5}}},
      {"calc, shifted", {{5, Qt::Key_F2, "mi0003", 1}, {8, Qt::Key_F2, "", 3}, {3, Qt::Key_F4, "YR0003", 9}}},
      {"func", {{5, Qt::Key_F2, "mi0003", 1}, {9, Qt::Key_F2, "", 5}, {5, Qt::Key_F3, "mi0010", 9}}},
      {"block", {{5, Qt::Key_F2, "mi0003", 1}, {11, Qt::Key_F3, "mi0011", 5}, {5, Qt::Key_F3, "mi0012", 9}}},
  };
  // The page's key on the base page, Shift for a shifted page.
  auto toPage = [&](int page) {
    if (w->headerMode != page) {
      if (w->headerMode != 1) Key(w, Qt::Key_F1);
      static constexpr Qt::Key kPageKeys[] = {Qt::Key_F2, Qt::Key_F3, Qt::Key_F3, Qt::Key_F4, Qt::Key_F4,
                                              Qt::Key_F5, Qt::Key_F5, Qt::Key_F6, Qt::Key_F6, Qt::Key_F7};
      Key(w, kPageKeys[page - 2]);
      if (page % 2 == 0 && page != 2) Key(w, Qt::Key_Shift);
    }
    ASSERT_EQ(page, w->headerMode);
  };
  // The same through the header: a click on the section that shows the key.
  auto toPageByMouse = [&](int page) {
    if (w->headerMode != page) {
      if (w->headerMode != 1) w->HeaderControlSectionClick(0);
      static constexpr int kPageSections[] = {1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
      w->HeaderControlSectionClick(kPageSections[page - 2]);
      if (page % 2 == 0 && page != 2) w->HeaderControlSectionClick(10);
    }
    ASSERT_EQ(page, w->headerMode);
  };
  // An element that waits for its operand gets it typed and Enter.
  auto operand = [&](const Part& p) {
    EXPECT_EQ(*p.operand != 0, w->pendingElementCode != 0) << p.page << " " << p.key;
    if (!w->pendingElementCode) return;
    Type(w, p.operand);
    Key(w, Qt::Key_Return);
  };
  // A click on a cell of the circuit's first lines, the grid at its top left.
  auto click = [&](int row, int cell) {
    w->CircuitGrid->SetTopRow(1);
    w->CircuitGrid->SetLeftCol(1);
    Click(w, row, cell);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    click(13, 40);
    for (int r = 0; r < 57; ++r) std::memset(w->imageRows[r], ' ', 118);
    EditingAnswers answers;  // the operand lists are closed: the operand is typed
    // By keys, on the first line.
    click(1, 0);
    for (const Part& p : c.parts) {
      toPage(p.page);
      Key(w, p.key);
      operand(p);
    }
    // By the mouse, on the third line: a click on each slot in turn, then on
    // the header's sections.
    for (size_t k = 0; k < c.parts.size(); ++k) {
      const Part& p = c.parts[k];
      click(7, p.cell);
      toPageByMouse(p.page);
      w->HeaderControlSectionClick(p.key - Qt::Key_F1);
      operand(p);
    }
    // The line's rows and the row below it (where an operation's wire goes down).
    for (int r = 0; r < 4; ++r) EXPECT_EQ(Row(w, r, 0, 118), Row(w, 6 + r, 0, 118)) << r;
    EXPECT_NE(std::string(118, ' '), Row(w, 1, 0, 118));
  }
  // An operand typed after an operation that takes none (where the cursor
  // waits on the element row) is refused with its place named.
  click(13, 40);
  for (int r = 0; r < 57; ++r) std::memset(w->imageRows[r], ' ', 118);
  EditingAnswers answers;
  click(1, 0);
  toPage(5);
  Key(w, Qt::Key_F2);
  Type(w, "mi0003");
  Key(w, Qt::Key_Return);
  toPage(7);
  Key(w, Qt::Key_F6);
  boxes.Clear();
  Type(w, "mi0004");
  Key(w, Qt::Key_Return);
  ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ("MAIN  Page:1 [1][2] \"mi0004\" " + Msg("TypedTextNoField"), boxes.boxes()[0].text);
  EXPECT_EQ(std::string::npos, Row(w, 1, 0, 118).find("mi0004"));
}

// The line under an operation of two inputs cleared (line page F7) takes the
// operation's wire off that line's text row; its second input drawn again by
// keys (a load, then the corner) joins the wire still coming down from the
// operation, and the circuit stores. Both shapes: the calculation page's ADD
// on the junction, the function page's ORW in its slot (a wire, then the
// corner under it).
TEST_F(CircuitEditing, ASecondInputDrawnAgainAfterItsLineWasClearedJoinsTheOperation) {
  TCircuitForm* w = OpenWrite("SUB");
  EditingAnswers answers;  // the operand lists are closed: the operand is typed
  auto typed = [&](const char* operand) {
    Type(w, operand);
    Key(w, Qt::Key_Return);
  };
  auto secondInput = [&](bool wireFirst) {
    Element(w, Qt::Key_F4, Qt::Key_F2);
    typed("g00002");
    if (wireFirst) Key(w, Qt::Key_F9);
    Key(w, Qt::Key_F10);
  };
  struct Case {
    const char* what;
    Qt::Key page, key;  // the operation
    bool wireFirst;     // its second input reaches it over a wire
  };
  const Case cases[] = {{"ADD", Qt::Key_F5, Qt::Key_F6, false}, {"ORW", Qt::Key_F6, Qt::Key_F2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int r = 0; r < 57; ++r) std::memset(w->imageRows[r], ' ', 118);
    Click(w, 1, 0);
    Element(w, Qt::Key_F4, Qt::Key_F2);
    typed("g00001");
    Element(w, c.page, c.key);
    Element(w, Qt::Key_F4, Qt::Key_F3);
    typed("g00003");
    Click(w, 4, 0);
    secondInput(c.wireFirst);
    const std::string drawn = Row(w, 3, 0, 118);
    // The second line cleared and drawn again.
    Element(w, Qt::Key_F8, Qt::Key_F7);
    ASSERT_EQ(std::string(118, ' '), Row(w, 4, 0, 118));
    Click(w, 4, 0);
    secondInput(c.wireFirst);
    EXPECT_EQ(drawn, Row(w, 3, 0, 118));
    const std::string memo = LeaveWriteMode(w);
    EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();
    w->WriteModeMenuClick(w->WriteModeMenu);
  }
}

// A name typed in capitals, Shift held for each letter as the user types it,
// leaves the page the user is on: only Shift pressed and let go alone turns
// the page over.
TEST_F(CircuitEditing, ANameTypedInCapitalsLeavesThePage) {
  TCircuitForm* w = OpenWrite("SUB");
  EditingAnswers answers;
  Click(w, 7, 5);
  Element(w, Qt::Key_F7, Qt::Key_F2);  // a block call, its name typed
  const int page = w->headerMode;
  for (const char ch : std::string("PID1"))
    QTest::keyClick(w->Edit, ch, std::isupper(static_cast<unsigned char>(ch)) ? Qt::ShiftModifier : Qt::NoModifier);
  EXPECT_EQ(page, w->headerMode);
  Key(w, Qt::Key_Return);
  EXPECT_EQ(page, w->headerMode);
  EXPECT_NE(std::string::npos, Row(w, 6, 8, 6).find("PID1")) << Row(w, 6, 8, 6);
  Key(w, Qt::Key_Shift);
  EXPECT_EQ(page + 1, w->headerMode);
  Key(w, Qt::Key_Shift);
  EXPECT_EQ(page, w->headerMode);
}

// ---- the message memo -----------------------------------------------------------------------------

// A double click on a memo line that names a place brings its program's
// window forward on that circuit with the cursor on the cell; the memo keeps
// its lines, and Clear still empties it.
TEST_F(CircuitEditing, AMemoLineLeadsToItsPlace) {
  // The memo's own events and commands, as the program's start attaches them.
  InstallMainCommands();
  AttachMainCommands(main.get());
  // A refusal of the store, in the words the store writes.
  TCircuitForm* sub = OpenWrite("SUB");
  Click(sub, 1, 7);
  Key(sub, Qt::Key_Space);
  const std::string refused = LeaveWriteMode(sub);
  ASSERT_TRUE(sub->IsWriteMode()) << refused;
  Click(sub, 10, 20);
  ASSERT_EQ(10, sub->CursorRow());
  int refusalLine = -1;
  for (QTextBlock b = main->InformationMemo->document()->begin(); b.isValid(); b = b.next())
    if (b.text().startsWith("SUB  Page:1 [1][2] ")) refusalLine = b.blockNumber();
  ASSERT_GE(refusalLine, 0) << refused;
  DoubleClickMemoLine(refusalLine);
  EXPECT_EQ(1, sub->CursorRow());
  EXPECT_EQ(1, sub->CursorColumn() / 4);
  EXPECT_EQ(refused, FromQ(main->InformationMemo->toPlainText()));

  // A line of another program whose window is not open: it opens, on the
  // circuit named, its cursor on the line and slot named.
  main->InformationMemo->appendPlainText("MAIN  Page:2 [1][3] " + QString::fromStdString(Msg("Errchk[77]")));
  main->InformationMemo->appendPlainText("no place named here");
  const int lines = main->InformationMemo->document()->blockCount();
  DoubleClickMemoLine(lines - 2);
  TCircuitForm* shown = CircuitFormOf(main->MdiArea()->activeSubWindow());
  ASSERT_NE(nullptr, shown);
  ASSERT_NE(sub, shown);
  EXPECT_EQ("MAIN", shown->programName);
  EXPECT_EQ(2, shown->circuitNo);
  EXPECT_EQ(1, shown->CursorRow());
  EXPECT_EQ(9, shown->CursorColumn());
  // A line that names no place changes nothing.
  DoubleClickMemoLine(lines - 1);
  EXPECT_EQ(shown, CircuitFormOf(main->MdiArea()->activeSubWindow()));
  EXPECT_EQ(lines, main->InformationMemo->document()->blockCount());
  // Back to the low-speed window, which comes forward.
  DoubleClickMemoLine(refusalLine);
  EXPECT_EQ(sub, CircuitFormOf(main->MdiArea()->activeSubWindow()));
  // Clear stays the memo's own command.
  QAction* clear = main->Act("Clear1");
  ASSERT_NE(nullptr, clear);
  clear->trigger();
  EXPECT_EQ("", FromQ(main->InformationMemo->toPlainText()));
}

// ---- what the store and the compile say ---------------------------------------------------

// A relay given to a general block's register argument: the block window
// stores it as typed, the circuit is stored, and the compile is refused with a
// line naming the program, circuit, cell, block and argument. The question
// that follows says that the circuit is stored and the compile refused, and
// the memo that the label comment file was kept as it was. In both languages.
TEST_F(CircuitEditing, ARelayInABlocksRegisterArgumentStoresTheCircuitAndRefusesTheCompile) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    home.WriteStandardRegistry(english);
    FreeMsgFiles();
    const int row = english ? 7 : 10;  // a line of its own in each language
    TCircuitForm* w = OpenWrite("SUB");
    EditingAnswers answers;
    answers.operands = {"XR0001", "YR0001"};
    answers.blockOperands = {"p00001", "MR0022", "MR0023", "MR0024"};
    Click(w, row, 1);
    Element(w, Qt::Key_F3, Qt::Key_F2);
    Key(w, Qt::Key_Return);
    Click(w, row, 5);
    Element(w, Qt::Key_F7, Qt::Key_F2);
    Type(w, "TMR1");
    Key(w, Qt::Key_Return);
    DoubleClick(w, row, 5);
    ASSERT_EQ(1, answers.blockWindows);
    Click(w, row, 9);
    Element(w, Qt::Key_F3, Qt::Key_F4);
    Key(w, Qt::Key_Return);
    ASSERT_EQ((std::vector<std::string>{"p00001", "MR0022", "MR0023", "MR0024"}), ArgsAt(w, row, 5).operands);

    const std::string memo = LeaveWriteMode(w);
    EXPECT_TRUE(w->IsWriteMode());
    const std::string refusal = "SUB  " + Msg("PlacePage") + "1 [" + std::to_string(row / 3 + 1) + "][2] TMR1" +
                                FormatTextArgs(Msg("CompileComment37").c_str(),
                                               {TextArg::Number(2), TextArg::Text("MR0022"), TextArg::Number(2)});
    EXPECT_NE(std::string::npos, memo.find(refusal)) << memo;
    EXPECT_NE(std::string::npos, memo.find(Msg("CompileLabelKept"))) << memo;
    EXPECT_EQ(std::string::npos, memo.find(Msg("CompileComment31"))) << memo;
    EXPECT_NE(std::string::npos, memo.find(Msg("CompileComment26"))) << memo;
    EXPECT_TRUE(BoxShown(Msg("Sym_Msg3Compile"))) << Boxes();
    EXPECT_FALSE(BoxShown(Msg("Sym_Msg3"))) << Boxes();
    // Stored as drawn: the block's arguments are in the program's store.
    EXPECT_NE(std::string::npos, StoredRows("SUB", 1)[row - 1].find("TMR1")) << StoredRows("SUB", 1)[row - 1];
    CloseAll();
  }
  home.WriteStandardRegistry(true);
  FreeMsgFiles();
}

// The text at the end of a coil's line becomes the comment of the coil's
// operand when it has none. A text longer than a comment holds is named, as
// in the comment list, and the circuit is not stored until it fits; a coil
// whose operand has a comment keeps it, whatever its line's text. In both
// languages.
TEST_F(CircuitEditing, ALineEndTextLongerThanACommentIsNamedNotCut) {
  for (const bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    home.WriteStandardRegistry(english);
    FreeMsgFiles();
    const std::string coil = english ? "YR0031" : "YR0032";
    const std::string tooLong = english ? "PUMP RUN" : kdtq::Utf8ToCp932("ポンプ運転");
    const std::string fits = english ? "PUMP" : kdtq::Utf8ToCp932("ポンプ");
    const int row = english ? 7 : 10;  // a line of its own in each language
    TCircuitForm* w = OpenWrite("SUB");
    EditingAnswers answers;
    answers.operands = {"XR0031", coil};
    Click(w, row, 1);
    Element(w, Qt::Key_F3, Qt::Key_F2);
    Key(w, Qt::Key_Return);
    Click(w, row, 9);
    Element(w, Qt::Key_F3, Qt::Key_F4);
    Key(w, Qt::Key_Return);
    ASSERT_EQ(coil, Row(w, row, 88, 6));
    // Typed over the line's end as the user types it (Japanese through the
    // input method), blanks after it, and the cursor moved on.
    auto lineEnd = [&](const std::string& text) {
      w->PlaceSymbolAtCursor(row, circuit::kMarginColumn / 2, 0);
      w->Edit->setCursorPosition(0);
      if (english)
        Type(w, text);
      else
        w->CommitInputText(text);
      Type(w, std::string(circuit::kMarginEnd - circuit::kMarginColumn - text.size(), ' '));
      Key(w, Qt::Key_Down);
      const std::string typed = Row(w, row, circuit::kMarginColumn, 12);
      ASSERT_EQ(text, typed.substr(0, typed.find_last_not_of(' ') + 1));
    };
    auto comment = [&] {
      char text[kCmtTextSize + 1] = {};
      CommentProcess comments((Work() + "SUB").c_str(), nullptr);
      return comments.GetComment(coil.c_str(), text) >= 0 ? std::string(text) : std::string("<none>");
    };
    lineEnd(tooLong);
    std::string memo = LeaveWriteMode(w);
    EXPECT_TRUE(w->IsWriteMode()) << memo;
    const std::string named = "SUB  " + Msg("PlacePage") + "1 [" + std::to_string(row / 3 + 1) + "][13] " +
                              FormatTextArgs(Msg("CommentTooLongAtLineEnd").c_str(),
                                             {TextArg::Text(coil.c_str()), TextArg::Text(tooLong.c_str())});
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(named, boxes.boxes()[0].text) << Boxes();
    EXPECT_NE(std::string::npos, memo.find(named)) << memo;
    EXPECT_EQ(row, w->CursorRow());
    EXPECT_EQ("<none>", comment());

    lineEnd(fits);
    memo = LeaveWriteMode(w);
    EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();
    EXPECT_EQ(fits, comment());

    // The operand has its comment now: a longer text at the line's end is
    // the line's text only, and is stored.
    w->WriteModeMenuClick(w->WriteModeMenu);
    lineEnd(tooLong);
    memo = LeaveWriteMode(w);
    EXPECT_TRUE(w->IsReadMode()) << memo << Boxes();
    EXPECT_EQ(fits, comment());
    CloseAll();
  }
  home.WriteStandardRegistry(true);
  FreeMsgFiles();
}

}  // namespace

