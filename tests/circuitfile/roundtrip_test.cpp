// Round trip of hand-made circuit pictures: each picture is stored the way the
// circuit window stores it (pre-check, structure check, compile, store files),
// drawn again from the stored records and texts, and must come back byte for
// byte. Pictures the compile refuses give their error number and cell.
// (Pictures and their legend: tests/support/picturecorpus.h.)
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/circuitcheck.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/picturecorpus.h"

namespace {

using kdtq::test::Out;
using kdtq::test::Picture;
using kdtq::test::PutPicture;
using kdtq::test::Render;

class RoundTrip : public kdtq::test::CircuitEngineTest {
 protected:
  void SetUp() override {
    CircuitEngineTest::SetUp();
    kdtq::test::WriteRoomyParFile(home.WorkDir() + "PROG.par");
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{kdtq::test::ElementRecord().Line(1, 1, 0).Bytes(), ""}});
    OpenEngine("PROG");
  }
  std::string Snapshot() const {
    std::string s;
    for (int r = 0; r < circuit::kUsedRows; ++r) s += image.Text(r, 0, circuit::kCellBytes);
    return s;
  }
  // Stores the image as circuit 1 the way the circuit window does; the
  // result of the store, and the cell it reports.
  int Store(int* row, int* col) {
    int no = 1, n = 0;
    *row = 1;
    *col = 0;
    return Scrct(engine, 0, row, col, &no, &n);
  }
  // The picture is not stored: the box of message key `key` and the cursor at
  // the cell reported.
  void ExpectRefused(const Picture& picture, const std::string& key, int wantRow, int wantCol) {
    PutPicture(image, picture);
    const std::string shown = Render(image);
    int row = 0, col = 0;
    boxes.Clear();
    EXPECT_EQ(-12, Store(&row, &col)) << shown;
    ASSERT_FALSE(boxes.boxes().empty()) << shown;
    EXPECT_EQ(GetMsgPtr(key.c_str()), boxes.boxes().back().text) << shown;
    EXPECT_EQ(wantRow, row) << boxes.boxes().back().text;
    EXPECT_EQ(wantCol, col);
  }
};

}  // namespace

namespace {


TEST_F(RoundTrip, PicturesComeBackByteForByte) {
  int failures = 0;
  const auto corpus = kdtq::test::AcceptedPictures();
  EXPECT_GE(corpus.size(), 50u);
  for (const auto& c : corpus) {
    SCOPED_TRACE(c.name);
    PutPicture(image, c.picture);
    const std::string before = Snapshot();
    const std::string shown = Render(image);
    int row = 0, col = 0;
    const int result = Store(&row, &col);
    EXPECT_EQ(0, result) << "error " << engine->errCode << " at " << row << "," << col << "\n" << shown;
    EXPECT_TRUE(before == Snapshot()) << "drawn:\n" << Render(image) << "picture:\n" << shown;
    if (::testing::Test::HasFailure()) ++failures;
  }
  EXPECT_EQ(0, failures);
}

}  // namespace


namespace {

struct Refusal {
  const char* name;
  Picture picture;
  int err, row, col;  // error number and the cell it reports
};

TEST_F(RoundTrip, RefusedPicturesGiveTheirErrorAndCell) {
  const std::string E = "";
  const Refusal cases[] = {
      {"jump past the last circuit", {"MR0001", Out("--[]", "JP1025")}, 1, 1, 88},
      {"line of vertical wires with text", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "      | ",
                                            "      | ", "      | note", "MR0002| ", "--[]---'"}, 2, 4, 6},
      {"connector line without a contact", {E, "  |=" + std::string(78, '-') + "=|"}, 3, 1, 2},
      {"real instruction in an integer line", {"mi0001          mi0002", "--<L------#s------S>"}, 3, 1, 10},
      {"not a register", {"ZZ0001", Out("--[]", "YR0000")}, 4, 0, 0},
      {"no such word area", {"XR0001  mi0002", "--<L------S>"}, 4, 0, 0},
      {"store into an input", {"mi0001  xw0001", "--<L------S>"}, 5, 0, 8},
      {"jump number on a contact", {"JP2000", Out("--[]", "YR0000")}, 6, 0, 0},
      {"output without a line", {E, Out("      ", "YR0000")}, 9, 1, 0},
      {"end after a contact", {"MR0001", Out("--[]", "END   ")}, 15, 1, 2},
      {"qualifier on a latch word", {"lsX000  mi0001", "--<L------S>"}, 18, 0, 0},
      {"address above the area", {"XR0100", Out("--[]", "YR0000")}, 24, 0, 0},
      {"edge contact on a word register", {"mi0001  mi0002  mi0003", "--<L------[^------S>"}, 4, 0, 8},
      {"instruction after a compare", {"mi0001", Out("--<L------#>------#N", "YR0001"), "          | ",
                                       "mi0002    | ", "--<L-------'"}, 26, 1, 18},
      {"integer constant not a number", {E, "--#K------S>", "12X4    mi0001"}, 28, 2, 0},
      {"real constant not a number", {"        mr0001", "--#R------S>", "1.5.1"}, 29, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.picture, "Serr_mes[" + std::to_string(c.err) + "]", c.row, c.col);
  }
}

}  // namespace

