// Compile of function blocks, subroutine and program calls, parameter values
// below presets and constants, the connector line templates, labels, the
// element fit of the block glyphs and the double-coil report across circuits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "circuitfile/compile.h"
#include "common/messages.h"
#include "common/paramarea.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "tests/circuitfile/relayareas.h"
#include "tests/support/circuitfixture.h"

using kdtq::test::ElementRecord;

namespace {

using circuitfile_test_areas::MR;
using circuitfile_test_areas::YR;
constexpr int kMi = 59, kMr = 60, kKi = 70, kKr = 71;
using Args = std::vector<std::pair<int, int>>;  // (area, address)

// A block element: code, the count byte, the 6-character name, the arguments.
ElementRecord& Block(ElementRecord& r, int row, int col, int code, int counts, const char* name, const Args& args) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(counts)};
  for (int i = 0; i < 6; ++i) bytes.push_back(static_cast<uint8_t>(name[i]));
  for (const auto& [area, address] : args)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(area), 0, static_cast<uint8_t>(address & 0xFF),
                               static_cast<uint8_t>(address >> 8)});
  return r.Raw(row, col, code, bytes);
}

Args Regs(int area, int n) {
  Args a;
  for (int k = 0; k < n; ++k) a.emplace_back(area, k + 1);
  return a;
}

class CompileBlocks : public kdtq::test::CircuitEngineTest {
 protected:
  void SetUp() override {
    CircuitEngineTest::SetUp();
    WriteCod("PULSE", "NAME=Pulse\r\nPARAM1=In\r\nPARAM2=Width\r\nPARAM3=Out\r\noutputnum=1\r\ntype=I\r\n");
    WriteCod("RAMP", "NAME=Ramp\r\nPARAM1=In\r\nPARAM2=Out\r\ntype=R\r\n");
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{ElementRecord().Line(1, 1, 0).Bytes(), ""}});
    OpenEngine("PROG");
  }
  void WriteCod(const std::string& name, const std::string& body) {
    ASSERT_TRUE(kdtq::AtomicWriteFile(home.Dir() + "Cod/" + name + ".cod", body));
  }
  // Draws the record as the circuit window shows it.
  void Draw(const std::string& record) {
    std::vector<unsigned char> rec(S_ANALYS::kBufferSize), texts(S_ANALYS::kBufferSize);
    std::memcpy(rec.data(), record.data(), record.size());
    DrawCircuit(*engine, 1, rec.data(), texts.data());
    for (int area : {kMi, kMr, kKi, kKr}) engine->table->MmNmAt(area)->max = 0x0F;
  }
  std::string Picture() {
    std::string s;
    for (int r = 0; r < circuit::kUsedRows; ++r) s += image.Text(r, 0, circuit::kCellBytes);
    return s;
  }
  // Compiles the image: the records, or "Serr n at r,c".
  std::string Compile() {
    const int length = CompileCircuit(*engine);
    if (length < 0)
      return "Serr " + std::to_string(engine->errCode) + " at " + std::to_string(engine->errRow) + "," +
             std::to_string(engine->errCol);
    return std::string(reinterpret_cast<const char*>(engine->circuitBuf.get()), static_cast<size_t>(length));
  }
  static std::string Err(int n, int r, int c) {
    return "Serr " + std::to_string(n) + " at " + std::to_string(r) + "," + std::to_string(c);
  }
  // Parameter counts as a parameter file would give them.
  void GiveParameters(int count) {
    PrmAreaTable t = engine->params->AreaTable();
    t.ki = t.kr = t.NP = t.TS = t.TR = count;
    engine->params->SetAreaTable(t);
  }
};

