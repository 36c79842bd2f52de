#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/cellhelp.h"
#include "circuitfile/editops.h"
#include "circuitfile/operandname.h"
#include "circuitfile/circuitengine.h"
#include "tests/circuitfile/blankcircuit.h"
#include "tests/support/circuitfixture.h"

using circuit::WirePart;
using kdtq::test::TestImage;

namespace {

constexpr unsigned F(int n) { return 111u + n; }

// The wire table, row by row: present glyph, parts, new codes by mask.
struct WireCase {
  uint16_t present;
  std::vector<WirePart> parts;
  const char* codes;  // 16 second bytes, or "all XX", or "XX x8, YY x8"
};

std::vector<int> Codes(const std::string& text) {
  std::vector<int> out;
  if (text.rfind("all ", 0) == 0) return std::vector<int>(16, std::stoi(text.substr(4), nullptr, 16));
  if (text.find(" x8") != std::string::npos) {
    std::vector<int> v(8, std::stoi(text.substr(0, 2), nullptr, 16));
    v.resize(16, std::stoi(text.substr(text.find(", ") + 2, 2), nullptr, 16));
    return v;
  }
  std::istringstream in(text);
  std::string t;
  while (in >> t) out.push_back(std::stoi(t, nullptr, 16));
  return out;
}

using enum circuit::WirePart;
const std::vector<WireCase> kWireCases = {
    {0x2020, {kHStart}, "A2 B6 A2 B6 CE BE CE BE A2 D6 A2 D6 CE DE CE DE"},
    {0x2020, {kHMiddle}, "A2 D6 A2 D6 CE DE CE DE A2 D6 A2 D6 CE DE CE DE"},
    {0x2020, {kHEnd}, "A2 BA A2 D6 CE C6 CE C6 A2 BA A2 D6 CE C6 CE DE"},
    {0x2020, {kVTop}, "A4 A4 CE BE A4 A4 CE BE C6 C6 CE DE C6 C6 CE DE"},
    {0x2020, {kVMiddle}, "A4 A4 BE BE A4 A4 BE BE C6 C6 DE DE C6 C6 DE DE"},
    {0x2020, {kVBottom}, "A4 A4 B6 B6 A4 A4 BE BE BA BA D6 D6 C6 C6 DE DE"},
    {0x86A2, {kHStart, kHMiddle, kHEnd}, "A2 D6 A2 D6 CE DE CE DE A2 D6 A2 D6 CE DE CE DE"},
    {0x86A2, {kVTop}, "CE DE CE DE CE DE CE DE DE DE CE DE CE DE CE DE"},
    {0x86A2, {kVMiddle}, "all DE"},
    {0x86A2, {kVBottom}, "D6 D6 D6 D6 DE DE DE DE D6 D6 D6 D6 DE DE DE DE"},
    {0x86A4, {kHStart}, "BE x8, DE x8"},
    {0x86A4, {kHMiddle}, "all DE"},
    {0x86A4, {kHEnd}, "C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE"},
    {0x86A4, {kVTop, kVMiddle, kVBottom}, "A4 A4 BE BE A4 A4 BE BE C6 C6 DE DE C6 C6 DE DE"},
    {0x86B6, {kHStart, kVBottom}, "B6 B6 B6 B6 BE BE BE BE D6 D6 D6 D6 DE DE DE DE"},
    {0x86B6, {kHMiddle, kHEnd}, "D6 D6 D6 D6 DE DE DE DE D6 D6 D6 D6 DE DE DE DE"},
    {0x86B6, {kVTop, kVMiddle}, "BE x8, DE x8"},
    {0x86BA, {kHStart, kHMiddle}, "D6 D6 D6 D6 DE DE DE DE D6 D6 D6 D6 DE DE DE DE"},
    {0x86BA, {kHEnd, kVBottom}, "BA BA D6 D6 C6 C6 DE DE BA BA D6 D6 C6 C6 DE DE"},
    {0x86BA, {kVTop, kVMiddle}, "C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE"},
    {0x86BE, {kHStart, kVTop, kVMiddle, kVBottom}, "BE x8, DE x8"},
    {0x86BE, {kHMiddle, kHEnd}, "all DE"},
    {0x86C6, {kHStart, kHMiddle}, "all DE"},
    {0x86C6, {kHEnd, kVTop, kVMiddle, kVBottom}, "C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE C6 C6 DE DE"},
    {0x86CE, {kHStart, kHMiddle, kHEnd, kVTop}, "CE DE CE DE CE DE CE DE CE DE CE DE CE DE CE DE"},
    {0x86CE, {kVMiddle, kVBottom}, "all DE"},
    {0x86D6, {kHStart, kHMiddle, kHEnd, kVBottom}, "D6 D6 D6 D6 DE DE DE DE D6 D6 D6 D6 DE DE DE DE"},
    {0x86D6, {kVTop, kVMiddle}, "all DE"},
};

TEST(WireTable, EveryRowPartAndMask) {
  ASSERT_EQ(28u, kWireCases.size());
  for (const WireCase& w : kWireCases) {
    const std::vector<int> codes = Codes(w.codes);
    ASSERT_EQ(16u, codes.size()) << w.codes;
    for (WirePart part : w.parts)
      for (int mask = 0; mask < 16; ++mask)
        EXPECT_EQ(0x8600 | codes[mask], circuit::WireGlyph(w.present, part, mask))
            << std::hex << w.present << " part " << part << " mask " << mask;
  }
  // A full-width space is blank; element glyphs and letters are not wire cells.
  EXPECT_EQ(0x86A2, circuit::WireGlyph(0x8140, kHMiddle, 0));
  EXPECT_EQ(0, circuit::WireGlyph(0xEB9F, kHMiddle, 0));
  EXPECT_EQ(0, circuit::WireGlyph(0x4D52, kVTop, 0));
}

class EditOps : public BlankCircuitTest {
 protected:
  int Key(int page, unsigned vk) { return pfkey(engine, image.Rows(), page, vk, &row, &col, &sym); }
  int Chk(uint16_t code) { return engine->table->FindChkCode(code); }
  std::vector<std::string> Snapshot() {
    std::vector<std::string> v;
    for (int r = 0; r < 60; ++r) v.push_back(image.Text(r, 0, 118));
    return v;
  }
  int row = 0, col = 0, sym = -5;
};

TEST_F(EditOps, OutputBoxGoesToColumn86AndCursorToItsName) {
  for (int start : {0, 40, 93}) {
    image.Clear();
    row = 4;
    col = start;
    const int r = Key(3, F(4));
    EXPECT_EQ(Chk(0xEBA2), r) << start;
    EXPECT_EQ(0xEBA2, image.Cell(4, 86));
    EXPECT_EQ(std::string(6, ' '), image.Text(4, 88, 6));
    EXPECT_EQ(0xEBA3, image.Cell(4, 94));
    EXPECT_EQ(4, row);
    EXPECT_EQ(88, col);
    // The output is joined to the left rail by a wire.
    EXPECT_EQ(0x86A2, image.Cell(4, 0));
    EXPECT_EQ(0x86A2, image.Cell(4, 84));
  }
  // Not before column 94, and never on a text row.
  for (auto [r0, c0] : {std::pair{4, 94}, std::pair{3, 40}, std::pair{5, 10}}) {
    image.Clear();
    row = r0;
    col = c0;
    EXPECT_EQ(0, Key(3, F(4)));
    EXPECT_EQ(r0, row);
    EXPECT_EQ(c0, col);
    for (int i = 0; i < 60; ++i) EXPECT_TRUE(image.RowBlank(i));
  }
}

TEST_F(EditOps, ContactSnapsToSlotStartAndCursorGoesToOperand) {
  row = 4;
  col = 13;
  const int r = Key(3, F(2));
  EXPECT_EQ(Chk(0xEB9F), sym);
  EXPECT_EQ(0x86A2, image.Cell(4, 8));
  EXPECT_EQ(0xEB9F, image.Cell(4, 10));
  EXPECT_EQ(0x86A2, image.Cell(4, 12));
  EXPECT_TRUE(image.Text(4, 0, 8) == std::string(8, ' '));
  EXPECT_EQ(3, row);
  EXPECT_EQ(8, col);
  EXPECT_EQ(Chk(0xEB9F), r);
}

// Page 11 places both ends of a function-block call: F2 the block at the
// cursor's slot, F6 its closing cell at column 80, joined to the left; the
// key table gives the same cells as the image receives.
TEST_F(EditOps, BlockCallEndOnPage11) {
  uint16_t cells[3] = {1, 1, 1};
  EXPECT_EQ(6, KeyElementCells(11, F(6), cells));
  EXPECT_EQ(0x86A2, cells[0]);
  EXPECT_EQ(0xEBE2, cells[1]);
  EXPECT_EQ(0x2020, cells[2]);
  EXPECT_EQ(0, KeyElementCells(11, F(1), cells));
  EXPECT_EQ(0, KeyElementCells(11, F(7), nullptr));
  EXPECT_EQ(2, KeyElementCells(2, F(5), cells));
  EXPECT_EQ(0x86CE, cells[0]);
  EXPECT_EQ(0, cells[1]);

  row = 4;
  col = 10;
  Key(11, F(6));
  EXPECT_EQ(0x86A2, image.Cell(4, 80));
  EXPECT_EQ(0xEBE2, image.Cell(4, 82));
  EXPECT_EQ(0x86A2, image.Cell(4, 0));
  EXPECT_EQ(0x86A2, image.Cell(4, 78));
}

TEST_F(EditOps, RefusedKeysLeaveImageAndCursor) {
  struct Case {
    int page;
    unsigned vk;
    int row, col;
  } cases[] = {
      {3, F(1), 4, 8},     // F1 has no element
      {3, 120u + 2, 4, 8},  // not a function key
      {1, F(2), 4, 8},     // page without elements
      {3, F(6), 4, 8},     // empty key
      {3, F(2), 3, 8},     // contact on a text row
      {3, F(2), 4, 86},    // contact past column 85
      {3, F(2), 4, 14},    // contact on a wire cell
      {7, F(2), 4, 8},     // 2-byte cell on a glyph cell
      {3, F(10), 4, 2},    // corner before column 6
      {3, F(2), 4, 114},   // past the row
  };
  for (const Case& c : cases) {
    image.Clear();
    row = c.row;
    col = c.col;
    EXPECT_EQ(0, Key(c.page, c.vk)) << c.page << " " << c.vk << " " << c.col;
    EXPECT_EQ(c.row, row);
    EXPECT_EQ(c.col, col);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(image.RowBlank(i)) << c.page << " " << c.vk << " " << c.col;
  }
}

TEST_F(EditOps, ClearAndDeleteUndoRestoreExactly) {
  for (int r = 0; r < 57; ++r) image.Put(r, 0, "line" + std::to_string(r) + std::string(40, 'a' + r % 26));
  const auto before = Snapshot();
  for (unsigned op : {F(7), F(8)}) {
    row = 13;  // line 4, rows 12..14
    col = 20;
    EXPECT_EQ(0, Key(13, op));
    EXPECT_TRUE(UndoEnable(engine));
    EXPECT_EQ(op == F(7) ? circuit::kLineCleared : circuit::kLineDeleted, engine->undoKind);
    EXPECT_EQ(12, circuit::UndoRow());
    if (op == F(7)) {
      for (int r = 12; r < 15; ++r) EXPECT_TRUE(image.RowBlank(r));
      EXPECT_EQ(before[15], image.Text(15, 0, 118));
    } else {
      EXPECT_EQ(before[15], image.Text(12, 0, 118));
      EXPECT_EQ(before[56], image.Text(53, 0, 118));
      for (int r = 54; r < 57; ++r) EXPECT_TRUE(image.RowBlank(r));
    }
    EXPECT_EQ(0, Key(13, F(9)));
    EXPECT_FALSE(UndoEnable(engine));
    EXPECT_EQ(before, Snapshot());
    // A second undo does nothing.
    Key(13, F(9));
    EXPECT_EQ(before, Snapshot());
  }
}

TEST_F(EditOps, DeleteInBlankCircuitRecordsUndoAndInsertShiftsDown) {
  row = 4;
  Key(13, F(8));
  EXPECT_EQ(circuit::kLineDeleted, engine->undoKind);
  for (int r = 0; r < 60; ++r) EXPECT_TRUE(image.RowBlank(r));

  image.Put(3, 0, "NAME");
  image.Put(4, 0, "ELEM");
  row = 4;
  Key(13, F(6));
  for (int r = 3; r < 6; ++r) EXPECT_TRUE(image.RowBlank(r));
  EXPECT_EQ("NAME", image.Text(6, 0, 4));
  EXPECT_EQ("ELEM", image.Text(7, 0, 4));
  // No insert when the bottom line is used.
  image.Put(55, 0, "LAST");
  const auto before = Snapshot();
  row = 4;
  Key(13, F(6));
  EXPECT_EQ(before, Snapshot());

  // Copy into the first blank line below.
  image.Clear();
  image.Put(4, 0, "COPY");
  image.Put(7, 0, "USED");
  row = 3;
  Key(13, F(10));
  EXPECT_EQ("COPY", image.Text(10, 0, 4));
}

TEST_F(EditOps, TabWalksElementRowAndTextRows) {
  row = 4;
  col = 82;
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(0, tabproc(engine, image.Rows(), 9, &row, &col));
    seen.emplace_back(row, col);
  }
  EXPECT_EQ((std::vector<std::pair<int, int>>{{4, 86}, {4, 88}, {4, 96}, {5, 0}}), seen);
  // From a glyph cell the cursor steps to the wire cell, from there to the next slot.
  row = 4;
  col = 3;
  tabproc(engine, image.Rows(), 9, &row, &col);
  EXPECT_EQ(6, col);
  tabproc(engine, image.Rows(), 9, &row, &col);
  EXPECT_EQ(8, col);
  // Text rows: slot by slot, then the right margin, then the next row.
  row = 3;
  col = 75;
  tabproc(engine, image.Rows(), 9, &row, &col);
  EXPECT_EQ(80, col);
  tabproc(engine, image.Rows(), 9, &row, &col);
  EXPECT_EQ(96, col);
  tabproc(engine, image.Rows(), 9, &row, &col);
  EXPECT_EQ(4, row);
  EXPECT_EQ(0, col);
  EXPECT_EQ(1, engine->cellClass[0]);  // class of the position the step started from
  // Back: to the slot start, then one slot further.
  row = 4;
  col = 13;
  tabproc(engine, image.Rows(), 27, &row, &col);
  EXPECT_EQ(8, col);
  tabproc(engine, image.Rows(), 27, &row, &col);
  EXPECT_EQ(6, col);  // the wire cell of the slot before
  tabproc(engine, image.Rows(), 27, &row, &col);
  EXPECT_EQ(0, col);
  EXPECT_EQ(-1, tabproc(engine, nullptr, 9, &row, &col));
}