namespace {

// Every non-blank cell of a stored picture either comes back from the records
// or fails the store with its error and cell: rows that no network reaches
// lose nothing in silence, and the stored circuit stays as it was.
TEST_F(RoundTrip, CellsNoNetworkReachesFailTheStore) {
  const std::string E = "";
  auto LastRow = [](const std::string& row) {
    Picture p = {"MR0001", Out("--[]", "YR0000")};
    p.resize(circuit::kLastElementRow);
    p.push_back(row);
    return p;
  };
  const struct {
    const char* name;
    Picture picture;
    const char* key;
    int row, col;
  } cases[] = {
      {"connector start away from byte 2", {E, "    |=------"}, "Serr_mes[9]", 1, 4},
      {"connector start on a wire cell", {E, "      |=----"}, "Serr_mes[9]", 1, 0},
      {"output end alone", {E, std::string(94, ' ') + ")|"}, "Serr_mes[9]", 1, 94},
      {"output name alone", {E, std::string(88, ' ') + "YR0001"}, "Serr_mes[3]", 1, 88},
      {"jump away from the output column", {E, "    ()JP0012"}, "Errchk[63]", 1, 4},
      {"unknown code on an element row", {E, std::string(20, ' ') + "??"}, "Serr_mes[3]", 1, 20},
      {"unknown code below a line", {"MR0001", Out("--[]", "YR0000"), E, E, "        ab"}, "Serr_mes[3]", 4, 8},
      {"dangling wire below a line", {"MR0001", Out("--[]", "YR0000"), "      | "}, "Serr_mes[9]", 2, 6},
      {"glyph on a name row", {"MR0001" + std::string(84, ' ') + "[]", Out("--[]", "YR0000")}, "Serr_mes[9]", 0, 90},
      {"connector start on the last element row", LastRow("    |="), "Serr_mes[9]", 55, 4},
  };
  std::vector<unsigned char> stored(S_ANALYS::kBufferSize);
  const int storedSize = sfileread(engine->smbPath.c_str(), 1, stored.data());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRefused(c.picture, c.key, c.row, c.col);
    std::vector<unsigned char> now(S_ANALYS::kBufferSize);
    EXPECT_EQ(storedSize, sfileread(engine->smbPath.c_str(), 1, now.data()));
    EXPECT_EQ(stored, now);
  }
}

}  // namespace

