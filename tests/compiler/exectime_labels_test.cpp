#include "app/compiler/exectime.h"
#include "app/compiler/labelcomment.h"
#include "platform/paths.h"
#include "tests/compiler/compilerfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

class ExecTimeTest : public CompilerTest {
 protected:
  // A program folder with its own INI folder and cbEditor.
  void Use(const std::string& csv, const std::string& opcode) {
    const std::string dir = home.Dir() + "times/";
    if (!csv.empty()) WriteFile(dir + "ini/CS.CSV", csv);
    if (!opcode.empty()) WriteFile(dir + "cbEditor/opcode.INI", opcode);
    kdtq::path::MakeDirs(dir + "ini/");
    st = std::make_unique<CompileState>(&sink, CompileFolders::Of(dir, dir + "ini/", home.WorkDir()));
  }
};

TEST_F(ExecTimeTest, InstalledTablesGiveEveryTime) {
  ASSERT_EQ(0, LoadExecTimeTables(*st));
  EXPECT_EQ(40, ExecTimeOf(*st, 0x00, 0));    // LD
  EXPECT_EQ(300, ExecTimeOf(*st, 0x40, 0));   // the function-block call
  EXPECT_EQ(3200, ExecTimeOf(*st, 0, 1));     // MCA1
  EXPECT_EQ(0, ExecTimeOf(*st, 100, 0));
  EXPECT_EQ(0, ExecTimeOf(*st, 20, 1));
  EXPECT_EQ(0, ExecTimeOf(*st, -1, 0));
  FreeExecTimeTables(*st);
  EXPECT_EQ(40, ExecTimeOf(*st, 0x00, 0));  // the values stay
}

TEST_F(ExecTimeTest, RowsAndKeysAsTheFilesGiveThem) {
  std::string spb = "[SPBcode]\r\n";
  for (int p = 0; p < 21; ++p) spb += "B" + std::to_string(p) + "=" + std::to_string(p) + ",0,0,0,0,0,0," + std::to_string(100 + p) + "\r\n";
  Use("no,ccode,kind,opl,crct,pat,indx,time\r\n"
      "0,LD,code,8,bit,start,0,40\r\n"
      "1,LD,code,8,bit,start,0,99\r\n"
      "2,OUT,code,8,bit,output,0,50,extra,fields\r\n",
      "[code]\r\nLD=0x00,6\r\nOUT=6,6,more\r\nNOROW=0x07,4\r\nBIG=0x70,4\r\n" + spb);
  EXPECT_EQ(0, LoadExecTimeTables(*st));
  EXPECT_EQ(40, ExecTimeOf(*st, 0, 0));  // the first row of the mnemonic counts
  EXPECT_EQ(50, ExecTimeOf(*st, 6, 0));
  EXPECT_EQ(0, ExecTimeOf(*st, 7, 0));   // a key without a row leaves its slot
  EXPECT_EQ(119, ExecTimeOf(*st, 19, 1));
  EXPECT_EQ(0, ExecTimeOf(*st, 20, 1));  // a 21st block key is not stored
  // A "0" value is a fault of the files; the other keys are still read.
  Use("x,LD,a,b,c,d,e,40\r\n", "[code]\r\nLD=0\r\n[SPBcode]\r\nA=0\r\nB=1,0,0,0,0,0,0,77\r\n");
  EXPECT_EQ(-12, LoadExecTimeTables(*st));
  EXPECT_EQ(0, ExecTimeOf(*st, 0, 0));
  EXPECT_EQ(77, ExecTimeOf(*st, 1, 1));
}

TEST_F(ExecTimeTest, MissingFilesFail) {
  Use("", "[code]\r\nLD=0x00,6\r\n[SPBcode]\r\nB=1,0,0,0,0,0,0,77\r\n");
  EXPECT_EQ(-12, LoadExecTimeTables(*st));
  EXPECT_EQ(77, ExecTimeOf(*st, 0, 1));  // filled as far as the files allow
  const std::string dir = home.Dir() + "none/";
  st = std::make_unique<CompileState>(&sink, CompileFolders::Of(dir, IniDir(), home.WorkDir()));
  EXPECT_EQ(-12, LoadExecTimeTables(*st));
}

class LabelCommentTest : public CompilerTest {
 protected:
  std::string File() { return Editor(kLabelCommentFile); }
};

TEST_F(LabelCommentTest, FileHoldsTheRecordsInOrder) {
  ASSERT_EQ(0, LabelCommentFile(*st, 0));
  EXPECT_TRUE(kdtq::path::FileExists(File()));
  EXPECT_EQ("", ReadFile(File()));
  const uint8_t records[3][4] = {{27, 0x05, 0x60, 0x00}, {64, 0x81, 0x64, 0x02}, {27, 0x10, 0x60, 0x04}};
  for (const auto& r : records) ASSERT_TRUE(st->labels.Append(r));
  ASSERT_EQ(0, LabelCommentFile(*st, 1));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(records), 12), ReadFile(File()));
  EXPECT_EQ(0, LabelCommentFile(*st, 1));  // closed: nothing written again
  EXPECT_EQ(0, LabelCommentFile(*st, 5));
  // Mode 0 twice: one empty file, an empty table.
  ASSERT_EQ(0, LabelCommentFile(*st, 0));
  ASSERT_EQ(0, LabelCommentFile(*st, 0));
  EXPECT_EQ(0, st->labels.count);
  ASSERT_EQ(0, LabelCommentFile(*st, 1));
  EXPECT_EQ(0, kdtq::path::FileSize(File()));
}

TEST_F(LabelCommentTest, TableRefusesTheTwoHundredFiftyFirstRecord) {
  for (int i = 0; i < LabelCommentTable::kCapacity; ++i) {
    const uint8_t r[4] = {27, static_cast<uint8_t>(i), 0x60, static_cast<uint8_t>(i)};
    ASSERT_TRUE(st->labels.Append(r));
  }
  const uint8_t extra[4] = {64, 1, 2, 3};
  EXPECT_FALSE(st->labels.Append(extra));
  EXPECT_EQ(250, st->labels.count);
}

TEST_F(LabelCommentTest, UnwritableFolderIsReportedAndTheTableStillStartsEmpty) {
  const uint8_t r[4] = {27, 1, 2, 3};
  st->labels.Append(r);
  // A folder in the file's place: it can be neither deleted nor replaced.
  ASSERT_TRUE(kdtq::path::MakeDirs(File() + "/inner/"));
  EXPECT_EQ(-12, LabelCommentFile(*st, 0));
  EXPECT_EQ(0, st->labels.count);
  EXPECT_EQ(std::vector<std::string>{"LCT File not found."}, sink.boxes);
  EXPECT_EQ(0, LabelCommentFile(*st, 1));  // nothing open: nothing written
}
