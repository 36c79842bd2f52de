// The user-program image: code files converted into the drive's word layout,
// the code image with its operand groups, and the S-record file with the
// comment archive, label comments, timer presets, attributes and header words.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>

#include "app/compiler/codeconvert.h"
#include "app/compiler/imagebuild.h"
#include "app/compiler/imagefile.h"
#include "app/main/projectfiles.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/compiler/imagefixture.h"

using namespace imagetest;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

using Lines = std::vector<std::string>;

// The data bytes of an S-record file by address (checksums checked).
std::map<uint32_t, uint8_t> Memory(const std::string& text) {
  std::map<uint32_t, uint8_t> mem;
  for (const std::string& line : SplitTextLines(text)) {
    if (line.size() < 4 || line[0] != 'S' || line[1] != '3') continue;
    const std::string b = Bytes(line.substr(2));
    unsigned sum = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) sum += static_cast<uint8_t>(b[i]);
    EXPECT_EQ(static_cast<uint8_t>(~sum), static_cast<uint8_t>(b.back())) << line;
    EXPECT_EQ(b.size() - 1, static_cast<size_t>(static_cast<uint8_t>(b[0]))) << line;
    uint32_t a = 0;
    for (int i = 1; i <= 4; ++i) a = (a << 8) | static_cast<uint8_t>(b[static_cast<size_t>(i)]);
    for (size_t i = 5; i + 1 < b.size(); ++i) mem[a + static_cast<uint32_t>(i - 5)] = static_cast<uint8_t>(b[i]);
  }
  return mem;
}

std::string Range(const std::map<uint32_t, uint8_t>& mem, uint32_t from, size_t n) {
  std::string out;
  for (uint32_t a = from; a < from + n; ++a) {
    auto it = mem.find(a);
    out += it == mem.end() ? std::string("--") : Hex(std::string(1, static_cast<char>(it->second)));
  }
  return out;
}

}  // namespace

// The timer presets of a relay table: keys "0" to "15" as the drive's words,
// read as each key's own value would read; any other key is no word's.
TEST(ImageFile, TimerTableTakesTheKeysZeroToFifteen) {
  kdtq::test::TestHome home(false);
  const std::string path = home.Path("RlyAdd.INI");
  WriteFile(path,
            "[TS_Buf]\r\n15=65535\r\n0=150\r\n 3 = 0x1F \r\n4=$20\r\n5=-1\r\n6=x9\r\n7=\r\n"
            "05=77\r\n16=88\r\nA=99\r\n2=70000\r\n8=12\r\n8=13\r\n"
            "[TR_Buf]\r\n; none\r\n[Empty]\r\n");
  const kdtq::IniFile rly(path);
  std::array<uint16_t, 16> words{};
  ASSERT_TRUE(ReadTimerTable(rly, "TS_Buf", words));
  for (size_t k = 0; k < words.size(); ++k)
    EXPECT_EQ(static_cast<uint16_t>(rly.ReadInteger("TS_Buf", std::to_string(k), 0)), words[k]) << k;
  EXPECT_EQ(150, words[0]);
  EXPECT_EQ(0x1F, words[3]);
  EXPECT_EQ(0x20, words[4]);
  EXPECT_EQ(0xFFFF, words[5]);
  EXPECT_EQ(0, words[6]);
  EXPECT_EQ(12, words[8]);  // a key's first line gives its value
  EXPECT_EQ(65535, words[15]);
  words.fill(7);
  EXPECT_FALSE(ReadTimerTable(rly, "TR_Buf", words));  // no keys: no table, no words
  EXPECT_EQ((std::array<uint16_t, 16>{}), words);
  EXPECT_FALSE(ReadTimerTable(rly, "Missing", words));
}

