// The memory map: its arithmetic, the texts of each kind of line, the
// three-level tree of lines, and the printed pages.
#include <cstdio>
#include <map>
#include <set>

#include "platform/inifile.h"
#include "print/memorymapprint.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "tests/print/printfixture.h"

using kdtq::test::WriteFile;

namespace {

MemoryMapInputs Reference() {
  MemoryMapInputs in;
  in.m = 4096;
  in.fm = 0;
  in.pou = 512;
  in.rmax = 4096;
  in.ten = 0;
  in.men = 0;
  in.rm = 300;
  in.io = 131072;
  return in;
}

// Slot numbers of the array that MemoryMapValues returns. The order here must follow that array:
// kG1 is slot 18 and kG4 slot 21, the last of 22.
enum Index { kA, kA1024, kA2, kB, kBPou, kPou, kC, kC1024, kC2, kE, kE1024, kH, kTen, kMen, kD, kCED, kF16, kS,
             kG1, kG2, kG3, kG4 };

}  // namespace

TEST(MemoryMapValues, TheReferenceMemoryDividesAsTheControllerLaysItOut) {
  // A = 4096 / 64 = 64 and C = 4096 / 1024 = 4. E is 0 because 300 x 16 - 4096 = 704 is less than
  // one block of 1024.
  const auto v = MemoryMapValues(Reference());
  EXPECT_EQ(64, v[kA]);
  EXPECT_EQ(65536, v[kA1024]);
  EXPECT_EQ(64, v[kA2]);
  EXPECT_EQ(0, v[kB]);
  EXPECT_EQ(0, v[kBPou]);
  EXPECT_EQ(512, v[kPou]);
  EXPECT_EQ(4, v[kC]);
  EXPECT_EQ(4096, v[kC1024]);
  EXPECT_EQ(0, v[kE]);
  EXPECT_EQ(0, v[kD]);
  EXPECT_EQ(4096, v[kCED]);
  EXPECT_EQ(3776 * 16, v[kF16]);  // F = (131072 - 65536 - 4096 - 1024) / 16
  EXPECT_EQ(0, v[kH]);
  EXPECT_EQ(0, v[kS]);
  // No maxima for the type: taken from the memory size.
  EXPECT_EQ(131072, v[kG1]);
  EXPECT_EQ(131072, v[kG2]);
  EXPECT_EQ(131072, v[kG3]);
  EXPECT_EQ(131072 / 15, v[kG4]);
}

TEST(MemoryMapValues, InstanceWordsRoundUpToTheNextSixteenAndFeedEAndF) {
  struct Case {
    long long men, ten, d;
  } cases[] = {
      {0, 5, 0},     // no instances without Men
      {1, 2, 848},   // 408 + 2 x 210 + 6 = 834 -> 848
      {1, 0, 416},   // 414 -> 416
      {2, 1, 1248},  // 816 + 414 + 6 = 1236 -> 1248
  };
  // The sums follow t = 408 x men + ten x (204 x men + 6) + 6, and D is (t / 16 + 1) x 16 with the
  // division cut off. For men 1 and ten 2, t is 834, 834 / 16 gives 52, and 53 x 16 = 848. A men
  // of 0 gives 0 whatever ten is.
  for (const Case& c : cases) {
    MemoryMapInputs in = Reference();
    in.men = c.men;
    in.ten = c.ten;
    const auto v = MemoryMapValues(in);
    EXPECT_EQ(c.d, v[kD]) << c.men << "," << c.ten;
  }
  // t already a multiple of 16 takes the next one: Men 3, Ten 5 give 1224 + 3090 + 6 = 4320 = 16 x 270.
  MemoryMapInputs exact = Reference();
  exact.men = 3;
  exact.ten = 5;
  EXPECT_EQ(4336, MemoryMapValues(exact)[kD]);
  // E and F take D off: RM 1000 x 16 = 16000 - 4096 - 848 = 11056 / 1024 = 10.
  MemoryMapInputs in = Reference();
  in.men = 1;
  in.ten = 2;
  in.rm = 1000;
  // kCED adds three blocks: 4096 for C, 10 x 1024 for E and 848 for D make 15184, which is 14 x
  // 1024 + 848. F divides what then remains: 131072 - 65536 - 15184 - 1024 = 49328, or 3083 x 16.
  const auto v = MemoryMapValues(in);
  EXPECT_EQ(10, v[kE]);
  EXPECT_EQ(1024 * 14 + 848, v[kCED]);
  EXPECT_EQ((131072 - 65536 - 1024 * 14 - 848 - 1024) / 16 * 16, v[kF16]);
}

