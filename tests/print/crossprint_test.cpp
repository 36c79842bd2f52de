// Cross reference and comments on paper: key kinds, the jump collection and
// its order, the location columns, the set places, and the comments list.
#include <algorithm>
#include <cstring>
#include <random>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/crossref.h"
#include "print/crossprint.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "tests/print/printfixture.h"
#include "tests/support/circuitfixture.h"

using kdtq::test::ElementRecord;
using Op = RecordingSurface::Op;

namespace {

// A jump element (code 'b') to circuit `target`.
std::string Jump(int row, int target) {
  // The target goes in low byte first: circuit 3 becomes the bytes 3 and 0, circuit 300 the bytes
  // 0x2C and 0x01. The name JP0003 that the tests expect comes from these two bytes.
  return ElementRecord().Raw(row, 86, 'b', {static_cast<uint8_t>(target & 0xFF), static_cast<uint8_t>(target >> 8)}).Bytes();
}

class CrossPrint : public PrintTest {
 protected:
  CrossPrint() {
    WriteProjectTree("Line 3");
    OpenRecording(4960, 7016);
  }
  static int X(double x) { return PrintPixelX(x); }
  static int Y(int row) { return PrintPixelY(row * 2 + 14); }
  // A match at position 0 is required, so a text that merely contains the prefix is left out.
  std::vector<RecordingSurface::Call> Starting(const std::string& prefix) const {
    std::vector<RecordingSurface::Call> out;
    for (const auto& t : surface.Texts())
      if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
};

}  // namespace

TEST(CrossKeys, KeysAreClassifiedByTheirBeginning) {
  // The beginning decides, and a longer exception wins over a shorter match: f and fx are kind 3,
  // but fi and fr are 0. JP needs a 1 or 2 after it; JP3 and JPX give -1, which differs from the 0
  // of XR. F and FI show the same split in capitals.
  const std::pair<const char*, int> cases[] = {{"JP1", 1},   {"JP2", 1},  {"JP3", -1}, {"JPX", -1}, {"LABEL", 2},
                                               {"Sb", 3},    {"SB", 3},   {"f", 3},    {"fx", 3},   {"fi", 0},
                                               {"fr", 0},    {"F", 3},    {"FI", 0},   {"XR", 0},   {"gr", 0}};
  for (auto [key, kind] : cases) EXPECT_EQ(kind, CrossKeyKind(key)) << key;
}

TEST(CrossJumpOrder, TheStableOrderEqualsGroupingByExchangesOnRandomInputs) {
  // A fixed seed gives the same 200 lists on each run, so a failure can be repeated from the round
  // number in its message.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::vector<CrossNameEntry> entries(1 + random() % 40);
    for (CrossNameEntry& e : entries) {
      e = {};
      std::snprintf(e.name, sizeof e.name, "JP%04d", static_cast<int>(random() % 5));
      e.circuit = static_cast<uint16_t>(1 + random() % 9);
      e.line = static_cast<uint8_t>(1 + random() % 6);
    }
    // The reference: move each later entry of a name behind its group by
    // neighbour exchanges, then order each name by line with exchanges.
    std::vector<CrossNameEntry> ref = entries;
    auto same = [](const CrossNameEntry& a, const CrossNameEntry& b) { return std::strncmp(a.name, b.name, 6) == 0; };
    // Each pass gathers one name. From A B A C B the first pass pulls the second A next to the
    // first, giving A A B C B, and i jumps to the last A so that the next pass starts at B and
    // gives A A B B C. Moving by neighbours keeps the order of the entries passed over, so names
    // stay in order of first appearance.
    for (size_t i = 0; i < ref.size(); ++i) {
      size_t end = i + 1;
      for (size_t j = i + 1; j < ref.size(); ++j)
        if (same(ref[j], ref[i])) {
          for (size_t k = j; k > end; --k) std::swap(ref[k], ref[k - 1]);
          ++end;
        }
      i = end - 1;
    }
    for (size_t i = 0; i < ref.size(); ++i)
      for (size_t j = i + 1; j < ref.size(); ++j)
        if (same(ref[i], ref[j]) && ref[j].line < ref[i].line) std::swap(ref[i], ref[j]);
    std::vector<CrossNameEntry> got = entries;
    OrderJumpEntries(got);
    ASSERT_EQ(ref.size(), got.size());
    std::string lastName;
    for (size_t i = 0; i < ref.size(); ++i) {
      EXPECT_EQ(ref[i].line, got[i].line) << round << " " << i;
      // Group starts are taken from the reference, which keeps its names; in the result the name
      // stands on the first entry of a group and the others carry six blanks.
      const bool first = i == 0 || !same(ref[i], ref[i - 1]);
      EXPECT_EQ(first ? 13 : 0, got[i].mark);
      if (first) EXPECT_EQ(std::string(ref[i].name, 6), std::string(got[i].name, 6)) << round << " " << i;
      else EXPECT_STREQ("      ", got[i].name);
    }
  }
}

