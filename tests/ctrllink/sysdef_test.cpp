#include <cstring>

#include "common/messages.h"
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

namespace kdtq::test {
namespace {

class SysDefBuildTest : public LinkTest {
 protected:
  std::vector<IODefRecord> records = std::vector<IODefRecord>(kIODefRecords);
  SysDefBlock block{};
  int counter = -1;
  std::vector<int16_t> inputs = std::vector<int16_t>(kSysDefIOWords, 0x5555);
  std::vector<int16_t> outputs = std::vector<int16_t>(kSysDefIOWords, 0x5555);
  int Build(const std::string& text) {
    return Sysdef01Create(text.c_str(), static_cast<int>(text.size()), records.data(), &block, &counter,
                          inputs.data(), outputs.data());
  }
};

// A system of two bases: the controller, local IO, a remote IO master with a
// station and a module of its own, a network module; an unknown module is
// reported and skipped. Entries, counters and IO words follow the installed
// catalogue, and the register names of the same records agree with the words.
TEST_F(SysDefBuildTest, BuildsTheConfigurationFromTheCatalogue) {
  const std::string text =
      "#KDTQ SYSTEM\r\n"
      "\tTQBASE\r\n"            // record 0
      "\t\tTQCPU\r\n"
      "\t\tTQDI16 16 points\r\n"
      "\t\tTQAO2\r\n"
      "\t\tTQRM1\r\n"
      "\t\t\tTQRST\r\n"
      "\t\t\t\tRDI16\r\n"
      "\t\t\t\tRDO16\r\n"
      "\t\t\tRDIO8\r\n"
      "\t\tTQETH\r\n"
      "\tTQEXT4\r\n"
      "\t\tTQCNT2\r\n"
      "\t\tBOGUS\r\n"
      "\t\tTQAIX\r\n"
      "\t\tTQDO16";              // no CR LF: not a line
  // The user's settings of the modules (line i + 1 gives record i).
  records[2].marked = 1;          // TQDI16
  records[3].fillNumber = 1;      // TQAO2
  records[11].paramWords = 3;     // TQCNT2 keeps its own count
  records[13].inputWords = 3;     // TQAIX: channels as set
  ASSERT_EQ(Build(text), 0);

  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, std::string("BOGUS ") + LookupMsgText("IOConfMsg2"));
  struct Expect {
    int level, group, counter, entry, count;
    int type, in, out, params;
  };
  const Expect expect[] = {
      {1, 0, 0, 0, 0, 0x01, 0, 0, 0},     // 0 TQBASE: no entry, no words
      {2, 0, 0, 0, 1, 0x10, 0, 0, 0},     // 1 TQCPU
      {2, 0, 0, 1, 1, 0x21, 1, 0, 4},     // 2 TQDI16: input word 0
      {2, 0, 2, 2, 1, 0x32, 0, 2, 8},     // 3 TQAO2: from word 2 (even)
      {2, 1, 4, 3, 2, 0x51, 0, 0, 24},    // 4 TQRM1: status word 4, offset entry
      {3, 1, 5, 5, 1, 0x58, 0, 0, 0},     // 5 TQRST
      {4, 1, 5, 6, 1, 0x61, 1, 0, 4},     // 6 RDI16: word 5 (no rounding inside the group)
      {4, 1, 6, 7, 1, 0x62, 0, 1, 0},     // 7 RDO16
      {3, 1, 7, 8, 1, 0x63, 1, 1, 4},     // 8 RDIO8
      {2, 0, 10, 9, 1, 0x72, 0, 0, 32},   // 9 TQETH: rounded to 10
      {1, 0, 10, 0, 0, 0x02, 0, 0, 0},    // 10 TQEXT4
      {2, 0, 10, 10, 1, 0x41, 4, 2, 3},   // 11 TQCNT2
      {0, 0, 0, 0, 0, 0, 0, 0, 0},        // 12 BOGUS: marked, nothing else
      {2, 0, 16, 11, 1, 0x3F, 3, 0, 12},  // 13 TQAIX: its own 3 words
  };
  for (size_t i = 0; i < std::size(expect); ++i) {
    SCOPED_TRACE(i);
    const IODefRecord& r = records[i];
    const Expect& e = expect[i];
    EXPECT_EQ(r.marker, kIODefMarker);
    EXPECT_EQ(r.level, e.level);
    EXPECT_EQ(r.group, e.group);
    EXPECT_EQ(r.counter, static_cast<uint32_t>(e.counter));
    EXPECT_EQ(r.count, static_cast<uint32_t>(e.count));
    if (e.count) {
      EXPECT_EQ(r.entry, static_cast<uint32_t>(e.entry));
    }
    EXPECT_EQ(r.typeCode, e.type);
    EXPECT_EQ(r.inputWords, e.in);
    EXPECT_EQ(r.outputWords, e.out);
    EXPECT_EQ(r.paramWords, static_cast<uint32_t>(e.params));
  }
  EXPECT_EQ(records[14].marker, 0u) << "the table ends after the last line";
  EXPECT_EQ(counter, 19);