// Blocks, calls and the other elements of this file compile back to the records
// they were drawn from, and those records draw the same picture byte for byte.
TEST_F(CompileBlocks, RoundTripCorpus) {
  std::vector<std::pair<std::string, ElementRecord>> corpus;
  // Every fixed block kind with the argument count of its definition, in a
  // real line from a load to a store.
  for (int kind = 113; kind <= 126; ++kind) {
    const FunctionDefinition* def = engine->funcArgs->DefinitionOf(kind);
    ASSERT_NE(nullptr, def) << kind;
    ElementRecord r;
    r.Reg(1, 2, 51, kMr, 1);
    Block(r, 1, 10, kind, def->count, "\0\0\0\0\0\0", Regs(kMr, def->count));
    corpus.emplace_back("fixed " + std::to_string(kind), std::move(r.Reg(1, 18, 56, kMr, 9)));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 51, kMr, 1);
    Block(r, 1, 10, 113, 2, "\0\0\0\0\0\0", {{kMr, 2}, {kKr, 3}});
    Block(r, 1, 18, 114, 3, "\0\0\0\0\0\0", {{kMr, 4}, {kKr, 5}, {kMr, 6}});
    corpus.emplace_back("two blocks in a line", std::move(r.Reg(1, 26, 56, kMr, 9)));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 0, MR, 1);
    Block(r, 1, 10, 128, 3, "PULSE ", {{kMi, 1}, {kKi, 2}, {kMi, 3}});
    corpus.emplace_back("subroutine in a ladder line", std::move(r.Reg(1, 86, 6, YR, 1)));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 3, MR, 1);
    Block(r, 1, 34, 130, 2, "RAMP  ", {{kMr, 1}, {kMr, 2}});
    corpus.emplace_back("subroutine ending a ladder line", std::move(r));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 0, MR, 1);
    Block(r, 1, 10, 127, 3 + 16 * 1, "SUBP  ", {{kMi, 1}, {kMi, 2}, {kMi, 3}});
    corpus.emplace_back("program call", std::move(r.Reg(1, 86, 6, YR, 2)));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 0, MR, 1);
    Block(r, 1, 18, 129, 2 + 16 * 2, "SUBQ  ", {{kMi, 4}, {kMi, 5}});
    corpus.emplace_back("program call ending a line", std::move(r));
  }
  {
    ElementRecord r;
    r.Reg(1, 2, 14, kMi, 1);
    Block(r, 1, 10, 128, 3, "PULSE ", {{kMi, 1}, {kKi, 2}, {kMi, 3}});
    corpus.emplace_back("subroutine in an integer line", std::move(r.Reg(1, 18, 16, kMi, 4)));
  }
  {
    ElementRecord r;
    r.Line(1, 1, 0).Reg(4, 2, 51, kMr, 1);
    Block(r, 4, 10, 128, 2, "RAMP  ", {{kMr, 2}, {kMr, 3}});
    corpus.emplace_back("ladder then subroutine in a real line", std::move(r.Reg(4, 18, 56, kMr, 4)));
  }
  corpus.emplace_back("connector start to output", ElementRecord().Reg(1, 2, 107, 92, 630).Reg(1, 86, 6, YR, 3));
  corpus.emplace_back("label to store", ElementRecord().Raw(1, 2, 99, {'L', 'A', 'B', '1', ' ', ' '}).Reg(1, 10, 16, kMi, 3));

  int failures = 0;
  for (const auto& [name, rec] : corpus) {
    SCOPED_TRACE(name);
    Draw(rec.Bytes());
    const std::string before = Picture();
    const std::string out = Compile();
    EXPECT_EQ(rec.Bytes(), out);
    Draw(out);
    EXPECT_EQ(before, Picture());
    if (::testing::Test::HasFailure()) ++failures;
  }
  EXPECT_GE(corpus.size(), 20u);
  EXPECT_EQ(0, failures);
}

// Constants and presets whose value text the drawing shows compile without
// touching the stored values.
TEST_F(CompileBlocks, ShownValuesRoundTripUnchanged) {
  GiveParameters(4);
  engine->params->ki[1] = -42;
  engine->params->kr[2] = 3.14159265f;
  engine->params->np[3] = 12;
  engine->params->ts[1] = 5415.5f;  // its text is wider than its six cells
  const ElementRecord rec = ElementRecord()
                                .Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, 13, 1)
                                .Reg(4, 2, 0, MR, 2).Reg(4, 86, 6, 18, 3)
                                .Plain(7, 0, 103)
                                .Reg(10, 2, 14, kKi, 1).Reg(10, 10, 16, kMi, 1)
                                .Plain(13, 0, 103)
                                .Reg(16, 2, 51, kKr, 2).Reg(16, 10, 56, kMr, 1);
  Draw(rec.Bytes());
  ASSERT_EQ("   -42", image.Text(11, 0, 6));
  const std::string before = Picture();
  EXPECT_EQ(rec.Bytes(), Compile());
  EXPECT_EQ(-42, engine->params->ki[1]);
  EXPECT_FLOAT_EQ(3.14159265f, engine->params->kr[2]);
  EXPECT_EQ(12, engine->params->np[3]);
  EXPECT_FLOAT_EQ(5415.5f, engine->params->ts[1]);
  Draw(rec.Bytes());
  EXPECT_EQ(before, Picture());
}