TEST_F(EditOps, InsertAndDeleteCellShiftTheLine) {
  for (int r = 3; r < 6; ++r)
    for (int c = 0; c < 96; c += 2) image.Put(r, c, std::string(1, 'A' + (c / 2) % 26) + std::to_string(r));
  const auto before = Snapshot();
  row = 4;
  col = 10;
  tabproc(engine, image.Rows(), 45, &row, &col);
  for (int r = 3; r < 6; ++r) {
    EXPECT_EQ("  ", image.Text(r, 10, 2));
    EXPECT_EQ(before[r].substr(10, 84), image.Text(r, 12, 84));
    EXPECT_EQ(before[r].substr(96), image.Text(r, 96, 22));
  }
  EXPECT_EQ(before[6], image.Text(6, 0, 118));
  tabproc(engine, image.Rows(), 46, &row, &col);
  for (int r = 3; r < 6; ++r) {
    EXPECT_EQ(before[r].substr(0, 94), image.Text(r, 0, 94));
    EXPECT_EQ("  ", image.Text(r, 94, 2));
  }
}

// Insert and delete at every cursor column of a line, odd columns and the
// margin included: only the cells from the cursor's cell to byte 95 of the
// line's three rows move; nothing outside them changes.
TEST_F(EditOps, InsertAndDeleteCellAtEveryColumnStayInsideTheLine) {
  auto fill = [&] {
    for (int r = 0; r < 60; ++r)
      for (int c = 0; c < 150; ++c) image.Rows()[r][c] = static_cast<char>('!' + (r * 7 + c) % 90);
  };
  for (int key : {45, 46}) {
    for (int c = 0; c < 150; ++c) {
      fill();
      std::vector<std::string> before;
      for (int r = 0; r < 60; ++r) before.push_back(image.Text(r, 0, 150));
      row = 58;  // the spare line: rows 57..59
      col = c;
      ASSERT_EQ(0, tabproc(engine, image.Rows(), key, &row, &col)) << key << " " << c;
      EXPECT_EQ(58, row);
      EXPECT_EQ(c, col);
      const int cell = c & ~1;
      for (int r = 0; r < 60; ++r) {
        std::string want = before[r];
        if (r >= 57 && c < 96) {
          if (key == 45)
            want.replace(cell, 96 - cell, "  " + before[r].substr(cell, 94 - cell));
          else
            want.replace(cell, 96 - cell, before[r].substr(cell + 2, 94 - cell) + "  ");
        }
        ASSERT_EQ(want, image.Text(r, 0, 150)) << "key " << key << " column " << c << " row " << r;
      }
    }
  }
}