TEST(CodeConvert, InstructionsBecomeWords) {
  // Blocks 05 and 06 keep their constants from byte 6 on.
  const BlockConstantPlaces places{{0x05, {6, 6}}, {0x06, {6, 4}}};
  struct Case {
    std::string line;
    Lines words;
  } cases[] = {
      {"31,00,00,05,", {"31,00,", "00,05,"}},
      {"31,05,00,00,", {"31,05,"}},
      {"26,FF,00,00,", {"26,FF,", "00,00,"}},
      {"12,34,FF,", {"12,34,"}},
      {"40,05,00,01,00,02,70,03,00,10,", {"40,05,", "00,01,", "00,02,", "70,03,00,10,"}},
      {"40,05,00,01,00,02,7F,01,00,00,00,10,", {"40,05,", "00,01,", "00,02,", "7F,01,00,00,00,10,"}},
      {"31,05,07,", {"31,05,", "07,,"}},  // odd length: a word with an empty half
      {"40,05,00,01,00,02,70,03,", {"40,05,", "00,01,", "00,02,", "70,03,,,"}},
  };
  for (const Case& c : cases) {
    OperandGroupList groups;
    Lines expected = c.words;
    expected.push_back("42,00,00,00,");
    EXPECT_EQ(expected, ConvertCodeLines({c.line}, groups, places)) << c.line;
  }
  // A group met before, in either program, keeps only its words.
  OperandGroupList groups;
  ConvertCodeLines({"40,05,00,01,00,02,70,03,00,10,"}, groups, places);
  EXPECT_EQ((Lines{"40,06,", "00,09,", "42,00,00,00,"}),
            ConvertCodeLines({"40,06,00,09,00,00,70,03,00,10,"}, groups, places));
  EXPECT_EQ(Lines{"70,03,00,10,"}, groups.lines);
  // Sizes and room of the operand groups.
  const Lines raw{"31,05,00,00,", "26,FF,00,00,", "12,34,FF,"};
  EXPECT_EQ(11, CountCodeLineBytes(raw));
  OperandGroupList none;
  EXPECT_EQ(12, CountCodeLineBytes(ConvertCodeLines(raw, none, places)));
  EXPECT_EQ(14, OperandGroupAllowance({"70,03,00,10,", "7E,01,00,00,", "7F,01,00,00,00,10,", "70,05,", "42,00,00,00,"}));
}