// A value typed below a preset or constant is checked and written to the
// program's parameters; a bad text gives Serr 5 at the value, a value the
// parameters cannot take Serr 4 at the name.
TEST_F(CompileBlocks, TypedParameterValues) {
  struct Case {
    int area;
    const char* text;
    int err;       // 0: written
    double value;  // the value stored for address 2
  };
  const Case cases[] = {
      {13, "1h30m ", 0, 5400},  {13, "90S   ", 0, 90},    {15, "1M1.5S", 0, 61.5},     {13, "M30   ", 5, 0},
      {13, "30M1H ", 5, 0},     {13, "30    ", 5, 0},     {15, "1..5S ", 5, 0},      {18, "  20  ", 0, 20},
      {18, " 1AH  ", 0, 26},    {18, "12X   ", 5, 0},     {18, "70000 ", 4, 0},      {kKi, "-7    ", 0, -7},
      {kKi, "7FFFH ", 0, 32767}, {kKi, "1.5   ", 5, 0},   {kKr, "-2.5  ", 0, -2.5},  {kKr, "2.5.1 ", 5, 0},
      {kKr, "abc   ", 5, 0},    {13, "      ", 0, 0},
  };
  auto stored = [&](int area) -> double {
    PrmProc& p = *engine->params;
    switch (area) {
      case 13: return p.ts[2];
      case 15: return p.tr[2];
      case 18: return p.np[2];
      case kKi: return p.ki[2];
      default: return p.kr[2];
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.area) + " '" + c.text + "'");
    GiveParameters(4);
    const bool output = c.area < kKi;
    ElementRecord rec;
    if (output)
      rec.Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, c.area, 2);
    else if (c.area == kKi)
      rec.Reg(1, 2, 14, kKi, 2).Reg(1, 10, 16, kMi, 1);
    else
      rec.Reg(1, 2, 51, kKr, 2).Reg(1, 10, 56, kMr, 1);
    Draw(rec.Bytes());
    const int col = output ? 88 : 0;
    image.Put(2, col, c.text);
    const std::string out = Compile();
    if (c.err == 0) {
      EXPECT_EQ(rec.Bytes(), out);
      EXPECT_DOUBLE_EQ(c.value, stored(c.area));
    } else {
      EXPECT_EQ(c.err == 5 ? Err(5, 2, col) : Err(4, output ? 1 : 0, col), out);
    }
    engine->params->ts[2] = engine->params->tr[2] = engine->params->kr[2] = 0;
    engine->params->np[2] = 0;
    engine->params->ki[2] = 0;
  }
  // Without room in the parameters a typed value is refused.
  GiveParameters(0);
  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, 13, 2).Bytes());
  image.Put(2, 88, "5S    ");
  EXPECT_EQ(Err(4, 1, 88), Compile());
}