// Every line operation works on the cursor's own line, for each of the 20
// lines and each of its rows, and a clear or delete is undone exactly.
TEST_F(EditOps, LineOperationsActOnTheCursorsLineOnEveryLine) {
  auto fill = [&](int rows) {
    image.Clear();
    for (int r = 0; r < rows; ++r) image.Put(r, 0, "row" + std::to_string(r) + std::string(100, 'a' + r % 26));
  };
  for (int r0 = 0; r0 < 60; ++r0) {
    const int first = r0 / 3 * 3;
    for (unsigned op : {F(7), F(8)}) {
      fill(60);
      const auto before = Snapshot();
      row = r0;
      col = 10;
      EXPECT_EQ(0, Key(13, op));
      EXPECT_EQ(first, circuit::UndoRow()) << r0;
      auto want = before;
      if (op == F(7) || first >= 54) {
        for (int r = first; r < first + 3; ++r) want[r] = std::string(118, ' ');
      } else {
        for (int r = first; r < 54; ++r) want[r] = before[r + 3];
        for (int r = 54; r < 57; ++r) want[r] = std::string(118, ' ');
      }
      EXPECT_EQ(want, Snapshot()) << "row " << r0 << " key F" << op - 111;
      EXPECT_TRUE(UndoEnable(engine));
      EXPECT_EQ(0, Key(13, F(9)));
      EXPECT_FALSE(UndoEnable(engine));
      EXPECT_EQ(before, Snapshot()) << "undo at row " << r0 << " after F" << op - 111;
    }
    // Insert: the line and the ones below it move down while the bottom
    // lines are free; refused from line 19 on.
    fill(54);
    auto before = Snapshot();
    row = r0;
    Key(13, F(6));
    auto want = before;
    if (r0 <= 53) {
      for (int r = 56; r >= first + 3; --r) want[r] = before[r - 3];
      for (int r = first; r < first + 3; ++r) want[r] = std::string(118, ' ');
    }
    EXPECT_EQ(want, Snapshot()) << "insert at row " << r0;
    // Copy: into the first blank line below.
    fill(0);
    image.Put(r0, 0, "COPY");
    before = Snapshot();
    row = r0;
    Key(13, F(10));
    want = before;
    if (first <= 54) want[r0 + 3] = before[r0];  // line 19 copies into the spare line
    EXPECT_EQ(want, Snapshot()) << "copy at row " << r0;
  }
}