// Bytes 0x70..0x7F outside a block's constants are addresses: the work-memory
// address of the third block of a program (8A,7C), an argument address, the
// code of a block without constants. They stay code words, and the image
// builds from them.
TEST(CodeConvert, AddressBytesAreNeverOperandGroups) {
  // Block 07 has constants at 10..13, block 08 none.
  const BlockConstantPlaces places{{0x07, {10, 4}}, {0x08, {8, 0}}};
  struct Case {
    const char* what;
    std::string line;
    Lines words;
  } cases[] = {
      {"work address 8A7C", "40,08,00,05,8A,7C,00,00,", {"40,08,", "00,05,", "8A,7C,"}},
      {"argument address 7C00", "40,08,00,05,7C,00,8A,84,", {"40,08,", "00,05,", "7C,00,", "8A,84,"}},
      {"unknown block", "40,09,00,05,00,00,70,03,00,10,", {"40,09,", "00,05,", "70,03,", "00,10,"}},
      {"address before the constants", "40,07,00,05,70,02,8A,7C,00,00,71,01,00,02,",
       {"40,07,", "00,05,", "70,02,", "8A,7C,", "71,01,00,02,"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OperandGroupList groups;
    Lines converted = ConvertCodeLines({c.line}, groups, places);
    Lines expected = c.words;
    expected.push_back("42,00,00,00,");
    EXPECT_EQ(expected, converted);
    std::vector<uint8_t> image;
    int a = -1, b = -1;
    EXPECT_TRUE(AssembleCodeImage(converted, static_cast<size_t>(CountCodeLineBytes(converted) + 2), image, &a, &b))
        << a << "," << b;
  }
}

TEST(CodeConvert, CodeImageHoldsCodeThenGroupsAtItsEnd) {
  std::vector<uint8_t> image;
  int a = -1, b = -1;
  const Lines lines{"40,05,", "70,03,00,10,", "00,43,", "70,07,00,01,", "70,05,", "42,00,00,00,"};
  ASSERT_TRUE(AssembleCodeImage(lines, 20 + 2, image, &a, &b));
  // 0x70 right after a code byte 0x43 stays code; a two-byte line is code.
  EXPECT_EQ(Bytes("4005 0043 70 7005 42000000 FFFF 70030010 070001 FFFF"), std::string(image.begin(), image.end()));
  // A kind 0x7F group: all six bytes to the operand area.
  ASSERT_TRUE(AssembleCodeImage({"40,05,", "7F,01,00,00,00,10,", "42,00,00,00,"}, 12 + 2, image, &a, &b));
  EXPECT_EQ(Bytes("4005 42000000 7F0100000010 FFFF"), std::string(image.begin(), image.end()));
  // Not hexadecimal: the field and the line, from 0.
  struct Bad {
    Lines lines;
    int field, line;
  } bad[] = {{{"31,05,", "07,,"}, 1, 1}, {{"3G,05,"}, 0, 0}, {{"31,105,"}, 1, 0}, {{"40,05,", "70,03,,,"}, 2, 1}};
  for (const Bad& c : bad) {
    EXPECT_FALSE(AssembleCodeImage(c.lines, 64, image, &a, &b)) << c.lines.back();
    EXPECT_EQ(c.field, a);
    EXPECT_EQ(c.line, b);
  }
  // More bytes than the image holds is refused, not written past it.
  EXPECT_FALSE(AssembleCodeImage({"31,05,", "31,06,"}, 4, image, &a, &b));
}

TEST(ImageFile, RecordsStampAndLayout) {
  uint8_t pair[2];
  WordToBytePair(0x4026, pair);
  EXPECT_EQ(0x40, pair[0]);
  EXPECT_EQ(0x26, pair[1]);
  WordToBytePair(0x7, pair);
  EXPECT_EQ(0x00, pair[0]);
  EXPECT_EQ(0x07, pair[1]);
  EXPECT_EQ("S00B000053414D504C453031D1\r\n", SRecord('0', 0, "SAMPLE01"));
  EXPECT_EQ("S70500001000EA\r\n", SRecord('7', 0x1000, ""));
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 13;
  t.tm_min = 47;
  t.tm_sec = 38;
  const std::array<uint8_t, 4> stamp = BuildStamp(t);
  EXPECT_EQ((std::array<uint8_t, 4>{0x58, 0x6F, 0x6D, 0xC9}), stamp);  // not the time word's low byte 0xF3
  EXPECT_EQ(0x586F6DC9u, StampValue(stamp));

  EXPECT_EQ(0x4026u, LayOutImage(37, 0).labelStart);
  EXPECT_EQ(0x4028u, LayOutImage(37, 0).codeStart);
  EXPECT_EQ(0x4100u, LayOutImage(0xFE, 0).codeStart);
  EXPECT_EQ(0x400Eu, LayOutImage(0, 12).codeStart);
  EXPECT_TRUE(CodeFits(0x4000, 0x3F2B));  // ends exactly at 0x7F2B
  EXPECT_FALSE(CodeFits(0x4000, 0x3F2C));

  UserProgramImage img;
  img.fileName = "SAMPLE01.mot";
  img.archive = std::string(37, 'z');
  img.code.assign(8, 0x31);
  img.sizeH = 6;
  img.sizeL = 0;
  img.divisions = 3;
  img.periodFactor = 2;
  img.attributes.fill(0xA4);
  const std::string text = ImageText(img) + ImageTail(stamp);
  const Lines lines = SplitTextLines(text);
  EXPECT_EQ("S00B000053414D504C453031D1", lines[0]);
  EXPECT_EQ(0u, lines[1].find("S31500004000"));
  EXPECT_EQ(0u, lines[2].find("S31500004010"));
  EXPECT_EQ(0u, lines[3].find("S30A00004020"));
  EXPECT_EQ(0u, lines[4].find("S30700004026"));  // the label block: just its own address
  EXPECT_EQ("S30700004026" + Hex(Bytes("4026")), lines[4].substr(0, 16));
  EXPECT_EQ("S70500001000EA", lines.back());
  const auto mem = Memory(text);
  EXPECT_EQ("00004028" "0000402E" "0000402E", Range(mem, 0x7FEC, 12));
  EXPECT_EQ("0003000A", Range(mem, 0x7FF8, 4));  // 3 slices, 10 ms
  EXPECT_EQ("586F6DC9", Range(mem, 0x7FFC, 4));
  std::string attributes;
  for (int i = 0; i < 100; ++i) attributes += "A4";
  EXPECT_EQ(attributes, Range(mem, 0x7F6C, 100));
  EXPECT_EQ("----", Range(mem, 0x7F2C, 2));  // no timer section, no table
  EXPECT_EQ(Hex(std::string(8, '\x31')), Range(mem, 0x4028, 8));
  // The stamp reads back from the file's end as the program reads it at open.
  kdtq::test::TestHome home;
  WriteFile(home.Path("SAMPLE01.mot"), text);
  uint32_t version = 0;
  ASSERT_EQ(0, ReadMotVersion(home.Path("SAMPLE01.mot"), &version));
  EXPECT_EQ(0x586F6DC9u, version);

  // A code start of 0x4100 in the first header word; a name shorter than 8 is padded.
  img.archive.assign(0xFE, 'z');
  img.fileName = "A.mot";
  const Lines other = SplitTextLines(ImageText(img));
  EXPECT_EQ("S30900007FEC000041004A", other[other.size() - 4]);
  EXPECT_EQ(SRecord('0', 0, std::string("A.mot\0\0\0", 8)), other[0] + "\r\n");
}

class ImageBuild : public ImageTest {
 protected:
  // A program: its store (any content) and its code file of the lines.
  std::string Program(const std::string& name, const Lines& mcf) {
    WriteFile(Work() + name + ".smb", "s");
    std::string text;
    for (const std::string& l : mcf) text += l + "\r\n";
    WriteFile(Work() + name + ".mcf", text);
    return Work() + name + ".smb";
  }
  int Build(const std::string& plch, const std::string& plcl, int groups = 2, int divisions = 1, int factor = 1) {
    ImageBuildEnv env{sink, st->folders, *mainIni, attributes};
    return BuildUserProgramImage(env, ImageBuildRequest{"P", plch, plcl, groups, divisions, factor});
  }
  std::map<uint32_t, uint8_t> Mot() { return Memory(ReadFile(Work() + "P.mot")); }
  uint32_t CodeStart() {
    const auto mem = Mot();
    return static_cast<uint32_t>(mem.at(0x7FEE) << 8 | mem.at(0x7FEF));
  }

  PAreaRecords attributes;
};

TEST_F(ImageBuild, OneGroupPutsTheEndWordForTheMissingProgram) {
  Program("P_H", {"31,05,00,00,"});
  ASSERT_EQ(0, Build(Work() + "P_H.smb", "", 1));
  uint32_t code = CodeStart();
  EXPECT_EQ(Hex(Bytes("3105 42000000 42000000 FFFF")), Range(Mot(), code, 12));
  EXPECT_EQ(Hex(std::string{'\0', '\0', char((code + 6) >> 8), char(code + 6)}), Range(Mot(), 0x7FF0, 4));

  kdtq::path::RemoveFile(Work() + "P_H.smb");
  Program("P_L", {"31,05,00,00,"});
  ASSERT_EQ(0, Build("", Work() + "P_L.smb", 1));
  code = CodeStart();
  EXPECT_EQ(Hex(Bytes("42000000 3105 42000000 FFFF")), Range(Mot(), code, 12));
  EXPECT_EQ(Hex(std::string{'\0', '\0', char((code + 4) >> 8), char(code + 4)}), Range(Mot(), 0x7FF0, 4));
  EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(ImageBuild, TwoProgramsWithTheirFilesAndSettings) {
  Program("P_H", {"40,05,00,01,00,02,70,03,00,10,", "31,00,00,05,"});
  Program("P_L", {"40,06,00,01,00,02,70,03,00,10,"});
  WriteFile(Work() + "P.zip", std::string(37, 'z'));
  WriteFile(st->folders.editorFolder + "LabelComment.lct", Bytes("01003010 02003020"));
  kdtq::IniFile opcode(kdtq::path::FindCaseInsensitive(st->folders.editorFolder + "opcode.INI"));
  ASSERT_TRUE(opcode.WriteString("CnvSPBcode", "0", "0x70,0,2,1,3"));
  // Blocks 05 and 06: one register argument, then one constant group (byte 6).
  ASSERT_TRUE(opcode.WriteString("SPBcode", "PID1", "5,0,0,0,0,1,1"));
  ASSERT_TRUE(opcode.WriteString("SPBcode", "RMP1", "6,0,0,0,0,1,1"));
  kdtq::IniFile rly(kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + kRlyAddFile));
  rly.EraseSection("TS_Buf");
  rly.EraseSection("TR_Buf");
  ASSERT_TRUE(rly.WriteInteger("TS_Buf", "0", 150));
  ASSERT_TRUE(rly.WriteInteger("TS_Buf", "15", 65535));
  attributes[50].Keta = 1;  // reset by the build

  ASSERT_EQ(0, Build(Work() + "P_H.smb", Work() + "P_L.smb", 2, 3, 2));
  EXPECT_TRUE(sink.boxes.empty());
  // The code files in the drive's layout; the group stands once.
  EXPECT_EQ("40,05,\r\n00,01,\r\n00,02,\r\n70,03,00,10,\r\n31,00,\r\n00,05,\r\n42,00,00,00,\r\n",
            ReadFile(Work() + "P_H.mcf"));
  EXPECT_EQ("40,06,\r\n00,01,\r\n00,02,\r\n42,00,00,00,\r\n", ReadFile(Work() + "P_L.mcf"));

  const auto mem = Mot();
  EXPECT_EQ(Hex(std::string(37, 'z')), Range(mem, 0x4000, 37));
  EXPECT_EQ(Hex(Bytes("01003010 02003020 4026")), Range(mem, 0x4026, 10));
  EXPECT_EQ(0x4030u, CodeStart());
  // High code (18 bytes, 14 without its group), low code (10), the group, two 0xFF.
  EXPECT_EQ(Hex(Bytes("4005 0001 0002 3100 0005 42000000 4006 0001 0002 42000000 70030010 FFFF")),
            Range(mem, 0x4030, 30));
  EXPECT_EQ("00004030" "0000403E" "00004048" "0003000A", Range(mem, 0x7FEC, 16));
  EXPECT_EQ("0096000000000000" "0000000000000000" "0000000000000000" "000000000000FFFF", Range(mem, 0x7F2C, 32));
  EXPECT_EQ("----", Range(mem, 0x7F4C, 2));  // no TR_Buf keys: no table
  // Attribute of P register 3 from kind 0: Dot 1, Drive 0, Unit 2, Keta 3.
  EXPECT_EQ("A4A4A471A4", Range(mem, 0x7F6C, 5));
  EXPECT_EQ("A4", Range(mem, 0x7F6C + 50, 1));
  EXPECT_EQ((std::array<int, 4>{1, 0, 2, 3}),
            (std::array<int, 4>{attributes[3].Dot, attributes[3].Drive, attributes[3].Unit, attributes[3].Keta}));
  EXPECT_EQ(5, attributes[50].Keta);

  // Registry and main INI.
  char buf[500];
  EXPECT_EQ(Work() + "P.mot", std::string(ReadRegString("MOTpath", buf, "")));
  char version[16];
  std::snprintf(version, sizeof version, "%08X", static_cast<unsigned>(ReadRegInt("MotVer", 0)));
  EXPECT_EQ(Range(mem, 0x7FFC, 4), version);  // the stamp the drive will hold
  EXPECT_EQ("P.zip", mainIni->ReadString("ProjectFileList", "CompileZipFile", ""));
  EXPECT_EQ("P.mot", mainIni->ReadString("ProjectFileList", "MOTFile", ""));
  EXPECT_EQ("P_H.mcf", mainIni->ReadString("ProjectFileList", "MCF1File", ""));
  EXPECT_EQ("P_L.mcf", mainIni->ReadString("ProjectFileList", "MCF2File", ""));
  const std::string text = ReadFile(Work() + "P.mot");
  EXPECT_EQ("S00B0000502E6D6F7400000026\r\n", text.substr(0, 28));  // "P.mot" and three zero bytes
  EXPECT_EQ("S70500001000EA\r\n", text.substr(text.size() - 16));
}

TEST_F(ImageBuild, FailuresKeepTheOldImage) {
  WriteFile(Work() + "P.mot", "old image");
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MOTpath", "old path");
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "MotVer", 1234);
  auto unchanged = [&] {
    char buf[500];
    EXPECT_EQ("old image", ReadFile(Work() + "P.mot"));
    EXPECT_EQ("old path", std::string(ReadRegString("MOTpath", buf, "")));
    EXPECT_EQ(1234, ReadRegInt("MotVer", 0));
  };
  // No program file: nothing is written.
  EXPECT_EQ(-12, Build(Work() + "none_H.smb", ""));
  EXPECT_EQ(Lines{"Not found Circuit file."}, sink.boxes);
  unchanged();
  // An odd line: the code files are converted, no image.
  sink.boxes.clear();
  Program("P_H", {"31,05,00,00,", "31,05,07,"});
  EXPECT_EQ(-12, Build(Work() + "P_H.smb", "", 1));
  EXPECT_EQ(Lines{"MOT read error\na=1\nb=2"}, sink.boxes);
  EXPECT_EQ("31,05,\r\n31,05,\r\n07,,\r\n42,00,00,00,\r\n", ReadFile(Work() + "P_H.mcf"));
  unchanged();
  // Code that does not fit its memory.
  sink.boxes.clear();
  Program("P_H", {"31,05,00,00,"});
  // 12 bytes of code (with the low-speed end word and two 0xFF) from 0x7F1E: start + size 0x7F2A.
  WriteFile(Work() + "P.zip", std::string(0x7F1C - 0x4000, 'z'));
  ASSERT_EQ(0, Build(Work() + "P_H.smb", "", 1));
  EXPECT_EQ(0x7F1Eu, CodeStart());
  WriteFile(Work() + "P.mot", "old image");
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MOTpath", "old path");
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "MotVer", 1234);
  Program("P_H", {"31,05,00,00,"});
  WriteFile(Work() + "P.zip", std::string(0x7F1E - 0x4000, 'z'));  // start + size 0x7F2C
  EXPECT_EQ(-12, Build(Work() + "P_H.smb", "", 1));
  EXPECT_EQ(Lines{"key:CompileError2"}, sink.boxes);
  unchanged();
}

