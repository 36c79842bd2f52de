// The cell painter: size tags, glyph bit maps, text cells, grid lines, range clip rows.
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstring>

#include "painter/colorvalue.h"
#include "painter/glyphtable.h"
#include "painter/symbol.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "tests/painter/painterfixture.h"
#include "tests/support/testenv.h"

using namespace painter_test;

namespace {

// The glyph tables belong to the process, one per size, not to a SYMBOL object, so this fixture
// empties them after each test; glyphs left behind would turn up in the next test's drawings. A
// test that wants its own glyphs constructs its SYMBOL first and calls UseTable afterwards,
// because constructing a SYMBOL loads the tables from disk.
class Painter : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    home_.WriteStandardRegistry();
  }
  void TearDown() override {
    for (int n : kSizes) SharedGlyphTable(n)->Clear();
  }
  // Replaces the shared tables with hand-made ones (after the owner loaded its own).
  static void UseTable(int n, const std::string& bytes) { SharedGlyphTable(n)->Load(bytes.data(), bytes.size()); }
  static void EmptyTables() {
    for (int n : kSizes) SharedGlyphTable(n)->Clear();
  }
  // Draws one code in black on a fresh white image and returns the coordinates of the inked
  // pixels, so a test can compare whole shapes. The value returned by DrawSymbol goes to tag when
  // the caller passes a pointer.
  Pixels Draw(SYMBOL& s, uint16_t code, float x, float y, int size, int w, int h, int* tag = nullptr,
              int symbolsOnly = 0) {
    QImage img = WhiteImage(w, h);
    QPainter p(&img);
    const int t = s.DrawSymbol(&p, code, x, y, size, symbolsOnly, Qt::black, Qt::white);
    if (tag) *tag = t;
    // The painter has to end before the image is read, so that all drawing has reached it.
    p.end();
    return InkOf(img);
  }

  kdtq::test::TestHome home_;
};

// A square of side by side pixels with its top left corner at (x, y); it stands for one glyph bit
// once magnified, or for a filled cell when side is the cell size.
Pixels Block(int x, int y, int side) {
  Pixels out;
  for (int dx = 0; dx < side; ++dx)
    for (int dy = 0; dy < side; ++dy) out.insert({x + dx, y + dy});
  return out;
}

// Pixels of a grid line as the grid draws it: from P up to, not including, Q.
void AddLine(Pixels& px, int x0, int y0, int x1, int y1) {
  // Each difference is reduced to -1, 0 or 1, so the walk moves one pixel at a time. From (11, 9)
  // to (20, 9) it inserts x 11 to 19. The line must be horizontal, vertical or exactly diagonal,
  // otherwise x and y never match the end point together and the loop does not stop.
  int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
  for (int x = x0, y = y0; x != x1 || y != y1; x += dx, y += dy) px.insert({x, y});
}
}  // namespace

TEST(SizeTags, RequestedSizesLowerToTheirTag) {
  // A size between two tags takes the lower one, as 23 gives 22 and 95 gives 88. Zero, negative
  // sizes and sizes above 96 all give 96, while 1 and 2 share tag 1.
  const std::pair<int, int> cases[] = {{0, 96},  {-5, 96}, {1, 1},   {2, 1},   {4, 3},   {8, 8},   {23, 22},
                                       {24, 24}, {27, 24}, {28, 28}, {55, 48}, {56, 56}, {95, 88}, {96, 96},
                                       {1000, 96}};
  for (auto [size, tag] : cases) EXPECT_EQ(tag, SizeTag(size)) << "size " << size;
}