TEST_F(EditOps, LineDrawJoinsCrossingWiresAndEraseBlanks) {
  image.SetCell(3, 20, 0x86A4);
  image.SetCell(5, 20, 0x86A4);
  image.SetCell(4, 30, 0xEB9F);
  ASSERT_EQ(0, LineDraw(engine, image.Rows(), 4, 0, 4, 40));
  EXPECT_EQ(0x86A2, image.Cell(4, 0));
  EXPECT_EQ(0x86DE, image.Cell(4, 20));  // left wire, up and down
  EXPECT_EQ(0xEB9F, image.Cell(4, 30));  // not a wire cell: left alone
  EXPECT_EQ(0x86A2, image.Cell(4, 40));
  EXPECT_EQ(4, engine->lineY1);
  EXPECT_EQ(40, engine->lineX2);
  // Vertical from an element row down to the next.
  ASSERT_EQ(0, LineDraw(engine, image.Rows(), 4, 6, 7, 6));
  EXPECT_EQ(0x86CE, image.Cell(4, 6));  // horizontal wire gets the branch down
  EXPECT_EQ(0x86A4, image.Cell(5, 6));
  EXPECT_EQ(0x86A4, image.Cell(6, 6));
  EXPECT_EQ(0x86A4, image.Cell(7, 6));
  // Refused: horizontal on a text row, diagonal, outside the image.
  EXPECT_EQ(-1, LineDraw(engine, image.Rows(), 3, 0, 3, 10));
  EXPECT_EQ(-1, LineDraw(engine, image.Rows(), 4, 0, 7, 10));
  EXPECT_EQ(-1, LineDraw(engine, image.Rows(), 4, 0, 4, 200));
  ASSERT_EQ(0, LineErase(engine, image.Rows(), 4, 0, 4, 40));
  EXPECT_EQ("  ", image.Text(4, 30, 2));
  EXPECT_TRUE(image.Text(4, 0, 42) == std::string(42, ' '));
}

}  // namespace

