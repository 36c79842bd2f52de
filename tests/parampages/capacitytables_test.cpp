// Capacity tables read through the three lookups, with their reports.
#include <gtest/gtest.h>

#include <string>

#include "app/parampages/capacitytables.h"
#include "platform/paths.h"
#include "tests/parampages/pagesfixture.h"

namespace kdtq::test {
namespace {

// Two heading lines, then capacity codes 0..2. Line 2 has 18 fields (0..17),
// each naming its column; line 3 holds the KdTqCH cells; line 4 is short.
const std::string kTable =
    "heading,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\r\n"
    "kVA,h1,h2,h3,h4,h5,h6,h7,h8,h9,h10,h11,h12,h13,h14,h15,h16,h17\r\n"
    "c0,d1,d2,d3,d4,d5,d6,d7,d8,d9,d10,d11,d12,d13,d14,d15,d16,d17\r\n"
    "c1,007,2,-3,+4,1.5,,x,8,9,10,11,12,13\r\n"
    "c2,5\r\n";

// Each test starts with kTable stored as Cap.csv; a test that needs another shape writes its own
// file.
class CapacityTables : public PagesTest {
 protected:
  CapacityTables() { WriteTable("Cap.csv", kTable); }
};

TEST_F(CapacityTables, CapacityReaderTakesLineCodePlusTwoAndItsColumns) {
  EXPECT_EQ("d1", ReadCapacityTableCell(ctx, "Cap.csv", 0, 1));
  for (int column : {1, 3, 4, 5, 6, 7, 8, 12, 15, 16, 17})
    EXPECT_EQ("d" + std::to_string(column), ReadCapacityTableCell(ctx, "Cap.csv", 0, column));
  // The capacity reader hands back the cell's text with its zeros; the CH reader below turns the
  // same cell into 7.
  EXPECT_EQ("007", ReadCapacityTableCell(ctx, "Cap.csv", 1, 1));
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_TRUE(reporter.logged.empty());
}

TEST_F(CapacityTables, CapacityReaderRefusesItsOtherColumnsWithMessage53) {
  for (int column : {0, 2, 9, 10, 11, 13, 14, 18, -1}) {
    SCOPED_TRACE(column);
    reporter.Clear();
    EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", 0, column));
    EXPECT_EQ(std::vector<std::string>{"msg53"}, reporter.shown);
    EXPECT_EQ(std::vector<std::string>{"msg53"}, reporter.logged);
  }
}

TEST_F(CapacityTables, MissingLinesAndFieldsAnswerMinusOneSilently) {
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", 2, 3));   // short row
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", 3, 1));   // beyond the table
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", -1, 1));
  // Adding the two heading lines to this code exceeds a 32-bit int, so the sum must not wrap round
  // to some line.
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", 2147483647, 1));
  EXPECT_EQ("-1", ReadCHCapacityTableCell(ctx, "Cap.csv", 40, 1));
  EXPECT_TRUE(reporter.shown.empty());
}

// The cell is parsed as a whole number and written out again, so 007 loses its zeros and +4 its
// sign. A cell that does not parse gives nullopt, which a caller can tell from the -1 of a missing
// line or refused column.
TEST_F(CapacityTables, CHReaderGivesTheCellsIntegerOrFails) {
  EXPECT_EQ("7", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 1));
  EXPECT_EQ("-3", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 3));
  EXPECT_EQ("4", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 4));
  EXPECT_EQ("13", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 13));
  EXPECT_EQ(std::nullopt, ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 5));  // 1.5
  EXPECT_EQ(std::nullopt, ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 6));  // empty
  EXPECT_EQ(std::nullopt, ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 7));  // x
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ("-1", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 14));
  EXPECT_EQ("-1", ReadCHCapacityTableCell(ctx, "Cap.csv", 1, 0));
  EXPECT_EQ((std::vector<std::string>{"msg53", "msg53"}), reporter.shown);
  EXPECT_EQ((std::vector<std::string>{"msg53", "msg53"}), reporter.logged);
}

TEST_F(CapacityTables, MissingTableIsReportedWithItsPathAtEveryLookup) {
  const std::string path = Mfiles() + "None.csv";
  // The second lookup reports again, so a failed read is not remembered as already reported.
  for (int i = 0; i < 2; ++i) EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "None.csv", 0, 1));
  EXPECT_EQ("-1", ReadCHCapacityTableCell(ctx, "None.csv", 0, 1));
  EXPECT_EQ(std::vector<std::string>(3, path + "msg54"), reporter.shown);
  EXPECT_TRUE(reporter.logged.empty());
  // A missing table is reported before a refused column.
  reporter.Clear();
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "None.csv", 0, 2));
  EXPECT_EQ(std::vector<std::string>{path + "msg54"}, reporter.shown);
}