TEST(SymbolCodes, SymbolLeadAndDoubleByteTests) {
  // The pairs stand on both sides of each boundary: 0x86A2 to 0x86DE and 0xEB9F to 0xEBFF are
  // accepted. 0xA286 has the bytes of a valid code swapped and must be refused. A hit returns the
  // code itself and a miss returns 0, which is why the check below is not a plain true or false.
  const std::pair<uint16_t, bool> symbols[] = {{0x86A1, false}, {0x86A2, true}, {0x86DE, true}, {0x86DF, false},
                                               {0xEB9E, false}, {0xEB9F, true}, {0xEBFF, true}, {0x2020, false},
                                               {0xA286, false}};
  for (auto [code, yes] : symbols) EXPECT_EQ(yes ? code : 0, SYMBOL::IsSymbolCode(code)) << std::hex << code;
  // Here too the values straddle the limits: 0x80/0x81, 0xAF/0xB0, 0xDF/0xE0 and 0xFC/0xFD. The
  // lower range reaches up to 0xAF, beyond the 0x9F where Shift-JIS lead bytes stop.
  const std::pair<unsigned char, int> leads[] = {{0x80, 0}, {0x81, 1}, {0x9F, 1}, {0xAF, 1}, {0xB0, 0},
                                                 {0xDF, 0}, {0xE0, 1}, {0xFC, 1}, {0xFD, 0}, {0x41, 0}};
  for (auto [b, yes] : leads) EXPECT_EQ(yes, SYMBOL::IsLeadByte(b)) << std::hex << int(b);

  // "\x82\xA0" is one character: position 1 is its second byte, never a start.
  const char text[] = "A\x82\xA0\x82\x5C" "B";
  // The bytes are A at 0, one character at 1 and 2, another at 3 and 4, and B at 5. The literal is
  // split before B because B is a hex digit and would otherwise be read as part of the \x5C
  // escape.
  EXPECT_EQ(0, SYMBOL::IsDoubleByteAt(text, 0));
  EXPECT_EQ(1, SYMBOL::IsDoubleByteAt(text, 1));
  EXPECT_EQ(0, SYMBOL::IsDoubleByteAt(text, 2));
  EXPECT_EQ(1, SYMBOL::IsDoubleByteAt(text, 3));  // a trail byte 0x5C
  EXPECT_EQ(0, SYMBOL::IsDoubleByteAt(text, 4));
  EXPECT_EQ(0, SYMBOL::IsDoubleByteAt(text, 5));
  EXPECT_EQ(1, SYMBOL::IsDoubleByteCode(uint16_t{0x82A0}));
  EXPECT_EQ(0, SYMBOL::IsDoubleByteCode(uint16_t{0x8220}));  // lead byte without a trail byte
  EXPECT_EQ(1, SYMBOL::IsDoubleByteCode("\xE0\x40"));
  EXPECT_EQ(0, SYMBOL::IsDoubleByteCode("AB"));
}

TEST(StoredColours, ValuesAreBlueGreenRedFromTheHighByteDown) {
  EXPECT_EQ(QColor(255, 0, 0), ColorFromValue(0x0000FF));
  EXPECT_EQ(QColor(0, 255, 0), ColorFromValue(0x00FF00));
  EXPECT_EQ(QColor(1, 2, 3), ColorFromValue(0x7F030201));  // the high byte is not a colour
  // Red 1 lands in the lowest byte, green 2 in the middle and blue 3 on top, giving 0x030201.
  EXPECT_EQ(0x030201, ColorToValue(QColor(1, 2, 3)));
  EXPECT_EQ(0xFFFFFF, ColorToValue(Qt::white));
  // Converting there and back must lose nothing; 0x123456 is blue 0x12, green 0x34 and red 0x56,
  // so a swap of two channels in one direction would show.
  for (int32_t v : {0, 0xFFFFFF, 0x123456, 0x00FF00}) EXPECT_EQ(v, ColorToValue(ColorFromValue(v)));
}

