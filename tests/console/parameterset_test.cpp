// Parameter set initialisation from [info] and from set files.
#include "app/console/parameterset.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/inifile.h"
#include "tests/console/consolefixture.h"

namespace kdtq::test {
namespace {

// WriteSet() always writes to the same path, so each call replaces the set before it. The info
// text must end with a line break, because the rest is appended directly and its first section
// heading needs a line of its own.
class InitSet : public ConsoleData {
 protected:
  // A set file with the given [info] and extra lines.
  std::string WriteSet(const std::string& info, const std::string& rest = "") {
    const std::string path = home.Path("set.cds");
    WriteFile(path, "[info]\r\n" + info + rest);
    return path;
  }
};

TEST_F(InitSet, HeaderShowsTheModelsNamesAndTheControlModeCutToItsLength) {
  SetKeyList("Control_G", {"ABCDEFGH", "IJ"});
  // The arguments are the machine, the application mode, the control modes of blocks 1 and 2, the
  // capacity and the ROM version. The modes are list indexes from 0, so block 1 gets "ABCDEFGH"
  // and block 2 gets "IJ".
  SetInfo(8, 1, 0, 1, 2, 1);
  ASSERT_EQ(0, Init(0));
  EXPECT_TRUE(messages.empty());
  // This model shows six bytes of the mode name; the hint keeps the full text.
  EXPECT_EQ("ABCDEF", header.mode_1);
  EXPECT_EQ("ABCDEFGH", header.mode_1Hint);
  EXPECT_EQ("IJ", header.mode_2);
  EXPECT_EQ("IJ", header.mode_2Hint);
  EXPECT_EQ("KdTqG", header.mac_1);
  EXPECT_EQ(header.mac_1, header.mac_2);
  EXPECT_EQ("Full mode", header.aply_1);
  EXPECT_EQ("1.5kW", header.cap_1);
  EXPECT_EQ("01-A2", header.rom_1);
  EXPECT_EQ(header.rom_1, header.rom_2);
  EXPECT_EQ(8, ModelSelection.Machine);
  EXPECT_EQ("KdTqG", ModelSelection.ModelName);
  EXPECT_EQ("01-A2", ModelSelection.RomVersionText);
  // KdTqG's areas: parameters 16..19 belong to no area.
  EXPECT_EQ(15, AreaLast[kAreaA]);
  EXPECT_EQ(20, AreaFirst[kAreab]);
  EXPECT_EQ(499, AreaFirst[15]);
  EXPECT_EQ(500, AreaLast[15]);
}

// The mode name has 16 characters. Machine 0 shows 6 of them, machine 3 shows 10 and machine 19
// shows 8, while 13, 14 and 17 show it whole. The hint is never shortened, and the short name
// "second" fits every limit.
TEST_F(InitSet, ModeTextLengthFollowsTheModel) {
  const std::string longName = "0123456789ABCDEF";
  struct Case {
    int machine;
    const char* section;
    std::string mode1;
  } cases[] = {{0, "Control", "012345"},        {3, "Control_CH", "0123456789"},
               {19, "Control_NPlxCHD", "01234567"}, {13, "Control_R", longName},
               {14, "Control_CAT", longName},    {17, "Control_R", longName}};
  for (const Case& c : cases) {
    SetKeyList(c.section, {longName, "second"});
    SetInfo(c.machine, 0, 0, 1, 2, 0);
    messages.clear();
    ASSERT_EQ(0, Init(0)) << c.machine;
    EXPECT_EQ(c.mode1, header.mode_1) << c.machine;
    EXPECT_EQ(longName, header.mode_1Hint) << c.machine;
    EXPECT_EQ("second", header.mode_2) << c.machine;
    EXPECT_TRUE(messages.empty());
  }
}

TEST_F(InitSet, ModelsWithOneModeShowBlockOnesModeForBlockTwo) {
  for (int machine : {9, 10, 11}) {
    // Block 2's own mode is not even looked at.
    SetInfo(machine, 0, 1, 7, 2, 0);
    // Block 2's mode index is 7 here. Init() must still succeed without a message and copy both
    // the text and the hint of block 1.
    ASSERT_EQ(0, Init(0)) << machine;
    EXPECT_EQ(header.mode_1, header.mode_2);
    EXPECT_EQ(header.mode_1Hint, header.mode_2Hint);
    EXPECT_FALSE(header.mode_1.empty());
  }
}

TEST_F(InitSet, AJapaneseNameIsNeverCutInsideACharacter) {
  // "A" and three double-byte characters: 7 bytes, of which 6 may show.
  const std::string name = "A" + Sjis("ＩＭ制");
  SetKeyList("Control_G", {name, Sjis("ＩＭ制御")});
  SetInfo(8, 0, 0, 1, 2, 0);
  ASSERT_EQ(0, Init(0));
  // Six bytes would end in the middle of the third double-byte character, so the cut goes back to
  // 5. The other name has no leading "A", so its first three characters fill the 6 bytes exactly.
  EXPECT_EQ("A" + Sjis("ＩＭ"), header.mode_1);
  EXPECT_EQ(Sjis("ＩＭ制"), header.mode_2);
  EXPECT_EQ(name, header.mode_1Hint);
}

TEST_F(InitSet, OpeningASetLoadsItsValuesAttributesAndSelection) {
  // The values cover a negative number, hexadecimal (0x1F is 31), the lower 16-bit limit and a
  // text that is no number, which reads as 0.
  std::string rest = "\r\n[Parameter1]\r\n0=-5\r\n499=0x1F\r\n12=150\r\n[Parameter2]\r\n499=-32768\r\n7=x\r\n";
  rest += "[PAreaDot]\r\n0=2\r\n99=3\r\n[PAreaDrive]\r\n0=1\r\n[PAreaUnit]\r\n5=3\r\n";
  // The old values differ from the defaults, so a key absent from the file must really be reset:
  // block 2 goes from 9 to 0, and Keta from 1 to 5.
  pArea.fill({1, 1, 1, 1});
  Block2Values.fill(9);
  const std::string file = WriteSet("Machine=1\r\nApply=1\r\nCMode1=2\r\nCMode2=1\r\nCap1=4\r\nROM=2\r\nExtra=5\r\n", rest);
  ASSERT_EQ(0, Init(1, file));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(-5, Block1Values[0]);
  EXPECT_EQ(150, Block1Values[12]);
  EXPECT_EQ(31, Block1Values[499]);
  EXPECT_EQ(-32768, Block2Values[499]);
  EXPECT_EQ(0, Block2Values[7]);
  EXPECT_EQ(0, Block2Values[0]);
  // Without [PAreaKeta] every record has 5 digits.
  EXPECT_EQ(2, pArea[0].Dot);
  EXPECT_EQ(1, pArea[0].Drive);
  EXPECT_EQ(3, pArea[5].Unit);
  EXPECT_EQ(3, pArea[99].Dot);
  for (const PAreaRecord& r : pArea) EXPECT_EQ(5, r.Keta);
  // The file's selection is the current one now.
  IniFile now(InfoPath());
  // Opening a set also writes its selection to the current [info], but only the known keys: Extra
  // stays behind in the file.
  EXPECT_EQ(1, now.ReadInteger("info", "Machine", -1));
  EXPECT_EQ(4, now.ReadInteger("info", "Cap1", -1));
  EXPECT_EQ(2, now.ReadInteger("info", "ROM", -1));
  EXPECT_FALSE(now.ValueExists("info", "Extra"));
  EXPECT_EQ(2, ModelSelection.CMode1);
  EXPECT_EQ("KdTqB", ModelSelection.ModelName);
  EXPECT_EQ("02-A1", ModelSelection.RomVersionText);
  // The model master's name for the second generation.
  EXPECT_EQ("KdTqB-II", header.mac_1);
  EXPECT_EQ("3.7kW", header.cap_1);
}

// Mode 0 takes the selection already in [info] and reads no set file, so the parameter values and
// area attributes in memory must survive it.
TEST_F(InitSet, ModeZeroKeepsValuesAndAttributes) {
  Block1Values.fill(7);
  pArea.fill({3, 1, 2, 6});
  SetInfo(1, 0, 0, 0, 2, 0);
  ASSERT_EQ(0, Init(0));
  EXPECT_EQ(7, Block1Values[499]);
  EXPECT_EQ(6, pArea[99].Keta);
}

// A set must be checked completely before anything is taken from it. After each refusal the stored
// [info] bytes, the selection, the values, the attributes and the header must still be those of
// the good selection loaded first.
TEST_F(InitSet, ARefusedFileChangesNothing) {
  SetInfo(1, 0, 0, 0, 2, 0);
  ASSERT_EQ(0, Init(0));
  const std::string before = InfoBytes();
  const ConsoleHeader shown = header;
  Block1Values.fill(4);
  // These fills differ from the defaults that opening a set would put in, so even a reset without
  // any new values would be noticed.
  pArea.fill({1, 0, 0, 3});
  struct Case {
    const char* what;
    std::string info;
    std::string rest;
  } cases[] = {
      {"Machine past the models", "Machine=21\r\n", ""},
      {"negative Machine", "Machine=-1\r\n", ""},
      {"ROM past the model's versions", "Machine=1\r\nROM=4\r\n", ""},
      {"capacity past the list", "Machine=0\r\nCap1=9\r\n", ""},
      {"control mode past the list", "Machine=8\r\nCMode2=2\r\n", ""},
      {"application mode past the list", "Machine=1\r\nApply=2\r\n", ""},
      {"Keta outside 0..7", "Machine=1\r\n", "[PAreaKeta]\r\n3=8\r\n"},
      {"Dot outside 0..3", "Machine=1\r\n", "[PAreaDot]\r\n3=-1\r\n"},
  };
  for (const Case& c : cases) {
    // The list is cleared for each case so that exactly one message 47 is expected from each
    // refusal.
    messages.clear();
    EXPECT_EQ(-1, Init(1, WriteSet(c.info, c.rest))) << c.what;
    EXPECT_EQ(std::vector<int>{47}, messages) << c.what;
    EXPECT_EQ(before, InfoBytes()) << c.what;
    EXPECT_EQ(1, ModelSelection.Machine);
    EXPECT_EQ(4, Block1Values[0]);
    EXPECT_EQ(3, pArea[0].Keta);
    EXPECT_EQ(shown.rom_1, header.rom_1);
  }
  // A file that is missing, or holds no [info], is no parameter set.
  for (const std::string& file : {home.Path("none.cds"), home.Path("Ini")}) {
    messages.clear();
    EXPECT_EQ(-1, Init(1, file));
    EXPECT_EQ(std::vector<int>{47}, messages);
  }
  // The file is readable and holds a value for parameter 0, but without [info] it is refused as a
  // whole, so the 5 never replaces the 4.
  WriteFile(home.Path("noinfo.cds"), "[Parameter1]\r\n0=5\r\n");
  messages.clear();
  EXPECT_EQ(-1, Init(1, home.Path("noinfo.cds")));
  EXPECT_EQ(before, InfoBytes());
  EXPECT_EQ(4, Block1Values[0]);
}

// Unlike a refused file in mode 1, a failure in mode 0 does not leave the earlier state alone: the
// selection and area limits already belong to the failed code when Init() returns -1.
TEST_F(InitSet, ASelectionThatDoesNotResolveFailsInModeZero) {
  SetInfo(21, 0, 0, 0, 2, 0);
  EXPECT_EQ(-1, Init(0));
  EXPECT_EQ(std::vector<int>{47}, messages);
  // The selection and the areas are already taken: code 21 takes pair 1.
  EXPECT_EQ(21, ModelSelection.Machine);
  EXPECT_EQ(10, AreaFirst[kAreaA]);
  // A model whose ROM-version section is not named: 47 once for the name, once for the failure.
  IniFile ini(InfoPath());
  ASSERT_TRUE(ini.WriteString("Machine", "KdTqC", "0"));
  SetInfo(2, 0, 0, 0, 2, 0);
  messages.clear();
  EXPECT_EQ(-1, Init(0));
  EXPECT_EQ((std::vector<int>{47, 47}), messages);
}

TEST_F(InitSet, AMalformedModelMasterEntryFails) {
  IniFile ini(InfoPath());
  // The broken entry names KdTqA while machine 1 selects KdTqB, so a malformed entry fails the
  // initialisation even when another model is chosen.
  ASSERT_TRUE(ini.WriteString("ma_mas", "0", "KdTqA,KdTqAXX-XX,1"));
  SetInfo(1, 0, 0, 0, 2, 0);
  EXPECT_EQ(-1, Init(0));
  EXPECT_EQ(std::vector<int>{47}, messages);
}

TEST_F(InitSet, EveryInstalledModelVersionAndModeResolves) {
  for (int machine = 0; machine < kModelCount; ++machine) {
    const ModelTableRow& row = ModelRowOf(machine);
    const int versions = static_cast<int>(info.ReadKeyList(row.RomSection).size());
    const int modes = static_cast<int>(info.ReadKeyList(row.Control).size());
    // With no versions the loops below would not run at all and the model would pass unchecked.
    ASSERT_GT(versions, 0) << machine;
    for (int rom = 0; rom < versions; ++rom)
      for (int mode = 0; mode < modes; ++mode) {
        // Block 2 runs through the modes backwards: with three modes the pairs are 0/2, 1/1 and
        // 2/0. Each mode is thus tried in both blocks without testing every combination.
        SetInfo(machine, 1, mode, modes - 1 - mode, 2, rom);
        messages.clear();
        ASSERT_EQ(0, Init(0)) << machine << " " << rom;
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(row.Model, ModelSelection.ModelName);
        EXPECT_FALSE(header.mac_1.empty());
        EXPECT_NE("-1", header.mac_1);
      }
  }
}

}  // namespace
}  // namespace kdtq::test
