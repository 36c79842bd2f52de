// Round trip of hand-made circuit pictures: each picture is stored the way the
// circuit window stores it (pre-check, structure check, compile, store files),
// drawn again from the stored records and texts, and must come back byte for
// byte. Pictures the compile refuses give their error number and cell.
//
// Pictures are written as text, two characters per cell: a token of the legend
// below becomes its glyph, any other pair is copied as its two bytes (names,
// values, output names, texts).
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

namespace {

using Picture = std::vector<std::string>;

// Legend of the element rows.
const std::map<std::string, uint16_t>& Legend() {
  static const std::map<std::string, uint16_t> legend = {
      {"--", 0x86A2}, {"| ", 0x86A4}, {"-.", 0x86B2}, {"`-", 0x86B6}, {"-'", 0x86BA}, {"|-", 0x86BE},
      {"-|", 0x86C6}, {"-T", 0x86CE}, {"-^", 0x86D6}, {"-+", 0x86DE},                    // wires
      {"[]", 0xEB9F}, {"[/", 0xEBA0}, {"!!", 0xEBA1},                                  // contacts, not
      {"[^", 0xEBD3}, {"[v", 0xEBD4}, {"(S", 0xEBD0}, {"(R", 0xEBD1},                  // edge contacts, set, reset
      {"()", 0xEBA2}, {")|", 0xEBA3}, {"=|", 0xEBA4}, {"|=", 0xEBA5}, {"=]", 0xEBDA}, {"=)", 0xEBDB},                  // outputs, connectors
      {"<L", 0xEBA6}, {"S>", 0xEBA7}, {"S=", 0xEBA8}, {"#K", 0xEBE4}, {"#R", 0xEBE5},  // loads, stores, constants
      {"#B", 0xEBE6}, {"#S", 0xEBE7}, {"#L", 0xEBE3}, {"#X", 0xEBD9},                  // pattern / table, label, exchange
      {"#+", 0xEBAD}, {"#-", 0xEBAE}, {"#*", 0xEBAF}, {"#/", 0xEBB0}, {"#N", 0xEBBA},  // arithmetic
      {"#s", 0xEBD5}, {"#=", 0xEBB1}, {"#>", 0xEBB2}, {"#<", 0xEBB3}, {"#I", 0xEBC0}, {"#F", 0xEBDE},  // compares, inc, int->real
      {"#m", 0xEBB8}, {"#M", 0xEBB9},                                                  // min, max
  };
  return legend;
}

void PutPicture(kdtq::test::TestImage& image, const Picture& pic) {
  image.Clear();
  for (size_t r = 0; r < pic.size(); ++r) {
    std::string row = pic[r];
    if (row.size() % 2) row += ' ';
    for (size_t c = 0; c < row.size(); c += 2) {
      const std::string pair = row.substr(c, 2);
      const auto it = Legend().find(pair);
      if (it != Legend().end()) image.SetCell(static_cast<int>(r), static_cast<int>(c), it->second);
      else image.Put(static_cast<int>(r), static_cast<int>(c), pair);
    }
  }
}

// The image as picture text (rows 0 .. last non-blank), for failure messages.
std::string Render(const kdtq::test::TestImage& image) {
  std::map<uint16_t, std::string> names;
  for (const auto& [token, code] : Legend()) names[code] = token;
  int last = circuit::kUsedRows - 1;
  while (last > 0 && image.RowBlank(last)) --last;
  std::string out;
  for (int r = 0; r <= last; ++r) {
    std::string line;
    {
      for (int c = 0; c < circuit::kCellBytes; c += 2) {
        const auto it = names.find(image.Cell(r, c));
        if (it != names.end()) {
          line += it->second;
        } else {
          const std::string raw = image.Text(r, c, 2);
          const bool plain = static_cast<unsigned char>(raw[0]) < 0x80 && static_cast<unsigned char>(raw[1]) < 0x80;
          if (plain) {
            line += raw;
          } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "{%04X}", image.Cell(r, c));
            line += hex;
          }
        }
      }
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += "\"" + line + "\"\n";
  }
  return out;
}

// An element row from its left part, wired on to an output at byte 86 with
// its name and end cell.
std::string Out(const std::string& left, const std::string& name) {
  std::string row = left;
  while (row.size() < 86) row += "--";
  return row + "()" + name + ")|";
}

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

struct Case {
  const char* name;
  Picture picture;
};