// A bit's pixel number is 16 * (word - 1) + bit; dividing by 24 gives the column and the remainder
// gives the row. Word 36 bit 15 is 16 * 35 + 15 = 575, which is 23 * 24 + 23.
TEST_F(Painter, BitMapIsColumnMajorFromBitZeroOfWordOne) {
  SYMBOL s(nullptr);
  // Word 1 bit 0 -> (0, 0); word 2 bit 8 -> pixel 24 = column 1, row 0; word 36
  // bit 15 -> pixel 575 = (23, 23).
  UseTable(24, RecordWithWords(0xEB9F, {{1, 0x0001}, {2, 0x0100}, {36, 0x8000}}));
  EXPECT_EQ((Pixels{{0, 0}, {1, 0}, {23, 23}}), Draw(s, 0xEB9F, 0, 0, 24, 30, 30));
  // Coordinates are truncated.
  EXPECT_EQ((Pixels{{10, 5}, {11, 5}, {33, 28}}), Draw(s, 0xEB9F, 10.7f, 5.9f, 24, 40, 40));
  // The stored word 0 is the cell's first byte low: the table answers the code
  // as the image composes it, lead byte high.
  EXPECT_NE(nullptr, SharedGlyphTable(24)->Find(0xEB9F));
  // With the two bytes exchanged the same record must not be found, which pins the byte order of
  // the stored code.
  EXPECT_EQ(nullptr, SharedGlyphTable(24)->Find(0x9FEB));
}

TEST_F(Painter, LargeTagsDrawTableFourteenInBlocks) {
  SYMBOL s(nullptr);
  // Tables 14 and 24 then hold different glyphs for the same code, so drawing from the wrong one
  // gives a visibly different shape.
  EmptyTables();
  const std::vector<std::pair<int, int>> glyph14 = {{0, 0}, {3, 5}, {13, 13}};
  UseTable(14, TableBytes({{0x86A2, glyph14}}));
  UseTable(24, TableBytes({{0x86A2, {{20, 20}}}}));
  // Sizes 28 and 56 enlarge the 14 pixel glyph two and four times.
  for (int side : {2, 4}) {
    SCOPED_TRACE(side);
    Pixels expected;
    // Each set bit grows to a square while the cell's origin stays unscaled. With side 4, bit (13,
    // 13) becomes the block from (57, 59) to (60, 62), since 5 + 4 * 13 is 57 and 7 + 4 * 13 is
    // 59.
    for (auto [c, r] : glyph14) expected.merge(Block(5 + side * c, 7 + side * r, side));
    int tag = 0;
    EXPECT_EQ(expected, Draw(s, 0x86A2, 5, 7, 14 * side, 80, 80, &tag));
    EXPECT_EQ(14 * side, tag);
  }
  EXPECT_EQ((Pixels{{20, 20}}), Draw(s, 0x86A2, 0, 0, 27, 40, 40));  // tag 24, table 24
}

TEST_F(Painter, TablesLoadWholeRecordsOfTheFirstHundredOnly) {
  const std::string one = TableBytes({{0x86A2, {{0, 0}}}});
  GlyphTable t;
  // A record is 74 bytes: the code word and 36 words of bits. Incomplete records at the end do not
  // count, so 3 * 74 - 1 = 221 bytes give 2 records and a single record short of one byte gives
  // none.
  const std::pair<size_t, int> cases[] = {{0, 0}, {1, 0}, {73, 0}, {74, 1}, {74 + 37, 1}, {3 * 74 - 1, 2}};
  std::string many;
  for (int k = 0; k < 3; ++k) many += one;
  for (auto [size, records] : cases) EXPECT_EQ(records, t.Load(many.data(), size)) << size << " bytes";

  // Record 100 lies beyond the search: its code is not found.
  std::string big;
  // Records 0 to 98 share the code 0xEB9F, record 99 gets 0xEBA0 and record 100 gets 0xEBA1. The
  // two distinct codes therefore mark the last record that is searched and the first that is not.
  for (int k = 0; k < 101; ++k) big += TableBytes({{static_cast<uint16_t>(0xEB9F + (k == 99) + 2 * (k == 100)), {{0, 0}}}});
  EXPECT_EQ(100, t.Load(big.data(), big.size()));
  EXPECT_NE(nullptr, t.Find(0xEBA0));
  EXPECT_EQ(nullptr, t.Find(0xEBA1));

  // A file ending in a partial record draws from its whole records only.
  const std::string path = home_.Path("Inie/Symtbl24.dat");
  // The file holds 74 + 40 bytes, one whole record and a piece of another. It must be written
  // before the SYMBOL below is constructed, since that is when the tables are loaded.
  kdtq::test::WriteFile(path, one + one.substr(0, 40));
  SYMBOL s(nullptr);
  EXPECT_EQ(1, SharedGlyphTable(24)->Count());
  EXPECT_EQ((Pixels{{0, 0}}), Draw(s, 0x86A2, 0, 0, 24, 30, 30));
}

