#include <cstring>

#include "common/msgtext.h"
#include "ctrllink/sysdef.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/ctrllink/fixture.h"

namespace kdtq::test {
namespace {

class SysdefTest : public LinkTest {
 protected:
  std::string IODefFile() { return home.WorkDir() + "IODef.dat"; }
  kdtq::IniFile& MainIni() { return *ctrllink::Lib().mainIni; }
  std::vector<IODefRecord> table = std::vector<IODefRecord>(kIODefRecords);
};

IODefRecord Record(uint8_t type, uint32_t params) {
  IODefRecord r{};
  r.marker = kIODefMarker;
  r.typeCode = type;
  r.inputWords = 2;
  r.outputWords = 1;
  r.paramWords = params;
  for (uint32_t i = 0; i < params; ++i) r.params[i] = static_cast<uint16_t>(0x100 * type + i);
  return r;
}

// The IO definition file holds the marked records, each its head and its own
// parameter words; reading gives them back and zeroes the rest of the table.
TEST_F(SysdefTest, IODefinitionFileRoundTrip) {
  table[0] = Record(1, 3);
  table[1] = Record(2, 0);
  table[2] = Record(3, 100);
  IODefSetGet(table.data(), kIODefWrite, nullptr);
  EXPECT_EQ(path::FileSize(IODefFile()), (36 + 6) + 36 + (36 + 200));

  std::vector<IODefRecord> back(kIODefRecords);
  std::memset(back.data(), 0xEE, sizeof(IODefRecord) * back.size());
  IODefSetGet(back.data(), kIODefRead, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(std::memcmp(&back[i], &table[i], sizeof(IODefRecord)), 0) << i;
  IODefRecord zero{};
  for (int i = 3; i < kIODefRecords; ++i) ASSERT_EQ(std::memcmp(&back[i], &zero, sizeof zero), 0) << i;
  EXPECT_TRUE(boxes.boxes().empty());

  // A folder of the caller's; a missing file is created empty.
  const std::string other = home.Dir() + "other/";
  path::MakeDirs(other);
  IODefSetGet(back.data(), kIODefRead, other.c_str());
  EXPECT_EQ(path::FileSize(other + "IODef.dat"), 0);
  EXPECT_EQ(back[0].marker, 0u);
  IODefSetGet(back.data(), 5, nullptr);  // any other operation does nothing
  EXPECT_EQ(path::FileSize(IODefFile()), (36 + 6) + 36 + (36 + 200));
}

// A damaged file: what was read whole stays, the rest is zero, the file is
// left as it is.
TEST_F(SysdefTest, DamagedIODefinitionFile) {
  struct Case {
    const char* what;
    uint32_t secondParams;
    size_t cut;  // bytes cut from the end
    const char* key;
  };
  const Case cases[] = {
      {"count beyond the record", 500, 0, "Sym_Msg23"},
      {"short parameter words", 4, 2, "Sym_Msg23"},
      {"short head", 4, 8 + 20, "Sym_Msg22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes.Clear();
    IODefRecord a = Record(1, 2), b = Record(2, 4);
    b.paramWords = c.secondParams;
    std::string data(reinterpret_cast<const char*>(&a), 36 + 4);
    data.append(reinterpret_cast<const char*>(&b), 36 + 8);
    data.resize(data.size() - c.cut);
    WriteFile(IODefFile(), data);
    IODefSetGet(table.data(), kIODefRead, nullptr);
    EXPECT_EQ(std::memcmp(&table[0], &a, sizeof a), 0);
    EXPECT_EQ(table[1].marker, 0u);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText(c.key));
    EXPECT_EQ(ReadFile(IODefFile()), data);
  }
}

// Archive members listed in the main INI file must be in the work folder.
TEST_F(SysdefTest, ArchiveMembersPresent) {
  EXPECT_TRUE(ProjectUnZipFileExists(0));
  MainIni().EraseSection("ZipFile");  // the installed list is replaced by this test's own
  MainIni().WriteString("ZipFile", "0", "MAIN.smb");
  MainIni().WriteString("ZipFile", "1", "*optional.txt");
  MainIni().WriteString("ZipFile", "2", "MAIN.par");
  WriteFile(home.WorkDir() + "MAIN.smb", "x");
  EXPECT_TRUE(ProjectUnZipFileExists(2)) << "a value starting with '*' is not looked for";
  EXPECT_FALSE(ProjectUnZipFileExists(3));
  EXPECT_EQ(ProgressLog::Texts(8).back(), "Can't Find MAIN.par");
  WriteFile(home.WorkDir() + "MAIN.par", "x");
  EXPECT_TRUE(ProjectUnZipFileExists(3));
  EXPECT_FALSE(ProjectUnZipFileExists(4)) << "keys beyond the list are absent";
}

// Module catalogue: word replacements and the IO register names of a module list.
TEST_F(SysdefTest, CatalogueTranslationAndRegisterNames) {
  WriteFile(home.Dir() + "Inie/IODef.ini",
            "[Translation]\r\nIN16=DI16\r\nOUT8=DO8\r\n"
            "[SystemDef]\r\nBASE_LIST=1\r\nIO_LIST=2\r\nRM-MASTER_LIST=3\r\n"
            "[BASE_LIST]\r\nBASE5=1\r\n[IO_LIST]\r\nIN16=1\r\nOUT8=1\r\n[RM-MASTER_LIST]\r\nRM1=1\r\n"
            "[MASTER_IOOFF]\r\nRM1=1\r\n");
  EXPECT_STREQ(Translation("IN16,x,OUT8"), "DI16 x DO8");
  EXPECT_STREQ(Translation(""), "");

  table[1].inputWords = 3;                       // line 3
  table[2].outputWords = 2;                      // line 4
  table[3].inputWords = 1, table[3].group = 1;   // line 5, inside a group: no rounding
  table[4].inputWords = 1;                       // line 6: master
  std::string text =
      "header\r\nsecond\r\nIN16,i00000,o00000\r\nOUT8,i00000,o00000\r\nIN16,i00000,o0\r\nRM1,i00000\r\n"
      "BASE5,i00000\r\n";
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back(0);
  IORegCalculation(buf.data(), static_cast<int>(buf.size()), table.data());
  EXPECT_STREQ(buf.data(),
               "header\r\nsecond\r\nIN16,i00000,o00003\r\nOUT8,i00004,o00004\r\nIN16,i00006,o0\r\nRM1,i0000A\r\n"
               "BASE5,i00000\r\n");
}

}  // namespace
}  // namespace kdtq::test
