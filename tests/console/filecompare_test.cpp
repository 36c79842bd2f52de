// The comparison run over up to four set files into the console's grids: its
// checks, columns, marks, progress, header, the area pair of File1 and how it
// ends, finished or aborted.
#include <cstdio>

#include "app/console/consolestate.h"
#include "app/console/filecompare.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "tests/console/comparefixture.h"

namespace kdtq::test {
namespace {

// Runs RunFileCompare on set files and definition files written to a temporary home, then reads
// back the grids, the messages in reporter and the calls recorded by RecordingView. Its labels
// start as letters and its fields as "-", so a text the run set, even to "", differs from one it
// never touched. Each test is one or more calls of Run, which compares the columns of both grids
// row by row. Grids and view are not reset between runs of a test, which is how leftovers of an
// earlier run come to light.
class RecordingView : public CompareRunView {
 public:
  void SetHeaderLabel(int block, int i, const std::string& text) override { labels[block - 1][i] = text; }
  void SetHeaderField(int block, int slot, const std::string& name) override { fields[block - 1][slot] = name; }
  void SetProgressMaximum(int m) override { maximum = m; }
  void SetProgressPosition(int p) override { position = p; }
  void StepProgress() override {
    ++position;
    ++steps;
  }
  void SetButtonsEnabled(bool on) override { buttons = on; }
  void EnableGrids() override { gridsEnabled = true; }

  std::string labels[2][5] = {{"a", "b", "c", "d", "e"}, {"a", "b", "c", "d", "e"}};
  std::string fields[2][4] = {{"-", "-", "-", "-"}, {"-", "-", "-", "-"}};
  int maximum = -1, position = -1, steps = 0;
  bool buttons = true, gridsEnabled = false;
};

class FileCompareTest : public CompareFixture {
 protected:
  // The global ConsoleState and ModelSelection are cleared first, so a value found there after a
  // run was put there by that run. The definition files must exist before Run is called, since the
  // comparison reads them by model and ROM version.
  FileCompareTest() {
    ConsoleState = {};
    ModelSelection = {};
    CpfFixture a1;
    // The title fields are "-", and a row like this gets no "@" even when its values differ.
    a1.rows[9] = "C-9,-,-,0-9,0,0,5,0";  // an untitled row
    a1.rows[20] = "C-20,J20,E20,0-9,0,0,5,0";
    WriteCpf("KdTqB01-A1", a1);
    CpfFixture a2 = a1;
    // Only the sixth field differs from the A1 file, 2 instead of 0, so a stored 150 reads "1.50"
    // under this version and "150" under the other.
    a2.rows[20] = "C-20,J20,E20,0-9,0,2,5,0";  // two places in the later ROM version
    WriteCpf("KdTqB01-A2", a2);
    WriteCpf("KdTqB(Tex)11-A1", a1);
  }
  ~FileCompareTest() override { ConsoleState = {}; }

  // Messages are cleared for each run, so reporter.shown holds those of the latest run alone. The
  // view keeps its state, and steps would add up over several runs.
  CompareRunEnd Run(std::array<std::string, kCompareSlots> paths) {
    reporter.Clear();
    return RunFileCompare(paths, ctx, *info, view);
  }
  MemoryGrid& Grid(int block) { return block == 1 ? grid1 : grid2; }
  // Rows (parameter + 1) of a block that carry "@".
  std::vector<int> Marked(int block) {
    std::vector<int> rows;
    // Row 0 holds the column titles, so parameters 0 to 498 are in rows 1 to 499. Column 7 is the
    // Judge column.
    for (int r = 1; r <= 499; ++r)
      if (Grid(block).Cell(7, r) == "@") rows.push_back(r);
    return rows;
  }