TEST_F(Painter, MissingTablesDrawNoSymbolsAndTextAsUsual) {
  // The order matters: the new directory goes into the registry, the cached settings are dropped,
  // and only then is a SYMBOL constructed, which looks for its tables there.
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", home_.Path("nowhere/"));
  ResetRegistryCachesForTest();
  SYMBOL s(nullptr);
  for (int n : kSizes) EXPECT_EQ(0, SharedGlyphTable(n)->Count());
  int tag = 0;
  EXPECT_TRUE(Draw(s, 0xEB9F, 0, 0, 24, 30, 30, &tag).empty());
  // The tag is returned even when no glyph was found, so a caller cannot tell from it whether
  // something was drawn.
  EXPECT_EQ(24, tag);
  EXPECT_FALSE(Draw(s, 0x4142, 0, 0, 24, 30, 30).empty());  // "AB"
  // A code that is not in a table draws nothing either.
  UseTable(24, TableBytes({{0x86A2, {{0, 0}}}}));
  EXPECT_TRUE(Draw(s, 0x86A4, 0, 0, 24, 30, 30).empty());
}

TEST_F(Painter, TextCellsOneWideCharacterOrTwoHalfCellsApart) {
  SYMBOL s(nullptr);
  int tag = 0;
  // Two spaces leave no ink, yet the tag is still reported.
  EXPECT_TRUE(Draw(s, 0x2020, 0, 0, 24, 60, 40, &tag).empty());
  EXPECT_EQ(24, tag);
  EXPECT_TRUE(Draw(s, 0x4142, 0, 0, 24, 60, 40, nullptr, 1).empty());  // symbols only

  // What the cell must look like: the characters as the painter's font draws them.
  auto reference = [](const std::vector<std::pair<int, QString>>& parts, int t) {
    QImage img = WhiteImage(60, 40);
    QPainter p(&img);
    QFont f("IPAGothic");
    f.setFixedPitch(true);
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(t);
    p.setFont(f);
    p.setPen(Qt::black);
    // Text is placed by its baseline, whereas the cell is given by its top edge, so the font's
    // ascent is added to the cell's y of 3.
    for (auto& [x, text] : parts) p.drawText(x, 3 + QFontMetrics(f, &img).ascent(), text);
    p.end();
    return InkOf(img);
  };
  const uint16_t a = static_cast<uint16_t>(0x82A0);  // "あ"
  const Pixels wide = Draw(s, a, 0, 3, 20, 60, 40);
  EXPECT_FALSE(wide.empty());
  EXPECT_EQ(reference({{0, QString::fromUtf8("あ")}}, 20), wide);
  // Two single-byte characters each take half a cell: at tag 20 the second one starts at x 10.
  EXPECT_EQ(reference({{0, "A"}, {10, "B"}}, 20), Draw(s, 0x4142, 0, 3, 20, 60, 40));
  // With the background flag the characters lie on the back colour.
  {
    QImage img = WhiteImage(60, 40);
    QPainter p(&img);
    s.DrawSymbolCell(&p, 0x4142, 0, 3, 20, 0, Qt::black, QColor(255, 0, 0), true);
    p.end();
    // The cell at (0, 3) with size 20 covers x 0 to 19 and y 3 to 22. Its two opposite corners
    // must have the back colour, and the row just below, y 23, must stay white.
    EXPECT_EQ(qRgb(255, 0, 0), img.pixel(0, 3));
    EXPECT_EQ(qRgb(255, 0, 0), img.pixel(19, 22));
    EXPECT_EQ(qRgb(255, 255, 255), img.pixel(0, 23));
  }
  // Size 23 draws at tag 22: the second character 11 pixels right of x (truncated).
  EXPECT_EQ(reference({{0, "X"}, {11, "Y"}}, 22), Draw(s, 0x5859, 0.5f, 3, 23, 60, 40));
}