TEST(MemoryMapValues, APouOfZeroLeavesItsQuotientsUnknownInsteadOfDividingByZero) {
  MemoryMapInputs in = Reference();
  in.pou = 0;
  in.fm = 100;
  in.memMax = "M1,256,254,256,1024";
  // B is fm x 16 / pou and G2 is cut to a multiple of pou, so a pou of 0 leaves them without a
  // value, and kBPou and F are unknown with them. A and G1 have no pou in their arithmetic and are
  // still computed.
  const auto v = MemoryMapValues(in);
  EXPECT_FALSE(v[kB]);
  EXPECT_FALSE(v[kBPou]);
  EXPECT_FALSE(v[kF16]);
  EXPECT_FALSE(v[kG2]);
  EXPECT_EQ(0, v[kPou]);
  EXPECT_EQ(64, v[kA]);
  EXPECT_EQ(256 * 1024, v[kG1]);
  in.memMax.clear();
  EXPECT_FALSE(MemoryMapValues(in)[kG2]);
  EXPECT_EQ("? words", MemoryMapLineText(2, MemoryMapValues(in)[kB], "words", ""));
}

TEST(MemoryMapValues, TheTypeMaximaAndTheInstanceListsFollowTheirFields) {
  MemoryMapInputs in = Reference();
  in.fm = 64;  // B = 64 x 16 / 512 = 2
  // After the type name the numbers belong to G1, G3, G2 and G4 in that order, in units of 1024:
  // 128, 126, 200 and 512. G2 is then cut to whole multiples of pou.
  in.memMax = "TQM1,128,126,200,512";
  in.instanceRm = "RM,1,0x1400";   // 5120 - 4096 - 0
  in.instanceSfm = "SFM,2,300";
  auto v = MemoryMapValues(in);
  EXPECT_EQ(2, v[kB]);
  EXPECT_EQ(1024, v[kBPou]);
  EXPECT_EQ(128 * 1024, v[kG1]);
  EXPECT_EQ(200 * 1024 / 512 * 512, v[kG2]);
  EXPECT_EQ(126 * 1024, v[kG3]);
  EXPECT_EQ(512 * 1024, v[kG4]);
  EXPECT_EQ(1024, v[kH]);
  EXPECT_EQ(300, v[kS]);
  // Fields that are no numbers take their defaults; short instance lists give 0.
  in.memMax = "TQM1,x,,y,z,extra";
  in.instanceRm = "RM,1";
  in.instanceSfm = "";
  v = MemoryMapValues(in);
  EXPECT_EQ(256 * 1024, v[kG1]);
  EXPECT_EQ(254 * 1024, v[kG3]);
  EXPECT_EQ(256 * 1024, v[kG2]);
  EXPECT_EQ(1024 * 1024, v[kG4]);
  EXPECT_EQ(0, v[kH]);
  EXPECT_EQ(0, v[kS]);
  // A count that is no number is unknown, not a wrong number.
  in.instanceRm = "RM,1,12G";
  EXPECT_FALSE(MemoryMapValues(in)[kH]);
}

TEST(MemoryMapValues, HugeInputsGiveUnknownValuesNotOverflow) {
  MemoryMapInputs in = Reference();
  in.men = 2147483647;
  in.ten = 2147483647;
  in.m = -2147483647 - 1;
  in.io = 2147483647;
  in.pou = -1;
  const auto v = MemoryMapValues(in);
  EXPECT_EQ(-2147483648LL / 64, v[kA]);
  EXPECT_FALSE(v[kD]);  // about 2^31 x 2^31 x 204: beyond 64 bits
  EXPECT_EQ(-1, v[kPou]);
}

