// The monitor's installed data, read as the program reads it: the model list,
// every definition file it names, the caption files of both languages, the
// starter settings, and the drive memory the simulated drive serves.
#include <QComboBox>

#include <map>
#include <set>

#include "app/monitor/channeldefs.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/settingslist.h"
#include "common/exampledata.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;

namespace {

// Entries that hold one hexadecimal address each. The tests below parse them in each definition
// file, compare them between the two languages and look for them among the simulated drive's
// memory rows, so a key added here has to satisfy all three.
const char* kAddressKeys[] = {"CAPADRS", "INVADRS", "TOPADRS", "POLADRS", "A04ADRS", "N02ADRS",
                              "EEPADRS", "BLKADRS", "NMBADRS", "RAMADRS", "PLCADRS"};
// Entries that hold comma-separated lists instead of a single address.
const char* kListKeys[] = {"CAPSTR", "CAPCUR", "CAPPOT", "INVSEL"};

// Returns the values of the [MoniMES] section, not its keys, with TraceBkTq_CHP.mes appended
// whatever the section lists. Nothing removes duplicates: a file named by two models is returned,
// and tested, twice.
std::vector<std::string> DefinitionFiles() {
  kdtq::IniFile info(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini");
  std::vector<std::string> files;
  for (const auto& [key, value] : info.ReadSectionValues("MoniMES")) files.push_back(value);
  files.push_back("TraceBkTq_CHP.mes");
  return files;
}

}  // namespace

TEST(MonitorInstalledData, ModelListNamesCompleteDefinitionFiles) {
  kdtq::IniFile info(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini");
  const auto keys = info.ReadSection("MoniMES");
  // The count is asserted before the fixed positions below are read, since keys[21] needs all 22
  // entries. Position matters as well as presence: a model inserted in the middle of the section
  // fails here.
  ASSERT_EQ(keys.size(), 22u);
  EXPECT_EQ(keys[2], "KdTqR");
  EXPECT_EQ(keys[21], "KdTqR_2");
  EXPECT_EQ(keys[3], "KdTqCH");
  EXPECT_EQ(keys[4], "KdTqCH_2");
  EXPECT_EQ(keys[19], "NPlxCHd");
  EXPECT_EQ(keys[20], "NPlxCHu");
  EXPECT_FALSE(info.ReadSection("ROM_VerCH").empty()) << "the CH ROM generations of the model description";
  for (const std::string& file : DefinitionFiles()) {
    SCOPED_TRACE(file);
    // A new list for each file, so that no value of the previous file can stand in for an entry
    // this one lacks.
    SettingsList defs;
    // Example data: the storage and trend starts ask before they write to its addresses.
    EXPECT_TRUE(kdtq::example::IsExampleFile(std::string(KDTQ_TEST_DATA_DIR) + file));
    ASSERT_TRUE(defs.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + file));
    for (const char* k : kAddressKeys) {
      uint32_t a = 0;
      EXPECT_TRUE(ParseHex32(defs.Value(k), a)) << k;
    }
    for (const char* k : kListKeys) {
      std::vector<std::string> f;
      // SplitCommaText returns the index of the last field, not the number of fields: 2 means
      // three entries.
      EXPECT_GE(SplitCommaText(defs.Value(k), f, kListFields), 2) << k;
      // The second split has a limit far above kListFields, so a list that is too long shows its
      // real length instead of being cut at the limit.
      EXPECT_LT(SplitCommaText(defs.Value(k), f, 1000), kListFields) << k;
    }
    int count = 0;
    // Stops at the first number without a definition. A gap therefore shows up as a low count: if
    // number 50 were absent, count would end at 50 and fail the lower bound below.
    while (!defs.Value(DefinitionKey(count)).empty()) {
      ChannelDef d;
      std::string name;
      EXPECT_EQ(ParseDefinition(defs.Value(DefinitionKey(count)), d, name), DefinitionResult::kOk) << count;
      // Signals in this range are treated as filtered by their position alone, so the file has to
      // hold filter definitions at exactly these numbers.
      if (count >= kFirstFilteredSignal && count <= kLastFilteredSignal) {
        EXPECT_EQ(d.UnitText, "Filter") << count;
        EXPECT_LE(d.ScaleGroup, 13) << "the trend filter knows groups 0 to 13";
      }
      ++count;
    }
    EXPECT_GE(count, 173);
    EXPECT_LE(count, 190);
    for (int mode = 0; mode < 3; ++mode)
      for (int k = 0; k < 10; ++k) {
        std::vector<std::string> f;
        // Indexing the digit string appends a character: mode 1 and k 4 give "CH14". Adding the
        // integer k itself would append the character with code 4.
        const std::string v = defs.Value("CH" + std::to_string(mode) + "0123456789"[k]);
        const int last = SplitCommaText(v, f, kListFields);
        // Three fields end at index 2. A "Bit" channel has 16 bit names after them, so its last
        // index is 3 + 16 - 1 = 18.
        EXPECT_TRUE(last == 2 || (f[1] == "Bit" && last == 18)) << v;
      }
  }
}

// Loads each file into the state of one open window and fills the lists again, so entries left
// over from the file before would show in the counts.
TEST_F(MonitorTest, EveryInstalledDefinitionFileFillsTheListsWithoutANote) {
  WriteSettings(Starter("Mode=0"));
  TKdMonitor* w = Open(true);
  for (const std::string& file : DefinitionFiles()) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(State().DefinitionList->LoadFromFile(home.Path(file)));
    w->LoadChannelDefinitions();
    EXPECT_GE(State().LastChannelDefIndex, 172);
    // The last index counts from 0, so the name list holds one item more than its value.
    EXPECT_EQ(w->CbName[0]->count(), State().LastChannelDefIndex + 1);
    // The ten rows go through six filtered signals: rows 0 to 5 take one each and rows 6 to 9
    // repeat the first four. The choice comes before the refill, because the unit lists checked
    // below depend on the signal chosen.
    for (int c = 0; c < 10; ++c) w->CbName[c]->setCurrentIndex(kFirstFilteredSignal + c % 6);
    w->RefillUnitAndScaleLists(false);
    EXPECT_EQ(w->CbUnit[0]->itemText(0).toStdString(), "Filter");
    EXPECT_EQ(w->CbUnit[0]->itemText(2).toStdString(), "F0.5");
  }
  // Checked once after the loop, over the notes of all the files. The search is for the key prefix
  // of a definition, so other notes in the memo do not fail the test.
  EXPECT_EQ(Memo().find("TRD"), std::string::npos) << Memo();
}

