// Constants and parameters on paper: rows and columns of the name:value lists,
// page breaks, and the pattern lists with their points.
#include <cstring>

#include "common/paramfile.h"
#include "common/paramregister.h"
#include "print/constantprint.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "tests/print/printfixture.h"

using Op = RecordingSurface::Op;

namespace {

// Each test starts on a fresh portrait recording. A test writes its head with WriteHead first and
// only then constructs PrmProc for "MAIN", so that the counts it set are the ones in the file.
class ConstantPrint : public PrintTest {
 protected:
  ConstantPrint() {
    WriteProjectTree("Line 3");
    OpenRecording(4960, 7016);
  }
  // A parameter file of MAIN with this head (values read as zeros).
  void WriteHead(const PrmHead& h) {
    // The copy lets a test set only its counts; the format is stamped here, so a head never has to
    // carry it.
    PrmHead head = h;
    head.format = kPrmFormat;
    kdtq::test::WriteFile(home.WorkDir() + "MAIN.par", std::string(reinterpret_cast<const char*>(&head), sizeof head));
  }
  // The item texts (those with a ':' after a register name) in order.
  std::vector<RecordingSurface::Call> Items(const std::string& prefix) const {
    std::vector<RecordingSurface::Call> out;
    // rfind from position 0 matches only at the start of a text, so "P0" picks points such as P00
    // but not a heading "Pattern:pi0000".
    for (const auto& t : surface.Texts())
      if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  static int X(double x) { return PrintPixelX(x); }
  // List rows lie two units apart from 14 down: row 0 is at 14, row 39 at 14 + 78 = 92.
  static int Y(int row) { return PrintPixelY(row * 2 + 14); }
};

}  // namespace

TEST_F(ConstantPrint, NameValueListsFillFourColumnsARowAndFortyRowsAPage) {
  PrmHead h{};
  h.ts = 41;
  h.ki = 161;
  WriteHead(h);
  PrmProc params("MAIN");
  PrintDocument doc(surface);
  PrintNameValueList(doc, params, 41, kPrmKindTS, "MAIN");
  auto ts = Items("TS");
  ASSERT_EQ(41u, ts.size());
  EXPECT_EQ(X(5), ts[0].x1);
  EXPECT_EQ(X(23), ts[1].x1);
  EXPECT_EQ(X(59), ts[3].x1);
  EXPECT_EQ(Y(0), ts[3].y1);
  EXPECT_EQ(Y(1), ts[4].y1);
  // Item 40 is in column 40 % 4 = 0 of row 40 / 4 = 10.
  EXPECT_EQ(X(5), ts[40].x1);
  EXPECT_EQ(Y(10), ts[40].y1);
  EXPECT_EQ(0u, ts[0].text.find("TS0000:"));
  EXPECT_EQ(1, surface.Pages());
  // ki: a group of its own on a new page; 160 items fill it, the 161st opens the next.
  PrintNameValueList(doc, params, 161, kPrmKindKi, "MAIN");
  auto ki = Items("ki");
  ASSERT_EQ(161u, ki.size());
  EXPECT_EQ(2, ki[0].page);
  EXPECT_EQ(2, ki[159].page);
  EXPECT_EQ(Y(39), ki[159].y1);
  EXPECT_EQ(3, ki[160].page);
  EXPECT_EQ(Y(0), ki[160].y1);
  EXPECT_EQ(X(5), ki[160].x1);
  EXPECT_EQ(3, surface.Pages());
}

TEST_F(ConstantPrint, LandscapeListsUseEightColumns) {
  // The constructor has already opened a portrait recording, so it is ended and emptied before the
  // landscape one is opened.
  surface.End();
  surface.Clear();
  OpenRecording(7016, 4960, true);
  PrmHead h{};
  h.np = 9;
  WriteHead(h);
  PrmProc params("MAIN");
  PrintDocument doc(surface);
  PrintNameValueList(doc, params, 9, kPrmKindNP, "MAIN");
  auto np = Items("NP");
  ASSERT_EQ(9u, np.size());
  // Item 7 takes the last of the eight columns; item 8 wraps to the first column of row 1.
  EXPECT_EQ(X(75), np[7].x1);
  EXPECT_EQ(X(5), np[8].x1);
  EXPECT_EQ(Y(1), np[8].y1);
}

TEST_F(ConstantPrint, PatternsPrintTheirPointsFourARowAndEndAtAnEmptyPattern) {
  PrmHead h{};
  h.pi = 3;
  h.piGroup[0] = 3;
  // The zero count ends the list: the 5 points of the third pattern are not reached, although the
  // head and the call both say 3 patterns.
  h.piGroup[1] = 0;
  h.piGroup[2] = 5;
  h.pr = 1;
  h.prGroup[0] = 5;
  WriteHead(h);
  PrmProc params("MAIN");
  PrintDocument doc(surface);
  PrintPatternList(doc, params, 3, kPrmKindPi, "MAIN");
  EXPECT_EQ(1u, Items("Pattern:").size());
  EXPECT_NE(nullptr, surface.FindText("Pattern:pi0000    Points:3"));
  EXPECT_EQ(3u, Items("P0").size());
  EXPECT_EQ(Y(1), Items("P02")[0].y1);
  // Emptied so that the counts and the heading below come from the pr list alone.
  surface.Clear();
  PrintPatternList(doc, params, 1, kPrmKindPr, "MAIN");
  auto p = Items("P0"), q = Items("Q0");
  ASSERT_EQ(5u, p.size());
  ASSERT_EQ(5u, q.size());
  const int heading = Items("Pattern:")[0].y1;
  EXPECT_EQ(Y(0), heading);
  // A point is a P and a Q 11 units apart, and the next point starts 24 further on: 5 and 16, then
  // 29 and 40.
  const double px[] = {5, 29, 53, 77}, qx[] = {16, 40, 64, 88};
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(X(px[v]), p[v].x1) << v;
    EXPECT_EQ(X(qx[v]), q[v].x1) << v;
    EXPECT_EQ(Y(1), p[v].y1) << v;
  }
  // The heading holds row 0 and points 0 to 3 row 1, so the fifth point opens row 2.
  EXPECT_EQ(X(5), p[4].x1);
  EXPECT_EQ(Y(2), p[4].y1);
  EXPECT_EQ(Y(2), q[4].y1);
}

