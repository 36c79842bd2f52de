// The model information file as the console reads and writes it.
#include "app/console/infoini.h"

#include <gtest/gtest.h>

#include "common/commalist.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/console/consolefixture.h"

namespace kdtq::test {
namespace {

// Checks how the console turns texts of the model information file into numbers, keys and lists,
// and how it writes to that file and refreshes it. The ConsoleData tests replace the file on disk
// while the info object exists, so they rely on each read going back to the file. Reads must see
// what other writers did, and writes must change one value and leave the other bytes alone. The
// last test merges a newer installed file with the selection kept in the home copy.
TEST(IntegerRule, HexDecimalOrTheDefault) {
  struct Case {
    const char* text;
    int want;
  } cases[] = {{"0x1F", 31},  {"0X1f", 31}, {"31", 31},  {"-5", -5},        {" 7 ", 7},
               {"", -3},      {"x", -3},    {"0x", -3},  {"0xG1", -3},      {"1.5", -3},
               {"12ab", -3},  {"0x-1", -3}, {"+", -3},   {"99999999999", -3}, {"0xFFFFFFFF", -1},
               {"0x100000000", -3}, {"-2147483648", INT32_MIN}};
  // The default -3 is not the true value of a text in the table, so a -3 always means the text was
  // rejected. Hexadecimal may fill all 32 bits and is then taken as signed, so 0xFFFFFFFF is -1,
  // while 0x100000000 needs a 33rd bit and is rejected. Decimal texts must fit the signed range.
  for (const Case& c : cases) EXPECT_EQ(c.want, IntegerOfText(c.text, -3)) << "\"" << c.text << "\"";
}

TEST_F(ConsoleData, CapacityKeyIsOneKeyWhateverItsCase) {
  WriteFile(InfoPath(), "[info]\r\ncap1=7\r\nMachine=0x1F\r\nApply=\r\nROM=x\r\n");
  EXPECT_EQ(7, info.ReadInteger("info", "Cap1", -1));
  EXPECT_EQ(31, info.ReadInteger("info", "machine", -1));
  // An empty value, a value that is no number and a key that is not there all give the caller's
  // default.
  EXPECT_EQ(-1, info.ReadInteger("info", "Apply", -1));
  EXPECT_EQ(-1, info.ReadInteger("info", "ROM", -1));
  EXPECT_EQ(-1, info.ReadInteger("info", "CMode1", -1));
  ASSERT_TRUE(info.WriteInteger("info", "Cap1", 9));
  EXPECT_EQ(9, info.ReadInteger("info", "cap1", -1));
  // The write finds "cap1" under the name "Cap1" and keeps the file's own spelling. Machine stays
  // 0x1F, so other values are not rewritten in a new form.
  EXPECT_EQ("[info]\r\ncap1=9\r\nMachine=0x1F\r\nApply=\r\nROM=x\r\n", InfoBytes());
}

TEST_F(ConsoleData, ReadsSeeOtherWritersAndWritesKeepTheirChanges) {
  IniFile other(InfoPath());
  ASSERT_TRUE(other.WriteInteger("info", "Machine", 5));
  EXPECT_EQ(5, info.ReadInteger("info", "Machine", -1));
  ASSERT_TRUE(other.WriteInteger("info", "ROM", 3));
  // The info object was in use before ROM was written by the other one. Writing back an older copy
  // of the file here would lose ROM=3.
  ASSERT_TRUE(info.WriteInteger("info", "Apply", 1));
  // A new object has nothing in memory, so it shows what is really on disk.
  IniFile fresh(InfoPath());
  EXPECT_EQ(3, fresh.ReadInteger("info", "ROM", -1));
  EXPECT_EQ(1, fresh.ReadInteger("info", "Apply", -1));
}

TEST_F(ConsoleData, KeyListsKeepFileOrderAndRepeatedPlaceholders) {
  WriteFile(InfoPath(), "[CapX]\r\n//=\r\n//=\r\n1.5kW=\r\n; note\r\n2.2kW\r\n[ROM_VerX]\r\n01-A0=0\r\n01-A1=1\r\n01-A2=2\r\n");
  // A position in the list serves as a code, so the repeated "//" must both stay: without them
  // "1.5kW" would move from 2 to 0. The note is skipped, and a line without "=" still counts as a
  // key.
  EXPECT_EQ((std::vector<std::string>{"//", "//", "1.5kW", "2.2kW"}), info.ReadKeyList("capx"));
  EXPECT_TRUE(info.ReadKeyList("Missing").empty());
  // A version's code and its position name each other.
  const int code = info.ReadInteger("ROM_VerX", "01-A2", -1);
  EXPECT_EQ(2, code);
  EXPECT_EQ("01-A2", info.ReadKeyList("ROM_VerX").at(static_cast<size_t>(code)));
  EXPECT_EQ(-1, info.ReadInteger("ROM_VerX", "01-A9", -1));
}

TEST_F(ConsoleData, ModelTabEntriesSplitAsCommaTexts) {
  WriteFile(InfoPath(), "[tab_ma]\r\n0=\"A B\",1,7\r\n1=A B,1,7\r\n");
  struct Entry {
    std::string name;
    int tab, code;
  };
  auto entry = [&](const char* key) {
    // A missing key would read as "-1", a single field, and the size checks then give 0 for tab
    // and code.
    const std::vector<std::string> f = SplitCommaList(info.ReadString("tab_ma", key, "-1"));
    return Entry{f.at(0), IntegerOfText(f.size() > 1 ? f[1] : "", 0), IntegerOfText(f.size() > 2 ? f[2] : "", 0)};
  };
  const Entry quoted = entry("0");
  EXPECT_EQ("A B", quoted.name);
  EXPECT_EQ(1, quoted.tab);
  EXPECT_EQ(7, quoted.code);
  // Without quotes the blank separates too, so the fields are A, B, 1 and 7. The tab is then read
  // from "B", which gives the default 0, and the code from "1".
  const Entry plain = entry("1");
  EXPECT_EQ("A", plain.name);
  EXPECT_EQ(0, plain.tab);
  EXPECT_EQ(1, plain.code);
}

TEST_F(ConsoleData, FileIsFoundWhateverTheCaseOfItsName) {
  std::rename(InfoPath().c_str(), home.Path("Infomation.INI").c_str());
  // PathIn must return the name as it is spelled on disk, not the spelling it searched for.
  EXPECT_EQ(home.Path("Infomation.INI"), InfoIni::PathIn(home.Dir()));
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

TEST_F(ConsoleData, ANewReleaseReplacesTheHomeCopyKeepingTheSelection) {
  const std::string shipped = home.Path("installed/");
  ASSERT_TRUE(path::MakeDirs(shipped));
  const std::string installedText =
      "[Version]\r\nRelease=2.00\r\n[info]\r\nMachine=1\r\nROM=0\r\n\r\n[Machine]\r\nKdTqA=ROM_VerA\r\nNewModel=ROM_VerN\r\n";
  WriteFile(shipped + "infomation.ini", installedText);
  WriteFile(InfoPath(), "[Version]\r\nRelease=1.00\r\n[Info]\r\nMachine=0\r\nROM=3\r\nLocal=7\r\n[Machine]\r\nKdTqA=ROM_VerA\r\n");
  // The result is 1 when the home copy was replaced and 0 when nothing was done.
  ASSERT_EQ(1, RefreshModelInformation(home.Dir(), shipped));
  // Machine and ROM take the home's values over the installed ones, and Local, which the installed
  // file lacks, is added at the end of the section. Everything outside [info] comes from the
  // installed file.
  EXPECT_EQ("[Version]\r\nRelease=2.00\r\n[info]\r\nMachine=0\r\nROM=3\r\nLocal=7\r\n\r\n[Machine]\r\nKdTqA=ROM_VerA\r\n"
            "NewModel=ROM_VerN\r\n",
            InfoBytes());
  EXPECT_EQ("NewModel", info.ReadKeyList("Machine").at(1));
  // Same release, or the same file: nothing to do.
  EXPECT_EQ(0, RefreshModelInformation(home.Dir(), shipped));
  EXPECT_EQ(0, RefreshModelInformation(home.Dir(), home.Dir()));
  // An installed file without [info] gets the home's selection appended.
  WriteFile(shipped + "infomation.ini", "[Version]\r\nRelease=3.00\r\n");
  ASSERT_EQ(1, RefreshModelInformation(home.Dir(), shipped));
  EXPECT_EQ(3, info.ReadInteger("info", "ROM", -1));
  EXPECT_EQ("3.00", info.ReadString("Version", "Release", ""));
}

}  // namespace
}  // namespace kdtq::test
