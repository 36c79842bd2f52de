/*
 * Checks the compiler that reads a circuit picture from the image and writes element records into
 * the engine's circuit buffer. Most tests draw known records, change a few cells by hand where
 * needed, compile, and then look at the bytes, at the error number with its row and column, or at
 * names rewritten in the image. Drawing and compiling are inverse steps, so the records that
 * supplied a picture also serve as the expected output. Engine, image and message box answers are
 * shared by all steps of a test, so a picture must be drawn before it is altered or compiled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/compile.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "common/storefile.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "tests/circuitfile/relayareas.h"
#include "tests/support/circuitfixture.h"

using kdtq::test::ElementRecord;

namespace {

using circuitfile_test_areas::MR;
using circuitfile_test_areas::XR;
using circuitfile_test_areas::YR;

class Compile : public kdtq::test::CircuitEngineTest {
 protected:
  // The program must be on disk before the engine opens it. Its one stored line, MR 1 to YR 0, is
  // also the circuit that DoubleCoilAnsweredNoIsNotStored expects to find unchanged.
  void SetUp() override {
    CircuitEngineTest::SetUp();
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{ElementRecord().Line(1, 1, 0).Bytes(), ""}});
    OpenEngine("PROG");
  }
  // Draws record into the image (as the circuit window shows it).
  void Draw(const std::string& record) {
    // Both buffers start as zeros, so the bytes after the record end it and the text buffer holds
    // no entries. The record must not be longer than kBufferSize.
    std::vector<unsigned char> rec(S_ANALYS::kBufferSize), texts(S_ANALYS::kBufferSize);
    std::memcpy(rec.data(), record.data(), record.size());
    DrawCircuit(*engine, 1, rec.data(), texts.data());
    // The program has no parameter file: give the parameter-bound areas the
    // sizes a parameter file would.
    for (int area : {12, 13, 15, 17, 18, 39, 40, 41, 48, 57, 59, 60, 70, 71})
      engine->table->MmNmAt(area)->max = 0x0F;
  }
  // Joins the used rows, each from column 0 over kCellBytes bytes, so that two pictures can be
  // compared with one string comparison.
  std::string Snapshot() {
    std::string s;
    for (int r = 0; r < circuit::kUsedRows; ++r) s += image.Text(r, 0, circuit::kCellBytes);
    return s;
  }
  int Run() { return CompileCircuit(*engine); }
  // The length is passed explicitly because records contain zero bytes. It must not be negative:
  // the cast would turn -1 into a huge size, so callers assert on the result of Run() first.
  std::string Compiled(int length) {
    return std::string(reinterpret_cast<const char*>(engine->circuitBuf.get()), static_cast<size_t>(length));
  }
};

// Every picture of the corpus compiles without error to the records it was
// drawn from, and drawing those records gives the same picture byte for byte.
TEST_F(Compile, RoundTripCorpus) {
  struct Case {
    const char* name;
    ElementRecord rec;
  };
  std::vector<Case> corpus;
  auto add = [&](const char* name, ElementRecord r) { corpus.push_back({name, std::move(r)}); };
  add("one line", ElementRecord().Line(1, 1, 0));
  add("closed contact", ElementRecord().Reg(1, 2, 3, MR, 7).Reg(1, 86, 6, YR, 3));
  add("series open", ElementRecord().Reg(1, 2, 0, XR, 1).Reg(1, 10, 1, XR, 2).Reg(1, 86, 6, YR, 1));
  add("series closed", ElementRecord().Reg(1, 2, 0, XR, 1).Reg(1, 10, 4, MR, 0x1F).Reg(1, 86, 6, YR, 1));
  add("series not", ElementRecord().Reg(1, 2, 0, XR, 1).Plain(1, 10, 7).Reg(1, 86, 6, YR, 1));
  add("mixed series", ElementRecord().Reg(1, 2, 3, XR, 1).Reg(1, 10, 1, MR, 2).Reg(1, 18, 4, MR, 3).Plain(1, 26, 7)
                          .Reg(1, 34, 1, 12, 4).Reg(1, 86, 6, 12, 5));
  {
    ElementRecord r;
    r.Reg(1, 2, 0, MR, 0);
    // Fills every series column from 10 to 82 in steps of 8. Column 10 gives 10 % 16 = 10 and code
    // 1, column 18 gives 18 % 16 = 2 and code 4, and so on in turn. The column also serves as the
    // register address, so a swapped pair would show in the bytes.
    for (int c = 10; c <= 82; c += 8) r.Reg(1, c, c % 16 == 2 ? 4 : 1, MR, c);
    add("full series", r.Reg(1, 86, 6, YR, 9));
  }
  add("two networks", ElementRecord().Line(1, 1, 0).Line(4, 2, 1));
  add("three networks", ElementRecord().Line(1, 1, 0).Line(4, 2, 1).Line(7, 3, 2));
  // Code 103 at column 0 stands for an empty line. A line takes three rows, so lines start at rows
  // 1, 4, 7 and so on up to 55.
  add("blank row between", ElementRecord().Line(1, 1, 0).Plain(4, 0, 103).Line(7, 2, 1));
  add("two blank rows", ElementRecord().Line(1, 1, 0).Plain(4, 0, 103).Plain(7, 0, 103).Line(10, 2, 1));
  add("blank rows first", ElementRecord().Plain(1, 0, 103).Line(4, 1, 0));
  {
    ElementRecord r;
    // Puts 18 blank lines on rows 1 to 52, which leaves row 55 for the only contact and output.
    for (int row = 1; row < 55; row += 3) r.Plain(row, 0, 103);
    add("only the last line", r.Line(55, 1, 0));
  }
  add("end", ElementRecord().Plain(1, 2, 112).Plain(1, 86, 100));
  add("return", ElementRecord().Reg(1, 2, 0, MR, 1).Plain(1, 86, 101));
  add("watchdog", ElementRecord().Reg(1, 2, 0, MR, 1).Plain(1, 86, 102));
  add("scan break", ElementRecord().Reg(1, 2, 0, MR, 1).Plain(1, 86, 136));
  add("jump", ElementRecord().Reg(1, 2, 0, MR, 1).Raw(1, 86, 98, {12, 0}));
  // The operand is stored low byte first: {0, 4} is 4 * 256 = 1024, one below the 1025 that
  // CircuitReferences expects to be refused.
  add("jump 1024", ElementRecord().Reg(1, 2, 0, MR, 1).Raw(1, 86, 98, {0, 4}));
  add("named jump", ElementRecord().Reg(1, 2, 0, MR, 1).Raw(1, 86, 110, {'E', 'N', 'D', 'A'}));
  add("outputs of areas", ElementRecord().Reg(1, 2, 0, XR, 0xFF).Reg(1, 86, 6, MR, 0xFFFF).Reg(4, 2, 3, 25, 1)
                              .Reg(4, 86, 6, 22, 0x28).Reg(7, 2, 0, 24, 3).Reg(7, 86, 6, 17, 2));
  add("end after lines", ElementRecord().Line(1, 1, 0).Line(4, 2, 1).Plain(7, 2, 112).Plain(7, 86, 100));
  add("lines and blanks", ElementRecord().Line(1, 1, 0).Plain(4, 0, 103).Line(7, 2, 1).Plain(10, 0, 103)
                              .Plain(13, 0, 103).Reg(16, 2, 0, MR, 1).Plain(16, 86, 101));
  {
    ElementRecord r;
    // Rows 1 to 55 in steps of 3 give 19 lines. Using the row as register number gives each line
    // its own contact and its own output.
    for (int row = 1; row <= 55; row += 3) r.Line(row, row, row);
    add("nineteen lines", r);
  }
  // The second input on row 4 comes before the instruction on row 1. The comparison is byte for
  // byte, so the compiler has to emit the elements in this order, not sorted by row.
  add("word line", ElementRecord().Reg(1, 2, 14, 70, 1).Reg(4, 2, 14, 70, 2).Plain(1, 10, 18).Reg(1, 18, 16, 33, 1));
  add("word subtract", ElementRecord().Reg(1, 2, 14, 59, 1).Reg(4, 2, 14, 59, 2).Plain(1, 10, 19).Reg(1, 18, 16, 59, 3));
  add("word copy", ElementRecord().Reg(1, 2, 14, 59, 1).Reg(1, 10, 16, 59, 3));
  add("word negate", ElementRecord().Reg(1, 2, 14, 59, 1).Plain(1, 10, 32).Reg(1, 18, 16, 59, 3));
  add("constant", ElementRecord().Constant(1, 2, 1234).Reg(1, 10, 16, 59, 3));
  add("negative constant", ElementRecord().Constant(1, 2, -5).Reg(1, 10, 16, 59, 3));
  add("real copy", ElementRecord().Reg(1, 2, 51, 60, 1).Reg(1, 10, 56, 60, 2));
  add("real add", ElementRecord().Reg(1, 2, 51, 60, 1).Reg(4, 2, 51, 60, 2).Plain(1, 10, 59).Reg(1, 18, 56, 60, 3));
  add("ladder then word", ElementRecord().Line(1, 1, 0).Reg(4, 2, 14, 59, 1).Reg(4, 10, 16, 59, 3));
  add("word then ladder", ElementRecord().Reg(1, 2, 14, 59, 1).Reg(1, 10, 16, 59, 3).Plain(4, 0, 103).Line(7, 1, 0));

  int failures = 0;
  for (const auto& c : corpus) {
    SCOPED_TRACE(c.name);
    Draw(c.rec.Bytes());
    // Taken before Run(), because compiling can rewrite names in the image.
    const std::string before = Snapshot();
    const int length = Run();
    ASSERT_GE(length, 0) << "Serr " << engine->errCode << " at " << engine->errRow << "," << engine->errCol;
    EXPECT_EQ(c.rec.Bytes(), Compiled(length));
    Draw(Compiled(length));
    EXPECT_EQ(before, Snapshot());
    // HasFailure() stays true for the rest of the test once a check has failed, so the count
    // covers the first bad picture and those after it.
    if (::testing::Test::HasFailure()) ++failures;
  }
  // Keeps the corpus from shrinking unnoticed; 34 pictures are listed above.
  EXPECT_GE(corpus.size(), 30u);
  EXPECT_EQ(0, failures);
}

TEST_F(Compile, BlankElementRowBetweenNetworksButNotAfterTheLast) {
  Draw(ElementRecord().Line(1, 1, 0).Plain(4, 0, 103).Line(7, 2, 1).Bytes());
  const int length = Run();
  ASSERT_GT(length, 0);
  const std::string out = Compiled(length);
  // The bytes are 'L', row 4, column 0 and code 103, which is 'g'. The length 4 is needed because
  // the literal contains a zero byte. The next check looks for the same element on row 10, the
  // line after the last network.
  EXPECT_NE(std::string::npos, out.find(std::string("L\x04\x00g", 4)));
  EXPECT_EQ(std::string::npos, out.find(std::string("L\x0A\x00g", 4)));
}

TEST_F(Compile, CircuitReferences) {
  // 12 is stored as a number and rewritten with four digits; 1025 is refused.
  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, YR, 1).Bytes());
  image.Put(1, 88, "JP12  ");
  int length = Run();
  ASSERT_GT(length, 0);
  EXPECT_EQ("JP0012", image.Text(1, 88, 6));
  // Skips the 8 bytes of the contact. What remains is 'L', row 1, column 0x56 = 86, code 0x62 = 98
  // and the number 12, low byte first.
  EXPECT_EQ(std::string("L\x01\x56\x62\x0C\x00", 6), Compiled(length).substr(8));
  image.Put(1, 88, "JP1025");
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(1, engine->errCode);
  EXPECT_EQ(1, engine->errRow);
}

TEST_F(Compile, OperandErrorsGiveTheirNumberAndTheNameCell) {
  struct Case {
    const char* name;
    int err;
  };
  const Case cases[] = {
      {"ZZ0001", 4},   // no such area
      {"MRXYZ1", 4},   // address not a number
      {"XR0100", 24},  // above the area's highest address
      {"yw0001", 4},   // word register on a contact
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 10, 1, MR, 2).Reg(1, 86, 6, YR, 1).Bytes());
    // A contact's name stands one row above it and two columns to the left, so the contact at (1,
    // 10) has its name at (0, 8). The error must point there and not at the contact.
    image.Put(0, 8, c.name);
    EXPECT_EQ(-1, Run());
    EXPECT_EQ(c.err, engine->errCode);
    EXPECT_EQ(0, engine->errRow);
    EXPECT_EQ(8, engine->errCol);
  }
}

TEST_F(Compile, QualifierOnAWordAreaOfTheLatchAndTimerGroupIsRefused) {
  Draw(ElementRecord().Reg(1, 2, 14, 59, 1).Reg(1, 10, 16, 59, 3).Bytes());
  image.Put(0, 0, "lrX001");
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(18, engine->errCode);
  EXPECT_EQ(0, engine->errRow);
  EXPECT_EQ(0, engine->errCol);
  image.Put(0, 0, "miX001");  // allowed on the work registers: stored as qualifier 1
  const int length = Run();
  ASSERT_GT(length, 0);
  // Reads as 'L', row 1, column 2, code 0x0E = 14, area 0x3B = 59, qualifier 1, then address 1
  // with the low byte first.
  EXPECT_EQ(std::string("L\x01\x02\x0E\x3B\x01\x01\x00", 8), Compiled(length).substr(0, 8));
  EXPECT_EQ("mix001", image.Text(0, 0, 6));  // lower case after a lower-case name
}

TEST_F(Compile, NamesAreRewrittenCanonically) {
  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, YR, 1).Bytes());
  // Short names are padded with zeros to four digits, and the digits are hexadecimal: 1A becomes
  // 001A.
  image.Put(0, 0, "mr1A  ");
  image.Put(1, 88, "YR2   ");
  const int length = Run();
  ASSERT_GT(length, 0);
  EXPECT_EQ("MR001A", image.Text(0, 0, 6));
  EXPECT_EQ("YR0002", image.Text(1, 88, 6));
}

TEST_F(Compile, StructureErrors) {
  // An unexpected cell in a series line, END on a line that starts with a
  // contact, an integer constant that is not a number.
  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, YR, 1).Bytes());
  // Column 40 lies on the plain wire between the contact at column 2 and the output at column 86,
  // and the error has to name that very column.
  image.SetCell(1, 40, 0xEBAD);
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(26, engine->errCode);
  EXPECT_EQ(40, engine->errCol);

  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Plain(1, 86, 101).Bytes());
  image.Put(1, 88, "END   ");
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(15, engine->errCode);

  Draw(ElementRecord().Constant(1, 2, 5).Reg(1, 10, 16, 59, 3).Bytes());
  // A constant's value stands one row below its cell, so the error is expected on row 2 although
  // the element is on row 1.
  image.Put(2, 0, "12X4  ");
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(28, engine->errCode);
  EXPECT_EQ(2, engine->errRow);
}

TEST_F(Compile, EmptyImageAsksWhetherToDelete) {
  circuit::ClearImage(image.Rows());
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(-6, Run());
  boxes.Answer(kdtq::kIdNo);
  EXPECT_EQ(-1, Run());
  // After the answer No the result is -1 with error number 0, so -1 alone does not prove that the
  // picture has an error.
  EXPECT_EQ(0, engine->errCode);
}

TEST_F(Compile, DoubleCoilAnsweredNoIsNotStored) {
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "DoubleCoil", 1);
  // Two different contacts drive the same output YR 5. Draw() changes only the image, so the file
  // still holds the circuit from SetUp() when Scrct is called.
  Draw(ElementRecord().Line(1, 1, 5).Line(4, 2, 5).Bytes());
  boxes.Answer(kdtq::kIdNo);
  int row = 0, col = 0, no = 1, n = 0;
  EXPECT_EQ(-12, Scrct(engine, 0, &row, &col, &no, &n));
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, col);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_NE(std::string::npos, boxes.boxes().back().text.find("YR0005"));
  // The stored circuit is the one from before.
  std::vector<unsigned char> back(S_ANALYS::kBufferSize);
  const int size = sfileread(engine->smbPath.c_str(), 1, back.data());
  EXPECT_EQ(ElementRecord().Line(1, 1, 0).Bytes(), std::string(reinterpret_cast<char*>(back.data()), size));
}

}  // namespace

namespace {

// A contact ORed below the first contact: one OR element on the lower row.
TEST_F(Compile, SingleContactOrTermBecomesOneOrElement) {
  Draw(ElementRecord().Line(1, 1, 0).Bytes());
  // The tee at (1, 6), the two vertical wires and the corner at (4, 6) form the branch. The lower
  // contact sits at (4, 2), with its name at (3, 0).
  image.SetCell(1, 6, circuit::kTeeLRD);
  image.SetCell(2, 6, circuit::kWireV);
  image.SetCell(3, 6, circuit::kWireV);
  image.Put(3, 0, "MR0002");
  image.SetCell(4, 0, circuit::kWireH);
  image.SetCell(4, 2, circuit::kContactNO);
  image.SetCell(4, 4, circuit::kWireH);
  image.SetCell(4, 6, circuit::kCornerUL);
  const int length = Run();
  ASSERT_GT(length, 0) << engine->errCode;
  // The lower contact becomes code 2 on row 4 and is stored between the first contact and the
  // output; the wires of the branch leave no elements of their own.
  EXPECT_EQ(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(4, 2, 2, MR, 2).Reg(1, 86, 6, YR, 0).Bytes(), Compiled(length));
  // A branch that runs into a blank cell is open.
  image.SetCell(3, 6, circuit::kBlank);
  EXPECT_EQ(-1, Run());
  EXPECT_EQ(2, engine->errCode);
}

}  // namespace
