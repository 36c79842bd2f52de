/*
 * Checks the structure test that a circuit image must pass before it is stored, and the debugger
 * edits that change a drawn circuit in place. The fixture writes a program with two ladder lines,
 * opens it and draws it into the image. Tests then alter cells or names and look at the result
 * code, the reported cell, the recorded message boxes and the image itself. Box answers must be
 * set before the call that asks, since the question is answered inside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "circuitfile/circuitcheck.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/debugedit.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "common/messages.h"
#include "platform/msgbox.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

using kdtq::test::ElementRecord;
using kdtq::test::TestImage;

namespace {

class CircuitCheck : public kdtq::test::CircuitEngineTest {
 protected:
  void SetUp() override {
    CircuitEngineTest::SetUp();
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", {{ElementRecord().Line(1, 1, 2).Line(4, 3, 4).Bytes(), ""}});
    OpenEngine("PROG");
    ImConv(engine, 1);
  }
  int Check() {
    // Reset on each call so that a reported cell cannot be left over from an earlier check.
    row = col = -1;
    return CheckStructure(*engine, &row, &col);
  }
  // An instruction line: load at slot 2, wires up to byte 86.
  void InstructionLine(int r, uint16_t at86) {
    image.SetCell(r, 0, circuit::kWireH);
    image.SetCell(r, 2, circuit::kLoad);
    image.Put(r - 1, 0, "ki0001");
    // Cells are two bytes wide, so the wire advances by 2 and fills bytes 4 to 85; the caller's
    // glyph at 86 then decides how the line ends.
    for (int c = 4; c < 86; c += 2) image.SetCell(r, c, circuit::kWireH);
    image.SetCell(r, 86, at86);
  }

  int row = -1, col = -1;
};

TEST_F(CircuitCheck, DrawnLadderPassesAndNamesAreTidied) {
  EXPECT_EQ(0, Check());
  image.Put(0, 0, "dm 12 ");
  image.Put(1, 88, " yr 2 ");
  image.Put(6, 30, "\x81\x40");
  EXPECT_EQ(0, Check());
  // The check writes to the image even when it passes: letters become capitals, blanks inside a
  // name are closed up, and the name is padded to six bytes, so "dm 12 " turns into "DM12  ".
  EXPECT_EQ("DM12  ", image.Text(0, 0, 6));
  EXPECT_EQ("YR2   ", image.Text(1, 88, 6));
  EXPECT_EQ("  ", image.Text(6, 30, 2));
}

TEST_F(CircuitCheck, FailuresGiveTheirNumberAndCell) {
  struct Case {
    const char* what;
    void (*edit)(TestImage&);
    int n, row, col;
  };
  // Elements sit at bytes 2, 10, 18 and so on, with their names two bytes to the left in the row
  // above. A fault in a name is reported at its element: "AB" at row 0, byte 8 gives row 1, byte
  // 10. The last two cases differ in where the wire stops. Blank up to 86, the line ends at its
  // last wire, 58; blank up to 70, the wire resumes at 72 and the first gap cell, 60, is reported.
  const Case cases[] = {
      {"letter at the line start", [](TestImage& i) { i.Put(1, 0, "AB"); }, 64, 1, 0},
      {"inversion at byte 2", [](TestImage& i) { i.SetCell(1, 2, circuit::kNot); }, 62, 1, 2},
      {"unknown symbol", [](TestImage& i) { i.SetCell(1, 10, 0xEB40); }, 70, 1, 10},
      {"contact in a wire column", [](TestImage& i) { i.SetCell(1, 14, circuit::kContactNO); }, 60, 1, 14},
      {"contact at a multiple of 4", [](TestImage& i) { i.SetCell(1, 8, circuit::kContactNO); }, 63, 1, 8},
      {"name above an inversion", [](TestImage& i) { i.SetCell(1, 10, circuit::kNot); i.Put(0, 8, "AB"); }, 11, 1, 10},
      {"edge contact in a ladder line", [](TestImage& i) { i.SetCell(1, 10, circuit::kEdgeUp); }, 71, 1, 10},
      {"first line connects up", [](TestImage& i) { i.SetCell(1, 30, circuit::kTeeLRU); }, 42, 1, 30},
      {"ladder line ends in a wire", [](TestImage& i) { for (int c = 60; c <= 86; c += 2) i.SetCell(4, c, circuit::kBlank); }, 77, 4, 58},
      {"wire missing before the output", [](TestImage& i) { for (int c = 60; c <= 70; c += 2) i.SetCell(4, c, circuit::kBlank); }, 78, 4, 60},
  };
  for (const auto& c : cases) {
    // Redraws the stored circuit so that the edits of one case do not carry over into the next.
    ImConv(engine, 1);
    c.edit(image);
    EXPECT_EQ(c.n, Check()) << c.what;
    EXPECT_EQ(c.row, row) << c.what;
    EXPECT_EQ(c.col, col) << c.what;
  }
}

TEST_F(CircuitCheck, InstructionLineMustReachAnOutput) {
  image.Clear();
  InstructionLine(1, circuit::kWireH);
  EXPECT_EQ(75, Check());
  EXPECT_EQ(1, row);
  EXPECT_EQ(86, col);
  image.Clear();
  // An output's name stands beside its glyph in the same row, from byte 88, unlike the load's
  // name, which stands in the row above.
  InstructionLine(1, circuit::kOutput);
  image.Put(1, 88, "yw0001");
  EXPECT_EQ(0, Check());
}

TEST_F(CircuitCheck, StoreShowsTheCheckNumber) {
  image.Put(1, 0, "AB");
  int r = 0, c = 0, n = 1;
  // The store runs the same check first: a failure returns -12, passes the cell back through r and
  // c, and leaves the check number in errCode, which also selects the message.
  EXPECT_EQ(-12, Scrct(engine, 0, &r, &c, &n, nullptr));
  EXPECT_EQ(1, r);
  EXPECT_EQ(0, c);
  EXPECT_EQ(64, engine->errCode);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("Errchk[64]"), boxes.boxes()[0].text);
}

TEST_F(CircuitCheck, VerticalOnlyLineIsCopiedOnceOrRejectedWithText) {
  image.Clear();
  image.SetCell(4, 30, circuit::kWireV);
  EXPECT_EQ(0, PreCheckImage(*engine, &row, &col));
  EXPECT_EQ(circuit::kWireV, image.Cell(7, 30));  // the copy in the first blank line
  // Were the copy in row 7 taken for another vertical-only line, it would be copied again to row
  // 10 and so on down the image.
  for (int r = 9; r < 57; ++r) EXPECT_TRUE(image.RowBlank(r)) << r;
  image.Clear();
  image.SetCell(4, 30, circuit::kWireV);
  // This text within the same line is the one difference from the first half, and it turns the
  // copy into a refusal.
  image.Put(5, 40, "TEXT");
  EXPECT_EQ(-12, PreCheckImage(*engine, &row, &col));
  EXPECT_EQ(4, row);
  EXPECT_EQ(30, col);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("Serr_mes[2]"), boxes.boxes()[0].text);
}

class Debugger : public CircuitCheck {};

TEST_F(Debugger, ContactFlipAsksAndNoRestores) {
  struct Case {
    uint16_t from, to;
    const char* question;
  };
  for (const Case c : {Case{circuit::kEdgeUp, circuit::kEdgeDown, "SettenMsg1"},
                       Case{circuit::kEdgeDown, circuit::kEdgeUp, "SettenMsg0"},
                       Case{circuit::kContactNO, circuit::kContactNC, "SettenMsg1"}}) {
    image.SetCell(1, 2, c.from);
    // A falling-edge contact counts as closed, the other two as open; that state picks the
    // question asked below.
    EXPECT_EQ(c.from == circuit::kEdgeDown ? kContactClosed : kContactOpen, srh_contact(1, 2, image.Rows()));
    boxes.Clear();
    boxes.Answer(kdtq::kIdNo);
    EXPECT_EQ(0, contact_main(engine, 1, 2, 1, image.Rows()));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(LookupMsgText(c.question), boxes.boxes()[0].text);
    EXPECT_EQ(LookupMsgText("Debuger"), boxes.boxes()[0].caption);
    // Answering No must put the old glyph back, and the result is 0 just as it is for Yes, so the
    // image has to be checked.
    EXPECT_EQ(c.from, image.Cell(1, 2));
  }
  // Yes stores the circuit at once (and shows what the store holds).
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  EXPECT_EQ(0, contact_main(engine, 1, 2, 1, image.Rows()));
  // The flip question is the sole box, so the store that follows raised no message of its own.
  EXPECT_EQ(1u, boxes.boxes().size());
}

TEST_F(Debugger, ContactFlipOnAWireChangesNothing) {
  const std::string before = image.Text(1, 0, 118);
  EXPECT_EQ(0, srh_contact(1, 20, image.Rows()));
  EXPECT_EQ(-1, contact_main(engine, 1, 20, 1, image.Rows()));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("err_m[14]"), boxes.boxes()[0].text);
  // The whole row is compared, all 118 bytes, to catch a change beside the tested cell too.
  EXPECT_EQ(before, image.Text(1, 0, 118));
}

TEST_F(Debugger, OperandChangesGoToTheirPlaces) {
  boxes.fallback = kdtq::kIdCancel;
  EXPECT_EQ(-12, imbuf_exchange(engine, "MR0009", 1, 2, 1, image.Rows(), true));
  EXPECT_EQ("MR0001", image.Text(0, 0, 6));  // cancelled before any change
  boxes.fallback = kdtq::kIdNo;
  // With the last argument true the user is asked: Cancel gave -12, No gives -1. With false,
  // below, the change is stored without a question.
  EXPECT_EQ(-1, imbuf_exchange(engine, "MR0009", 1, 2, 1, image.Rows(), true));
  image.Put(2, 0, "COMMNT");
  EXPECT_EQ(0, imbuf_exchange(engine, "MR0009", 1, 2, 1, image.Rows(), false));
  // The store redraws the stored circuit; the edit itself is seen on a copy.
  TestImage other;
  // The edit goes to the rows passed in, while the store works on the engine's own image, so this
  // separate image keeps the edited text visible.
  other.SetCell(1, 2, circuit::kConstInt);
  other.Put(2, 0, "    -5");
  // For an integer constant the text is a value and goes to the row below the glyph, blanks kept
  // as typed.
  imbuf_exchange(engine, "   12 ", 1, 2, 1, other.Rows(), false);
  EXPECT_EQ("   12 ", other.Text(2, 0, 6));
  other.SetCell(1, 2, circuit::kContactNO);
  other.Put(2, 0, "COMMNT");
  // For a contact the text is a name: it goes to the row above, padded to six, and the old text
  // below the contact is cleared.
  imbuf_exchange(engine, "XR01", 1, 2, 1, other.Rows(), false);
  EXPECT_EQ("XR01  ", other.Text(0, 0, 6));
  EXPECT_EQ("      ", other.Text(2, 0, 6));
  // Byte 90 lies within the output name, which starts at 88, so the new name replaces it from
  // there.
  imbuf_exchange(engine, "YR0007", 1, 90, 1, other.Rows(), false);
  EXPECT_EQ("YR0007", other.Text(1, 88, 6));
}

TEST_F(Debugger, SymbolAdditionPlacesOrRefuses) {
  boxes.fallback = kdtq::kIdNo;
  // On a wire: the contact and its name; No keeps the edit on screen.
  EXPECT_EQ(-1, SymbolAddition(engine, 2, "MR0005", 1, 34, 1, image.Rows()));
  EXPECT_EQ(circuit::kContactNC, image.Cell(1, 34));
  EXPECT_EQ("MR0005", image.Text(0, 32, 6));
  // Refusals change nothing.
  auto rows = [&] { return image.Text(1, 0, 118) + image.Text(7, 0, 118) + image.Text(9, 0, 118) + image.Text(10, 0, 118); };
  // Taken after the first contact was placed, so that the edit kept above is part of the expected
  // state.
  const std::string before = rows();
  // Refusals return -1 just as a kept edit does, so only the comparison of the rows tells them
  // apart. Byte 4 is no contact position, and the next call has a blank name.
  EXPECT_EQ(-1, SymbolAddition(engine, 1, "MR0005", 1, 4, 1, image.Rows()));
  EXPECT_EQ(-1, SymbolAddition(engine, 1, "   ", 1, 42, 1, image.Rows()));
  EXPECT_EQ(-1, SymbolAddition(engine, 1, "MR0006", 10, 18, 1, image.Rows()));  // nothing above to join
  EXPECT_EQ(-1, SymbolAddition(engine, 4, "MR0006", 10, 42, 1, image.Rows()));
  EXPECT_EQ(before, rows());
  // A parallel contact below a wired line joins it on both sides.
  EXPECT_EQ(-1, SymbolAddition(engine, 1, "MR0007", 7, 26, 1, image.Rows()));
  // The branch joins the line above four bytes to each side of the contact: 26 - 4 = 22 and 26 + 4
  // = 30. On the left the wire becomes a tee in row 4, runs down through row 5 and turns in at row
  // 7.
  EXPECT_EQ(circuit::kTeeLRD, image.Cell(4, 22));
  EXPECT_EQ(circuit::kWireV, image.Cell(5, 22));
  EXPECT_EQ(circuit::kCornerUR, image.Cell(7, 22));
  EXPECT_EQ(circuit::kContactNO, image.Cell(7, 26));
  EXPECT_EQ(circuit::kCornerUL, image.Cell(7, 30));
  // Removing it again clears the branch.
  EXPECT_EQ(-1, SymbolAddition(engine, 5, nullptr, 7, 26, 1, image.Rows()));
  // Removal has to turn the tee back into a plain wire as well; clearing row 7 alone would leave a
  // branch leading nowhere.
  EXPECT_EQ(circuit::kWireH, image.Cell(4, 22));
  EXPECT_TRUE(image.RowBlank(7));
}

TEST_F(Debugger, ExtensionOfTheElementStoreCanBeChanged) {
  EXPECT_EQ(0, ChangeExtCodeEdit(engine, ".smx"));
  EXPECT_EQ(home.WorkDir() + "PROG.smx", engine->smbPath);
  // A refused extension leaves the path at the last accepted one, .smx, and does not fall back to
  // the one the program was opened with.
  EXPECT_EQ(-1, ChangeExtCodeEdit(engine, ".smbxx"));
  EXPECT_EQ(home.WorkDir() + "PROG.smx", engine->smbPath);
}

}  // namespace