TEST(MemoryMapLineText, EachKindFormatsItsValue) {
  struct Case {
    int kind;
    MemoryMapValue v;
    const char* want;
  } cases[] = {
      {1, 64, "Auto 64KW"},
      {2, 512, "512 Auto"},
      {3, 10, "Auto G1FFFF/g01FFF/gr1FFE"},
      {3, 2, "Auto"},
      {3, 200, "Auto G1FFFF/g0317FF/gr317FE"},  // b = 202752 > 131072
      {4, 3, "Auto 3 x POU"},
      {5, 0, "Auto"},
      {5, 1, "Auto RI3FFF/ri03FF/rr03FE"},
      {5, 8, "Auto RI1FFFF/ri1FFF/rr1FFE"},  // more than four digits, as the format gives
      {5, 200, "Auto RIFFFF/ri31FFF/rr31FFE"},
      {6, 9, "Auto"},
      {0, 9, "Auto"},
      {1, std::nullopt, "Auto ?KW"},
      {3, std::nullopt, "Auto ?"},
  };
  // Kinds 3 and 5 print last addresses in hexadecimal. Kind 3 takes b = v x 1024 - 2048: v = 10
  // gives 8192, so g ends at 1FFF, gr at 1FFE and G at 16 x 8192 - 1 = 1FFFF; v = 2 gives 0 and no
  // range. Kind 5 works without the 2048. For v = 200 the first number is held at 1FFFF in kind 3
  // and at FFFF in kind 5.
  for (const Case& c : cases) EXPECT_EQ(c.want, MemoryMapLineText(c.kind, c.v, "Auto", "x POU")) << c.kind;
}

namespace {

using Sections = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// The sections are captured by value, so the reader does not depend on the map it was made from. A
// missing section reads as an empty list, which is how a branch of the tree ends.
MemoryMapSectionReader ReaderOf(const Sections& s) {
  return [s](const std::string& name) {
    auto it = s.find(name);
    return it == s.end() ? std::vector<std::pair<std::string, std::string>>{} : it->second;
  };
}

}  // namespace

TEST(MemoryMapEntries, LevelThreeLinesTakeTheValuesAndKindsInTurn) {
  std::array<MemoryMapValue, kMemoryMapValueCount> values{};
  for (int i = 0; i < kMemoryMapValueCount; ++i) values[i] = 100 + i;
  values[19] = std::nullopt;  // g2 unknown
  const Sections s = {
      {"Boundary", {{"1", "Memory"}, {"2", "Global"}, {"3", "Local"}}},
      {"Memory", {{"1", "Auto"}}},
      {"Auto", {{"1", "size"}, {"2", "blocks"}, {"3", "per"}, {"4", "POU"}, {"5", "range"}}},
      {"Global", {{"1", "Index"}}},
      {"Index", {{"1", "regs"}}},
      {"BoundList", {{"1", "1"}, {"2", "2"}, {"3", "4"}, {"4", "3"}, {"5", "7"}}},
  };
  // A line's text names the section with its children: Boundary leads to Memory, Memory to Auto,
  // Auto to level 3. Values and kinds advance per level 3 entry across the whole tree. Under Auto
  // five lines make four entries, since kind 4 swallows POU as extra text; range therefore takes
  // value 103 and the fourth kind, and regs the fifth kind.
  const std::vector<MemoryMapEntry> e = MemoryMapEntries(values, "TQM1", ReaderOf(s));
  ASSERT_EQ(10u, e.size());
  EXPECT_EQ(1, e[0].level);
  EXPECT_EQ("Memory TQM1", e[0].text);
  EXPECT_EQ(2, e[1].level);
  EXPECT_EQ("Auto", e[1].text);
  EXPECT_EQ(3, e[2].level);
  EXPECT_EQ("size 100KW", e[2].text);
  EXPECT_EQ("101 blocks", e[3].text);
  EXPECT_EQ("per 102 POU", e[4].text);  // kind 4 takes the next line as its extra text
  EXPECT_EQ("range G193FFF/g0193FF/gr193FE", e[5].text);  // the fourth value (103) and kind 3
  EXPECT_EQ("Global 118W", e[6].text);  // level 1 number 2: g1
  EXPECT_EQ(2, e[7].level);
  EXPECT_EQ("regs", e[8].text);         // kind 7 keeps the text
  EXPECT_EQ("Local ?W", e[9].text);     // g2 unknown
}