TEST_F(CompileBlocks, BlockArgumentErrors) {
  ElementRecord base;
  base.Reg(1, 2, 51, kMr, 1);
  Block(base, 1, 10, 113, 2, "\0\0\0\0\0\0", {{kMr, 2}, {kMr, 3}});
  base.Reg(1, 18, 56, kMr, 9);
  ElementRecord call;
  call.Reg(1, 2, 0, MR, 1);
  Block(call, 1, 10, 128, 3, "PULSE ", {{kMi, 1}, {kKi, 2}, {kMi, 3}});
  call.Reg(1, 86, 6, YR, 1);

  struct Case {
    const char* name;
    const ElementRecord* rec;
    int slot;       // -1: none
    int empty, flag;
    int area = -1;  // >= 0: the slot's area
    int address = 0;
    int err;
  };
  const Case cases[] = {
      {"fixed block: argument not set", &base, 1, 1, 0, -1, 0, 21},
      {"fixed block: argument flagged", &base, 0, 0, 1, -1, 0, 21},
      {"fixed block: argument outside its area", &base, 1, 0, 0, kMr, 0x10, 23},
      {"fixed block: area without addresses", &base, 0, 0, 0, 26, 0, 23},
      {"subroutine: argument not set", &call, 2, 1, 0, -1, 0, 21},
      {"subroutine: argument flagged", &call, 0, 0, 1, -1, 0, 22},
      {"subroutine: argument outside its area", &call, 1, 0, 0, kKi, 0x20, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(c.rec->Bytes());
    FunctionArgSlot slots[FunctionArgument::kArgs];
    int outputs = 0;
    const int n = engine->funcArgs->GetEntry(1, 10, slots, &outputs);
    slots[c.slot].empty = static_cast<uint8_t>(c.empty);
    slots[c.slot].secondFlag = static_cast<uint8_t>(c.flag);
    if (c.area >= 0) {
      slots[c.slot].area = static_cast<uint8_t>(c.area);
      slots[c.slot].address = static_cast<uint16_t>(c.address);
    }
    engine->funcArgs->SetEntry(1, 10, c.rec == &base ? 113 : 128, n, outputs, slots);
    EXPECT_EQ(Err(c.err, 1, 10), Compile());
  }
}

TEST_F(CompileBlocks, ArgumentCountsDifferingFromTheDefinition) {
  // A fixed block with one argument less than its definition.
  ElementRecord fixed;
  fixed.Reg(1, 2, 51, kMr, 1);
  Block(fixed, 1, 10, 113, 1, "\0\0\0\0\0\0", {{kMr, 2}});
  Draw(fixed.Reg(1, 18, 56, kMr, 9).Bytes());
  EXPECT_EQ(Err(30, 1, 10), Compile());

  // A subroutine whose argument file lists three arguments, stored with two:
  // refused, and the two arguments stay with the block.
  ElementRecord call;
  call.Reg(1, 2, 0, MR, 1);
  Block(call, 1, 10, 128, 2, "PULSE ", {{kMi, 1}, {kMi, 2}});
  Draw(call.Reg(1, 86, 6, YR, 1).Bytes());
  EXPECT_EQ(Err(30, 1, 10), Compile());
  // Renamed to a name that no block has (no argument file): refused at the
  // name, however often it is tried, as are a name with a folder in it and a
  // name whose file differs from a block's only by a letter.
  for (const char* name : {"NOSUCH", "NOSUCH", "../RAM", "RAMPS "}) {
    image.Put(0, 8, name);
    EXPECT_EQ(Err(31, 0, 8), Compile()) << name;
  }
  // Renamed to one of two arguments: compiled with the arguments it kept.
  image.Put(0, 8, "RAMP  ");
  ElementRecord renamed;
  renamed.Reg(1, 2, 0, MR, 1);
  Block(renamed, 1, 10, 128, 2, "RAMP  ", {{kMi, 1}, {kMi, 2}});
  EXPECT_EQ(renamed.Reg(1, 86, 6, YR, 1).Bytes(), Compile());
}

TEST_F(CompileBlocks, LineTemplatesAndLabels) {
  // A connector start wired straight to a connector end.
  Draw(ElementRecord().Reg(1, 2, 0, MR, 1).Reg(1, 86, 6, YR, 1).Reg(4, 2, 107, 92, 630).Reg(4, 82, 104, 92, 630).Bytes());
  EXPECT_EQ(Err(3, 4, 2), Compile());
  // A label whose wire ends at something other than a store.
  Draw(ElementRecord().Raw(1, 2, 99, {'L', 'A', 'B', '1', ' ', ' '}).Reg(1, 10, 16, kMi, 3).Bytes());
  image.SetCell(1, 10, 0xEBAD);
  EXPECT_EQ(Err(25, 1, 2), Compile());
}

TEST_F(CompileBlocks, NamesOfAnInstructionNetworkAreCheckedWhenItIsTyped) {
  const struct {
    const char* name;
    int err;
  } cases[] = {{"zz0001", 4}, {"mi0010", 24}, {"miX010", 24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Draw(ElementRecord().Reg(1, 2, 14, kMi, 1).Reg(1, 10, 16, kMi, 3).Bytes());
    image.Put(0, 8, c.name);
    EXPECT_EQ(Err(c.err, 0, 8), Compile());
  }
}

// The register of a pattern, pattern-constant or parameter-load element must
// lie in the areas the element takes. Rows of the installed table that carry
// these glyphs are given a network type here so that a line can hold them.
TEST_F(CompileBlocks, ElementFitOfBlockGlyphs) {
  struct Case {
    uint16_t glyph;
    int network;  // 2 integer, 4 real
    int area;
    bool fits;
  };
  const Case cases[] = {
      {0xEBCF, 2, 72, true},  {0xEBCF, 2, 81, true},  {0xEBCF, 2, 58, false}, {0xEBCF, 4, 82, true},
      {0xEBCF, 4, 91, true},  {0xEBCF, 4, 72, false}, {0xEBC8, 2, kMi, true}, {0xEBC8, 2, kKi, true},
      {0xEBC8, 2, 62, false}, {0xEBC8, 4, kMr, true}, {0xEBC8, 4, kKr, true}, {0xEBC8, 4, kMi, false},
      {0xEBCA, 2, kKi, true}, {0xEBCA, 2, kMi, false}, {0xEBCA, 4, kKr, true}, {0xEBCA, 4, kKi, false},
  };
  auto* row = const_cast<CodeSym*>(engine->table->CodeSymAt(88));
  ASSERT_NE(nullptr, row);
  row->CodeType = 6;
  row->CodeInf = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.glyph) + " in " + std::to_string(c.network) + " area " + std::to_string(c.area));
    row->sym[2] = static_cast<uint8_t>(c.glyph >> 8);
    row->sym[3] = static_cast<uint8_t>(c.glyph & 0xFF);
    const bool real = c.network == 4;
    const ElementRecord rec = ElementRecord()
                                  .Reg(1, 2, real ? 51 : 14, real ? kMr : kMi, 1)
                                  .Reg(1, 10, 88, c.area, 1)
                                  .Reg(1, 18, real ? 56 : 16, real ? kMr : kMi, 2);
    Draw(rec.Bytes());
    for (int area = 72; area <= 91; ++area) engine->table->MmNmAt(area)->max = 0x0F;
    if (c.fits)
      EXPECT_EQ(rec.Bytes(), Compile());
    else
      EXPECT_EQ(Err(5, 0, 8), Compile());
  }
}