TEST_F(CapacityTables, NamesMayHoldASubFolderButNeverLeaveMfiles) {
  path::MakeDirs(Mfiles() + "sub/");
  WriteTable("sub/Cap.csv", kTable);
  // Holds the same cells, so a name that reached it would answer d3 instead of -1.
  WriteFile(home.Path("Outside.csv"), kTable);
  EXPECT_EQ("d3", ReadCapacityTableCell(ctx, "sub\\Cap.csv", 0, 3));
  EXPECT_EQ("d3", ReadCapacityTableCell(ctx, "SUB/cap.CSV", 0, 3));
  for (const char* name : {"../Outside.csv", "..\\Outside.csv", "sub/../../Outside.csv", "/etc/passwd",
                           "C:\\Outside.csv", ""}) {
    SCOPED_TRACE(name);
    reporter.Clear();
    EXPECT_EQ("-1", ReadCapacityTableCell(ctx, name, 0, 3));
    EXPECT_EQ("-1", ReadTableCell(ctx, name, 2, 3));
    // One box from each reader. ASSERT stops on a wrong count, because the next line indexes the
    // list.
    ASSERT_EQ(2u, reporter.shown.size());
    EXPECT_NE(std::string::npos, reporter.shown[0].find("msg54"));
  }
}

TEST_F(CapacityTables, TableCellReaderNamesWhatIsMissing) {
  WriteTable("Seventeen.csv", "h\r\nh\r\n0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\n");
  const std::string path = Mfiles() + "Seventeen.csv";
  // This reader counts lines from 0 with the headings included, without the capacity readers'
  // shift of two.
  EXPECT_EQ("0", ReadTableCell(ctx, "Seventeen.csv", 2, 0));
  EXPECT_EQ("16", ReadTableCell(ctx, "Seventeen.csv", 2, 16));
  EXPECT_EQ("h", ReadTableCell(ctx, "Seventeen.csv", 0, 0));
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ("-1", ReadTableCell(ctx, "Seventeen.csv", 2, 17));
  EXPECT_EQ("-1", ReadTableCell(ctx, "Seventeen.csv", 3, 0));
  EXPECT_EQ("-1", ReadTableCell(ctx, "Seventeen.csv", 2, -1));
  EXPECT_EQ("-1", ReadTableCell(ctx, "Missing.csv", 2, 0));
  EXPECT_EQ((std::vector<std::string>{path + Sjis("ファイル内の指定列にデータが無い"),
                                      path + Sjis("ファイル内の指定行にデータが無い"),
                                      path + Sjis("ファイル内の指定列にデータが無い"),
                                      Mfiles() + "Missing.csv" + Sjis("ファイルが見つからない")}),
            reporter.shown);
  EXPECT_TRUE(reporter.logged.empty());
}

TEST_F(CapacityTables, CellsSplitByTheCommaListRule) {
  // An unquoted space separates cells like a comma, so ab cd fills columns 1 and 2 and what
  // follows moves up by one. The byte 5c ending the second double-byte character is also the code
  // of a backslash and must not be taken as one.
  WriteTable("Split.csv", "h\nh\nc0,ab cd,\"ab cd\",\"a,b\",,\"q\"\"q\",\x82\xa0\x83\x5c" "x,end,\n");
  EXPECT_EQ("ab", ReadTableCell(ctx, "Split.csv", 2, 1));
  EXPECT_EQ("cd", ReadTableCell(ctx, "Split.csv", 2, 2));
  EXPECT_EQ("ab cd", ReadTableCell(ctx, "Split.csv", 2, 3));
  EXPECT_EQ("a,b", ReadTableCell(ctx, "Split.csv", 2, 4));
  EXPECT_EQ("", ReadTableCell(ctx, "Split.csv", 2, 5));
  EXPECT_EQ("q\"q", ReadTableCell(ctx, "Split.csv", 2, 6));
  // Double-byte characters stay whole.
  EXPECT_EQ("\x82\xa0\x83\x5c" "x", ReadTableCell(ctx, "Split.csv", 2, 7));
  EXPECT_EQ("", ReadTableCell(ctx, "Split.csv", 2, 9));  // the trailing comma's empty cell
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CapacityTables, CrLfAndCrLfFilesReadAlike) {
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(end)));
    const std::string e = end;
    WriteTable("Ends.csv", "h" + e + "h" + e + "c0,10" + e + "c1,11" + e + e + "c3,13");
    EXPECT_EQ("10", ReadCapacityTableCell(ctx, "Ends.csv", 0, 1));
    EXPECT_EQ("11", ReadCapacityTableCell(ctx, "Ends.csv", 1, 1));
    EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Ends.csv", 2, 1));  // the empty line
    EXPECT_EQ("13", ReadCapacityTableCell(ctx, "Ends.csv", 3, 1));
    EXPECT_EQ("-1", ReadTableCell(ctx, "Ends.csv", 6, 0));
  }
}

TEST_F(CapacityTables, MessageIndexBeyondTheListReadsAsMissing) {
  // Keeps indexes 0 to 52, so message 53 for the refused column is just past the end.
  messages.resize(53);
  EXPECT_EQ("-1", ReadCapacityTableCell(ctx, "Cap.csv", 0, 2));
  EXPECT_EQ(std::vector<std::string>{kMissingConsoleMessage}, reporter.shown);
  EXPECT_EQ("ErrMessage=-1", ConsoleMessage(ctx, -1));
  EXPECT_EQ("msg0", ConsoleMessage(ctx, 0));
}

}  // namespace
}  // namespace kdtq::test