TEST(MonitorInstalledData, CaptionFilesHoldEveryKeyOnceAndMessagesWithoutGaps) {
  for (const char* folder : {"Ini/", "Inie/"}) {
    SCOPED_TRACE(folder);
    SettingsList file;
    ASSERT_TRUE(file.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + folder + kCaptionFileName));
    std::map<std::string, int> seen;
    // Never set back to false: every line after [Message] is left out of the key count, so the
    // caption keys have to stand before that section.
    bool inMessage = false;
    for (const std::string& line : file.Lines()) {
      if (line == "[Message]") inMessage = true;
      size_t eq = line.find('=');
      if (eq == std::string::npos || line[0] == ';' || inMessage) continue;
      // Keys are counted in upper case, so two spellings that differ only in case, such as "EXit1"
      // and "Exit1", count as a duplicate.
      ++seen[kdtq::UpperAscii(line.substr(0, eq))];
    }
    for (const auto& [key, n] : seen) EXPECT_EQ(n, 1) << key;
    for (const char* key : {"File1", "OpenLogFile1", "SaveLogFile1", "SaveCSVFile1", "SaveCSVFileOrg1", "Print",
                            "EXit1", "Copy1", "Data2", "LoadfromKdTq1", "Mode1", "Traceback1", "Strage1", "TRend1",
                            "Com1", "ComSet", "Help1", "Help2", "Ver1", "LbName0", "Unit_Label", "Scale_Label",
                            "Level_Label", "Color_Label", "Value_Label", "BackGround", "Grid", "RunTime", "InvMode",
                            "ROM", "Trgpoint", "Cap", "SetBlock", "Date", "Time", "Counter", "Machine", "TrcPitch",
                            "MachineSel", "Filter1", "Filter2", "Filter3", "Filter4"})
      EXPECT_EQ(seen.count(kdtq::UpperAscii(key)), 1u) << key;
    // Walks the enumeration from 0 up to Count, so a new enumerator before Count needs its key in
    // both caption files.
    for (int k = 0; k < static_cast<int>(Fixed::Count); ++k)
      EXPECT_EQ(seen.count(kdtq::UpperAscii(FixedKey(static_cast<Fixed>(k)))), 1u) << FixedKey(static_cast<Fixed>(k));
    for (int k = 1; k <= 4; ++k) {
      const std::string f = file.Value("Filter" + std::to_string(k));
      EXPECT_EQ(std::count(f.begin(), f.end(), '|'), 1) << f;  // a description and its patterns
    }
    const auto messages = ParseCaptionMessages(file.Lines());
    ASSERT_EQ(messages.size(), 25u);
    // A gap in the numbering is filled with kMissingMessage, so the size alone would not reveal
    // it.
    for (const std::string& m : messages) EXPECT_NE(m, kMissingMessage);
  }
}

