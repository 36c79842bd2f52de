// The byte entry of the circuit window on its own: the key values, the
// overwrite rules, the run under a cell and the write-back into the image.
#include <gtest/gtest.h>

#include <Qt>

#include <cstring>
#include <string>
#include <vector>

#include "app/circuit/entrymodel.h"
#include "app/circuit/keycodes.h"

namespace {

using circuitentry::EntryEditModel;

// Double-byte text here is a lead byte and a trail byte, so an offset counted in bytes can fall
// inside a character. The caret, commit and row-end tests below rely on that.
const std::string kKan = "\x8a\xbf";    // 漢
const std::string kWide = "\x81\x40";   // full-width blank
const std::string kWire = "\x86\xa2";   // a horizontal wire symbol

// Two Qt keys can share one classic value: Tab and Backtab both give 9, Return and Enter both give
// 13. F1 to F10 run from 112 to 121 without a gap, but F11 and F12 give 0 and do not carry the run
// on to 122.
TEST(KeyCodes, QtKeysGiveTheClassicValues) {
  const std::vector<std::pair<int, int>> table = {
      {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},         {Qt::Key_Backtab, 9},    {Qt::Key_Return, 13},
      {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},   {Qt::Key_Alt, 18},
      {Qt::Key_Escape, 27},    {Qt::Key_Space, 32},      {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},
      {Qt::Key_End, 35},       {Qt::Key_Home, 36},       {Qt::Key_Left, 37},      {Qt::Key_Up, 38},
      {Qt::Key_Right, 39},     {Qt::Key_Down, 40},       {Qt::Key_Insert, 45},    {Qt::Key_Delete, 46},
      {Qt::Key_F1, 112},       {Qt::Key_F2, 113},        {Qt::Key_F3, 114},       {Qt::Key_F4, 115},
      {Qt::Key_F5, 116},       {Qt::Key_F6, 117},        {Qt::Key_F7, 118},       {Qt::Key_F8, 119},
      {Qt::Key_F9, 120},       {Qt::Key_F10, 121},       {Qt::Key_NumLock, 144},  {Qt::Key_ScrollLock, 145},
      // Keys the window does not use.
      {Qt::Key_F11, 0},        {Qt::Key_F12, 0},         {Qt::Key_A, 0},          {Qt::Key_Print, 0},
      {Qt::Key_CapsLock, 0},   {Qt::Key_Menu, 0},        {Qt::Key_unknown, 0},
  };
  for (const auto& [qt, classic] : table) EXPECT_EQ(classic, circuitkey::ClassicKeyCode(qt)) << std::hex << qt;
}

// Each case: the text and caret before, what happens, the text and caret after.
TEST(EntryEditModel, OverwriteRules) {
  struct Case {
    const char* what;
    std::string before;
    int caret;
    // A plain function pointer, so the lambdas in the table may not capture anything.
    void (*act)(EntryEditModel&);
    std::string after;
    int caretAfter;
  };
  // Overwriting a double-byte character leaves a blank behind the typed one. With A the four bytes
  // of X漢Y stay four and Y keeps its place; with another double-byte character the blank comes on
  // top, and three bytes become four. A double-byte character over a single one replaces just that
  // one, so ABC grows to four bytes. A control character is not stored: it takes away B from ABC,
  // and both A and B when the caret stands behind a double-byte character.
  const std::vector<Case> cases = {
      {"A over a double-byte character", "X" + kKan + "Y", 1, [](EntryEditModel& m) { m.TypeChar("A"); },
       "XA Y", 2},
      {"A over a symbol", kWire + "B", 0, [](EntryEditModel& m) { m.TypeChar("A"); }, "A B", 1},
      {"B over A", "A", 0, [](EntryEditModel& m) { m.TypeChar("B"); }, "B", 1},
      {"typing at the end appends", "AB", 2, [](EntryEditModel& m) { m.TypeChar("C"); }, "ABC", 3},
      {"a double-byte character over a single one", "ABC", 1,
       [](EntryEditModel& m) { m.TypeChar("\x8a\xbf"); }, "A" + kKan + "C", 3},
      {"a double-byte character over a double-byte one", kKan + "Z", 0,
       [](EntryEditModel& m) { m.TypeChar("\x82\xa0"); }, "\x82\xa0 Z", 2},
      {"a control character only deletes", "ABC", 1, [](EntryEditModel& m) { m.TypeChar("\x01"); }, "AC", 1},
      {"a control character after a double-byte one", kKan + "AB", 2,
       [](EntryEditModel& m) { m.TypeChar("\x01"); }, kKan, 2},
      {"backspace blanks the character left of the caret", "MR0010", 3,
       [](EntryEditModel& m) { m.BlankLeftOfCaret(); }, "MR 010", 2},
      {"backspace at the start does nothing", "AB", 0, [](EntryEditModel& m) { m.BlankLeftOfCaret(); }, "AB", 0},
      {"delete keeps the length", "ABCD", 1, [](EntryEditModel& m) { m.DeleteKeepingLength(); }, "ACD ", 1},
      {"delete at the end adds nothing", "AB", 2, [](EntryEditModel& m) { m.DeleteKeepingLength(); }, "AB", 2},
      {"insert puts a blank at the caret", "AB", 1, [](EntryEditModel& m) { m.InsertBlank(); }, "A B", 1},
      {"pasted line breaks and control bytes are dropped", "", 0,
       [](EntryEditModel& m) { m.InsertText("AB\r\nC\tD\x7f" + std::string(1, '\0') + "E"); }, "ABCDE", 5},
      {"a stray lead byte is dropped", "", 0, [](EntryEditModel& m) { m.InsertText("A\x8a"); }, "A", 1},
  };
  for (const Case& c : cases) {
    EntryEditModel m;
    // Text before caret: SetCaret is limited by the text already loaded, as the next test shows
    // with 99.
    m.SetText(c.before);
    m.SetCaret(c.caret);
    c.act(m);
    EXPECT_EQ(c.after, m.Text()) << c.what;
    EXPECT_EQ(c.caretAfter, m.Caret()) << c.what;
  }
}

// In A漢 the character borders are at bytes 0, 1 and 3. Offset 2 lies between lead and trail byte
// and falls back to 1, and 99 is cut to the end at 3. The box moves go by character, so one step
// to the left leads from 3 to 1.
TEST(EntryEditModel, CaretNeverStandsInsideACharacter) {
  EntryEditModel m;
  m.SetText("A" + kKan);
  m.SetCaret(2);
  EXPECT_EQ(1, m.Caret());
  m.SetCaret(99);
  EXPECT_EQ(3, m.Caret());
  m.BoxLeft();
  EXPECT_EQ(1, m.Caret());
  m.BoxRight();
  EXPECT_EQ(3, m.Caret());
  // A text loaded from the image stays as it is there.
  m.SetText(std::string("A\x11B"));
  EXPECT_EQ("A\x11B", m.Text());
}

// The limit never leaves half a character. 117 letters and one double-byte character make 119
// bytes; a cut at 118 would keep a lone lead byte, so the whole character goes and 117 bytes
// remain.
TEST(EntryEditModel, ACommitTakesAtMost118BytesOfWholeCharacters) {
  EntryEditModel m;
  m.SetText(std::string(150, 'A'));
  EXPECT_EQ(118u, m.Committed().size());
  m.SetText(std::string(117, 'A') + kKan);
  EXPECT_EQ(std::string(117, 'A'), m.Committed());
}

// An image of 60 blank rows, built anew for each test. The cells fill bytes 0 to 117; the bytes
// from 118 to 148 lie past them and show whether a write ran too far.
class WriteBack : public ::testing::Test {
 protected:
  WriteBack() {
    for (int r = 0; r < 60; ++r) {
      std::memset(rows[r], ' ', 149);
      rows[r][149] = 0;
      ptr[r] = rows[r];
    }
  }
  std::string Row(int r, int c, int n) const { return std::string(rows[r] + c, static_cast<size_t>(n)); }
  char rows[60][150];
  // The write-back takes the image as an array of row pointers; these point into rows.
  char* ptr[60];
};

TEST_F(WriteBack, ShorterTextBlanksWhatWasLoaded) {
  std::memcpy(rows[0] + 8, "MR0010", 6);
  // The last argument is the number of bytes loaded before the edit. KI covers two of the six, and
  // the other four are blanked so that nothing of MR0010 stays. The result is false here and true
  // where the text goes on in the next row.
  EXPECT_FALSE(circuitentry::WriteBackEntry(ptr, 60, 0, 8, "KI", 6));
  EXPECT_EQ("KI    ", Row(0, 8, 6));
}

TEST_F(WriteBack, FullWidthBlankAndZeroBytesBecomeBlanks) {
  std::memcpy(rows[3] + 10, "XXXXXX", 6);
  // The text has five bytes: A, the zero, the two of the wide blank, and B. The three in the
  // middle become three blanks, and the sixth loaded byte is blanked behind B.
  EXPECT_FALSE(circuitentry::WriteBackEntry(ptr, 60, 3, 10, "A" + std::string(1, '\0') + kWide + "B", 6));
  EXPECT_EQ("A   B ", Row(3, 10, 6));
}

TEST_F(WriteBack, StopsAtTheFirstSymbolCell) {
  // The symbol takes bytes 4 and 5. ABCD fits before it; EFGH is dropped and not placed behind it.
  std::memcpy(rows[4] + 4, kWire.data(), 2);
  circuitentry::WriteBackEntry(ptr, 60, 4, 0, "ABCDEFGH", 8);
  EXPECT_EQ("ABCD" + kWire + "  ", Row(4, 0, 8));
}

TEST_F(WriteBack, ALongTextGoesOnAtByte96OfTheNextRowAndNeverPastTheCells) {
  // Filled from byte 96 to 148, so that both overwritten and untouched bytes can be told apart on
  // the next row.
  std::memset(rows[7] + 96, 'z', 53);
  const std::string text = std::string(20, 'a') + std::string(20, 'b') + std::string(200, 'c');
  EXPECT_TRUE(circuitentry::WriteBackEntry(ptr, 60, 6, 96, text, 0));
  // From byte 96 a row has room for 118 - 96 = 22 bytes. Row 6 takes 20 a and 2 b, row 7 the other
  // 18 b and 4 c, and the remaining 196 c are dropped instead of going to a third row.
  EXPECT_EQ(std::string(20, 'a') + std::string(2, 'b'), Row(6, 96, 22));
  EXPECT_EQ(std::string(18, 'b') + std::string(4, 'c'), Row(7, 96, 22));
  // Nothing past the cells of either row, nothing on the row after.
  EXPECT_EQ(std::string(31, ' '), Row(6, 118, 31));
  EXPECT_EQ(std::string(31, 'z'), Row(7, 118, 31));
  EXPECT_EQ(std::string(149, ' '), Row(8, 0, 149));
  EXPECT_EQ(0, rows[6][149]);
}

TEST_F(WriteBack, TheContinuationStopsAtTheFirstBlankPair) {
  std::memset(rows[10] + 96, 'z', 22);
  // Eight bytes fill 110 to 117 and bb goes to byte 96 of the next row. The blank pair then ends
  // the copy: it is not written itself, cc is lost, and the old z stay from byte 98 on.
  circuitentry::WriteBackEntry(ptr, 60, 9, 110, std::string(8, 'a') + "bb  cc", 0);
  EXPECT_EQ("bbzz", Row(10, 96, 4));
}

TEST_F(WriteBack, ADoubleByteCharacterNeverSplitsOverTheRowEnd) {
  // 21 letters fill bytes 96 to 116, which leaves one byte in the row. The character needs two, so
  // it moves whole to the next row and byte 117 stays blank.
  const std::string text = std::string(21, 'a') + kKan;
  circuitentry::WriteBackEntry(ptr, 60, 12, 96, text, 0);
  EXPECT_EQ(' ', rows[12][117]);
  EXPECT_EQ(kKan, Row(13, 96, 2));
}

TEST_F(WriteBack, TheLastRowDoesNotGoOn) {
  // Row 59 is the last of the 60, so there is no row to go on in. Eight of the 40 bytes fit and
  // the rest are dropped.
  circuitentry::WriteBackEntry(ptr, 60, 59, 110, std::string(40, 'q'), 0);
  EXPECT_EQ(std::string(8, 'q'), Row(59, 110, 8));
  EXPECT_EQ(std::string(31, ' '), Row(59, 118, 31));
}

TEST(ScanRun, RunsEndAtSymbolsAndOnElementRowsAtBlanks) {
  char row[150];
  std::memset(row, ' ', sizeof row);
  std::memcpy(row + 0, "AB", 2);
  std::memcpy(row + 4, kWire.data(), 2);
  std::memcpy(row + 6, "CDEF", 4);
  // Text row: the blank cells belong to the run; the symbol starts a new one.
  circuitentry::TextRun run = circuitentry::ScanRun(row, 4, 0, false);
  // Positions are counted in cells of two bytes: the scan begins at cell 4, in the middle of CDEF,
  // and goes back to cell 3, which is byte 6, right behind the symbol.
  EXPECT_EQ(3, run.start);
  // Only the first four bytes are compared, since the run of a text row takes in the blanks that
  // follow.
  EXPECT_EQ("CDEF", run.text.substr(0, 4));
  // Element row: the blank after CDEF ends the run.
  run = circuitentry::ScanRun(row, 3, 0, true);
  EXPECT_EQ(3, run.start);
  EXPECT_EQ("CDEF", run.text);
  // Cell 1 is blank, so on an element row the run of cell 0 ends before the symbol at cell 2 is
  // reached.
  run = circuitentry::ScanRun(row, 0, 0, true);
  EXPECT_EQ(0, run.start);
  EXPECT_EQ("AB", run.text);
}

}  // namespace