TEST_F(ConstantPrint, AHeadClaimingMoreThanTenPatternsPrintsTen) {
  PrmHead h{};
  h.pi = 12;
  for (int d = 0; d < kPrmGroups; ++d) h.piGroup[d] = 1;
  WriteHead(h);
  PrmProc params("MAIN");
  PrintDocument doc(surface);
  PrintPatternList(doc, params, 12, kPrmKindPi, "MAIN");
  EXPECT_EQ(10u, Items("Pattern:").size());
  // Names count in hexadecimal, so pi000A would be the eleventh pattern.
  EXPECT_EQ(nullptr, surface.FindText("Pattern:pi000A    Points:1"));
}

TEST_F(ConstantPrint, EveryGroupWithACountStartsAPageInTheFixedOrder) {
  PrmHead h{};
  // piGroup[0] needs a count too, since a pattern without points would end the list before
  // anything printed.
  h.ki = 2, h.kr = 2, h.ts = 1, h.np = 2, h.pi = 1, h.piGroup[0] = 2;
  WriteHead(h);
  kdtq::test::WriteFile(home.WorkDir() + "Tk1List.txt", "MAIN\r\n");
  // An empty second list is enough, but the file has to exist, as the end of this test shows.
  kdtq::test::WriteFile(home.WorkDir() + "Tk2List.txt", "");
  PrintSelection().items[kPrintConstants - 1] = {"MAIN"};
  PrintDocument doc(surface);
  PrintConstants(doc);
  EXPECT_EQ(5, surface.Pages());  // ki, kr, TS, NP, pi (TR and pr have none)
  const char* order[] = {"ki0000", "kr0000", "TS0000", "NP0000", "Pattern:pi0000"};
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(Items(order[i]).empty()) << order[i];
    EXPECT_EQ(i + 1, Items(order[i])[0].page) << order[i];
  }
  // Without the second task list nothing is printed.
  surface.Clear();
  // The selection and the parameter file stay in place, so the missing list alone accounts for the
  // empty output.
  std::remove((home.WorkDir() + "Tk2List.txt").c_str());
  PrintDocument again(surface);
  PrintConstants(again);
  EXPECT_TRUE(surface.Texts().empty());
}