// The Japanese names of a definition file: Ini/<file> beside the English one.
TEST(MonitorInstalledData, EverySignalAndBitHasAJapaneseNameOfTheSameDefinition) {
  // True if at least one byte is 0x81 or higher, where the lead bytes of CP932 begin; one Japanese
  // character in an otherwise ASCII name is enough. The cast matters where char is signed: 0x83
  // would be -125 and never pass the comparison.
  auto japanese = [](const std::string& cp932) {
    for (size_t i = 0; i < cp932.size(); ++i)
      if (static_cast<unsigned char>(cp932[i]) >= 0x81) return true;
    return false;
  };
  for (const std::string& file : DefinitionFiles()) {
    SCOPED_TRACE(file);
    SettingsList en, ja;
    ASSERT_TRUE(en.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + file));
    ASSERT_TRUE(ja.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + "Ini/" + file));
    // Everything but the names is the same.
    for (const char* k : kAddressKeys) EXPECT_EQ(ja.Value(k), en.Value(k)) << k;
    // INVSEL is left out here because its entries are translated; below, only its number of
    // entries is compared.
    for (const char* k : {"CAPSTR", "CAPCUR", "CAPPOT"}) EXPECT_EQ(ja.Value(k), en.Value(k)) << k;
    std::vector<std::string> enModes, jaModes;
    EXPECT_EQ(SplitCommaText(ja.Value("INVSEL"), jaModes), SplitCommaText(en.Value("INVSEL"), enModes));
    for (const std::string& m : jaModes) EXPECT_TRUE(japanese(m)) << m;
    int signalCount = 0, bitWords = 0;
    std::set<std::string> names;
    // Counts on for as long as the English file has the next number. signalCount is used after the
    // loop, both for the check that the Japanese file ends at the same number and for the total of
    // renamed lines.
    for (int i = 0; en.Has(DefinitionKey(i)); ++i, ++signalCount) {
      const std::string key = DefinitionKey(i);
      ChannelDef e, j;
      std::string enName, jaName;
      ASSERT_EQ(ParseDefinition(en.Value(key), e, enName), DefinitionResult::kOk) << key;
      ASSERT_EQ(ParseDefinition(ja.Value(key), j, jaName), DefinitionResult::kOk) << key;
      EXPECT_EQ(j.Address, e.Address) << key;
      EXPECT_EQ(j.ScaleGroup, e.ScaleGroup) << key;
      EXPECT_EQ(j.UnitText, e.UnitText) << key;
      EXPECT_TRUE(japanese(jaName)) << key << " " << enName;
      // insert() reports false for a name already in the set. Two signals with one name could not
      // be told apart in the name list.
      EXPECT_TRUE(names.insert(jaName).second) << key << ": named twice";
      if (e.UnitText.empty()) {  // a flag word: each bit is named in Japanese too
        ++bitWords;
        for (int b = 0; b < 16; ++b) EXPECT_TRUE(japanese(j.BitNames[b])) << key << " bit " << b;
      } else if (e.UnitText == "Filter") {
        EXPECT_EQ(j.BitNames, e.BitNames) << key << ": the filter steps are numbers in both";
      }
    }
    EXPECT_FALSE(ja.Has(DefinitionKey(signalCount))) << "no signal beyond the English ones";
    EXPECT_GE(signalCount, 172);
    EXPECT_GE(bitWords, 6);
    int channels = 0;
    for (int mode = 0; mode < 3; ++mode)
      for (int k = 0; k < 10; ++k, ++channels) {
        const std::string key = "CH" + std::to_string(mode) + std::to_string(k);
        std::vector<std::string> e, j;
        // Equal field counts are asserted first, because the loops below use the same index in
        // both vectors.
        ASSERT_EQ(SplitCommaText(ja.Value(key), j), SplitCommaText(en.Value(key), e)) << key;
        EXPECT_TRUE(japanese(j[0])) << key << " " << e[0];
        for (size_t f = 1; f < 3; ++f) EXPECT_EQ(j[f], e[f]) << key;
        // Bit names start at field 3, so f - 3 is the bit number: field 18 is bit 15.
        for (size_t f = 3; f < j.size(); ++f) EXPECT_TRUE(japanese(j[f])) << key << " bit " << f - 3;
      }
    // Read as the program reads it: every named line takes the Japanese names.
    EXPECT_EQ(NameDefinitionsInLanguage(en, ja), signalCount + channels + 1);
    // Compares everything from [Address] to the end as text, so order and spelling count too. It
    // relies on the renaming just above, which changed en in place. If either file had no such
    // heading, find() would return npos and substr() would throw.
    EXPECT_EQ(en.Text().substr(en.Text().find("[Address]")), ja.Text().substr(ja.Text().find("[Address]")));
  }
}

