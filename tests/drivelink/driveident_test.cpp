#include "app/drivelink/driveident.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/drivelink/drivelink.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "tests/drivelink/linkfixture.h"

namespace kdtq::test {
namespace {

std::string ErrorText(int code) {
  char text[kDriveErrorTextSize];
  std::memset(text, '#', sizeof text);
  LookupDriveErrorText(code, text);
  return text;
}

std::string ErrorOf(int number) {
  char text[kDriveErrorTextSize];
  std::memset(text, '#', sizeof text);
  LookupDriveError(number, text);
  return text;
}

class DriveIdent : public DriveLinkTest {
 protected:
  void WriteInfo(const std::string& body) { WriteFile(home.Path("infomation.ini"), body); }
  // The installed model information file, as the program finds it beside itself.
  void InstallInfo() { WriteInfo(ReadFile(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini")); }
  void WriteTexts(const std::string& body) { WriteFile(home.Path("Inie/ConIndicateMsg.smg"), body); }
};

TEST_F(DriveIdent, TheLastMatchingPatternWins) {
  WriteInfo("[MaNo]\r\n0=ABCD-XX-XX,3,30\r\n1=ABCD-15-XX,5,50\r\n");
  const std::pair<const char*, int> cases[] = {
      {"ABCD-15-A1", 5}, {"ABCD-14-A1", 3}, {"ABCE-15-A1", 0}, {"", 0},
      {"ABCD-15-A", 5},    // a shorter one, where the patterns have 'X' at its end
  };
  for (auto& [rom, number] : cases) {
    drive.SetText(kRomNameAddress, std::string(rom) + std::string(12, '\0'));
    EXPECT_EQ(MatchMachineNumber(0), number) << rom;
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen()) << rom;
  }
  drive.SetText(kRomNameAddress, "ABCD-15-A1");
  EXPECT_EQ(MatchMachineNumber(1), 50);
  EXPECT_EQ(MachineNumberOfRomName("ABCD-15-A12", 0), 0);  // a longer name
  // An entry whose number is no number names nothing: the earlier match stays.
  WriteInfo("[MaNo]\r\n0=ABCD-XX-XX,3\r\n1=ABCD-14-AX,4\r\n2=ABCD-14-A1,x\r\n");
  EXPECT_EQ(MachineNumberOfRomName("ABCD-14-A", 0), 4);
  EXPECT_EQ(MachineNumberOfRomName("ABCD-14-A1", 0), 4);
  EXPECT_EQ(MachineNumberOfRomName("ABCD-13-A1", 0), 3);
}

TEST_F(DriveIdent, AKdPlxDriveIsReadWithTwelveCharacters) {
  WriteInfo("[MaNo]\r\n0=KdPlxXXXXX,7\r\n1=KdPlxXXX-XXX,18\r\n");
  drive.SetText(kRomNameAddress, "KdPlx-01-001");
  EXPECT_EQ(MatchMachineNumber(0), 18);
  const std::vector<std::string> req = TakeRequests();
  ASSERT_EQ(req.size(), 2u);
  EXPECT_EQ(req[0].substr(2, 11), "r000080240A");
  EXPECT_EQ(req[1].substr(2, 11), "r000080240C");
}

TEST_F(DriveIdent, NoDriveAndALinkHeldByAnother) {
  WriteInfo("[MaNo]\r\n0=ABCDXXXXXX,3\r\n");
  drive.SetText(kRomNameAddress, "ABCD-15-A1");
  // Someone else holds the link: nothing is read, the link stays theirs.
  ASSERT_EQ(OpenDriveLink(), 0);
  const DriveLinkToken holder = DriveLinkPort::Instance().Owner();
  EXPECT_EQ(MatchMachineNumber(0), 0);
  EXPECT_EQ(DriveLinkPort::Instance().Owner(), holder);
  EXPECT_EQ(drive.RequestCount(), 0);
  int32_t v = 0;
  EXPECT_EQ(ReadDriveValue(0x8024, 2, &v), 0);
  CloseDriveLink();
  EXPECT_EQ(MatchMachineNumber(0), 3);

  // No port: an empty name, which only a pattern of wildcards or none matches.
  reg::WriteString(reg::kProgramKey, "COM", home.Path("no-such-port"));
  EXPECT_EQ(MatchMachineNumber(0), 0);
  WriteInfo("[MaNo]\r\n0=ABCDXXXXXX,3\r\n1=XXXX,9\r\n");
  EXPECT_EQ(MatchMachineNumber(0), 9);
  WriteInfo("[MaNo]\r\n0=ABCDXXXXXX,3\r\n1=,8\r\n");
  EXPECT_EQ(MatchMachineNumber(0), 8);
  // No information file at all.
  std::remove(home.Path("infomation.ini").c_str());
  EXPECT_EQ(MatchMachineNumber(0), 0);
}

TEST_F(DriveIdent, ModelMasterEntry) {
  WriteInfo(
      "[ma_mas]\r\n"
      "0=First,AAAAA01-A1,0,0,0,4\r\n"
      "1=Second,BBBBB01-A1,0,0,0,4\r\n"  // the same score: the later wins
      "2=Other,CCCCC01-A1,0,0,0,5\r\n"
      "3=Closer,DDDDD01-AX,0,0,0,5\r\n"
      "4=Wild,EEEEEXX-XX,0,0,0,6\r\n"
      "5=Gen2,EEEEEX2-XX,0,0,0,6\r\n");
  EXPECT_EQ(LookupModelMaster(1, 4, "01-A1"), "Second");
  EXPECT_EQ(LookupModelMaster(1, 4, "99-A1"), "Second");  // nothing fits: still the later
  EXPECT_EQ(LookupModelMaster(1, 5, "01-A1"), "Other");  // 5 points against 4
  EXPECT_EQ(LookupModelMaster(1, 5, "01-AZ"), "Closer");
  EXPECT_EQ(LookupModelMaster(1, 6, "02-B1"), "Gen2");
  EXPECT_EQ(LookupModelMaster(1, 6, "01-B1"), "Wild");
  EXPECT_EQ(LookupModelMaster(1, 7, "01-A1"), "First");  // no entry has the code: entry 0
  EXPECT_EQ(LookupModelMaster(2, 4, "01-A1"), "");
  EXPECT_EQ(LookupModelMaster(1, 4, 6, 4, 1, "01-A1"), "Second");  // the console's form
  // A malformed entry is a failure the callers report.
  WriteInfo("[ma_mas]\r\n0=First,AAAAA01-A1,0,0,0,4\r\n1=Short,BBBBB01-A1,0\r\n");
  EXPECT_EQ(LookupModelMaster(1, 4, "01-A1"), "");
  WriteInfo("[ma_mas]\r\n0=First,AAAAA01-A1,0,0,0,x4\r\n");
  EXPECT_EQ(LookupModelMaster(1, 4, "01-A1"), "");
  // An empty or missing section.
  WriteInfo("[ma_mas]\r\n");
  EXPECT_EQ(LookupModelMaster(1, 4, "01-A1"), "-1");
}

TEST_F(DriveIdent, ErrorTextsByKey) {
  home.WriteStandardRegistry(true);
  // The installed English texts.
  EXPECT_EQ(ErrorText(1), ErrorOf(0));
  EXPECT_EQ(ErrorText(10), ErrorOf(9));
  EXPECT_EQ(ErrorText('v'), ErrorOf(27));
  EXPECT_EQ(ErrorText('C'), ErrorOf(23));
  EXPECT_EQ(ErrorText('w'), ErrorOf(28));
  EXPECT_NE(ErrorText(1), ErrorText(2));
  EXPECT_EQ(ErrorText(0), "");
  EXPECT_EQ(ErrorText('x'), "");
  EXPECT_EQ(ErrorText(11), "");
  EXPECT_EQ(ErrorOf(-5), IniFile(home.Path("Inie/ConIndicateMsg.smg")).ReadString("ErrorMsg", "-5", "?"));
  EXPECT_EQ(ErrorOf(-5).rfind("The communication port is in use", 0), 0u);
  EXPECT_EQ(ErrorOf(99), "ErrMessage=-1");

  // By position: past the section's end there is no text.
  WriteTexts("[ErrorMsg]\r\n0=zero\r\n1=one\r\n27=busy\r\n");
  EXPECT_EQ(ErrorText(1), "zero");
  EXPECT_EQ(ErrorText('v'), "ErrMessage=-1");
  EXPECT_EQ(ErrorOf(27), "busy");
  // A text longer than the buffer is cut by character and stays terminated.
  std::string longText(998, 'a');
  longText += Sjis("あい");
  WriteTexts("[ErrorMsg]\r\n0=" + longText + "\r\n");
  EXPECT_EQ(ErrorText(1), std::string(998, 'a'));
  std::remove(home.Path("Inie/ConIndicateMsg.smg").c_str());
  EXPECT_EQ(ErrorOf(-1), "ErrMessage=-1");
  EXPECT_EQ(ErrorText(1), "ErrMessage=-1");
}

// The installed model table: a drive of every Machine code is named by its
// ROM name, and the project model agrees with the firmware writer's table.
TEST_F(DriveIdent, InstalledModelTables) {
  InstallInfo();
  const std::pair<const char*, int> drives[] = {
      {"KdTqA01-A1", 0},  {"KdTqB01-A1", 1},   {"KcTqC01-A1", 2},  {"CHTqH00-A1", 3},   {"SVTqS00-A1", 4},
      {"KdTqB11-A1", 5},  {"KjTqD01-A1", 6},   {"ZvRoV01-A1", 7},  {"KgTqG01-A1", 8},   {"KdTqB21-A2", 9},
      {"KdTqBE1-A1", 10}, {"DPTqB01-A1", 11},  {"SDTqS01-A2", 12}, {"KqTqR01-A1", 13},  {"KvTqC00-A1", 14},
      {"KdMvA01-A1", 15}, {"KdP9N01-A1", 16},  {"KqP9R01-A1", 17}, {"KdPlx-01-001", 18}, {"CHPlD01-A1", 19},
      {"CHPlU11-A1", 20},
  };
  for (auto& [rom, code] : drives) {
    EXPECT_EQ(MachineNumberOfRomName(rom, 0), code) << rom;
    const int model = code == 3 || code == 19 || code == 20 ? 1 : code == 8 ? 2 : code == 13 || code == 17 ? 3 : 0;
    EXPECT_EQ(MachineNumberOfRomName(rom, 1), model) << rom;
    const std::string name = LookupModelMaster(1, code, rom + (code == 18 ? 6 : 5));
    EXPECT_FALSE(name.empty() || name == "-1") << rom;
  }
  EXPECT_EQ(LookupModelMaster(1, 1, "01-A1"), "KdTqB");
  EXPECT_EQ(LookupModelMaster(1, 1, "02-A1"), "KdTqB-II");
  EXPECT_EQ(LookupModelMaster(1, 13, "12-A3"), "KdTqR-II");
  EXPECT_EQ(MachineNumberOfRomName("XYZ", 0), 0);
}

// The installed console texts: the same keys in both languages, every key the
// lookups use present.
TEST_F(DriveIdent, InstalledConsoleTextsInBothLanguages) {
  IniFile ja(home.Path("Ini/ConIndicateMsg.smg"));
  IniFile en(home.Path("Inie/ConIndicateMsg.smg"));
  for (const char* section : {"ErrorMsg", "CommSettings"}) {
    const auto jaKeys = ja.ReadSection(section);
    EXPECT_EQ(jaKeys, en.ReadSection(section)) << section;
    EXPECT_FALSE(jaKeys.empty()) << section;
  }
  for (int key = -5; key <= 28; ++key) {
    EXPECT_FALSE(ja.ReadString("ErrorMsg", std::to_string(key), "").empty()) << key;
    EXPECT_FALSE(en.ReadString("ErrorMsg", std::to_string(key), "").empty()) << key;
  }
  for (const char* key : {"COM_P4", "COM_L4", "COM_L2", "COM_L1", "COM_B1", "COM_P3", "COM_L3", "COM_B2", "COM_B3", "COM_E1"})
    EXPECT_NE(ja.ReadString("CommSettings", key, ""), en.ReadString("CommSettings", key, "")) << key;
  home.WriteStandardRegistry(false);
  EXPECT_EQ(ErrorText(1), ja.ReadString("ErrorMsg", "0", ""));
  EXPECT_EQ(ErrorOf(-1), ja.ReadString("ErrorMsg", "-1", ""));
}

}  // namespace
}  // namespace kdtq::test
