#include <cstring>
#include <functional>

#include "app/compiler/compiletables.h"
#include "common/codetable.h"
#include "common/pregisterlist.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "tests/compiler/compilerfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

class CompileTablesTest : public CompilerTest {};

// Each missing file is named by its key, in the order the files are checked;
// an empty INI folder is reported before any file is looked at.
TEST_F(CompileTablesTest, MissingFilesAreNamedInOrder) {
  const std::string ini = home.Dir() + "scratch/ini/", program = home.Dir() + "scratch/";
  kdtq::path::MakeDirs(program + "cbEditor/");
  kdtq::path::MakeDirs(ini);
  struct Step {
    const char* key;
    std::string fileToAdd;  // copied in after the step
    std::string from;
  } steps[] = {
      {"CompileComment4", ini + "CCODE.INI", IniDir() + "CCODE.INI"},
      {"CompileComment5", ini + "CS.CSV", IniDir() + "CS.CSV"},
      {"CompileComment6", program + "cbEditor/RlyAdd.INI", Editor("RlyAdd.INI")},
      {"CompileComment7", program + "cbEditor/RegAdd.INI", Editor("RegAdd.INI")},
      {"CompileComment8", program + "cbEditor/opcode.INI", Editor("opcode.INI")},
      {"CompileComment9", program + "cbEditor/SPBcode.csv", Editor("SPBcode.csv")},
  };
  st = std::make_unique<CompileState>(&sink, CompileFolders::Of(program, "", home.WorkDir()));
  EXPECT_FALSE(LoadCompileTables(*st));
  std::vector<std::string> expected{Text("CompileComment3")};
  st = std::make_unique<CompileState>(&sink, CompileFolders::Of(program, ini, home.WorkDir()));
  for (const Step& s : steps) {
    EXPECT_FALSE(LoadCompileTables(*st)) << s.key;
    expected.push_back(Text(s.key));
    ASSERT_TRUE(kdtq::path::CopyFile(s.from, s.fileToAdd, true));
  }
  EXPECT_EQ(expected, sink.boxes);
  EXPECT_EQ(expected, sink.memo);  // each line in the list before its box
  // The INI folder holds no P-register list to copy: memo only.
  sink.boxes.clear();
  EXPECT_FALSE(LoadCompileTables(*st));
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_EQ(Text("CompileComment11"), Memo().back());
  WriteFile(ini + pregs::kFileName, "P-register used List.\r\n");
  EXPECT_TRUE(LoadCompileTables(*st));
  EXPECT_TRUE(st->tables.IsOpen());
}

TEST_F(CompileTablesTest, WorkFolderKeepsItsPRegisterList) {
  const std::string list = home.WorkDir() + pregs::kFileName;
  ASSERT_FALSE(kdtq::path::FileExists(list));
  ASSERT_TRUE(LoadCompileTables(*st));
  EXPECT_EQ(ReadFile(IniDir() + pregs::kFileName), ReadFile(list));
  WriteFile(list, "p00001,P-01,speed\r\n");
  ASSERT_TRUE(LoadCompileTables(*st));
  EXPECT_EQ("p00001,P-01,speed\r\n", ReadFile(list));
  FreeCompileTables(*st);
  FreeCompileTables(*st);  // a second release does nothing
  EXPECT_FALSE(st->tables.IsOpen());
}

// The names of the instruction table and the lines of the block table are
// read once while their files keep their stamps: the runs share them; a file
// changed between two runs is read again at the next.
TEST_F(CompileTablesTest, InstalledTextTablesAreSharedUntilTheirFilesChange) {
  const std::string cs = kdtq::path::FindCaseInsensitive(IniDir() + "CS.CSV");
  const std::string spb = kdtq::path::FindCaseInsensitive(st->folders.editorFolder + "SPBcode.csv");
  ASSERT_TRUE(LoadCompileTables(*st));
  ASSERT_GT(st->tables.CsNames().size(), 2u);
  ASSERT_FALSE(st->tables.SpbCodeLines().empty());
  const auto names = st->tables.csNames;
  const auto lines = st->tables.spbCodeLines;
  const std::string mnemonic = names->at(1).second;
  FreeCompileTables(*st);
  EXPECT_TRUE(st->tables.CsNames().empty());
  ASSERT_TRUE(LoadCompileTables(*st));
  EXPECT_EQ(names, st->tables.csNames);
  EXPECT_EQ(lines, st->tables.spbCodeLines);
  FreeCompileTables(*st);

  std::string text = ReadFile(cs);
  const size_t at = text.find("," + mnemonic + ",");
  ASSERT_NE(std::string::npos, at);
  text.replace(at + 1, mnemonic.size(), "ZZ" + mnemonic);
  WriteFile(cs, text);
  WriteFile(spb, ReadFile(spb) + "x,EXTRA\r\n");
  ASSERT_TRUE(LoadCompileTables(*st));
  EXPECT_NE(names, st->tables.csNames);
  EXPECT_EQ("ZZ" + mnemonic, st->tables.CsNames().at(1).second);
  EXPECT_EQ(lines->size() + 1, st->tables.SpbCodeLines().size());
  EXPECT_EQ("x,EXTRA", st->tables.SpbCodeLines().back());
  // The names the earlier runs took stay as they were read.
  EXPECT_EQ(mnemonic, names->at(1).second);
}