TEST(MonitorInstalledData, ASitesOwnDefinitionKeepsItsNameInJapanese) {
  SettingsList defs, ja;
  // Each line stands for one case. TRD01 and TRD02 match in address, unit and number; TRD00
  // differs only in its address, CH00 only in its last field (5 against 3), INVSEL has two entries
  // against three, and TRD03 has no counterpart.
  defs.SetText(
      "[Signal]\nTRD00=Line pressure/00FF5000,kPa,12\nTRD01=Speed feedback/00FF4002,r/min,3\n"
      "TRD02=Flags/00FF4004,Bit,12,a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p\nTRD03=Extra/00FF4006,A,10\n"
      "[Record]\nCH00=Speed,r/min,5\nINVSEL=One,Two\n");
  // Converted because the literals here are UTF-8 while the Japanese definition files hold CP932.
  // There are no section headings: the lines are matched by key alone.
  ja.SetText(kdtq::Utf8ToCp932(
      "TRD00=速度指令/00FF4000,r/min,3\nTRD01=速度検出/00FF4002,r/min,3\n"
      "TRD02=フラグ/00FF4004,Bit,12,あ,い,う,え,お,か,き,く,け,こ,さ,し,す,せ,そ,た\n"
      "CH00=速度,r/min,3\nINVSEL=一,二,三\n"));
  // A copy taken before the call, which rewrites defs in place.
  const SettingsList before = defs;
  // Only the lines that describe the same signal take the Japanese names.
  EXPECT_EQ(NameDefinitionsInLanguage(defs, ja), 2);
  EXPECT_EQ(defs.Value("TRD00"), before.Value("TRD00")) << "another address: the site's signal";
  EXPECT_EQ(defs.Value("TRD01"), ja.Value("TRD01"));
  EXPECT_EQ(defs.Value("TRD02"), ja.Value("TRD02"));
  EXPECT_EQ(defs.Value("TRD03"), before.Value("TRD03")) << "no Japanese line";
  EXPECT_EQ(defs.Value("CH00"), before.Value("CH00")) << "fields differ";
  EXPECT_EQ(defs.Value("INVSEL"), before.Value("INVSEL")) << "another count of modes";
}