// Pictures the compile accepts; each comes back byte for byte.
std::vector<Case> Corpus() {
  const std::string E = "";  // an empty row
  return {
      // Ladder lines: contacts, series, outputs of several kinds.
      {"one contact", {"MR0001", Out("--[]", "YR0000")}},
      {"closed contact", {"MR0007", Out("--[/", "YR0003")}},
      {"series", {"XR0001  XR0002  MR001F", Out("--[]------[]------[/------!!", "YR0001")}},
      {"full series", {"MR0000  MR0001  MR0002  MR0003  MR0004  MR0005  MR0006  MR0007  MR0008  MR0009  MR000A",
                       Out("--[]------[]------[/------[]------[/------[]------[]------[]------[/------[]------[]",
                           "YR0009")}},
      {"wire to end", {E, Out("", "END   ")}},
      {"return", {"MR0001", Out("--[]", "RET   ")}},
      {"watchdog", {"SM0001", Out("--[/", "WDT   ")}},
      {"scan break", {"MR0001", Out("--[]", "PLCBRK")}},
      {"jump", {"MR0001", Out("--[]", "JP0012")}},
      {"jump to the last circuit", {"MR0001", Out("--[]", "JP1024")}},
      {"named jump", {"MR0001", Out("--[]", "JPENDA")}},
      {"outputs of areas", {"XR00FF", Out("--[]", "MRFFFF"), E, "SM0001", Out("--[/", "SE0028"), E, "RB0003",
                            Out("--[]", "LR0002")}},
      {"timer and its contact", {"XR0001", Out("--[]", "TS0001"), std::string(88, ' ') + "00.00S", "TD0001",
                                 Out("--[]", "YR0002")}},
      {"counter preset", {"XR0001", Out("--[]", "NP0002"), std::string(88, ' ') + "     0"}},
      // Networks and the blank lines between them.
      {"two networks", {"MR0001", Out("--[]", "YR0000"), E, "MR0002", Out("--[]", "YR0001")}},
      {"blank line between", {"MR0001", Out("--[]", "YR0000"), E, E, E, E, "MR0002", Out("--[/", "YR0001")}},
      {"blank lines first", {E, E, E, E, E, E, "MR0001", Out("--[]", "YR0000")}},
      {"last line", {E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E,
                     E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, E, "MR0001",
                     Out("--[]", "YR0000")}},
      {"connector", {"XR0001  XR0002", "--[]------[]------=|", E, "        XR0003", Out("  |=------[]", "YR0001")}},
      // Parallel contacts (OR terms) and blocks.
      {"or contact", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---'"}},
      {"two or contacts", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---|", "      | ",
                           "MR0003| ", "--[/---'"}},
      {"or after series", {"MR0001  MR0004", Out("--[]------[]---T", "YR0000"), "              | ",
                           "MR0002        | ", "--[]-----------'"}},
      {"or then series", {"MR0001  MR0004", Out("--[]---T--[]", "YR0000"), "      | ", "MR0002| ", "--[]---'"}},
      {"ors at two columns", {"MR0001  MR0004", Out("--[]---T--[]---T", "YR0000"), "      |       | ",
                              "MR0002|       | ", "--[]---'      | ", "              | ", "MR0005        | ",
                              "--[]-----------'"}},
      {"block or", {"MR0001  MR0004", Out("--[]------[]---T", "YR0000"), "              | ",
                    "MR0002  MR0003| ", "--[]------[]---'"}},
      {"two block terms", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                           "XR0003  XR0004| ", "--[]------[]---|", "              | ", "XR0005  XR0006| ",
                           "--[]------[/---'"}},
      {"or inside a block term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                  "XR0003  XR0004| ", "--[]---T--[]---'", "      | ", "XR0005| ", "--[]---'"}},
      {"block term then contact term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                        "XR0003  XR0004| ", "--[]------[]---|", "              | ",
                                        "XR0005        | ", "--[/-----------'"}},
      {"contact term then block term", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                        "XR0005        | ", "--[/-----------|", "              | ",
                                        "XR0003  XR0004| ", "--[]------[]---'"}},
      {"block join", {"XR0001  XR0003", Out("--[]---T--[]---T", "YR0001"), "      |       | ", "XR0002| XR0004| ",
                      "--[]---^--[]---'"}},
      {"connector start in a block term", {"XR0001  XR0002", "--[]------[]------=|", E, "XR0003",
                                           Out("--[]-----------T", "YR0001"), "              | ", "        XR0004| ",
                                           "  |=------[]---'"}},
      // Output branches.
      {"output branch", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "      | ", Out("      `-", "YR0001")}},
      {"three outputs", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "      | ", Out("      |-", "YR0001"),
                         "      | ", "      | ", Out("      `-", "YR0002")}},
      {"branch with a contact", {"XR0001  XR0002", Out("--[]------[]---T", "YR0001"), "              | ",
                                 "              | XR0003", Out("              `---[]", "YR0002")}},
      {"or on a branch line", {"XR0001", Out("--[]---T", "YR0001"), "      | ", "      | XR0003",
                               Out("      `---[]---T", "YR0002"), "              | ", "XR0004        | ",
                               "--[]-----------'"}},
      {"or and output branch", {"MR0001", Out("--[]---T", "YR0000"), "      | ", "MR0002| ", "--[]---|", "      | ",
                                "      | ", Out("      `-", "YR0001")}},
      {"or inside a branch", {"XR0001  XR0002", Out("--[]---T--[]", "YR0001"), "      | ", "      | XR0003",
                              Out("      |---[]---T", "YR0002"), "      |       | ", "      | XR0004| ",
                              "      `---[]---'"}},
      // Instruction lines: loads, stores, two-input instructions, constants, compares.
      {"word copy", {"mi0001  mi0003", "--<L------S>"}},
      {"word add", {"mi0001          mi0003", "--<L------#+------S>", "          | ", "mi0002    | ",
                    "--<L-------'"}},
      {"nested instructions", {"mi0001                  mi0004", "--<L--------------#+------S>", "                  | ",
                               "mi0002            | ", "--<L------#--------'", "          | ", "mi0003    | ",
                               "--<L-------'"}},
      {"word larger of two", {"ki0001          mi0003", "--<L------#M------S>", "     0    | ", "mi0002    | ",
                              "--<L-------'"}},
      {"store and pass on", {"mi0001  mi0002  mi0003", "--<L------S=------S>"}},
      {"negate, increment", {"mi0001                  yw0001", "--<L------#N------#I------S>"}},
      {"index registers", {"IX      mi0001", "--<L------S>", E, "mi0002  IY", "--<L------S>"}},
      {"exchange", {"mi0001  mi0002  mi0001", "--<L------#X------S>"}},
      {"constant", {"        mi0003", "--#K------S>", "  1234"}},
      {"real constant", {"        mr0003", "--#R------S>", "1.5000"}},
      {"real multiply", {"mr0001          or0003", "--<L------#*------S>", "          | ", "mr0002    | ",
                         "--<L-------'"}},
      {"pattern and table", {"xw0001  tb0002", "--#B------#S"}},
      {"label", {"LBL012  mi0002", "--#L------S>"}},
      {"compare to a constant", {"mi0001          XR0002", Out("--<L------#=------[]", "YR0001"), "          | ",
                                 "          | ", "--#K-------'", "  -300"}},
      {"compare greater", {"mi0001", Out("--<L------#>", "YR0001"), "          | ", "mi0002    | ", "--<L-------'"}},
      {"word connector", {"mi0001", "--<L------#N------=]", E, "        mi0003", "  |=------S>"}},
      {"real connector", {"mr0001", "--<L------#N------=)", E, "        mr0003", "  |=------S>"}},
      {"ladder then word", {"MR0001", Out("--[]", "YR0000"), E, "mi0001  mi0003", "--<L------S>"}},
      // Edge contacts and set / reset relays stand in instruction lines of any
      // network type, with relay operands; edge contacts show their comments.
      {"edge contacts in a word line", {"mi0001  XR0001  XR0002  mi0002", "--<L------[^------[v------S>",
                                        "        rise    fall"}},
      {"set and reset in a word line", {"mi0001          MR0001  MR0002  mi0003", "--<L------#N------(S------(R------S>"}},
      {"edge contact and set in a real line", {"mr0001  XR0003  MR0004  mr0002", "--<L------[^------(S------S>"}},
      {"set in a word line fed by an add", {"mi0001          MR0005  mi0003", "--<L------#+------(S------S>",
                                            "          | ", "mi0002    | ", "--<L-------'"}},
      // Texts above and below, comments below contacts and beside outputs.
      {"texts", {"XR0001" + std::string(90, ' ') + "above",
                 Out("--[]", "YR0004") + "pump on",
                 "start" + std::string(15, ' ') + "text below"}},
  };
}

TEST_F(RoundTrip, PicturesComeBackByteForByte) {
  int failures = 0;
  const auto corpus = Corpus();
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