  RecordingView view;
};

// A refused run must leave the grid, the labels, the buttons and CompareView as they were. The
// cases share one grid and one view, so a change made by an early case also fails the later ones.
TEST_F(FileCompareTest, TheChecksRefuseBeforeAnythingChanges) {
  const std::string one = WriteSet("one.cds", {});
  grid1.SetCell(3, 1, "kept");
  struct Case {
    std::array<std::string, kCompareSlots> paths;
    std::string shown;
  };
  // This path is never created. As File1 it refuses the whole run, while a missing File2 is only
  // reported and left out.
  const std::string missing = home.Path("sets/none.cds");
  // File1 alone gives msg62. Without File1 the answer is msg61, even when no slot is filled at
  // all, so the check for File1 comes before the check for a second file.
  const Case cases[] = {
      {{one, "", "", ""}, "msg62"},
      {{"", one, "", ""}, "msg61"},
      {{"", "", "", ""}, "msg61"},
      {{missing, one, "", ""}, missing + "\r\nmsg39"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareRunEnd::kRefused, Run(c.paths)) << c.shown;
    EXPECT_EQ(std::vector<std::string>{c.shown}, reporter.shown);
    EXPECT_FALSE(ConsoleState.CompareView);
    EXPECT_EQ("kept", grid1.Cell(3, 1));
    EXPECT_EQ("a", view.labels[0][0]);
    EXPECT_TRUE(view.buttons);
  }
}

TEST_F(FileCompareTest, File1AndFile3FillTheirColumnsAndMarkWhatDiffers) {
  const std::string f1 = WriteSet("ref.cds", {.block1 = {{0, 10}, {5, 7}, {9, 1}}, .block2 = {{3, 4}}});
  const std::string f3 = WriteSet("third.cds", {.block1 = {{0, 10}, {5, 8}, {9, 2}}, .block2 = {{3, 5}}});
  // Leftovers planted in a column that this run does not use and in a Judge cell whose values are
  // equal. Both must be gone afterwards.
  grid1.SetCell(4, 2, "old");
  grid2.SetCell(7, 9, "@");
  EXPECT_EQ(CompareRunEnd::kFinished, Run({f1, "", f3, ""}));
  EXPECT_TRUE(ConsoleState.CompareView);
  // The maximum is 500 for each file read plus 500 more: two files give 3 * 500 = 1500, and the
  // four files of a later test give 2500.
  EXPECT_EQ(1500, view.maximum);
  EXPECT_EQ(1500, view.position);
  // The steps come to 1497, three short of the maximum, so the bar reaches 1500 only because the
  // run also sets the position directly.
  EXPECT_EQ(499 * 3, view.steps);
  EXPECT_TRUE(view.buttons);
  EXPECT_TRUE(view.gridsEnabled);
  EXPECT_EQ(std::vector<std::string>{"FileCompare Finish!"}, reporter.shown);
  for (int b = 1; b <= 2; ++b) {
    const char* titles[] = {"File1", "File2", "File3", "File4", "Judge"};
    // The slots stand in columns 3 to 6 and the marks in column 7. The header labels use the same
    // first four texts, but their fifth is empty where the column says "Judge".
    for (int c = 0; c < 5; ++c) EXPECT_EQ(titles[c], Grid(b).Cell(3 + c, 0));
    for (int r = 1; r <= 499; ++r) {
      ASSERT_FALSE(Grid(b).Cell(3, r).empty());
      ASSERT_FALSE(Grid(b).Cell(5, r).empty());
      ASSERT_EQ("", Grid(b).Cell(4, r)) << r;
      ASSERT_EQ("", Grid(b).Cell(6, r)) << r;
    }
    const char* labels[] = {"File1", "File2", "File3", "File4", ""};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(labels[i], view.labels[b - 1][i]);
    EXPECT_EQ("ref.cds", view.fields[b - 1][0]);
    EXPECT_EQ("", view.fields[b - 1][1]);  // no name of an earlier run above an empty column
    EXPECT_EQ("third.cds", view.fields[b - 1][2]);
  }
  // Parameter 5 is in row 6, because row 0 is taken by the titles.
  EXPECT_EQ("C-5", grid1.Cell(0, 6));
  EXPECT_EQ("7", grid1.Cell(3, 6));
  EXPECT_EQ("8", grid1.Cell(5, 6));
  // Parameter 5 of block 1 and 3 of block 2 differ; 9 differs too but has no title.
  EXPECT_EQ(std::vector<int>{6}, Marked(1));
  EXPECT_EQ(std::vector<int>{4}, Marked(2));
  EXPECT_EQ("-", grid1.Cell(1, 10));
  // The addresses are compared, not the numbers: AreaFirst must point into the table of pair 1
  // itself.
  EXPECT_EQ(AreaPairNumber(1).First.data(), AreaFirst);
  // The constructor emptied ModelSelection, so the run filled in both texts, and they name File1's
  // model and version.
  EXPECT_EQ("KdTqB", ModelSelection.ModelName);
  EXPECT_EQ("01-A1", ModelSelection.RomVersionText);
}

TEST_F(FileCompareTest, ValuesAreComparedAsEachFileShowsThem) {
  // Equal files: nothing marked, the columns equal.
  const std::string same = WriteSet("same.cds", {.block1 = {{20, 150}, {151, 150}}});
  const std::string twin = WriteSet("twin.cds", {.block1 = {{20, 150}, {151, 150}}});
  EXPECT_EQ(CompareRunEnd::kFinished, Run({same, twin, "", ""}));
  for (int b = 1; b <= 2; ++b) {
    EXPECT_TRUE(Marked(b).empty());
    for (int r = 1; r <= 499; ++r) ASSERT_EQ(Grid(b).Cell(3, r), Grid(b).Cell(4, r));
  }
  // The same stored value under two places in the later ROM version.
  const std::string later = WriteSet("later.cds", {.rom = 1, .block1 = {{20, 150}, {151, 150}}});
  // A large capacity (code 22 in parameter 341) shows parameter 151 doubled.
  const std::string large = WriteSet("large.cds", {.block1 = {{20, 150}, {151, 150}, {341, 22}}});
  const std::string edge = WriteSet("edge.cds", {.block1 = {{20, 150}, {151, 150}, {341, 21}}});
  // P-area parameter 400 (record 1) in each file's own places.
  const std::string two = WriteSet("dot2.cds", {.block1 = {{400, 150}}, .block2 = {{400, 150}}, .dot = {{1, 2}}});
  const std::string one = WriteSet("dot1.cds", {.block1 = {{400, 150}}, .block2 = {{400, 150}}, .dot = {{1, 1}}});
  // The files land in columns 3, 4, 5 and 6 in this order, and "same" is the reference the others
  // are judged by.
  EXPECT_EQ(CompareRunEnd::kFinished, Run({same, later, large, edge}));
  EXPECT_EQ("150", grid1.Cell(3, 21));
  EXPECT_EQ("1.50", grid1.Cell(4, 21));
  EXPECT_EQ("300", grid1.Cell(5, 152));
  EXPECT_EQ("150", grid1.Cell(6, 152));
  EXPECT_EQ("150", grid1.Cell(3, 152));
  // Row 21 is marked for "150" against "1.50" although both store 150, row 152 for "150" against
  // "300", and row 342 because parameter 341 itself was changed in two of the files.
  EXPECT_EQ((std::vector<int>{21, 152, 342}), Marked(1));
  EXPECT_EQ(2500, view.maximum);
  // Both files store 150 in parameter 400, and only record 1 of their places differs: 2 gives
  // "1.50", 1 gives "15.0". The row is therefore marked in both blocks.
  EXPECT_EQ(CompareRunEnd::kFinished, Run({two, one, "", ""}));
  for (int b = 1; b <= 2; ++b) {
    EXPECT_EQ("1.50", Grid(b).Cell(3, 401));
    EXPECT_EQ("15.0", Grid(b).Cell(4, 401));
    EXPECT_EQ(std::vector<int>{401}, Marked(b));
  }
}

TEST_F(FileCompareTest, ASecondRunShowsOnlyItsOwnSlots) {
  const std::string f1 = WriteSet("ref.cds", {.block1 = {{5, 7}}});
  const std::string f2 = WriteSet("two.cds", {.block1 = {{5, 8}}});
  const std::string f3 = WriteSet("three.cds", {.block1 = {{5, 7}}});
  // Parameter 5 is 7 against 8 here, which leaves a mark, a filled File2 column and a file name
  // for the next run to clear.
  EXPECT_EQ(CompareRunEnd::kFinished, Run({f1, f2, "", ""}));
  EXPECT_EQ(std::vector<int>{6}, Marked(1));
  EXPECT_EQ("two.cds", view.fields[0][1]);
  // File3 holds the same 7 as File1, so a mark still found in row 6 could only come from the first
  // run.
  EXPECT_EQ(CompareRunEnd::kFinished, Run({f1, "", f3, ""}));
  EXPECT_TRUE(Marked(1).empty());
  for (int r = 1; r <= 499; ++r) ASSERT_EQ("", grid1.Cell(4, r));
  EXPECT_EQ("", view.fields[0][1]);
  EXPECT_EQ("three.cds", view.fields[1][2]);
}

TEST_F(FileCompareTest, AMissingFileIsReportedAndLeftOut) {
  const std::string f1 = WriteSet("ref.cds", {.block1 = {{5, 7}}});
  const std::string f3 = WriteSet("three.cds", {.block1 = {{5, 8}}});
  const std::string gone = home.Path("sets/gone.cds");
  EXPECT_EQ(CompareRunEnd::kFinished, Run({f1, gone, f3, ""}));
  EXPECT_EQ((std::vector<std::string>{gone + "\r\nmsg39", "FileCompare Finish!"}), reporter.shown);
  // Only the two files that were read count towards the maximum: 3 * 500, not 4 * 500.
  EXPECT_EQ(1500, view.maximum);
  EXPECT_EQ("", view.fields[0][1]);
  EXPECT_EQ("", grid1.Cell(4, 6));
  // File3 is still compared with File1 across the empty File2 column, 8 against 7.
  EXPECT_EQ(std::vector<int>{6}, Marked(1));
}

TEST_F(FileCompareTest, AFailedLookupAbortsKeepingTheRowsDone) {
  const std::string f1 = WriteSet("ref.cds", {.block1 = {{5, 7}}});
  // KdTqSV has no block for control mode 0.
  WriteCpf("KdTqSV01-A1", CpfFixture{});
  const std::string sv = WriteSet("sv.cds", {.machine = 4});
  // Unlike a refused run, an aborted one has already switched CompareView on and written to the
  // grid. The buttons must be enabled afterwards, while EnableGrids is left to a finished run.
  EXPECT_EQ(CompareRunEnd::kAborted, Run({f1, sv, "", ""}));
  EXPECT_EQ(std::vector<std::string>{"msg38"}, reporter.shown);
  EXPECT_TRUE(ConsoleState.CompareView);
  EXPECT_TRUE(view.buttons);
  EXPECT_FALSE(view.gridsEnabled);
  // File1's value is kept, and File2's column is empty from its first row, because its lookup
  // failed before a value was written.
  EXPECT_EQ("7", grid1.Cell(3, 6));
  EXPECT_EQ("", grid1.Cell(4, 1));
  // File1's model or ROM version that the model information does not list.
  const std::string badModel = WriteSet("model.cds", {.machine = 21});
  const std::string badRom = WriteSet("rom.cds", {.rom = 2});
  EXPECT_EQ(CompareRunEnd::kAborted, Run({badModel, f1, "", ""}));
  EXPECT_EQ(std::vector<std::string>{"msg35"}, reporter.shown);
  EXPECT_EQ(CompareRunEnd::kAborted, Run({badRom, f1, "", ""}));
  EXPECT_EQ(std::vector<std::string>{"msg36"}, reporter.shown);
  EXPECT_TRUE(view.buttons);
}

TEST_F(FileCompareTest, File1PointsTheAreaSelectorAtItsPair) {
  const std::string tex = WriteSet("tex.cds", {.machine = 5});
  const std::string orvel = WriteSet("orvel.cds", {.machine = 7});
  EXPECT_EQ(CompareRunEnd::kFinished, Run({tex, tex, "", ""}));
  // Equal pointers show that the selector uses the table of pair 7 itself. The constructor's reset
  // does not touch AreaFirst and AreaLast, so each run here is checked against a different pair.
  EXPECT_EQ(AreaPairNumber(7).First.data(), AreaFirst);
  EXPECT_EQ(AreaPairNumber(7).Last.data(), AreaLast);
  // Orvel's definitions cannot be compared; the pair is taken before the rows.
  EXPECT_EQ(CompareRunEnd::kAborted, Run({orvel, tex, "", ""}));
  EXPECT_EQ(AreaPairNumber(8).First.data(), AreaFirst);
  // Each entry is a machine code and its pair number. Codes 20, 21 and -1 all give pair 1, so a
  // code outside the models still gets a usable pair.
  const std::pair<int, int> pairs[] = {{0, 1}, {2, 2}, {14, 2}, {4, 3}, {12, 3}, {8, 4}, {9, 5},
                                       {13, 6}, {17, 6}, {5, 7}, {7, 8}, {20, 1}, {21, 1}, {-1, 1}};
  for (auto [machine, pair] : pairs) EXPECT_EQ(pair, CompareAreaPair(machine)) << machine;
}

TEST_F(FileCompareTest, ACapacityTableThatCannotAnswerShowsNoPlaces) {
  // The table is removed before the run. Parameter 12 then shows its stored 150 as it is, and the
  // run still finishes.
  std::remove(home.Path("mfiles/CapB.csv").c_str());
  const std::string f1 = WriteSet("ref.cds", {.cap1 = 3, .block1 = {{12, 150}}});
  EXPECT_EQ(CompareRunEnd::kFinished, Run({f1, f1, "", ""}));
  EXPECT_EQ("150", grid1.Cell(3, 13));
  // Only the last message is checked, which leaves room for others before it.
  EXPECT_EQ("FileCompare Finish!", reporter.shown.back());
}

}  // namespace
}  // namespace kdtq::test