TEST_F(CrossPrint, JumpsAreListedByLineWithTheirNameOnce) {
  // JP0003 in circuit 3 line 4 and circuit 5 line 2; JP0007 in circuit 4.
  const std::string line = ElementRecord().Line(1, 1, 1).Bytes();
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN",
                           {{line, ""}, {line, ""}, {Jump(10, 3), ""}, {Jump(1, 7), ""}, {Jump(4, 3), ""}});
  CSTBL table("MAIN");
  CrossReference cross("MAIN", nullptr, 0, &table, nullptr);
  ASSERT_EQ(3, CollectJumps(cross, table, "MAIN", "JP1"));
  EXPECT_STREQ("JP0003", cross.OperandNameAt(0));
  EXPECT_STREQ("0005-02", cross.LocationTextAt(0));
  EXPECT_STREQ("      ", cross.OperandNameAt(1));
  EXPECT_STREQ("0003-04", cross.LocationTextAt(1));
  EXPECT_EQ(13, cross.ReferenceCountAt(0));
  EXPECT_EQ(0, cross.ReferenceCountAt(1));
  EXPECT_STREQ("JP0007", cross.OperandNameAt(2));
  // A key of another kind collects nothing and also drops the three entries of the call before, so
  // the table does not mix two keys.
  EXPECT_EQ(0, CollectJumps(cross, table, "MAIN", "LABEL"));
  EXPECT_EQ(0, cross.Count());

  PrintDocument doc(surface);
  PrintProgramCrossReference(doc, "MAIN");
  ASSERT_NE(nullptr, surface.FindText("Jumps"));
  const auto* jp3 = surface.FindText("JP0003");
  ASSERT_NE(nullptr, jp3);
  EXPECT_EQ(Y(0), surface.FindText("Jumps")->y1);
  EXPECT_EQ(Y(1), jp3->y1);
  EXPECT_EQ(X(29), surface.FindText("0005-02")->x1);
  EXPECT_EQ(X(43), surface.FindText("0003-04")->x1);
  EXPECT_EQ(jp3->y1, surface.FindText("0003-04")->y1);
  EXPECT_EQ(1u, Starting("JP0003").size());
  EXPECT_EQ(Y(2), surface.FindText("JP0007")->y1);
  // No key beginning JP3 or any other skipped kind prints a group.
  EXPECT_EQ(1u, Starting("Jumps").size());
}

TEST_F(CrossPrint, FiveLocationsTakeFourColumnsAndTheNextRowAndSetPlacesAreMarked) {
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int c = 0; c < 5; ++c) circuits.push_back({ElementRecord().Line(1, 7, c).Bytes(), ""});
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN", circuits);
  PrintDocument doc(surface);
  PrintProgramCrossReference(doc, "MAIN");
  const auto* mr7 = surface.FindText("MR0007");
  ASSERT_NE(nullptr, mr7);
  EXPECT_EQ(X(5), mr7->x1);
  // Groups printed before MR0007 decide its row, so the row is searched for and not assumed. With
  // no match the loop stops at 40 and the position checks below fail.
  int row = 0;
  while (row < 40 && Y(row) != mr7->y1) ++row;
  const double columns[] = {29, 43, 57, 71, 29};
  for (int c = 0; c < 5; ++c) {
    char location[16];
    std::snprintf(location, sizeof location, "%04d-01(L)", c + 1);
    const auto* at = surface.FindText(location);
    ASSERT_NE(nullptr, at) << location;
    EXPECT_EQ(X(columns[c]), at->x1) << location;
    EXPECT_EQ(Y(c < 4 ? row : row + 1), at->y1) << location;
    EXPECT_FALSE(at->italic);
  }
  // The outputs are set places: italic and underlined.
  const auto* set = surface.FindText("0001-01(S)");
  ASSERT_NE(nullptr, set);
  EXPECT_TRUE(set->italic);
  EXPECT_TRUE(set->underline);
  EXPECT_EQ(1, surface.Pages());
  EXPECT_NE(nullptr, surface.FindText("Cross reference"));
}