TEST(MonitorInstalledData, StarterSettingsAgreeWithTheirDefinitionFile) {
  SettingsList starter, defs;
  ASSERT_TRUE(starter.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + "TraceBkTq.ini"));
  ASSERT_TRUE(defs.LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + "TraceBkTq.mes"));
  for (const char* key : {"Mode", "Com", "TrgCh", "TrgLvl", "TrgDir", "TrgPit", "Pitch", "BkGnd", "Gld", "Machine",
                          "MAPFILE", "Dcap", "Dmod", "Dtop", "Dpol"})
    EXPECT_TRUE(starter.Has(key)) << key;
  // These entries must also equal the program's own value from StarterSetting, so a change to
  // either one has to be made in both places.
  for (const char* key : {"Mode", "Com", "TrgCh", "TrgDir", "TrgPit", "BkGnd", "Gld", "Machine"}) {
    int v = -1;
    EXPECT_TRUE(starter.IntValue(key, v));
    EXPECT_EQ(v, StarterSetting(key)) << key;
  }
  for (int c = 0; c < 10; ++c) {
    const std::string i = std::to_string(c);
    int n = -1, u = -1;
    // NamI holds the signal's number and Name its text. Both have to point to the same definition,
    // so inserting a signal in the definition file shifts the numbers the starter settings need.
    ASSERT_TRUE(starter.IntValue("NamI" + i, n));
    ASSERT_TRUE(starter.IntValue("Unit" + i, u));
    ChannelDef d;
    std::string name;
    ASSERT_EQ(ParseDefinition(defs.Value(DefinitionKey(n)), d, name), DefinitionResult::kOk);
    EXPECT_EQ(starter.Value("Name" + i), name);
    EXPECT_EQ(u, d.UnitText.empty() ? 1 : 0) << "a flag word shows bit 0";
    for (const char* k : {"Scale", "Color", "0Lvl", "CB"}) EXPECT_TRUE(starter.Has(k + i)) << k << c;
  }
}

TEST(MonitorInstalledData, SimulatedDriveServesTheDefinitionFilesAddresses) {
  // Each definition file is loaded once, at the first row that names it, and kept for the
  // thousands of rows that follow.
  std::map<std::string, SettingsList> files;
  int rows = 0;
  std::set<std::string> keysSeen;
  for (const auto& r : kdtq::test::SimDrive::MonitorMemoryRows()) {
    if (!files.count(r.file)) ASSERT_TRUE(files[r.file].LoadFromFile(std::string(KDTQ_TEST_DATA_DIR) + r.file)) << r.file;
    std::string expected = files[r.file].Value(r.key);
    // A signal's value has its address between the name and the unit: "Speed/00FF4000,r/min,3"
    // gives "00FF4000". The other keys hold the address alone. The comparison is of text, so
    // leading zeros and letter case must agree as well.
    if (r.key.rfind("TRD", 0) == 0) expected = expected.substr(expected.find('/') + 1, 8);
    EXPECT_EQ(r.address, expected) << r.file << " " << r.key;
    keysSeen.insert(r.key);
    ++rows;
  }
  // Guards against an empty or shortened table, with which the loop above would pass without
  // checking anything.
  EXPECT_GT(rows, 3000);
  for (const char* k : kAddressKeys)
    if (std::string(k) != "PLCADRS") EXPECT_TRUE(keysSeen.count(k)) << k;
  // The simulated drive holds them.
  kdtq::test::SimDrive drive;
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  EXPECT_EQ(drive.Word(0x00402000), 20) << "capacity code of the starter's drive";
  EXPECT_EQ(drive.Word(0x00402004), 1500);
  EXPECT_EQ(drive.Word(0x00402016), 3312) << "low word of the block size: the short form of most drives";
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq_NPlx.mes"));
  // The address is asked of the drive, so it belongs to the file loaded just before. The 2 bytes
  // added skip the high word of the long value.
  EXPECT_EQ(drive.Word(drive.MonitorKeyAddress("BLKADRS") + 2), 3320) << "NPlx drives keep the long form";
}
