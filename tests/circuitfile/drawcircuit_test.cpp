#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

using kdtq::test::ElementRecord;
using kdtq::test::TestImage;
using kdtq::test::TextRecord;

namespace {

class Drawing : public kdtq::test::CircuitEngineTest {
 protected:
  // Stores one circuit (record and texts) as circuit 1 of PROG and draws it.
  void Draw(const std::string& record, const std::string& texts = "") {
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{record, texts}});
    Open();
    ImConv(engine, 1);
  }
  void Open() { OpenEngine("PROG"); }
  // Draws a raw record buffer of 8192 bytes straight into the image.
  int DrawRaw(const std::vector<unsigned char>& record, const std::vector<unsigned char>& texts) {
    return DrawCircuit(*engine, 1, record.data(), texts.data());
  }
};

TEST_F(Drawing, FirstSeriesElementIsWiredFromTheLeftRail) {
  Draw(ElementRecord().Reg(1, 10, 1, kdtq::test::kAreaMR, 5).Bytes());
  for (int c : {8, 6, 4, 2}) EXPECT_EQ(circuit::kWireH, image.Cell(1, c)) << c;
  EXPECT_EQ(circuit::kCornerUR, image.Cell(1, 0));
  EXPECT_EQ(circuit::kContactNO, image.Cell(1, 10));
  EXPECT_EQ("MR0005", image.Text(0, 8, 6));
}

TEST_F(Drawing, LadderLineWithOutputNameAndEnd) {
  Draw(ElementRecord().Line(1, 1, 2).Bytes());
  EXPECT_EQ("MR0001", image.Text(0, 0, 6));
  EXPECT_EQ(circuit::kContactNO, image.Cell(1, 2));
  for (int c = 4; c <= 84; c += 2) EXPECT_EQ(circuit::kWireH, image.Cell(1, c)) << c;
  EXPECT_EQ(circuit::kOutput, image.Cell(1, 86));
  EXPECT_EQ("YR0002", image.Text(1, 88, 6));
  EXPECT_EQ(circuit::kOutputEnd, image.Cell(1, 94));
  EXPECT_EQ(1, count);
}

TEST_F(Drawing, TextEntriesMustFitTheRow) {
  Draw(ElementRecord().Line(1, 1, 2).Bytes(),
       TextRecord().Add(10, 140, "ABCDEFGHIJ").Add(13, 140, "ABCDEFGHIJK").Add(60, 0, "X").Bytes());
  EXPECT_EQ("ABCDEFGHIJ", image.Text(10, 140, 10));
  EXPECT_NE('A', image.Text(13, 140, 1)[0]);
}

TEST_F(Drawing, IntegerConstantShowsItsValueBelow) {
  Draw(ElementRecord().Constant(1, 2, -5).Bytes());
  EXPECT_EQ(circuit::kConstInt, image.Cell(1, 2));
  EXPECT_EQ("    -5", image.Text(2, 0, 6));
  EXPECT_EQ("      ", image.Text(0, 0, 6));  // a constant has no name
}

TEST_F(Drawing, LabelTextStandsAboveAndKeepsThePreviousElementsClass) {
  Draw(ElementRecord().Line(1, 1, 2).Raw(4, 2, 99, {'S', 'T', 'A', 'R', 'T', ' '}).Bytes());
  EXPECT_EQ("START ", image.Text(3, 0, 6));
  EXPECT_EQ(circuit::kLabel, image.Cell(4, 2));
  // The output drawn before the label stays the previous element's class.
  const CodeSym* out = engine->table->CodeSymAt(6);
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(out->CodeInf, engine->prevCodeInf);
}

TEST_F(Drawing, GlyphMeetingAVerticalWireFromTheRightMakesATee) {
  Draw(ElementRecord().Line(1, 1, 2).Bytes());
  image.Clear();
  image.SetCell(4, 6, circuit::kWireV);
  ElementRecord r;
  r.Reg(4, 10, 1, kdtq::test::kAreaMR, 1);
  std::vector<unsigned char> rec(8192, 0), texts(8192, 0);
  std::memcpy(rec.data(), r.Bytes().data(), r.Bytes().size());
  // Drawn straight onto the image that already holds the vertical wire.
  engine->curRow = engine->curCol = 0;
  EXPECT_EQ(8, DrawElement(*engine, rec.data(), 0, 8192));
  EXPECT_EQ(circuit::kTeeUDR, image.Cell(4, 6));
}