namespace {

TEST_F(EditOps, OperandNamesStepTheCursorOn) {
  // A contact's name above it: the column snaps to the slot start and the
  // cursor goes on along the element row, after the contact (a contact has
  // no value field below it).
  image.SetCell(4, 8, 0x86A2);
  image.SetCell(4, 10, 0xEB9F);
  image.SetCell(4, 12, 0x86A2);
  char name[16] = "MR0001";
  row = 3;
  col = 13;
  ASSERT_EQ(14, Chk(0xEB9F));
  EXPECT_EQ(1, get_sym_mem(engine, image.Rows(), name, &row, &col, 0));
  EXPECT_EQ(4, row);
  EXPECT_EQ(14, col);

  // An output name typed below the output is written into the image, cursor up and on.
  image.SetCell(4, 86, 0xEBA2);
  std::strcpy(name, "YR0001");
  row = 5;
  col = 90;
  EXPECT_EQ(1, get_sym_mem(engine, image.Rows(), name, &row, &col, 0));
  EXPECT_EQ("YR0001", image.Text(5, 88, 6));
  EXPECT_EQ(4, row);
  EXPECT_EQ(96, col);
  // Right margin and missing arguments: nothing happens.
  row = 4;
  col = 100;
  EXPECT_EQ(0, get_sym_mem(engine, image.Rows(), name, &row, &col, 0));
  EXPECT_EQ(4, row);
  EXPECT_EQ(0, get_sym_mem(engine, image.Rows(), nullptr, &row, &col, 0));
}

}  // namespace