TEST_F(CrossPrint, AFullTableShowsItsBoxOnce) {
  // 25 circuits of 1300 jumps: more than the table holds.
  std::string many;
  // Rows run from 1 to 55 in steps of three and targets from 0 to 49. Together the circuits hold
  // 32500 jumps, and the test needs kMaxEntries to stay below that.
  for (int i = 0; i < 1300; ++i) many += Jump(1 + 3 * (i % 19), i % 50);
  std::vector<std::pair<std::string, std::string>> circuits(25, {many, ""});
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN", circuits);
  CSTBL table("MAIN");
  CrossReference cross("MAIN", nullptr, 0, &table, nullptr);
  // The count stops at the limit. One box is expected for the whole collection, not one for each
  // circuit or jump that no longer fits.
  EXPECT_EQ(CrossReference::kMaxEntries, CollectJumps(cross, table, "MAIN", "JP1"));
  ASSERT_EQ(1u, boxes.boxes().size());
}

TEST_F(CrossPrint, AStoreReadErrorNamesTheCircuitAndListsNothing) {
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN", {{Jump(1, 3), ""}, {Jump(1, 4), ""}, {Jump(1, 5), ""}});
  // The last circuit's record is cut off.
  const std::string smb = home.WorkDir() + "MAIN.smb";
  std::string bytes = kdtq::test::ReadFile(smb);
  // Circuits 1 and 2 stay readable and hold a jump each; the error in circuit 3 still has to empty
  // the result, so that no partial list remains.
  bytes.resize(bytes.size() - 3);
  kdtq::test::WriteFile(smb, bytes);
  CSTBL table("MAIN");
  CrossReference cross("MAIN", nullptr, 0, &table, nullptr);
  EXPECT_EQ(0, CollectJumps(cross, table, "MAIN", "JP1"));
  EXPECT_EQ(0, cross.Count());
  // The store's own box comes first, then the one naming the circuit.
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ("File Read Error Curcuit No.3", boxes.boxes().back().text);
  int named = 0;
  for (const auto& b : boxes.boxes()) named += b.text.rfind("File Read Error", 0) == 0;
  EXPECT_EQ(1, named);
}

TEST_F(CrossPrint, CommentsListOnlyCommentedOperandsAndNoPageWithoutThem) {
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN", {{ElementRecord().Line(1, 1, 2).Bytes(), ""}});
  PrintDocument doc(surface);
  PrintProgramComments(doc, "MAIN");
  EXPECT_TRUE(doc.FirstPage());
  EXPECT_TRUE(surface.Texts().empty());
}

TEST_F(CrossPrint, CommentsPrintUnderTheirKindFourToARow) {
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int c = 0; c < 6; ++c) circuits.push_back({ElementRecord().Line(1, c, c).Bytes(), ""});
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN", circuits);
  {
    // The block ends the comment object before printing. PrintProgramComments gets the document
    // and the program name but not this object, so the comments have to be saved by then.
    CommentProcess comments("MAIN", nullptr);
    for (int c = 0; c < 5; ++c) ASSERT_EQ(0, comments.SetComment(("MR000" + std::to_string(c)).c_str(), "pump", 0));
    ASSERT_EQ(0, comments.SetComment("YR0003", "lamp", 0));
    ASSERT_EQ(0, comments.Save());
  }
  PrintDocument doc(surface);
  PrintProgramComments(doc, "MAIN");
  EXPECT_FALSE(doc.FirstPage());
  ASSERT_NE(nullptr, surface.FindText("Comments"));
  const auto* yr = surface.FindText("Comments:YR");
  const auto* mr = surface.FindText("Comments:MR");
  ASSERT_NE(nullptr, yr);
  ASSERT_NE(nullptr, mr);
  EXPECT_EQ(X(5), mr->x1);
  // YR comes first in the list of kinds: its heading and its one operand; the
  // next kind starts on the row after.
  EXPECT_EQ(Y(0), yr->y1);
  EXPECT_EQ(Y(1), surface.FindText("YR0003:lamp")->y1);
  EXPECT_EQ(Y(2), mr->y1);
  const double columns[] = {5, 25, 45, 65, 5};
  for (int c = 0; c < 5; ++c) {
    const auto* at = surface.FindText("MR000" + std::to_string(c) + ":pump");
    ASSERT_NE(nullptr, at) << c;
    EXPECT_EQ(X(columns[c]), at->x1) << c;
    EXPECT_EQ(Y(c < 4 ? 3 : 4), at->y1) << c;
  }
  EXPECT_EQ(nullptr, surface.FindText("Comments:XR"));
}