TEST_F(Painter, ColumnGuideLinesAtSizeTwenty) {
  SYMBOL s(nullptr);
  s.CurcuitColor = 0;  // black lines on the white image
  const int x = 20, y = 20;
  Pixels col1, col5, col45, rail, col50, col51;
  // The shapes below are written for a cell of 20 pixels whose top left corner is (x, y); AddLine
  // leaves out the end point, so a line to y + 20 ends on the cell's last row, y + 19.
  AddLine(col1, x + 11, y + 9, x + 20, y + 9);
  AddLine(col1, x + 11, y, x + 11, y + 20);
  AddLine(col5, x + 9, y + 5, x + 9, y + 11);
  AddLine(col5, x + 6, y + 9, x + 12, y + 9);
  AddLine(col45, x + 6, y + 9, x + 12, y + 9);
  AddLine(rail, x + 11, y, x + 11, y + 20);
  AddLine(col51, x, y + 19, x + 19, y + 19);
  // This line runs upward from y + 19 and stops at y + 13, because the end point y + 12 is not
  // drawn.
  AddLine(col51, x + 19, y + 19, x + 19, y + 12);
  // Column 50 is the shape of column 51 with a left edge added, from y + 12 down to y + 18; the
  // corner at y + 19 already belongs to the bottom line.
  col50 = col51;
  AddLine(col50, x, y + 12, x, y + 19);
  // The row matters as well as the column: column 1 has its branch in row 1 but only the vertical
  // line in row 0, column 5 draws nothing in row 0, and column 45 draws in row 1 but not in row 2.
  // An empty set means that no pixel may change.
  const struct {
    int column, row;
    Pixels expected;
  } cases[] = {{1, 1, col1}, {1, 0, rail}, {49, 4, rail}, {5, 1, col5},  {41, 4, col5},   {5, 0, {}},
               {45, 1, col45}, {45, 2, {}},  {50, 0, col50}, {51, 1, col51}, {55, 2, col51}, {2, 1, {}},
               {56, 0, {}},    {43, 1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column << " row " << c.row);
    QImage img = WhiteImage(60, 60);
    QPainter p(&img);
    // The fractions are there to be cut off: 20.5 and 20.25 must both draw at 20.
    s.DrawColumnGuide(&p, x + 0.5f, y + 0.25f, c.column, c.row, 20);
    p.end();
    EXPECT_EQ(c.expected, InkOf(img));
  }
}

TEST_F(Painter, ColumnGuideFillAndPrinterColours) {
  SYMBOL s(nullptr);
  s.CurcuitColor = 0x0000FF;
  s.BackColor = 0x00FF00;
  QImage img = WhiteImage(30, 30);
  QPainter p(&img);
  // The fill uses the brush the caller had set. The blue seen at (21, 22), the last pixel of the
  // cell, shows that it was painted before the brush was changed to BackColor, which is what the
  // painter is left with.
  p.setBrush(QColor(0, 0, 255));
  s.DrawColumnGuide(&p, 2, 3, 2, 0, 20, 1);  // column 2 draws no line: only the fill
  EXPECT_EQ(QColor(255, 0, 0), p.pen().color());
  EXPECT_EQ(QColor(0, 255, 0), p.brush().color());
  p.end();
  EXPECT_EQ(Block(2, 3, 20), InkOf(img));
  EXPECT_EQ(qRgb(0, 0, 255), img.pixel(21, 22));

  // On the printer's canvas the lines are black and the brush white.
  QTemporaryDir dir;
  // The printer and its painter are declared after the temporary directory, so they are destroyed
  // first and the output file's directory still exists while they need it.
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("guide.pdf"));
  QPainter pp(&printer);
  s.DrawColumnGuide(&pp, 10, 10, 1, 1, 20);
  EXPECT_EQ(QColor(Qt::black), pp.pen().color());
  EXPECT_EQ(QColor(Qt::white), pp.brush().color());
  s.DrawSymbolPlain(&pp, 10, 40, 49, 1, 20);
  EXPECT_EQ(QColor(Qt::black), pp.pen().color());
  pp.end();
}