// With the double-coil check on, an output that other circuits of the program
// also write is reported with those circuits and lines.
TEST_F(CompileBlocks, DoubleCoilReportListsOtherCircuits) {
  kdtq::test::WriteProgram(home.WorkDir(), "TWO",
                           {{ElementRecord().Line(1, 1, 5).Bytes(), ""},
                            {ElementRecord().Line(1, 2, 6).Line(4, 3, 5).Bytes(), ""},
                            {ElementRecord().Line(1, 4, 7).Bytes(), ""}});
  OpenEngine("TWO");
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "DoubleCoil", 1);
  ASSERT_GT(ImConv(engine, 1), 0);
  boxes.Answer(kdtq::kIdYes);
  int row = 0, col = 0, no = 1, n = 0;
  EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, &n));
  ASSERT_EQ(1u, boxes.boxes().size());
  const std::string& text = boxes.boxes().back().text;
  EXPECT_NE(std::string::npos, text.find("YR0005 in circuit 2, line 2")) << text;
  EXPECT_EQ(std::string::npos, text.find("circuit 1,")) << text;
  EXPECT_EQ(std::string::npos, text.find("circuit 3,")) << text;

  // An output no other circuit writes asks nothing.
  boxes.Clear();
  no = 3;
  ASSERT_GT(ImConv(engine, 3), 0);
  EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, &n));
  EXPECT_TRUE(boxes.boxes().empty());
}

// Every compile message and the texts of the double-coil question exist in
// both languages.
TEST(CompileMessages, EveryKeyInBothLanguages) {
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "English" : "Japanese");
    kdtq::test::TestHome home;
    home.WriteStandardRegistry(english);
    FreeMsgFiles();
    std::vector<std::string> keys{"io_def[4]", "io_def[5]", "gaid_m[1]", "Sym_Main"};
    for (int n = 1; n <= 31; ++n) keys.push_back("Serr_mes[" + std::to_string(n) + "]");
    for (const std::string& key : keys) EXPECT_STRNE(key.c_str(), LookupMsgText(key.c_str())) << key;
    FreeMsgFiles();
  }
}

// A circuit with blocks and calls passes the store's checks and is stored as
// drawn (automatic registers: their areas do not depend on the parameters).
TEST_F(CompileBlocks, StoredThroughTheEngine) {
  ElementRecord rec;
  rec.Reg(1, 2, 0, MR, 1);
  Block(rec, 1, 10, 128, 3, "PULSE ", {{27, 1}, {27, 2}, {27, 3}});
  rec.Reg(1, 86, 6, YR, 1).Reg(4, 2, 51, 28, 1);
  Block(rec, 4, 10, 120, 8, "\0\0\0\0\0\0", Regs(28, 8));
  rec.Reg(4, 18, 56, 28, 9);
  kdtq::test::WriteProgram(home.WorkDir(), "BLK", {{rec.Bytes(), ""}});
  OpenEngine("BLK");
  ASSERT_GT(ImConv(engine, 1), 0);
  int row = 0, col = 0, no = 1, n = 0;
  EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, &n)) << (boxes.boxes().empty() ? "" : boxes.boxes().back().text) << row << "," << col;
  std::vector<unsigned char> back(S_ANALYS::kBufferSize);
  const int size = sfileread(engine->smbPath.c_str(), 1, back.data());
  EXPECT_EQ(rec.Bytes(), std::string(reinterpret_cast<char*>(back.data()), static_cast<size_t>(std::max(size, 0))));
}

}  // namespace