TEST_F(Drawing, DamagedRecordsDrawWhatIsValidAndReport) {
  Draw(ElementRecord().Line(1, 1, 2).Bytes());
  struct Case {
    const char* what;
    std::vector<unsigned char> record;
    bool damaged;
  };
  std::vector<unsigned char> good(8192, 0);
  const std::string line = ElementRecord().Line(1, 1, 2).Bytes();
  std::memcpy(good.data(), line.data(), line.size());
  std::vector<unsigned char> unknown = good;
  unknown[line.size()] = 'L';
  unknown[line.size() + 3] = 250;  // no instruction has this code
  // A block element cut by the end of the buffer after 1023 valid elements.
  std::vector<unsigned char> cut(8192, 0);
  for (int i = 0; i < 1023; ++i) std::memcpy(&cut[static_cast<size_t>(i) * 8], line.data(), 8);
  cut[8184] = 'L';
  cut[8185] = 1;
  cut[8186] = 10;
  cut[8187] = 113;
  std::vector<unsigned char> notL(8192, 0);
  notL[0] = 'X';
  std::vector<Case> cases = {{"good", good, false}, {"unknown code", unknown, true}, {"not L", notL, false},
                            {"cut at the end", cut, true}};
  std::vector<unsigned char> texts(8192, 0);
  texts[0] = 7;
  texts[1] = 100;
  std::memcpy(&texts[2], "ABC", 4);
  for (const auto& c : cases) {
    Progress().clear();
    EXPECT_EQ(c.damaged ? 1 : 0, DrawRaw(c.record, texts)) << c.what;
    EXPECT_EQ("ABC", image.Text(7, 100, 3)) << c.what;
    EXPECT_EQ(c.damaged, !Progress().empty()) << c.what;
    if (c.damaged) {
      EXPECT_NE(std::string::npos, Progress()[0].first.find("1")) << c.what;
    }
  }
  // A text entry without its closing zero inside the buffer.
  std::vector<unsigned char> openText(8192, 'A');
  openText[0] = 1;
  openText[1] = 96;
  Progress().clear();
  EXPECT_EQ(1, DrawRaw(good, openText));
  EXPECT_EQ(1u, Progress().size());
  EXPECT_EQ(15, Progress()[0].second);
}

TEST_F(Drawing, DechexRedrawsCounterPresetsAndMarksBadValues) {
  Open();
  struct Case {
    std::string value;
    int radix;
    std::string expect;
  };
  const std::vector<Case> cases = {{"    12", 16, "   CH "}, {"   CH ", 10, "    12"}, {"   12X", 16, "******"},
                                   {"      ", 16, "      "}};
  for (const auto& c : cases) {
    image.Clear();
    image.SetCell(1, 86, circuit::kOutput);
    image.Put(1, 88, "NP0001");
    image.Put(2, 88, c.value);
    dechex(engine, c.radix);
    EXPECT_EQ(c.expect, image.Text(2, 88, 6)) << c.value << " radix " << c.radix;
  }
  // A qualified name is left alone; so is a register of another area.
  for (const char* name : {"NPX001", "MR0001"}) {
    image.Clear();
    image.SetCell(1, 86, circuit::kOutput);
    image.Put(1, 88, name);
    image.Put(2, 88, "    12");
    dechex(engine, 16);
    EXPECT_EQ("    12", image.Text(2, 88, 6)) << name;
  }
  // Integer constants: signed decimal.
  image.Clear();
  image.SetCell(1, 2, circuit::kConstInt);
  image.Put(2, 0, " FFFBH");
  dechex(engine, 10);
  EXPECT_EQ("    -5", image.Text(2, 0, 6));
}

TEST_F(Drawing, LastUsedRowIsTheBottomOfTheLowestUsedLine) {
  EXPECT_EQ(2, circuit::LastUsedRow(image.Rows()));
  image.Put(0, 0, "X");  // row 0 is not looked at
  EXPECT_EQ(2, circuit::LastUsedRow(image.Rows()));
  image.SetCell(4, 10, circuit::kContactNO);
  EXPECT_EQ(5, circuit::LastUsedRow(image.Rows()));
  image.Put(56, 117, "Y");
  EXPECT_EQ(56, circuit::LastUsedRow(image.Rows()));
}

TEST_F(Drawing, CollectTextsBuildsTheTextRecord) {
  Open();
  image.Put(7, 100, "ABC");
  EXPECT_EQ(5, CollectTexts(*engine));  // index after the last non-zero byte
  const unsigned char* t = engine->textBuf.get();
  EXPECT_EQ(std::string("\x07\x64" "ABC", 5) + std::string(3, '\0'), std::string(reinterpret_cast<const char*>(t), 8));
}

TEST_F(Drawing, CollectTextsKeepsFreeTextAndSkipsDrawnValues) {
  Draw(ElementRecord().Line(1, 1, 2).Constant(4, 2, 7).Bytes());
  image.Put(2, 10, "NOTE");     // free text below the line
  image.Put(3, 40, "HEAD");     // free text above a line
  EXPECT_GT(CollectTexts(*engine), 0);
  std::vector<std::string> entries;
  const unsigned char* t = engine->textBuf.get();
  for (int pos = 0; t[pos] | t[pos + 1];) {
    std::string text(reinterpret_cast<const char*>(t + pos + 2));
    entries.push_back(std::to_string(t[pos]) + "," + std::to_string(t[pos + 1]) + "," + text);
    pos += 3 + static_cast<int>(text.size());
  }
  // The value of the constant (row 5, slot 0) is drawn, not kept.
  EXPECT_EQ((std::vector<std::string>{"2,10,NOTE"}), entries);
}