TEST(MemoryMapEntries, LinesPastTheValuesAndLevelOneEntriesPastTheMaximaKeepTheirText) {
  std::array<MemoryMapValue, kMemoryMapValueCount> values;
  values.fill(0);
  std::vector<std::pair<std::string, std::string>> many, ones, level1;
  for (int i = 0; i < 30; ++i) many.emplace_back(std::to_string(i), "L" + std::to_string(i));
  for (int i = 0; i < 30; ++i) ones.emplace_back(std::to_string(i), "1");
  for (int i = 0; i < 7; ++i) level1.emplace_back(std::to_string(i), "T" + std::to_string(i));
  const Sections s = {{"Boundary", level1}, {"T0", {{"1", "S"}}}, {"S", many}, {"BoundList", ones}};
  const std::vector<MemoryMapEntry> e = MemoryMapEntries(values, "", ReaderOf(s));
  // Two for T0 and S, 30 level 3 lines and the six other T entries. The 22 values last through
  // L21; L22 stays bare although BoundList still has a kind for it. T1 to T4 take the maxima,
  // while T0 gets the type name, empty here, after a blank.
  ASSERT_EQ(2u + 30 + 6, e.size());
  EXPECT_EQ("L21 0KW", e[2 + 21].text);
  EXPECT_EQ("L22", e[2 + 22].text);
  EXPECT_EQ("T0 ", e[0].text);
  EXPECT_EQ("T1 0W", e[32].text);  // g1
  EXPECT_EQ("T4 0W", e[35].text);  // g4
  EXPECT_EQ("T5", e[36].text);
  EXPECT_EQ("T6", e[37].text);
}

namespace {

class MemoryMapPrint : public PrintTest {
 protected:
  MemoryMapPrint() {
    WriteProjectTree("Line 3");
    OpenRecording(4960, 7016);
    WriteFile(home.WorkDir() + "NOLTTASK.INI",
              "[Boundary]\r\nType=TQM1\r\nM=4096\r\nFM=0\r\nPOU=512\r\nRMax=4096\r\nTen=0\r\nMen=0\r\nRM=300\r\n");
    WriteFile(home.WorkDir() + "NOLTLAB.INI", "[InstanceMemory]\r\nRM=RM,0,0\r\n");
  }
  void Tree(int level3) {
    kdtq::IniFile ini(IniDir() + "Print.ini");
    for (const char* s : {"Boundary", "BoundList", "Memory", "Auto"}) ini.EraseSection(s);
    ASSERT_TRUE(ini.WriteString("Boundary", "1", "Memory"));
    ASSERT_TRUE(ini.WriteString("Memory", "1", "Auto"));
    for (int i = 0; i < level3; ++i) {
      ASSERT_TRUE(ini.WriteString("Auto", std::to_string(i), "line" + std::to_string(i)));
      ASSERT_TRUE(ini.WriteString("BoundList", std::to_string(i), i == 0 ? "1" : "0"));
    }
    ClosePrintIni();
  }
  std::vector<RecordingSurface::Call> Lines() const {
    std::vector<RecordingSurface::Call> out;
    for (const auto& t : surface.Texts())
      if (t.text.rfind("line", 0) == 0 || t.text == "Memory TQM1" || t.text == "Auto") out.push_back(t);
    return out;
  }
};

}  // namespace

TEST_F(MemoryMapPrint, LinesGoTenPercentInPerLevelAndAMapOfMoreThanFortyLinesGoesOnANewPage) {
  Tree(43);  // 45 lines
  PrintDocument doc(surface);
  PrintMemoryMap(doc);
  const auto lines = Lines();
  ASSERT_EQ(45u, lines.size());
  EXPECT_EQ("Memory TQM1", lines[0].text);
  EXPECT_EQ(PrintPixelX(5), lines[0].x1);
  EXPECT_EQ(PrintPixelX(15), lines[1].x1);
  EXPECT_EQ(PrintPixelX(25), lines[2].x1);
  EXPECT_EQ("line0 64KW", lines[2].text);
  EXPECT_EQ(PrintPixelY(14), lines[0].y1);
  // Forty rows fit: index 39 is the last at 39 x 2 + 14 = 92, and index 40 starts again at 14 on
  // page 2.
  EXPECT_EQ(PrintPixelY(39 * 2 + 14), lines[39].y1);
  EXPECT_EQ(1, lines[39].page);
  EXPECT_EQ(2, lines[40].page);
  EXPECT_EQ(PrintPixelY(14), lines[40].y1);
  EXPECT_EQ(2, surface.Pages());
  // The second page has its header too.
  int headers = 0;
  for (const auto& t : surface.Texts()) headers += t.text == "Memory map";
  EXPECT_EQ(2, headers);
}