TEST_F(Painter, PowerRailIsRedInColumnOneOnly) {
  SYMBOL s(nullptr);
  Pixels element, other;
  // At size 24 the vertical line stands at x 13 over the full height and the branch leaves it at y
  // 12. Row 1 has both, row 2 only the vertical line, and column 2 has neither.
  AddLine(element, 13, 12, 24, 12);
  AddLine(element, 13, 0, 13, 24);
  AddLine(other, 13, 0, 13, 24);
  for (auto [column, row, expected] : {std::tuple{1, 1, element}, {1, 2, other}, {2, 1, Pixels{}}}) {
    QImage img = WhiteImage(30, 30);
    QPainter p(&img);
    s.DrawPowerRail(&p, 0, 0, column, row, 24);
    p.end();
    EXPECT_EQ(expected, InkOf(img)) << column << "/" << row;
    // The pixel sets hold positions without colours, so red is checked separately, at a point of
    // the vertical line that rows 1 and 2 share. Column 2 has nothing to check.
    if (!expected.empty()) {
      EXPECT_EQ(qRgb(255, 0, 0), img.pixel(13, 5));
    }
  }
}

TEST_F(Painter, RowTextsDrawEachRunAtItsByteOffset) {
  SYMBOL s(nullptr);
  EmptyTables();
  char row[SYMBOL::kRowBytes];
  // The first 118 bytes are 59 cells of two bytes, blank to begin with; the remainder of the row
  // is zero.
  std::memset(row, ' ', 118);
  std::memset(row + 118, 0, sizeof row - 118);
  std::memcpy(row + 4, "AB", 2);
  row[10] = '\xEB', row[11] = '\x9F';  // a symbol cell ends a run
  std::memcpy(row + 8, "CD", 2);
  std::memcpy(row + 12, "EF", 2);
  auto columns = [&](int firstCell) {
    QImage img = WhiteImage(200, 30);
    QPainter p(&img);
    // At size 10 a cell is 10 pixels wide and a byte takes 5, so dividing an ink pixel's x by 5
    // gives its byte offset: x 23 lies in byte 4.
    s.DrawRowTexts(&p, row, 0, 0, 10, firstCell);
    p.end();
    std::set<int> xs;
    for (auto [x, y] : InkOf(img)) xs.insert(x / 5);  // the byte each ink pixel lies in
    return xs;
  };
  // Runs "AB" at byte 4, "CD" at 8, "EF" at 12: ink only in their bytes.
  const std::set<int> all = columns(0);
  // This loop finds ink in a wrong place and the next one finds missing ink; neither would be
  // enough alone. The tables are empty, so the symbol cell at bytes 10 and 11 can add no ink.
  for (int b : all) EXPECT_TRUE((b >= 4 && b <= 5) || (b >= 8 && b <= 9) || (b >= 12 && b <= 13)) << b;
  for (int b : {4, 5, 8, 9, 12, 13}) EXPECT_TRUE(all.count(b)) << b;
  // From cell 4 (byte 8) on the first run is left out; offsets still count from byte 0.
  const std::set<int> later = columns(4);
  EXPECT_FALSE(later.count(4));
  EXPECT_TRUE(later.count(8) && later.count(12));
}