TEST_F(ImageBuild, DebugCopiesTheCodeFilesFirst) {
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Debug", 1);
  Program("P_H", {"31,05,00,00,"});
  ASSERT_EQ(0, Build(Work() + "P_H.smb", "", 1));
  EXPECT_EQ(Lines{"Debug files written PLCH:1 PLCL:0"}, sink.boxes);
  EXPECT_EQ("31,05,00,00,\r\n", ReadFile(Work() + "P_H.debug"));
  EXPECT_EQ("31,05,\r\n42,00,00,00,\r\n", ReadFile(Work() + "P_H.mcf"));
}

// The opcode table is read again only when its file changed: while it stays
// as it is, each build takes the table read before; a group attribute changed
// since reaches the next image.
TEST_F(ImageBuild, TheOpcodeTableIsReadAgainOnlyWhenItsFileChanged) {
  const std::string path = kdtq::path::FindCaseInsensitive(st->folders.editorFolder + "opcode.INI");
  struct Step {
    const char* attribute;  // kind 0's entry
    std::array<int, 4> dotDriveUnitKeta;
  };
  const Step steps[] = {{"0x70,0,2,1,3", {1, 0, 2, 3}}, {"0x70,0,2,1,3", {1, 0, 2, 3}}, {"0x70,1,0,12,4", {12, 1, 0, 4}}};
  std::shared_ptr<const OpcodeTable> last;
  std::string before;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.attribute);
    kdtq::IniFile opcode(path);
    ASSERT_TRUE(opcode.WriteString("CnvSPBcode", "0", s.attribute));
    ASSERT_TRUE(opcode.WriteString("SPBcode", "PID1", "5,0,0,0,0,1,1"));
    const std::shared_ptr<const OpcodeTable> table = KeptOpcodeTable(path);
    if (last) EXPECT_EQ(before != s.attribute, table != last);
    before = s.attribute;
    EXPECT_EQ(table, KeptOpcodeTable(path));
    last = table;
    // Block 05's constant group stands as the table says; P register 3 takes kind 0.
    Program("P_H", {"40,05,00,01,00,02,70,03,00,10,", "31,00,00,05,"});
    Program("P_L", {"31,00,00,05,"});
    ASSERT_EQ(0, Build(Work() + "P_H.smb", Work() + "P_L.smb"));
    EXPECT_EQ("40,05,\r\n00,01,\r\n00,02,\r\n70,03,00,10,\r\n31,00,\r\n00,05,\r\n42,00,00,00,\r\n",
              ReadFile(Work() + "P_H.mcf"));
    EXPECT_EQ(s.dotDriveUnitKeta,
              (std::array<int, 4>{attributes[3].Dot, attributes[3].Drive, attributes[3].Unit, attributes[3].Keta}));
  }
  // Without the file the build reads it again each time (and finds no entries).
  const std::string none = st->folders.editorFolder + "none.INI";
  EXPECT_NE(KeptOpcodeTable(none), KeptOpcodeTable(none));
  EXPECT_TRUE(KeptOpcodeTable(none)->places.empty());
}

TEST_F(ImageBuild, InstalledGroupAttributesGiveTheDefaultByte) {
  // Groups of every kind, numbered 0..15, against the installed opcode.INI.
  std::vector<std::string> groups;
  for (int k = 0; k < 16; ++k) {
    char line[16];
    std::snprintf(line, sizeof line, "%02X,%02X,00,00,", 0x70 + k, k);
    groups.push_back(line);
  }
  const kdtq::IniFile opcode(kdtq::path::FindCaseInsensitive(st->folders.editorFolder + "opcode.INI"));
  for (int k = 0; k < 16; ++k) ASSERT_TRUE(opcode.ValueExists("CnvSPBcode", std::to_string(k))) << k;
  attributes.fill(PAreaRecord{3, 0, 3, 7});
  FillAttributeTable(attributes, groups, &opcode);
  for (const PAreaRecord& r : attributes) EXPECT_EQ(0xA4, PackPAreaAttribute(r));
}