// A program's code table serves the runs while the files it was made from
// keep their stamps; a change to any one of them makes a new table that reads
// the change, and that table is kept in turn.
TEST_F(CompileTablesTest, CodeTableIsKeptWhileItsFilesAreUnchanged) {
  const std::string smb = home.WorkDir() + "KEPT.smb", other = home.WorkDir() + "OTHER.smb";
  const MainIniPaths main = MainIniFiles();
  ASSERT_FALSE(main.projectEntries.empty());
  const std::string ini = IniDirPath();
  const std::string ccode = kdtq::path::FindCaseInsensitive(ini + "CCODE.INI");
  const std::string cs = kdtq::path::FindCaseInsensitive(ini + "CS.CSV");
  auto edit = [](const std::string& file, const std::string& from, const std::string& to) {
    std::string text = ReadFile(file);
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    WriteFile(file, text);
  };
  struct Change {
    const char* what;
    std::function<void()> make;
    std::function<bool(const CSTBL&)> seen;  // the new table reads the change
  } changes[] = {
      {"CCODE.INI", [&] { edit(ccode, "lstab=L", "lstab=SS"); },
       [](const CSTBL& t) { return t.LoadStoreText().rfind("SS", 0) == 0; }},
      {"main INI", [&] { edit(main.mainIni, "FuncFile1=FuncBlock.def", "FuncFile1=FuncBlock2.def"); },
       [](const CSTBL& t) { return t.FuncFile1() == "FuncBlock2.def"; }},
      {"project entries", [&] { WriteFile(main.projectEntries, "[ProjectFileList]\r\nImage=KEPT.img\r\n"); },
       [](const CSTBL&) { return true; }},
      {"CS.CSV", [&] { WriteFile(cs, ReadFile(cs) + "\r\n"); }, [](const CSTBL&) { return true; }},
  };
  std::shared_ptr<const CSTBL> table = KeptCodeTable(smb);
  ASSERT_TRUE(table);
  EXPECT_EQ("KEPT", table->ProgramName());
  EXPECT_EQ(table, KeptCodeTable(smb));
  const std::shared_ptr<const CSTBL> otherTable = KeptCodeTable(other);
  EXPECT_NE(table, otherTable);
  EXPECT_EQ("OTHER", otherTable->ProgramName());
  for (const Change& c : changes) {
    c.make();
    const std::shared_ptr<const CSTBL> changed = KeptCodeTable(smb);
    EXPECT_NE(table, changed) << c.what;
    EXPECT_TRUE(c.seen(*changed)) << c.what;
    EXPECT_EQ(changed, KeptCodeTable(smb)) << c.what;
    table = changed;
  }
  // Each program's table checks the files for itself.
  EXPECT_NE(otherTable, KeptCodeTable(other));
}

TEST_F(CompileTablesTest, InstructionEntriesDecode) {
  ASSERT_TRUE(LoadCompileTables(*st));
  const std::string op = home.Dir() + "op.ini";
  WriteFile(op,
            "[code]\r\nBRK=0x41,4\r\nEMPTY=\r\n[SPBcode]\r\nHALF=5,3,10,11,2,7,1.5,900\r\nTWO=0x06,4,0,12,1,3,2,800\r\n");
  st->tables.opcode = std::make_unique<kdtq::IniFile>(op);
  uint8_t e[10];
  int bytes = 0;
  ASSERT_EQ(0, LookupInstructionCode(*st, "BRK", e, 1, bytes));
  EXPECT_EQ(0x41, e[0]);
  EXPECT_EQ(4, bytes);
  EXPECT_EQ(0, e[4]);
  ASSERT_EQ(0, LookupInstructionCode(*st, "HALF", e, 0, bytes));
  const uint8_t half[10] = {5, 10, 11, 2, 6, 7, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(half, e, 10));
  EXPECT_EQ(3, bytes);
  ASSERT_EQ(0, LookupInstructionCode(*st, "TWO", e, 0, bytes));
  EXPECT_EQ(8, e[4]);
  EXPECT_EQ(6, e[0]);
  // No opcode: the entry stays as it was.
  std::memset(e, 0xAA, sizeof e);
  for (const char* key : {"EMPTY", "NONE"}) EXPECT_EQ(-12, LookupInstructionCode(*st, key, e, 1, bytes));
  EXPECT_EQ(0xAA, e[0]);
  EXPECT_EQ(2u, sink.boxes.size());
}

TEST(ScaledFieldValue, ScalesTextNumbers) {
  struct {
    const char* text;
    int factor;
    const char* out;
  } cases[] = {{"1.5", 4, "6"}, {"2", 4, "8"}, {"0", 4, "0"}, {"", 4, "0"}, {"abc", 4, "0"},
               {" 0.25 ", 4, "1"}, {"-1", 4, "-4"}, {"1e300", 4, "0"}};
  for (const auto& c : cases) EXPECT_EQ(c.out, ScaledFieldValue(c.text, c.factor)) << c.text;
}

TEST_F(CompileTablesTest, OpcodeMustBeDefinedForTheMnemonic) {
  ASSERT_TRUE(LoadCompileTables(*st));
  uint8_t record[8] = {'L', 0, 0, 0};  // code 0: LD
  EXPECT_TRUE(CheckOpcodeDefined(*st, record));
  const std::string cc = home.Dir() + "cc.ini";
  WriteFile(cc, "[OPCODE]\r\nLD=\r\n");
  st->tables.ccode = std::make_unique<kdtq::IniFile>(cc);
  EXPECT_FALSE(CheckOpcodeDefined(*st, record));
  record[3] = 250;  // no line of CS.CSV
  EXPECT_FALSE(CheckOpcodeDefined(*st, record));
  EXPECT_EQ(2u, sink.boxes.size());
}