TEST_F(Painter, FourColoursComeFromTheUserIniWithDefaultsWrittenBack) {
  const std::string user = home_.WorkDir() + "User.ini";
  // Two colours are given, one in decimal and one in hexadecimal, and two are left out, so both
  // reading and defaulting are exercised in one construction.
  kdtq::test::WriteFile(user, "[Save]\r\nFontColor=255\r\nGraphColor=0x123456\r\n");
  ResetRegistryCachesForTest();
  SYMBOL s(nullptr);
  EXPECT_EQ(255, s.FontColor);
  EXPECT_EQ(0xFFFFFF, s.BackColor);
  EXPECT_EQ(0x00FF00, s.CurcuitColor);
  EXPECT_EQ(0x123456, s.GraphColor);
  // The file is read afresh, with -1 as the fallback: a default that had been kept in memory but
  // not written would come back as -1.
  kdtq::IniFile ini(user);
  EXPECT_EQ(0xFFFFFF, ini.ReadInteger("Save", "BackColor", -1));
  EXPECT_EQ(0x00FF00, ini.ReadInteger("Save", "CurcuitColor", -1));
  EXPECT_EQ(255, ini.ReadInteger("Save", "FontColor", -1));

  // DrawCell draws in the painter's own FontColor.
  UseTable(24, TableBytes({{0x86A2, {{1, 1}}}}));
  QImage img = WhiteImage(10, 10);
  QPainter p(&img);
  EXPECT_EQ(24, s.DrawCell(&p, 0x86A2, 0, 0, 24, 0));
  p.end();
  // FontColor 255 has only its low byte set, which is red.
  EXPECT_EQ(qRgb(255, 0, 0), img.pixel(1, 1));
}

namespace {
// Sixty rows whose bytes depend on row and column, so a shifted copy can be recognised. The rows
// pointers refer to this object's own data: a copied ClipRows would still point into the object it
// was copied from.
struct ClipRows {
  char data[60][SYMBOL::kRowBytes];
  char* rows[60];
  ClipRows() {
    for (int r = 0; r < 60; ++r) {
      for (int b = 0; b < SYMBOL::kRowBytes; ++b) data[r][b] = static_cast<char>('A' + (r + b) % 26);
      rows[r] = data[r];
    }
  }
};
}  // namespace