TEST_F(MemoryMapPrint, APouOfZeroPrintsQuestionMarks) {
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "[Boundary]\r\nType=TQM1\r\nPOU=0\r\nFM=5\r\n");
  Tree(5);
  // Key 3 is the fourth level 3 line and takes slot 3, B = 5 x 16 / 0. Kind 2 puts the unknown
  // value in front of the text.
  SetPrintIni("BoundList", "3", "2");
  PrintDocument doc(surface);
  PrintMemoryMap(doc);
  bool found = false;
  for (const auto& t : surface.Texts()) found |= t.text == "? line3";
  EXPECT_TRUE(found);
}

TEST_F(MemoryMapPrint, NothingWithoutTheTaskOrLabelFileAndLongLinesAreCutOnACharacter) {
  std::remove((home.WorkDir() + "NOLTLAB.INI").c_str());
  PrintDocument doc(surface);
  PrintMemoryMap(doc);
  EXPECT_EQ(0u, surface.Texts().size());
  WriteFile(home.WorkDir() + "NOLTLAB.INI", "");
  Tree(1);
  // 98 ASCII bytes and a double-byte character: 100 bytes, the character does not fit.
  SetPrintIni("Auto", "0", std::string(98, 'x') + "\x83\x41");
  SetPrintIni("BoundList", "0", "0");
  PrintMemoryMap(doc);
  bool found = false;
  for (const auto& t : surface.Texts()) found |= t.text == std::string(98, 'x');
  EXPECT_TRUE(found);
}

TEST_F(MemoryMapPrint, TheInstalledMapHasALineForEveryValueInBothLanguages) {
  for (bool english : {true, false}) {
    UseLanguage(english);
    WriteFile(home.WorkDir() + "NOLTTASK.INI", "[Boundary]\r\nType=TQM128\r\nM=448\r\nRMax=4112\r\nRM=1024\r\n");
    MemoryMapInputs in;
    ASSERT_TRUE(ReadMemoryMapInputs(in));
    EXPECT_EQ(131072, in.io);  // the type's size in IODef.ini
    // The first of the five numbers stands where the other tests have the type name, so G1 comes
    // from the second, 96.
    EXPECT_EQ("128,96,32,64,64", in.memMax);
    const auto values = MemoryMapValues(in);
    EXPECT_EQ(96 * 1024, values[kG1]);
    std::vector<std::pair<std::string, std::string>> kinds;
    // The wrapper hands the sections through and keeps BoundList aside, to compare its length with
    // the level 3 entries: both must equal the number of values, or lines, kinds and values would
    // run out of step.
    const auto entries = MemoryMapEntries(values, in.type, [&](const std::string& s) {
      auto section = ReadPrintIniSection(s);
      if (s == "BoundList") kinds = section;
      return section;
    });
    int level3 = 0;
    for (const auto& e : entries) level3 += e.level == 3;
    EXPECT_EQ(kMemoryMapValueCount, level3) << english;
    EXPECT_EQ(kMemoryMapValueCount, static_cast<int>(kinds.size()));
    std::set<std::string> used;
    for (const auto& k : kinds) used.insert(k.second);
    EXPECT_EQ((std::set<std::string>{"1", "2", "3", "4", "5"}), used);
    ASSERT_FALSE(entries.empty());
    if (english) EXPECT_EQ("Memory type TQM128", entries[0].text);
    else EXPECT_EQ(kdtq::test::Sjis("メモリタイプ TQM128"), entries[0].text);
  }
}
