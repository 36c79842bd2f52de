// Row attributes of a compared file: which definition line, which capacity
// column and which reader serve a row, the name cells of the reference file,
// and every way the lookup fails.
#include <cstdlib>
#include <optional>

#include "app/console/comparerows.h"
#include "app/console/modeltables.h"
#include "app/parampages/pagedispatch.h"
#include "platform/paths.h"
#include "common/programsettings.h"
#include "tests/console/comparefixture.h"

namespace kdtq::test {
namespace {

// The same definition text under every (model, ROM) the cases use. Rows 12,
// 14, 27 to 30 carry field 5 = 1 so that a capacity column shows as a change;
// line 2 + 5 and line 1019 + 5 differ to tell the blocks apart.
CpfFixture Definitions() {
  CpfFixture f;
  for (int n : {12, 14, 27, 28, 29, 30, 160})
    f.rows[n] = "C-" + std::to_string(n) + ",J" + std::to_string(n) + ",E" + std::to_string(n) + ",0-9,0,1,5,0";
  // The last field carries flags: 17 and 16 differ only in bit 0, and the tests expect the
  // unsigned flag to be 1 for row 40 and 0 for row 41.
  f.rows[40] = "C-40,J40,E40,0-9,0,0,5,17";
  f.rows[41] = "C-41,J41,E41,0-9,0,0,5,16";
  f.lines[509 + 5] = "M1-5,J5,E5,0-9,0,6,5,0,0,0";
  f.lines[1019 + 5] = "M2-5,J5,E5,0-9,0,7,5,0,0,0";
  return f;
}

// Writes one definition text under nine names before each test. No KdTqA file is among them, and
// the case for a missing definition depends on that.
class CompareRowsTest : public CompareFixture {
 protected:
  CompareRowsTest() {
    for (const char* name : {"KdTqB01-A1", "KdTqB(Tex)11-A1", "KdTqB(DCM)21-A1", "KdTqB(EMS)E1-A1", "DCPTq01-A1",
                             "KdTqSV01-A1", "KdTqD01-A1", "KdTqG01-A1", "KdTqR01-A1"})
      WriteCpf(name, Definitions());
  }
  struct Answer {
    int result = 0, decimals = -99, unsignedFlag = -99;
  };
  // Both outputs start at -99, a value no successful lookup is expected to give, so a test can
  // tell an output left untouched from one that was set.
  Answer Lookup(const CompareFileRecord& r, int n, int block = 1, int fileIndex = 0) {
    Answer a;
    a.result = ReadCompareRowAttributes(ctx, *info, r, a.decimals, a.unsignedFlag, n, block, fileIndex);
    return a;
  }
  static CompareFileRecord Record(int machine, int cmode1 = 0, int cap1 = 0, int rom = 0) {
    CompareFileRecord r;
    r.Machine = machine;
    // Both blocks get the same mode, so a record means the same whichever block is asked for.
    r.CMode1 = r.CMode2 = cmode1;
    r.Cap1 = cap1;
    r.ROM = rom;
    return r;
  }
};

// Cap1 = 3 selects the 2.2kW line, where columns 3, 4, 5 and 6 hold 3, 2, 4 and 1, so the decimals
// tell the column. Column 6 holds the same 1 as field 5 of row 12; the case with Cap1 = 0, which
// gets 0, is the one that shows row 12 taking the table's value.
TEST_F(CompareRowsTest, TheFamilyTableChoosesLineColumnAndReader) {
  struct Case {
    int machine, mode, cap1, n, decimals;
    const char* why;
  };
  const Case cases[] = {
      {5, 0, 3, 14, 4, "code 5: line Cap1 + 2 of the table, column 5"},
      {5, 2, 3, 14, 4, "code 5 whatever its mode"},
      {1, 0, 3, 12, 1, "column 6"},
      {1, 0, 3, 14, 4, "column 5"},
      {1, 0, 3, 27, 2, "column 4"},
      {1, 1, 3, 28, 2, "parameter 28 under mode 1: column 4"},
      {1, 2, 3, 28, 3, "parameter 28 under mode 2: column 3"},
      {1, 0, 3, 28, 1, "parameter 28 under mode 0: field 5"},
      {1, 1, 3, 30, 3, "mode 1: 29 and 30 from column 3"},
      {1, 2, 3, 30, 1, "mode 2: 30 from field 5"},
      {1, 0, 0, 12, 0, "capacity code 0 reads its own line"},
      {1, 1, 0, 5, 6, "mode 1 reads line 509 + n"},
      {1, 2, 0, 5, 7, "mode 2 reads line 1019 + n"},
      {9, 0, 0, 5, 7, "code 9 reads line 1019 + n whatever its mode"},
      {9, 1, 3, 28, 3, "code 9: 28 from column 3"},
      {10, 2, 0, 5, 0, "code 10 reads line 2 + n"},
      {11, 1, 0, 5, 0, "code 11 reads line 2 + n"},
      {11, 1, 3, 17, 4, "code 11: 17 from column 5"},
      {4, 1, 3, 29, 3, "code 4 mode 1: 29 from column 3"},
      {8, 0, 3, 160, 4, "code 8 mode 0: 160 from column 5"},
      {8, 1, 3, 160, 1, "code 8 mode 1: no capacity columns"},
      {13, 1, 3, 12, 1, "code 13: no capacity columns"},
  };
  for (const Case& c : cases) {
    const Answer a = Lookup(Record(c.machine, c.mode, c.cap1), c.n);
    EXPECT_EQ(0, a.result) << c.why;
    EXPECT_EQ(c.decimals, a.decimals) << c.why;
  }
  EXPECT_TRUE(reporter.shown.empty());
}

// Row n is written to grid row n + 1, so the names of row 7 are looked for in grid row 8; block 2
// goes to grid2.
TEST_F(CompareRowsTest, FlagsNamesAndTheReferenceFileAlone) {
  EXPECT_EQ(1, Lookup(Record(1), 40).unsignedFlag);
  EXPECT_EQ(0, Lookup(Record(1), 41).unsignedFlag);
  // Files 2 to 4 leave the name columns to File1.
  for (int index = 1; index <= 3; ++index) {
    EXPECT_EQ(0, Lookup(Record(1), 7, 2, index).result);
    for (int col = 0; col < 3; ++col) EXPECT_EQ("", grid2.Cell(col, 8));
  }
  // File1 writes code, name and range into the block's grid only.
  WriteRegInt("EIGO", 1);
  EXPECT_EQ(0, Lookup(Record(1), 7, 2, 0).result);
  EXPECT_EQ("C-7", grid2.Cell(0, 8));
  EXPECT_EQ("Name 7", grid2.Cell(1, 8));
  EXPECT_EQ("0-999", grid2.Cell(2, 8));
  EXPECT_EQ("", grid1.Cell(0, 8));
  // Japanese texts: field 1.
  WriteRegInt("EIGO", 0);
  const char* lang = std::getenv("LANG");
  // The value is copied because setenv may overwrite the storage that getenv points to.
  const std::string saved = lang ? lang : "";
  setenv("LANG", "ja_JP.UTF-8", 1);
  const char* lcAll = std::getenv("LC_ALL");
  const std::string savedAll = lcAll ? lcAll : "";
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared to let the Japanese LANG
  // count.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  ASSERT_FALSE(UseEnglishTexts());
  EXPECT_EQ(0, Lookup(Record(1), 7, 1, 0).result);
  EXPECT_EQ(Sjis("名前7"), grid1.Cell(1, 8));
  if (saved.empty()) unsetenv("LANG"); else setenv("LANG", saved.c_str(), 1);
  if (!savedAll.empty()) setenv("LC_ALL", savedAll.c_str(), 1);
}

// The checks have an order: code 6 has a definition file and reaches the Capdata message, while
// code 7 has none and stops earlier with msg37. Each case expects exactly one message, and
// decimals must stay at -99 after a failure.
TEST_F(CompareRowsTest, EveryFailureNamesItselfAndStopsTheRow) {
  struct Case {
    CompareFileRecord record;
    int n;
    std::string shown;
    bool logged;
    const char* why;
  };
  CompareFileRecord romPastEnd = Record(1, 0, 0, 2);  // the list holds 01-A1 and 01-A2
  CompareFileRecord noDefinition = Record(0);          // no KdTqA file written
  const Case cases[] = {
      {Record(21), 3, "msg35", true, "Machine code outside the model list"},
      {Record(-1), 3, "msg35", true, "negative Machine code"},
      {romPastEnd, 3, "msg36", true, "ROM one past the list"},
      {Record(1, 0, 0, -1), 3, "msg36", true, "negative ROM"},
      {Record(14), 3, "msg36", true, "a model whose ROM list is missing"},
      {noDefinition, 3, "msg37", true, "no definition file"},
      {Record(6), 3, "Capdata file unfound!", false, "code 6 with a definition file"},
      {Record(7), 3, "msg37", true, "code 7 without one: the file is missing first"},
      {Record(4, 0), 3, "msg38", true, "code 4 has no mode 0 block"},
      {Record(8, 2), 3, "msg38", true, "code 8 has no mode 2 block"},
      {Record(1, 3), 3, "msg38", true, "mode 3 of the standard family"},
  };
  for (const Case& c : cases) {
    reporter.Clear();
    const Answer a = Lookup(c.record, c.n);
    EXPECT_EQ(-1, a.result) << c.why;
    EXPECT_EQ(-99, a.decimals) << c.why;
    ASSERT_EQ(1u, reporter.shown.size()) << c.why;
    EXPECT_EQ(c.shown, reporter.shown[0]) << c.why;
    // For the Capdata text both sides are false: it is shown, but must not be the first thing
    // logged.
    EXPECT_EQ(c.logged, !reporter.logged.empty() && reporter.logged[0] == c.shown) << c.why;
  }
}

TEST_F(CompareRowsTest, AMalformedDefinitionFailsWithItsMessage) {
  struct Case {
    int line;
    std::string text;
    int n;
  };
  const Case cases[] = {
      {2 + 3, "C-3,a,b,c,0,1,5", 3},          // seven fields
      {2 + 3, "C-3,a,b,c,0,x,5,0", 3},        // decimals no number
      {2 + 3, "C-3,a,b,c,0,1,5,0x11", 3},     // flags no decimal number
      {2, "C-0,a,b,c,0,1,5,0,0,0,0,9", 5},   // line 2 without its table name
  };
  for (const Case& c : cases) {
    // Starting from the full text each time keeps the cases apart, with one bad line per file.
    CpfFixture f = Definitions();
    f.lines[c.line] = c.text;
    WriteCpf("KdTqB01-A1", f);
    reporter.Clear();
    EXPECT_EQ(-1, Lookup(Record(1), c.n).result) << c.text;
    ASSERT_EQ(1u, reporter.shown.size()) << c.text;
    EXPECT_EQ("msg37", reporter.shown[0]);
    ASSERT_EQ(2u, reporter.logged.size());
    EXPECT_NE(std::string::npos, reporter.logged[1].find("KdTqB01-A1.cpf")) << reporter.logged[1];
  }
  // A file that ends before the row's line.
  WriteFile(home.Path("pfiles/KdTqB01-A1.cpf"), CpfText(Definitions()).substr(0, 2000));
  reporter.Clear();
  EXPECT_EQ(-1, Lookup(Record(1, 2), 100).result);
  EXPECT_EQ("msg37", reporter.shown.at(0));
}

TEST_F(CompareRowsTest, AMissingCapacityTableLeavesDecimalsMinusOne) {
  std::remove(home.Path("mfiles/CapB.csv").c_str());
  // Row 12 needs column 6, so the missing table is reported, yet the result is still 0 and only
  // decimals, at -1, tells the caller that the value is absent.
  const Answer a = Lookup(Record(1, 0, 3), 12);
  EXPECT_EQ(0, a.result);
  EXPECT_EQ(-1, a.decimals);
  ASSERT_EQ(1u, reporter.shown.size());
  EXPECT_NE(std::string::npos, reporter.shown[0].find("msg54"));
  // Rows that do not need the table are served as usual.
  reporter.Clear();
  EXPECT_EQ(0, Lookup(Record(1, 0, 3), 13).decimals);
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CompareRowsTest, ARunsLookupAnswersEveryRowAsAFreshLookupDoes) {
  // Two ROM versions of one model, a capacity code with its own line, both blocks.
  CpfFixture other = Definitions();
  other.rows[20] = "C-20,J,E,0-9,0,2,5,1";
  WriteCpf("KdTqB01-A2", other);
  const CompareFileRecord records[] = {Record(1, 0, 3, 0), Record(1, 1, 3, 1), Record(9, 2, 0), Record(5, 0, 3)};
  // One object serves all 3992 lookups (4 records, 2 blocks, 499 rows) while the records change
  // model, ROM, mode and capacity, so nothing it keeps from one record may leak into the next.
  CompareRowLookup run(ctx, *info);
  MemoryGrid fresh1, fresh2;
  for (const CompareFileRecord& r : records)
    for (int block = 1; block <= 2; ++block)
      for (int n = 0; n <= 498; ++n) {
        Answer cached, single;
        // The grids are switched before each call; otherwise both lookups would fill the same grid
        // and a difference in the cells could not show.
        ctx.StringGrid1 = &grid1;
        ctx.StringGrid2 = &grid2;
        cached.result = run.Read(r, cached.decimals, cached.unsignedFlag, n, block, 0);
        ctx.StringGrid1 = &fresh1;
        ctx.StringGrid2 = &fresh2;
        single = Lookup(r, n, block, 0);
        ASSERT_EQ(cached.result, single.result);
        ASSERT_EQ(cached.decimals, single.decimals) << n;
        ASSERT_EQ(cached.unsignedFlag, single.unsignedFlag) << n;
        for (int col = 0; col < 3; ++col)
          ASSERT_EQ((block == 1 ? grid1 : grid2).Cell(col, n + 1), (block == 1 ? fresh1 : fresh2).Cell(col, n + 1));
      }
  EXPECT_TRUE(reporter.shown.empty());
}

// Every installed definition file of a family the comparison reads serves
// every row of every control mode and block, at the smallest and the largest
// capacity, without a message.
TEST(InstalledCompareRows, EveryInstalledDefinitionServesEveryRow) {
  // File names are appended directly, so the directory has to end in a separator.
  const std::string data = KDTQ_TEST_DATA_DIR;
  InfoIni installed(data + "infomation.ini");
  PageWorkspace w;
  w.ctx.ProgramDir = data;
  CompareRowLookup lookup(w.ctx, installed);
  int files = 0;
  for (int machine = 0; machine < kModelCount; ++machine) {
    // A null row does not skip the model here, since it may still have a row for another mode; the
    // mode loop below tests each one.
    const CompareFamilyRow* family = CompareFamilyRowOf(machine, 0);
    if (family && family->unreadable) continue;
    const ModelTableRow& row = ModelRowOf(machine);
    const std::vector<std::string> versions = installed.ReadKeyList(row.RomSection);
    // The smallest and the largest capacity the model offers ("//" marks a hole).
    const std::vector<std::string> capacityNames = installed.ReadKeyList(row.Capacity);
    // Holds positions in the full list, holes included, because Cap1 is set to such a position: a
    // list of a, //, b offers 0 and 2.
    std::vector<int> offered;
    for (int c = 0; c < static_cast<int>(capacityNames.size()); ++c)
      if (capacityNames[static_cast<size_t>(c)] != "//") offered.push_back(c);
    // front() and back() below need at least one entry.
    if (offered.empty()) continue;
    for (int rom = 0; rom < static_cast<int>(versions.size()); ++rom) {
      if (!path::FileExists(DefinitionFilePath(data, row.Model, versions[static_cast<size_t>(rom)]))) continue;
      ++files;
      for (int mode = 0; mode <= 2; ++mode) {
        if (!CompareFamilyRowOf(machine, mode)) continue;
        for (int cap : {offered.front(), offered.back()}) {
          CompareFileRecord r;
          r.Machine = machine;
          r.CMode1 = r.CMode2 = mode;
          r.Cap1 = cap;
          r.ROM = rom;
          for (int block = 1; block <= 2; ++block)
            for (int n = 0; n <= 498; ++n) {
              int decimals = -99, unsignedFlag = -99;
              ASSERT_EQ(0, lookup.Read(r, decimals, unsignedFlag, n, block, 0))
                  << row.Model << versions[static_cast<size_t>(rom)] << " mode " << mode << " n " << n;
              // A missing capacity table would show as -1 and an output never set as -99, so both
              // fall outside this range.
              ASSERT_TRUE(decimals >= 0 && decimals <= 3) << row.Model << " n " << n << ": " << decimals;
            }
        }
      }
    }
  }
  // Without this the test would pass even if no definition file was found.
  EXPECT_GT(files, 0);
  // front() is evaluated only when the expectation fails, and then the list is not empty.
  EXPECT_TRUE(w.reporter.shown.empty()) << w.reporter.shown.front();
}

}  // namespace
}  // namespace kdtq::test
