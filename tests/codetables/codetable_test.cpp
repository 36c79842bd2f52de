/*
 * Builds CSTBL from real CS.CSV and CCODE.INI files in a temporary home and checks its row
 * lookups, name lists, line templates and record reader. A test that needs other tables overwrites
 * or removes the files before it constructs its first CSTBL, because instruction and area rows
 * loaded once are handed to later objects whatever the files then say. Message boxes are recorded,
 * so a test can tell a refusal that only returns an error value from one that also reports to the
 * user.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/codetable.h"
#include "common/exampledata.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

// The installed tables in a private home.
class CodeTable : public ::testing::Test {
 protected:
  void SetUp() override { home.WriteStandardRegistry(true); }
  std::string Ini(const std::string& name) { return home.Dir() + "Inie/" + name; }
  // Searches all the recorded boxes, so other boxes before or after do not matter. The comparison
  // is byte for byte, so Japanese text has to be passed through Sjis first.
  bool Boxed(const std::string& text) {
    for (const auto& b : boxes.boxes())
      if (b.text == text) return true;
    return false;
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

// A small table of the caller's own.
const char* kSmallCcode =
    "[OPCODE]\r\nLD=0\r\nOUT=6\r\nOLDA=5\r\nNEWA=5\r\nBLK=113\r\n"
    "[CodeType]\r\nbit=1\r\n[CodeInf]\r\nglyph=1\r\n"
    "[SYMBOL]\r\nC_NO=0xEB9F\r\nOUT=0xEBA2\r\n"
    "[coil_tbl]\r\n0=END\r\n1=\"LONGNAME1\",x\r\n2=\r\n"
    "[rtn_s]\r\n0=RET\r\n[indx_tbl]\r\n0=IX\r\n1=IY\r\n2=IZ\r\n"
    "[mm_nm]\r\nstruct=m_nm,max,useb,type,rw,Kind,Help1,Help2\r\n00=MR,00FF,1,0,3,1,\"memory relay\",\"MR0000-MR%04X\"\r\n"
    "01=mi,-1,1,1,3,0\r\n"
    "[chk]\r\nstruct=sym,def1,def2,def3,Help\r\n00=C_NO,52,29,10,\"contact\"\r\n01=OUT,52,29,20\r\n";

}  // namespace

TEST_F(CodeTable, LoadsTheInstalledTables) {
  // The installed tables are example data and load with their marker.
  for (const char* name : {"CCODE.INI", "CS.CSV"}) EXPECT_TRUE(kdtq::example::IsExampleFile(Ini(name))) << name;
  CSTBL t("/some/where/PROG1.smb");
  EXPECT_EQ("PROG1", t.ProgramName());
  // 137 rows for codes 0 to 136, then two variant rows at 137 and 138.
  ASSERT_EQ(139, t.CodeSymCount());
  for (int n = 0; n <= 136; ++n) {
    ASSERT_EQ(n, t.CodeSymAt(n)->code) << n;
    EXPECT_EQ(n, CSTBL::CodeMapEntry(n)) << n;
  }
  EXPECT_EQ(255, t.CodeSymAt(137)->code);  // variants have no code of their own
  EXPECT_STREQ("LD", t.CodeSymAt(0)->ccode);
  // The glyph is stored high byte first in sym[2] and sym[3], so 0xEB9F gives 0xEB and then 0x9F
  // whatever the byte order of the machine.
  EXPECT_EQ(0xEB, t.CodeSymAt(0)->sym[2]);
  EXPECT_EQ(0x9F, t.CodeSymAt(0)->sym[3]);
  EXPECT_EQ(8, t.CodeSymAt(0)->opl);
  EXPECT_EQ(0x40, t.CodeSymAt(6)->CodeInf);
  EXPECT_EQ(1u, t.CodeSymAt(8)->indx);
  // Row 137 exists but code 137 does not: the map is indexed by code, not by row.
  EXPECT_EQ(-1, CSTBL::CodeMapEntry(137));

  ASSERT_EQ(139, t.MmNmCount());
  EXPECT_STREQ("TS", t.MmNmAt(13)->m_nm);
  EXPECT_EQ(-1, t.MmNmAt(26)->max);
  EXPECT_STREQ("memory relay", t.MmNmAt(0)->Help1);

  EXPECT_EQ(0xEBA2, t.ChkAt(12)->symbol);
  EXPECT_EQ(0x52, t.ChkAt(12)->def1);
  EXPECT_EQ(12, t.FindChkCode(0xEBA2));
  const unsigned char cell[] = {0xEB, 0x9F};
  EXPECT_EQ(14, t.FindChk(cell));
  const unsigned char none[] = {0, 0};
  // A failed search returns the row count, one past the last row, and not -1. A caller must
  // compare with ChkCount() before using the result as an index.
  EXPECT_EQ(t.ChkCount(), t.FindChk(none));
  EXPECT_EQ(t.ChkCount(), t.FindChk(nullptr));

  EXPECT_STREQ("PLCBRK", t.CoilName(5));
  EXPECT_STREQ("END   ", t.CoilName(0));
  EXPECT_STREQ("IY", t.IndexName(1));
  EXPECT_EQ(nullptr, t.CoilName(6));
  EXPECT_EQ(0, t.OpcodeOf("LD"));
  EXPECT_EQ(136, t.OpcodeOf("PLCBRK"));
  EXPECT_EQ(-1, t.OpcodeOf("NOSUCH"));
  EXPECT_EQ(-1, t.OpcodeOf(nullptr));
  EXPECT_EQ("FuncBlock.def", t.FuncFile1());
  EXPECT_FALSE(t.LoadStoreText().empty());
}

TEST_F(CodeTable, LineTemplates) {
  CSTBL t;
  // Plain char may be signed, and then bytes such as 0xEB would compare as negative numbers, so
  // the templates are read as unsigned.
  const unsigned char* l1 = reinterpret_cast<const unsigned char*>(t.LineTemplate(1));
  EXPECT_EQ(' ', l1[0]);
  EXPECT_EQ(0xEB, l1[2]);
  EXPECT_EQ(0xA5, l1[3]);
  EXPECT_EQ(0x86, l1[4]);
  // A cell is two bytes: 42 cells fill bytes 0 to 83, which puts the terminator at 84.
  EXPECT_EQ(0xA4, l1[83]);  // 42 cells
  EXPECT_EQ(0, l1[84]);
  const unsigned char* l2 = reinterpret_cast<const unsigned char*>(t.LineTemplate(2));
  EXPECT_EQ(0xA2, l2[87]);  // 44 cells, output at the end
  EXPECT_EQ(0, l2[88]);
  const unsigned char* l3 = reinterpret_cast<const unsigned char*>(t.LineTemplate(3));
  EXPECT_EQ(0x86, l3[0]);
  EXPECT_EQ(0xEB, l3[86]);
  EXPECT_EQ(0, l3[88]);
  EXPECT_EQ(nullptr, t.LineTemplate(4));
}

TEST_F(CodeTable, RecordLengths) {
  CSTBL t;
  unsigned char circuit[CSTBL::kCircuitSize] = {};
  unsigned char out[CSTBL::kRecordSize];
  // A contact, a function block with three arguments (byte 4 = 0x23), a blank line.
  const unsigned char recs[] = {'L', 1, 2, 0, 0, 0, 0x10, 0,
                                'L', 1, 10, 113, 0x23, 0, 0, 0, 0, 0, 0};
  std::memcpy(circuit, recs, sizeof recs);
  int pos = 0;
  EXPECT_EQ(8, t.getcrec(circuit, &pos, out));
  EXPECT_EQ(8, pos);
  // The low half of byte 4 counts the arguments and each adds 4 bytes: 0x23 gives 3, so 11 + 3 * 4
  // = 23 and the position moves from 8 to 31. The argument bytes themselves are the zeros the
  // circuit was initialised with.
  EXPECT_EQ(11 + 12, t.getcrec(circuit, &pos, out));
  EXPECT_EQ(31, pos);
  EXPECT_EQ(113, out[3]);
  EXPECT_EQ(0, t.getcrec(circuit, &pos, out));  // end of circuit, position kept
  EXPECT_EQ(31, pos);

  struct Case {
    std::vector<unsigned char> bytes;
    int at;
    int expect;
  } cases[] = {
      {{'X', 1, 2, 0}, 0, -1},                       // not a record
      {{'L', 1, 2, 200}, 0, -1},                     // no code 200
      {{'L', 1, 2, 137}, 0, -1},                     // a code that no row names
      {{'L', 1, 2, 0}, CSTBL::kCircuitSize - 4, -1}, // would run past the circuit
      {{}, -3, -1},
  };
  for (const auto& c : cases) {
    std::memset(circuit, 0, sizeof circuit);
    // The case with a negative position has no bytes to place, and copying there would write in
    // front of the array.
    if (c.at >= 0) std::memcpy(circuit + c.at, c.bytes.data(), c.bytes.size());
    pos = c.at;
    EXPECT_EQ(c.expect, t.getcrec(circuit, &pos, out)) << c.at;
    // A refused record leaves the position where it was, so a loop that ignores -1 would never
    // advance.
    EXPECT_EQ(c.at, pos);
  }
  EXPECT_TRUE(boxes.boxes().empty());
  // Unlike the bad records above, a position beyond the end of the circuit also raises a message
  // box.
  pos = CSTBL::kCircuitSize + 1;
  EXPECT_EQ(-1, t.getcrec(circuit, &pos, out));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("CSTBL::getcrec Error!", boxes.boxes()[0].text);
  // A record longer than the caller's buffer is refused.
  const unsigned char big[] = {'L', 1, 2, 113, 0x0F};
  std::memcpy(circuit, big, sizeof big);
  pos = 0;
  // 0x0F means 15 arguments, so the record takes 11 + 15 * 4 = 71 bytes: too many for 40, enough
  // room in 100. The refusal keeps pos at 0, which lets the second call read the same record.
  EXPECT_EQ(-1, t.getcrec(circuit, &pos, out, 40));
  EXPECT_EQ(11 + 60, t.getcrec(circuit, &pos, out, 100));
}

TEST_F(CodeTable, UnknownCodesFailAndTheLaterRowOfACodeWins) {
  WriteFile(Ini("CCODE.INI"), kSmallCcode);
  WriteFile(Ini("CS.CSV"), "ccode,opl\r\nLD,8\r\nOUT,8\r\nOLDA,6\r\nNEWA,10\r\nBLK,11\r\nNOCODE,4\r\n");
  CSTBL t;
  ASSERT_EQ(6, t.CodeSymCount());
  EXPECT_EQ(255, t.CodeSymAt(5)->code);
  EXPECT_EQ(0, t.CodeSymAt(0)->sym[0]);  // columns the header does not name stay 0
  // The second record starts at byte 10, which is right only if code 5 takes its length from NEWA
  // (10) and not from OLDA (6).
  unsigned char circuit[CSTBL::kCircuitSize] = {'L', 1, 2, 5, 0, 0, 0, 0, 0, 0, 'L', 1, 2, 1};
  unsigned char out[CSTBL::kRecordSize];
  int pos = 0;
  EXPECT_EQ(10, t.getcrec(circuit, &pos, out));  // NEWA, the later row of code 5
  EXPECT_EQ(-1, t.getcrec(circuit, &pos, out));  // code 1 is in no row
  EXPECT_EQ(10, pos);
  // Name lists: coil names cut and padded to 6, first item of each entry.
  EXPECT_STREQ("END   ", t.CoilName(0));
  EXPECT_STREQ("LONGNA", t.CoilName(1));
  EXPECT_STREQ("      ", t.CoilName(2));
  EXPECT_EQ(-1, t.MmNmAt(1)->max);
  // The check columns are hexadecimal without a prefix: the 20 in the file is 0x20. The row has no
  // Help item, which gives an empty string and not a null pointer.
  EXPECT_EQ(0x20, t.ChkAt(1)->def3);
  EXPECT_STREQ("", t.ChkAt(1)->Help);
  // Opcodes are the numbers the table gives, not the positions of the names.
  struct { const char* mnemonic; int want; } opcodes[] = {
      {"LD", 0}, {"OUT", 6}, {"out", 6}, {"NEWA", 5}, {"BLK", 113}, {"NOCODE", -1}, {"", -1}};
  // Mnemonics match without regard to case. A name with no opcode gives -1 here, although its row
  // carries 255 as its code.
  for (const auto& c : opcodes) EXPECT_EQ(c.want, t.OpcodeOf(c.mnemonic)) << c.mnemonic;
}

TEST_F(CodeTable, LaterTablesSeeTheFirstLoad) {
  CSTBL first;
  ASSERT_EQ(139, first.CodeSymCount());
  WriteFile(Ini("CS.CSV"), "ccode,opl\r\nLD,8\r\n");
  WriteFile(Ini("CCODE.INI"), kSmallCcode);
  CSTBL second;
  EXPECT_EQ(139, second.CodeSymCount());
  EXPECT_EQ(139, second.MmNmCount());
  EXPECT_EQ(first.ChkCount(), second.ChkCount());
  EXPECT_STREQ("LONGNA", second.CoilName(1));  // name lists are read every time
  // Without this reset the third table would still report 139 rows, since rewriting the files does
  // not drop the rows already loaded.
  ResetCodeTableCachesForTest();
  CSTBL third;
  EXPECT_EQ(1, third.CodeSymCount());
  EXPECT_EQ(2, third.MmNmCount());
}

TEST_F(CodeTable, MoreThan200RowsAreKeptByTheLoaderOnly) {
  std::string csv = "ccode,opl\r\n";
  for (int i = 0; i < 201; ++i) csv += "LD,8\r\n";
  WriteFile(Ini("CS.CSV"), csv);
  std::string ccode = kSmallCcode;
  std::string rows;
  for (int i = 2; i < 202; ++i) rows += std::to_string(i) + "=zz,0001,1,1,3,0\r\n";
  // The rows go in just before [chk] so that they still belong to [mm_nm], the section in front of
  // it: 2 own rows and 200 added ones make 202.
  ccode.insert(ccode.find("[chk]"), rows);
  WriteFile(Ini("CCODE.INI"), ccode);
  CSTBL first;
  EXPECT_EQ(201, first.CodeSymCount());
  EXPECT_EQ(202, first.MmNmCount());
  EXPECT_TRUE(Boxed(Sjis("static CodeSym配列再コンパイルせよ！")));
  EXPECT_TRUE(Boxed(Sjis("static Mm_Nm_T配列再コンパイルせよ！")));
  EXPECT_FALSE(Boxed(Sjis("static Chk配列再コンパイルせよ！")));
  CSTBL second;
  // A table that was too long reaches later objects as empty, not cut to 200 rows, while the short
  // check table is still shared. The lookups below must therefore fail cleanly with no rows at
  // all.
  EXPECT_EQ(0, second.CodeSymCount());
  EXPECT_EQ(0, second.MmNmCount());
  EXPECT_EQ(2, second.ChkCount());
  unsigned char circuit[CSTBL::kCircuitSize] = {'L', 1, 2, 0};
  unsigned char out[CSTBL::kRecordSize];
  int pos = 0;
  EXPECT_EQ(-1, second.getcrec(circuit, &pos, out));
  char name[8] = "MR0001";
  EXPECT_EQ(-1, second.NormalizeRegName(name, -1));
  EXPECT_STREQ("", second.RegCodeToName((1 << 20) + 1));
}

TEST_F(CodeTable, MissingFilesLeaveEmptyTables) {
  kdtq::path::RemoveFile(Ini("CS.CSV"));
  {
    CSTBL t;
    EXPECT_EQ(0, t.CodeSymCount());
    // CCODE.INI is still there, but without CS.CSV the area rows are not loaded either, and a
    // single box reports the failure.
    EXPECT_EQ(0, t.MmNmCount());
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Can't Find cs.csv!", boxes.boxes()[0].text);
    EXPECT_EQ("QVDLL.DLL", boxes.boxes()[0].caption);
    EXPECT_EQ(0x10u, boxes.boxes()[0].flags);
  }
  boxes.Clear();
  // CS.CSV is still missing too, yet the one box names CCODE.INI, so that file is looked for
  // first. The failed load above was not kept: this object tries again without a reset.
  kdtq::path::RemoveFile(Ini("CCODE.INI"));
  CSTBL t;
  EXPECT_EQ(0, t.ChkCount());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Can't Find CCODE.INI!", boxes.boxes()[0].text);
  char name[8] = "MR0001";
  EXPECT_EQ(-1, t.NormalizeRegName(name, -1));
  // With no rows this is (0 + 1) << 20 for the area, plus the 1 from the digits 0001.
  EXPECT_EQ((1 << 20) + 1, t.ParseRegName(name));  // no area: (row count + 1) << 20
}