TEST_F(Drawing, ImConvOfAMissingCircuitLeavesABlankImage) {
  Draw(ElementRecord().Line(1, 1, 2).Bytes());
  EXPECT_EQ(1, ImConv(engine, 7));
  for (int r = 0; r < 57; ++r) EXPECT_TRUE(image.RowBlank(r)) << r;
  EXPECT_EQ(1, ImConvdh(engine, 1, 16));
  EXPECT_EQ(circuit::kOutput, image.Cell(1, 86));
}

}  // namespace

namespace {

TEST_F(Drawing, ContactCommentsAreDrawnAndTypedCommentsKept) {
  kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{ElementRecord().Reg(1, 2, 0, 0, 1).Reg(1, 86, 6, 8, 1).Bytes(), ""}});
  Open();
  ASSERT_EQ(0, engine->comments->SetComment("MR0001", "PUMP", 0));
  ASSERT_EQ(0, engine->comments->Save());
  ImConv(engine, 1);
  EXPECT_EQ("US0001", image.Text(1, 88, 6));
  EXPECT_EQ("PUMP  ", image.Text(2, 0, 6));
  // A comment typed below the contact and one beside the output.
  image.Put(2, 0, "VALVE ");
  image.Put(1, 96, "MOTOR");
  CollectTexts(*engine);
  char text[8];
  EXPECT_EQ(5, engine->GetComment("MR0001", text));
  EXPECT_STREQ("VALVE", text);
  EXPECT_EQ(5, engine->GetComment("US0001", text));
  EXPECT_STREQ("MOTOR", text);
  EXPECT_EQ(5, engine->GetComment("UC0001", text));  // the companion output
  EXPECT_STREQ("MOTOR", text);
  // The comment below the contact is no text entry; the margin text is.
  EXPECT_EQ(std::string("\x01\x60" "MOTOR", 7), std::string(reinterpret_cast<const char*>(engine->textBuf.get()), 7));
  EXPECT_EQ(0, engine->textBuf[8]);
}

}  // namespace

namespace {

TEST_F(Drawing, TwoInputInstructionTakesItsSecondInputFromTheLineBelow) {
  // Second input first, then the instruction, then the store: the order in
  // which an instruction line is stored.
  Draw(ElementRecord()
           .Reg(1, 2, 14, 70, 1)
           .Reg(4, 2, 14, 70, 2)
           .Plain(1, 10, 18)
           .Reg(1, 18, 16, 33, 1)
           .Bytes());
  struct Cell {
    int r, c;
    uint16_t code;
  };
  const Cell cells[] = {{1, 2, circuit::kLoad},   {1, 8, circuit::kWireH},   {1, 10, 0xEBAD},
                        {1, 14, circuit::kWireH}, {1, 18, circuit::kStore},  {2, 10, circuit::kWireV},
                        {3, 10, circuit::kWireV}, {4, 2, circuit::kLoad},    {4, 6, circuit::kWireH},
                        {4, 8, circuit::kWireH},  {4, 10, circuit::kCornerUL}};
  for (const auto& c : cells) EXPECT_EQ(c.code, image.Cell(c.r, c.c)) << c.r << "," << c.c;
  EXPECT_EQ("ki0001", image.Text(0, 0, 6));
  EXPECT_EQ("ki0002", image.Text(3, 0, 6));
  EXPECT_EQ("yw0001", image.Text(0, 16, 6));
  EXPECT_EQ("      ", image.Text(0, 8, 6));  // the instruction has no operand
}

}  // namespace

namespace {

TEST_F(Drawing, FunctionBlocksAreRecordedInTheInstanceTable) {
  // DIF block (code 113) at (1, 10) with two arguments, after a contact; an
  // older block (code 95) with no argument on the next line.
  Draw(ElementRecord()
           .Reg(1, 2, 0, 0, 1)
           .Raw(1, 10, 113, {2, ' ', ' ', ' ', ' ', ' ', ' ', 70, 0, 3, 0, 33, 0, 1, 0})
           .Reg(4, 2, 0, 0, 2)
           .Raw(4, 10, 95, {0, 'O', 'L', 'D', 'F', 'B', ' '})
           .Bytes());
  EXPECT_EQ(0xEBCB, image.Cell(1, 10));
  EXPECT_EQ("      ", image.Text(0, 8, 6));
  EXPECT_EQ(circuit::kWireH, image.Cell(1, 6));
  FunctionArgSlot slots[FunctionArgument::kArgs];
  ASSERT_EQ(2, engine->funcArgs->GetEntry(1, 10, slots, nullptr));
  EXPECT_EQ(70, slots[0].area);
  EXPECT_EQ(3, slots[0].address);
  EXPECT_EQ(33, slots[1].area);
  EXPECT_EQ(1, slots[1].address);
  EXPECT_EQ(0xEBE1, image.Cell(4, 10));
  EXPECT_EQ("      ", image.Text(3, 8, 6));  // no register name above a block
}

}  // namespace