namespace {

using kdtq::test::ElementRecord;

// Records in the order the store holds them draw the pictures: a parallel
// contact stands on its own row and is wired up to the branch point; a block
// term is closed by the OR with the wiring mark of the branch point; a line
// leaving a branch column starts with a wiring-mark load that draws only the tee.
TEST_F(RoundTrip, StoredOrderDrawsThePicture) {
  constexpr int XR = kdtq::test::kAreaXR, YR = kdtq::test::kAreaYR, TM = 92;
  auto mark = [](int r, int c) { return (r / 3) * 21 + c / 4; };
  const struct {
    const char* name;
    ElementRecord rec;
    Picture picture;
  } cases[] = {
      {"or contact", ElementRecord().Reg(1, 2, 0, XR, 1).Reg(4, 2, 5, XR, 2).Reg(1, 86, 6, YR, 0),
       {"XR0001", Out("--[]---T", "YR0000"), "      | ", "XR0002| ", "--[/---'"}},
      {"block term", ElementRecord().Reg(1, 2, 0, XR, 1).Reg(1, 10, 1, XR, 4).Reg(1, 14, 111, TM, mark(1, 14))
                         .Reg(4, 2, 0, XR, 2).Reg(4, 10, 1, XR, 3).Reg(1, 14, 2, TM, mark(1, 14)).Reg(1, 86, 6, YR, 0),
       {"XR0001  XR0004", Out("--[]------[]---T", "YR0000"), "              | ", "XR0002  XR0003| ",
        "--[]------[]---'"}},
      {"output branch", ElementRecord().Reg(1, 2, 0, XR, 1).Reg(4, 6, 111, TM, mark(4, 6)).Reg(1, 86, 6, YR, 0)
                            .Reg(4, 6, 0, TM, mark(4, 6)).Reg(4, 86, 6, YR, 1),
       {"XR0001", Out("--[]---T", "YR0000"), "      | ", "      | ", Out("      `-", "YR0001")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> rec(S_ANALYS::kBufferSize), texts(S_ANALYS::kBufferSize);
    std::memcpy(rec.data(), c.rec.Bytes().data(), c.rec.Bytes().size());
    DrawCircuit(*engine, 1, rec.data(), texts.data());
    const std::string drawn = Snapshot(), shown = Render(image);
    PutPicture(image, c.picture);
    EXPECT_TRUE(drawn == Snapshot()) << "drawn:\n" << shown << "picture:\n" << Render(image);
  }
}

}  // namespace

namespace {

// A timer preset wider than its six cells (01H30M15.50S) is shown cut to them:
// nothing of it reaches the margin beside the output, so the store keeps no
// piece of it as a text and leaves the value whole, and a later value is drawn
// without a stale tail.
TEST_F(RoundTrip, WideTimerValueKeepsToItsField) {
  engine->params->ts[1] = 5415.5f;
  engine->params->Save();
  PutPicture(image, {"XR0001", Out("--[]", "TS0001"), std::string(88, ' ') + "01H30M"});
  const std::string before = Snapshot();
  int row = 0, col = 0;
  ASSERT_EQ(0, Store(&row, &col)) << engine->errCode;
  EXPECT_TRUE(before == Snapshot()) << Render(image);
  EXPECT_EQ(0, engine->textBuf[0]);  // no text stored for the circuit
  EXPECT_FLOAT_EQ(5415.5f, engine->params->ts[1]);
  engine->params->ts[1] = 59;
  engine->params->Save();
  ImConv(engine, 1);
  EXPECT_EQ("59S" + std::string(27, ' '), image.Text(2, 88, 30));
}

}  // namespace

namespace {

// A jump read back from a drive, whose code does not hold the circuit it
// jumps to, keeps its kind (a numbered jump) and is drawn with its circuit
// blank, as a named jump with a blank name is drawn; a numbered jump with
// its circuit is drawn with the number.
TEST_F(RoundTrip, AJumpWithoutItsCircuitIsDrawnBlank) {
  auto draw = [&](const ElementRecord& rec) {
    std::vector<unsigned char> bytes(S_ANALYS::kBufferSize), texts(S_ANALYS::kBufferSize);
    std::memcpy(bytes.data(), rec.Bytes().data(), rec.Bytes().size());
    image.Clear();
    DrawCircuit(*engine, 1, bytes.data(), texts.data());
    return Snapshot();
  };
  const ElementRecord contact = ElementRecord().Reg(1, 2, 0, kdtq::test::kAreaXR, 1);
  const std::string unknown = draw(ElementRecord(contact).Raw(1, 86, 98, {0xFF, 0xFF}));
  const std::string shown = Render(image);
  EXPECT_EQ(draw(ElementRecord(contact).Raw(1, 86, 110, {' ', ' ', ' ', ' '})), unknown) << shown;
  EXPECT_NE(std::string::npos, unknown.find("JP    ")) << shown;
  const std::string numbered = draw(ElementRecord(contact).Raw(1, 86, 98, {3, 0}));
  EXPECT_NE(std::string::npos, numbered.find("JP0003")) << Render(image);
}

}  // namespace