namespace {

// Elements that connect down draw their wire to what lies below and the cursor
// follows to the wire's lower end.
TEST_F(EditOps, VerticalJoinsReachWhatLiesBelowAndTheCursorFollows) {
  struct Case {
    const char* what;
    int page;
    unsigned key;
    int row, col;
    std::vector<std::pair<int, uint16_t>> below;  // (row, cell) at column 22 before
    std::vector<std::pair<int, uint16_t>> want;   // (row, cell) at column 22 after
    int endRow, endCol;
  };
  const Case cases[] = {
      {"tee down, nothing below: over the two text rows", 2, F(5), 4, 22, {},
       {{4, 0x86CE}, {5, 0x86A4}, {6, 0x86A4}, {7, 0x2020}}, 6, 22},
      {"tee down, a wire further below: down to it, which becomes a junction", 2, F(5), 4, 22, {{13, 0x86A2}},
       {{4, 0x86CE}, {5, 0x86A4}, {10, 0x86A4}, {12, 0x86A4}, {13, 0x86D6}}, 13, 22},
      {"vertical wire under a tee: up to the tee and on down", 2, F(7), 7, 22, {{4, 0x86CE}},
       {{4, 0x86CE}, {5, 0x86A4}, {6, 0x86A4}, {7, 0x86A4}, {8, 0x86A4}, {9, 0x86A4}}, 9, 22},
      {"more than 18 rows down: the wire is drawn, the cursor stays", 2, F(5), 4, 22, {{25, 0x86A2}},
       {{4, 0x86CE}, {24, 0x86A4}, {25, 0x86D6}}, 4, 24},
  };
  for (const Case& c : cases) {
    image.Clear();
    for (auto [r, code] : c.below) image.SetCell(r, 22, code);
    row = c.row;
    col = c.col;
    EXPECT_EQ(0, Key(c.page, c.key)) << c.what;
    for (auto [r, code] : c.want) EXPECT_EQ(code, image.Cell(r, 22)) << c.what << " row " << r;
    EXPECT_EQ(c.endRow, row) << c.what;
    EXPECT_EQ(c.endCol, col) << c.what;
  }
  // With nothing in the column below, the wire enters the next element row when
  // a cell beside it there leads into the column: a contact ending at 20.
  image.Clear();
  image.SetCell(7, 16, 0x86A2);
  image.SetCell(7, 18, 0xEB9F);
  image.SetCell(7, 20, 0x86A2);
  row = 4;
  col = 22;
  Key(2, F(5));
  EXPECT_EQ(0x86BA, image.Cell(7, 22));  // corner: from above, to the left
  EXPECT_EQ(7, row);
  EXPECT_EQ(22, col);
  // Nothing that connects down is placed below row 54.
  image.Clear();
  row = 55;
  col = 22;
  EXPECT_EQ(0, Key(2, F(5)));
  EXPECT_TRUE(image.RowBlank(55));
}

TEST_F(EditOps, ElementJoinsTheCellOnItsLeftThatLeadsRight) {
  // A tee (left, right, down) at 6 leads right: the contact placed at slot 2
  // gets a wire from it. A contact's own closing wire leads right as well.
  image.SetCell(4, 6, 0x86CE);
  row = 4;
  col = 16;
  Key(3, F(2));
  for (int c = 8; c <= 14; c += 2) EXPECT_EQ(0x86A2, image.Cell(4, c)) << c;
  EXPECT_EQ(0x86CE, image.Cell(4, 6));
  EXPECT_EQ(0xEB9F, image.Cell(4, 18));
  // A letter on the left does not lead anywhere: no wire.
  image.Clear();
  image.Put(4, 6, "AB");
  row = 4;
  col = 16;
  Key(3, F(2));
  EXPECT_EQ("  ", image.Text(4, 12, 2));
}

// Drawn right to left, a line is joined as drawn left to right: an element
// placed left of one that takes a wire from the left gets the wire between
// them; nothing is drawn towards a cell that does not lead left.
TEST_F(EditOps, ElementJoinsTheCellOnItsRightThatLeadsLeft) {
  struct Case {
    const char* what;
    int page;
    unsigned key;
    int at;               // byte column the key is pressed at
    int rightAt;          // what stands right of it: a wire, the glyph, a wire from here
    uint16_t rightGlyph;  // or, when 0, a text
    int gapFrom, gapTo;   // the bytes between the two
    bool wired;
  };
  const Case cases[] = {
      {"contact left of a contact", 3, F(2), 2, 8, 0xEB9F, 4, 6, true},
      {"load left of a function block", 5, F(2), 0, 8, 0xEBD9, 4, 6, true},
      {"contact two slots left of a contact", 3, F(2), 0, 16, 0xEB9F, 4, 14, true},
      {"store: leads nowhere on its right", 5, F(3), 8, 16, 0xEB9F, 14, 14, false},
      {"contact left of a text", 3, F(2), 0, 16, 0, 6, 14, false},
  };
  for (const Case& c : cases) {
    image.Clear();
    if (c.rightGlyph) {
      image.SetCell(4, c.rightAt, 0x86A2);
      image.SetCell(4, c.rightAt + 2, c.rightGlyph);
      image.SetCell(4, c.rightAt + 4, 0x86A2);
    } else {
      image.Put(4, c.rightAt, "AB");
    }
    row = 4;
    col = c.at;
    Key(c.page, c.key);
    for (int b = c.gapFrom; b <= c.gapTo; b += 2)
      EXPECT_EQ(c.wired ? 0x86A2 : 0x2020, image.Cell(4, b)) << c.what << " byte " << b;
  }
}

// get_sym_mem on one ladder line (rows 3..5) holding a contact at slot 1, a
// load at slot 3, a label at slot 5, a set relay at slot 6, a block call at
// slot 7 and an output.
TEST_F(EditOps, OperandNameRulesStepTheCursor) {
  struct Case {
    const char* what;
    int row, col;
    const char* name;
    unsigned kind;
    int result, endRow, endCol;
    const char* nameAfter;  // null: not checked
    const char* written;    // the 6 bytes at the snapped cursor afterwards, null: unchanged
  };
  const Case cases[] = {
      {"name above a contact: upper case, on along the row", 3, 13, "mr1", 0, 1, 4, 14, "MR0001", nullptr},
      {"qualified name above a contact: down and right", 3, 8, "mrx001", 0, 1, 4, 14, "MRX001", nullptr},
      {"name above a load: lower case, down and right", 3, 27, "MR10", 0, 1, 4, 30, "mr0010", nullptr},
      {"constant above a load: two rows down, the element's row", 3, 24, "KI3", 0, 52, 5, 24, "ki0003", nullptr},
      {"constant below a load: written canonically, up and right", 5, 26, "ki3", 70, 1, 4, 30, nullptr, "ki0003"},
      {"unparsable constant below a load: written as typed", 5, 24, "kiGG", 70, 1, 4, 30, nullptr, "kiGG  "},
      {"register below a load: up and right", 5, 24, "mr10", 60, 1, 4, 30, nullptr, nullptr},
      {"a name on the element row of a slot: nothing", 4, 26, "ki3", 70, 0, 4, 24, nullptr, nullptr},
      {"label text: down and right", 3, 40, "anything", 0, 1, 4, 46, nullptr, nullptr},
      {"name above a set relay: down and right", 3, 48, "mr2", 0, 1, 4, 54, "MR0002", nullptr},
      {"name above a block call: refused", 3, 56, "sub1", 0, 0, 3, 56, nullptr, nullptr},
      {"unknown area: refused", 3, 13, "QQ0001", 0, 0, 3, 8, nullptr, nullptr},
      {"empty slot below: nothing", 5, 2, "mr1", 0, 0, 5, 0, nullptr, nullptr},
      {"output name: on to the right margin", 4, 88, "yr1", 0, 1, 4, 96, "YR0001", nullptr},
      {"timer output: down to its preset", 4, 90, "ts3", 0, 13, 5, 88, "TS0003", nullptr},
      {"counter output: down to its preset", 4, 88, "np1", 0, 18, 5, 88, "NP0001", nullptr},
      {"qualified output name: down and right", 4, 88, "yrx001", 0, 1, 5, 94, "YRX001", nullptr},
      {"text below the output: written, up and right", 5, 88, "yr2", 0, 1, 4, 96, nullptr, "YR0002"},
      {"right margin: nothing", 4, 100, "yr1", 0, 0, 4, 96, nullptr, nullptr},
      {"past the drawn rows: nothing", 57, 8, "mr1", 0, 0, 57, 8, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    image.Clear();
    image.SetCell(4, 8, 0x86A2);
    image.SetCell(4, 10, 0xEB9F);
    image.SetCell(4, 12, 0x86A2);
    image.SetCell(4, 26, 0xEBA6);
    image.SetCell(4, 28, 0x86A2);
    image.SetCell(4, 42, 0xEBE3);
    image.SetCell(4, 50, 0xEBD0);
    image.SetCell(4, 58, 0xEBE1);
    image.SetCell(4, 86, 0xEBA2);
    image.SetCell(4, 94, 0xEBA3);
    const auto before = Snapshot();
    char name[16] = {};
    std::strcpy(name, c.name);
    row = c.row;
    col = c.col;
    EXPECT_EQ(c.result, get_sym_mem(engine, image.Rows(), name, &row, &col, c.kind)) << c.what;
    EXPECT_EQ(c.endRow, row) << c.what;
    EXPECT_EQ(c.endCol, col) << c.what;
    if (c.nameAfter) { EXPECT_STREQ(c.nameAfter, name) << c.what; }
    if (c.written) {
      const int at = c.col - c.col % 8;
      EXPECT_EQ(c.written, image.Text(c.row, at, 6)) << c.what;
    } else {
      EXPECT_EQ(before, Snapshot()) << c.what;
    }
  }
  char name[8] = "MR1";
  row = 3;
  col = 8;
  EXPECT_EQ(0, get_sym_mem(nullptr, image.Rows(), name, &row, &col, 0));
  EXPECT_EQ(0, get_sym_mem(engine, nullptr, name, &row, &col, 0));
  EXPECT_EQ(0, get_sym_mem(engine, image.Rows(), name, nullptr, &col, 0));
}

}  // namespace

namespace {

// A block keeps the arguments of its cell only when it is placed over
// itself: put where a block was cut or deleted, or over another block, it
// starts without them.
TEST_F(EditOps, APlacedBlockStartsWithoutTheArgumentsLeftInItsCell) {
  struct Case {
    const char* what;
    uint16_t before, placed;
    bool kept;
  };
  const Case cases[] = {
      {"block cut from the cell", 0x2020, 0xEBCB, false},
      {"another block overwritten", 0xEBCC, 0xEBCB, false},
      {"general block over a fixed one", 0xEBCB, 0xEBE1, false},
      {"the same block placed again", 0xEBCB, 0xEBCB, true},
  };
  const uint8_t gr = static_cast<uint8_t>(engine->table->FindRegArea("gr"));
  const FunctionArgSlot slots[2] = {{gr, 0, 1, 0, 0}, {gr, 0, 2, 0, 0}};
  for (const Case& c : cases) {
    image.Clear();
    engine->funcArgs->ClearInstanceTable();
    engine->funcArgs->SetEntry(7, 10, c.before == 0x2020 ? 113 : FunctionArgument::KindOfCode(c.before), 2, 0, slots);
    if (c.before != 0x2020) {
      image.SetCell(7, 8, 0x86A2);
      image.SetCell(7, 10, c.before);
      image.SetCell(7, 12, 0x86A2);
    }
    const uint16_t cells[3] = {0x86A2, c.placed, 0x86A2};
    row = 7;
    col = 9;
    PlaceBlockElement(engine, image.Rows(), cells, &row, &col, &sym);
    ASSERT_EQ(c.placed, image.Cell(7, 10)) << c.what;
    EXPECT_EQ(c.kept ? 2 : 0, engine->funcArgs->GetEntry(7, 10, nullptr, nullptr)) << c.what;
  }
}

TEST_F(EditOps, HelpTextOfElementsOperandsAndBlocks) {
  // Line 1: name above a contact, the contact, an output with its name, a
  // block call with a name above; line 2: a DIF block labelled above.
  image.Put(3, 8, "MR0001");
  image.SetCell(4, 8, 0x86A2);
  image.SetCell(4, 10, 0xEB9F);
  image.SetCell(4, 12, 0x86A2);
  image.Put(3, 16, "YR0003");
  image.SetCell(4, 18, 0xEBE1);
  image.SetCell(4, 86, 0xEBA2);
  image.Put(4, 88, "YR0002");
  image.Put(6, 8, "DIF");
  image.SetCell(7, 10, 0xEBCB);
  auto help = [&](int r, int cell) {
    const char* t = CrctHelpGet(engine, image.Rows(), r, cell);
    return t ? std::string(t) : std::string("(null)");
  };
  EXPECT_EQ("normally open contact: relay name", help(4, 5));
  image.SetCell(4, 10, 0xEBA0);  // the same cell edited: looked up afresh
  EXPECT_EQ("normally closed contact: relay name", help(4, 5));
  image.SetCell(4, 10, 0xEB9F);
  EXPECT_EQ("memory relay\nMR0000-MRFFFF", help(3, 4));
  EXPECT_EQ("memory relay\nMR0000-MRFFFF", help(3, 6));  // anywhere over the name's slot
  EXPECT_EQ("external output\nYR0000-YR0FFF", help(4, 45));
  EXPECT_EQ("(null)", help(3, 9));  // the name of a block call has no register help
  EXPECT_EQ("(null)", help(4, 20));  // a blank cell
  EXPECT_EQ("(null)", help(5, 5));   // the row below
  // A block lists its arguments with the registers given to them.
  EXPECT_EQ("DIF\nInput\nOutput", help(7, 5));
  const FunctionArgSlot slots[2] = {{static_cast<uint8_t>(engine->table->FindRegArea("gr")), 0, 1, 0, 0},
                                    {static_cast<uint8_t>(engine->table->FindRegArea("gr")), 0, 2, 0, 0}};
  engine->funcArgs->SetEntry(7, 10, 113, 2, 0, slots);
  EXPECT_EQ("DIF\nInput\nOutput", help(7, 5));  // the same cell again: the kept text
  help(4, 5);
  EXPECT_EQ("DIF\nInput: gr0001\nOutput: gr0002", help(7, 5));
  // A label given to the register takes the place of the area's description.
  ASSERT_EQ(0, engine->table->AddRegLabel("MR0001", "pump running"));
  EXPECT_EQ("pump running\nMR0000-MRFFFF", help(3, 5));
  // Outside the image's rows and cells: nothing.
  for (auto [r, cell] : {std::pair{-1, 0}, std::pair{58, 0}, std::pair{4, -1}, std::pair{4, 49}})
    EXPECT_EQ("(null)", help(r, cell)) << r << " " << cell;
  EXPECT_EQ(nullptr, CrctHelpGet(nullptr, image.Rows(), 4, 5));
  EXPECT_EQ(nullptr, CrctHelpGet(engine, nullptr, 4, 5));
}

}  // namespace