TEST_F(Painter, ClipRangeCopiesCutsAndPastesWithinTheLimits) {
  SYMBOL s(nullptr);
  // At cell size 0 no picture goes to the system clipboard, so only the clip rows are tested here.
  s.CellSize = 0;
  // A range is ignored when it has a single row, runs backwards, starts below zero, ends after row
  // 57 or spans too many cells: 0 to 58 passes, 0 to 59 does not. A range that passes is cut at
  // cell 58, so cells 10 to 68 copy 2 * (59 - 10) = 98 bytes.
  struct Case {
    int firstRow, firstCell, lastRow, lastCell, copied;
  };
  // copied: bytes per clip row; 0 when the range is ignored.
  const Case cases[] = {{3, 0, 3, 5, 0},    {3, 0, 5, 58, 118}, {3, 10, 5, 68, 98}, {3, 0, 5, 59, 0},
                        {0, 0, 57, 1, 4},   {0, 0, 58, 1, 0},   {2, 5, 1, 6, 0},    {1, 3, 2, 2, 0},
                        {1, 58, 2, 58, 2},  {-1, 0, 2, 1, 0},   {1, -1, 2, 1, 0},   {1, 60, 2, 60, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firstRow << "," << c.firstCell << " - " << c.lastRow << "," << c.lastCell);
    ClipRows img;
    ClearClipBuffer();
    // The z bytes show whether clip row 0 was touched: an ignored range leaves them all, and an
    // accepted one must replace them, with zeros after the copied bytes.
    std::memset(ClipBufferRow(0), 'z', kClipRowBytes);
    s.ClipRange(img.rows, SYMBOL::kCopy, c.firstRow, c.firstCell, c.lastRow, c.lastCell);
    if (c.copied == 0) {
      EXPECT_EQ(std::string(kClipRowBytes, 'z'), std::string(ClipBufferRow(0), kClipRowBytes));
      continue;
    }
    const int lastRow = std::min(c.lastRow, 57);
    for (int r = c.firstRow; r <= lastRow; ++r) {
      const std::string clip(ClipBufferRow(r - c.firstRow), kClipRowBytes);
      EXPECT_EQ(std::string(img.data[r] + 2 * c.firstCell, c.copied), clip.substr(0, c.copied));
      EXPECT_EQ(std::string(kClipRowBytes - c.copied, '\0'), clip.substr(c.copied));
    }
  }

  // A cut blanks its source; a paste writes the caller's range size.
  ClipRows img;
  s.ClipRange(img.rows, SYMBOL::kCut, 4, 2, 6, 5);
  for (int r = 4; r <= 6; ++r) EXPECT_EQ(std::string(8, ' '), std::string(img.data[r] + 4, 8));
  // Cells 2 to 5 are bytes 4 to 11, so byte 12 is the first behind the cut and keeps its letter,
  // Q.
  EXPECT_EQ('A' + (4 + 12) % 26, img.data[4][12]);
  ClipRows other;
  const std::string before(other.data[10], SYMBOL::kRowBytes);
  // The clip holds three rows of four cells, but the range given here is two rows of two, so only
  // that much is written, at bytes 40 to 43.
  s.ClipRange(other.rows, SYMBOL::kPaste, 9, 20, 10, 21);
  // The source was blanked by the cut, so the expected text comes from a newly filled ClipRows.
  EXPECT_EQ(std::string(ClipRows().data[4] + 4, 4), std::string(other.data[9] + 40, 4));
  EXPECT_EQ(std::string(ClipRows().data[5] + 4, 4), std::string(other.data[10] + 40, 4));
  EXPECT_EQ(before.substr(44), std::string(other.data[10] + 44, SYMBOL::kRowBytes - 44));
}

TEST_F(Painter, ClipboardPictureOfACopiedRangeOnlyAboveCellSizeOne) {
  SYMBOL s(nullptr);
  // The glyph has a dot at each end of row 9, so cells placed with a gap or an overlap in the
  // picture would show.
  UseTable(20, TableBytes({{0x86A2, {{0, 9}, {19, 9}}}}));
  QClipboard* cb = QGuiApplication::clipboard();
  ClipRows img;
  for (int r = 0; r < 3; ++r)
    for (int b = 0; b < 118; b += 2) img.data[r][b] = '\x86', img.data[r][b + 1] = '\xA2';
  for (int size : {0, 1}) {
    // The text put on the clipboard first must survive a copy at sizes 0 and 1, while the paste
    // below still finds the copied rows.
    cb->setText("kept");
    s.CellSize = size;
    s.ClipRange(img.rows, SYMBOL::kCopy, 0, 0, 1, 2);
    EXPECT_EQ(QString("kept"), cb->text()) << size;
    EXPECT_TRUE(cb->image().isNull());
    ClipRows target;
    s.ClipRange(target.rows, SYMBOL::kPaste, 5, 0, 6, 2);
    EXPECT_EQ(std::string(img.data[1], 6), std::string(target.data[6], 6));
  }
  s.CellSize = 20;
  s.ClipRange(img.rows, SYMBOL::kCopy, 0, 0, 1, 2);
  const QImage pic = cb->image();
  // Three cells by two rows at 20 pixels each make 60 by 40.
  ASSERT_EQ(QSize(60, 40), pic.size());
  Pixels expected;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) expected.insert({{j * 20, i * 20 + 9}, {j * 20 + 19, i * 20 + 9}});
  EXPECT_EQ(expected, InkOf(pic.convertToFormat(QImage::Format_RGB32)));
  // This is the right-hand dot of the first cell in the second row: x 19 and y 20 + 9.
  EXPECT_EQ(qRgb(0, 0, 0), pic.pixel(19, 29));
}