  // The block: head and entries (kind, number, codes, words).
  EXPECT_EQ(block.format, 1);
  EXPECT_EQ(block.version, 1);
  EXPECT_EQ(block.size, 1 + 3 * 12);
  EXPECT_EQ(block.length, block.size + 2);
  EXPECT_EQ(block.groups, 1);
  EXPECT_EQ(block.stations, 1);
  const SysDefEntry entries[] = {
      {kEntryController, 0, 0x10, 0x01, 0, 0},
      {kEntryMarked | kEntryIO, 1, 0x21, 0x10, 1, 0},
      {kEntryIO, 2, 0x32, 0x50, 0, 2},
      {kEntryMaster, 3, 0x51, 0x70, 0, 0},
      {kEntryMasterOffset, 1, 0x51, 0x70, 0, 0},
      {kEntryStation, 1, 0x58, 0x71, 0, 0},
      {kEntrySubModule, 1, 0x61, 0x10, 1, 0},
      {kEntrySubModule, 2, 0x62, 0x20, 0, 1},
      {kEntryIO, 2, 0x63, 0x30, 1, 1},
      {kEntryCommunication, 4, 0x72, 0x81, 0, 0},
      {kEntryIO, 0, 0x41, 0x60, 4, 2},
      {kEntryIO, 1, 0x3F, 0x40, 3, 0},
  };
  for (size_t i = 0; i < std::size(entries); ++i)
    EXPECT_EQ(std::memcmp(&block.entries[i], &entries[i], sizeof(SysDefEntry)), 0) << i;
  EXPECT_EQ(block.entries[12].flags, 0);

  // IO words: all bits for plain modules, 0 for the marked one, the module
  // number for the one that asks for it; other words keep their values.
  EXPECT_EQ(inputs[0], 0);
  EXPECT_EQ(outputs[2], 4);
  EXPECT_EQ(outputs[3], 4);
  EXPECT_EQ(inputs[5], -1);
  EXPECT_EQ(outputs[6], -1);
  EXPECT_EQ(inputs[7], -1);
  EXPECT_EQ(outputs[8], -1);
  for (int w = 10; w < 14; ++w) EXPECT_EQ(inputs[static_cast<size_t>(w)], -1) << w;
  EXPECT_EQ(outputs[14], -1);
  EXPECT_EQ(inputs[16], -1);
  EXPECT_EQ(inputs[1], 0x5555);
  EXPECT_EQ(inputs[4], 0x5555) << "the master's status word is not a module word";
  EXPECT_EQ(outputs[19], 0x5555);

  // The register names of the same records start at the same words.
  std::string names = "title\r\nTQBASE\r\n";
  const char* const modules[] = {"TQCPU", "TQDI16", "TQAO2", "TQRM1", "TQRST", "RDI16", "RDO16",
                                 "RDIO8", "TQETH",  "TQEXT4", "TQCNT2", "BOGUS", "TQAIX"};
  for (const char* m : modules) names += std::string(m) + ",i00000,o00000\r\n";
  std::vector<char> buf(names.begin(), names.end());
  buf.push_back(0);
  IORegCalculation(buf.data(), static_cast<int>(buf.size()), records.data());
  const std::string out(buf.data());
  for (const char* line : {"TQDI16,i00000,o00001", "TQAO2,i00002,o00002", "RDI16,i00005,o00006",
                           "RDIO8,i00007,o00008", "TQCNT2,i0000A,o0000E", "TQAIX,i00010,o00013"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
}

// A definition that does not fit is refused whole: the caller's tables stay.
TEST_F(SysDefBuildTest, DefinitionsThatDoNotFitAreRefused) {
  std::string many = "#\r\n";
  for (int i = 0; i < kIODefRecords + 1; ++i) many += "\t\tTQDI16\r\n";
  std::string wide = "#\r\n";
  for (int i = 0; i < 40; ++i) wide += "\t\tTQAIX\r\n";
  for (IODefRecord& r : records) r.inputWords = 200;  // 40 x 200 words: beyond the word lists
  for (const std::string& text : {many, wide}) {
    const std::vector<IODefRecord> before = records;
    counter = -1;
    EXPECT_EQ(Build(text), -1);
    EXPECT_EQ(std::memcmp(records.data(), before.data(), sizeof(IODefRecord) * records.size()), 0);
    EXPECT_EQ(counter, -1);
    EXPECT_EQ(inputs[0], 0x5555);
  }
  EXPECT_EQ(Sysdef01Create(nullptr, 10, records.data(), &block, &counter, inputs.data(), outputs.data()), -1);
  // The last line needs its CR LF; a text of the title alone builds an empty table.
  EXPECT_EQ(Build("#TITLE\r\n\t\tTQDI16"), 0);
  EXPECT_EQ(records[0].marker, 0u);
  EXPECT_EQ(block.size, 1);
  EXPECT_EQ(counter, 0);
}

}  // namespace
}  // namespace kdtq::test
