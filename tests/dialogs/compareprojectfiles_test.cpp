// The project-wide steps of the project compare over two fixture projects.
#include "dialogs/compareprojectfiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/dialogs/comparerows.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

using Row = CompareRow;

class CompareFiles : public ::testing::Test {
 protected:
  CompareFiles() : home(false), columns("cut") {
    WriteFile(home.Path("Main.ini"),
              "[CompareMessage]\r\nSizeErr=Size\r\nNoSetup=(none)\r\n"
              "[SysdefPrintList]\r\nSystem=SysList.ini\r\nMissing=NoSuch.ini\r\nNoFile=NoFile.ini\r\n"
              "[CompareFile]\r\nTree.txt=Tree\r\n"
              "[Compare]\r\nIniFile=CmpText.ini\r\n"
              "[CompareIni]\r\nTask.ini=\r\n");
    WriteFile(home.Path("Ini/NoFile.ini"), "[Title]\r\nForm=Nothing\r\n[Item]\r\nA=0,0,16\r\n");
    main = std::make_unique<IniFile>(home.Path("Main.ini"));
    p.columns = &columns;
    p.comparedName = "Old";
    p.comparedFolder = home.Path("Saved/Old/");
    p.workFolder = home.Path("Work/");
    p.iniDir = home.Path("Ini/");
    p.mainIni = main.get();
  }
  // The list INI of the system definition (items in data order).
  void List(const std::string& items, const std::string& kinds = "") {
    WriteFile(home.Path("Ini/SysList.ini"), "[Title]\r\nFile=Sys.dat\r\nForm=System\r\n[Item]\r\n" + items + kinds);
  }
  void Data(const std::string& current, const std::string& compared) {
    WriteFile(p.workFolder + "Sys.dat", current);
    WriteFile(p.comparedFolder + "Sys.dat", compared);
  }
  std::vector<Row> Rows() const { return CompareRows(columns); }

  TestHome home;
  CompareColumns columns;
  std::unique_ptr<IniFile> main;
  CompareCheckParametor p;
};

TEST_F(CompareFiles, DataFilesAreReadAsWholeWords) {
  WriteFile(home.Path("odd.dat"), std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
  std::vector<uint16_t> w;
  ASSERT_TRUE(ReadDataWords(home.Path("odd.dat"), w));
  EXPECT_EQ(w, (std::vector<uint16_t>{0x0201, 0x0403, 0x0605}));
  EXPECT_FALSE(ReadDataWords(home.Path("none.dat"), w));
  EXPECT_TRUE(w.empty());
}

TEST_F(CompareFiles, SystemDefinitionItemsOfEachKind) {
  // Items 0..9 are numbers on words 0..9; item 10 is a text of 3 words (items
  // 11..13 describe its words and are passed over); item 14 a number on word 5
  // bits 4..6; items 15 and 16 choices.
  std::string items;
  for (int i = 0; i < 10; ++i)
    items += "N" + std::to_string(i) + "=" + std::to_string(i) + (i == 1 ? ",0,16\r\n" : ",0,0\r\n");
  items += "Name=0,0,0\r\nT1=1,0,16\r\nT2=2,0,16\r\nT3=3,0,16\r\nBits=5,4,3\r\nMode=7,8,2\r\nBoth=0,0,0\r\n";
  List(items,
       "[Name]\r\nText=3\r\n[Mode]\r\nOff=0\r\nOn=1\r\nAuto=2\r\n[Both]\r\nFirst=0\r\nLast=0\r\n"
       "[Bits]\r\nUnit=9\r\n");
  std::vector<uint16_t> a(16, 0), m(16, 0);
  a[10] = 'A' | 'B' << 8;  // "AB" + "C"
  a[11] = 'C';
  m[10] = 'A' | 'B' << 8;
  m[11] = 'D';
  a[5] = 0x0050;  // (>> 4) & 7 = 5
  m[5] = 0x00F2;  // 7 (the low bits and bit 7 are not part of it)
  a[7] = 0x0100;  // On
  m[7] = 0x0300;  // no choice matches
  a[1] = 1;       // N1 shows it; T1 (also word 1) is passed over with the text
  Data(CompareWords(a), CompareWords(m));
  CompareSystemDefinitions(p);
  const std::vector<Row> want = {
      {"System", "N1", "1", "0"},
      {"", "Name", "ABC", "ABD"},
      {"", "Bits", "5", "7"},
      {"", "Mode", "On", ""},
  };
  EXPECT_EQ(Rows(), want);
}

TEST_F(CompareFiles, TextItemComparesWordsFromItsOwnIndexAndNextItemIsAfterIt) {
  std::string items;
  for (int i = 0; i < 10; ++i) items += "N" + std::to_string(i) + "=30,0,16\r\n";
  items += "Text=0,0,0\r\nS1=0,0,0\r\nS2=0,0,0\r\nS3=0,0,0\r\nAfter=14,0,16\r\nPast=40,0,16\r\n";
  List(items, "[Text]\r\nText=3\r\n");
  std::vector<uint16_t> a(20, 0), m(20, 0);
  m[12] = 'x';  // word 12: inside the text
  m[14] = 2;    // item 14 is looked at
  Data(CompareWords(a), CompareWords(m));
  CompareSystemDefinitions(p);
  const std::vector<Row> want = {{"System", "Text", "", ""}, {"", "After", "0", "2"}};
  EXPECT_EQ(Rows(), want);  // word 40 of a 20-word file reads 0 on both sides
}

TEST_F(CompareFiles, ChoiceWithTwoMatchingKeysShowsTheLast) {
  List("Pick=0,0,0\r\nV=1,0,16\r\n", "[Pick]\r\nFirst=0\r\nLast=0\r\n");
  Data(CompareWords({0, 1}), CompareWords({0, 2}));
  CompareSystemDefinitions(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"System", "V", "1", "2"}}));
}

TEST_F(CompareFiles, DataFilesOfOtherSizesGiveOneSizeRow) {
  List("A=40,0,16\r\n");
  Data(CompareWords(std::vector<uint16_t>(10, 1)), CompareWords(std::vector<uint16_t>(11, 1)));
  CompareSystemDefinitions(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"System", "", "Size [10]", "Size [11]"}}));

  // A data file in the compared project only: size 0 on the current side; a
  // list without data file name or a missing list add nothing.
  CompareColumns other;
  p.columns = &other;
  path::RemoveFile(p.workFolder + "Sys.dat");
  CompareSystemDefinitions(p);
  ASSERT_EQ(other.RowCount(), 1);
  EXPECT_EQ(other.Text(2, 0), "Size [0]");
  EXPECT_EQ(other.Text(3, 0), "Size [11]");

  // Equal words past the end: an item on word 40 of a 10-word file reads 0.
  CompareColumns same;
  p.columns = &same;
  Data(CompareWords(std::vector<uint16_t>(10, 1)), CompareWords(std::vector<uint16_t>(10, 2)));
  CompareSystemDefinitions(p);
  EXPECT_EQ(same.RowCount(), 0);
}

TEST_F(CompareFiles, TextFilesAreComparedLineByLine) {
  WriteFile(p.workFolder + "Tree.txt", "a\r\nb\r\nc\r\n");
  WriteFile(p.comparedFolder + "Tree.txt", "a\r\nnew\r\nb\r\nc\r\n");
  CompareListedFiles(p);
  const std::vector<Row> want = {
      {"Tree", "", "Size [3]", "Size [4]"},
      {"", "", "b", "new"},
      {"", "", "c", "b"},
      {"", "", "(none)", "c"},
  };
  EXPECT_EQ(Rows(), want);

  CompareColumns missing;
  p.columns = &missing;
  path::RemoveFile(p.comparedFolder + "Tree.txt");
  CompareListedFiles(p);
  ASSERT_EQ(missing.RowCount(), 4);
  EXPECT_EQ(missing.Text(3, 0), "Size [0]");
  EXPECT_EQ(missing.Text(2, 3), "c");
  EXPECT_EQ(missing.Text(3, 3), "(none)");
}

TEST_F(CompareFiles, IniFilesAreComparedKeyByKeyWithDisplayTexts) {
  WriteFile(home.Path("Ini/CmpText.ini"),
            "[Task.ini]\r\nTask=Task settings\r\nPeriod=Scan period\r\n10=10 ms\r\n(none)=not set\r\n");
  WriteFile(p.workFolder + "Task.ini", "[Task]\r\nPeriod=10\r\nName=main\r\nGone=1\r\n");
  WriteFile(p.comparedFolder + "Task.ini", "[Task]\r\nPeriod=20\r\nName=main\r\nExtra=5\r\n");
  CompareIniFiles(p);
  const std::vector<Row> want = {
      {"Task settings", "Scan period", "10 ms", "20"},
      {"", "", "1", "not set"},
  };
  EXPECT_EQ(Rows(), want);  // Extra, only in the compared file, is not reported

  CompareColumns oneSide;
  p.columns = &oneSide;
  path::RemoveFile(p.comparedFolder + "Task.ini");
  CompareIniFiles(p);
  EXPECT_EQ(oneSide.RowCount(), 0);
}

TEST(CompareColumnsTest, TextsAreCutOnACharacterBoundaryAndColumnsStayAligned) {
  CompareColumns c("list cut");
  std::string jp;
  for (int i = 0; i < 75; ++i) jp += Sjis("あ");  // 150 bytes
  const std::string odd = "x" + jp;                // a cut at 99 would split a character
  EXPECT_TRUE(c.AddRow("L", "N", jp, odd));
  EXPECT_TRUE(c.AddRow("L", "M", "a", "b"));
  EXPECT_EQ(c.Text(2, 0), jp.substr(0, 98));
  EXPECT_EQ(c.Text(3, 0), odd.substr(0, 99));
  for (int col = 0; col < 4; ++col) EXPECT_EQ(c.Column(col).Count(), 2);
  EXPECT_EQ(c.Text(0, 1), "");
  EXPECT_EQ(c.Text(1, 1), "M");
}

TEST(CompareColumnsTest, ALongListEndsWithOneCutRow) {
  CompareColumns c("list cut");
  int added = 0;
  for (int i = 0; i < 9000; ++i) added += c.AddRow("L", std::to_string(i), "a", "b") ? 1 : 0;
  EXPECT_EQ(added, CompareColumns::kMaxRows - 1);
  EXPECT_TRUE(c.Cut());
  ASSERT_EQ(c.RowCount(), CompareColumns::kMaxRows);
  EXPECT_EQ(c.Text(1, 0), "0");  // the first row is still there
  EXPECT_EQ(c.Text(2, CompareColumns::kMaxRows - 1), "list cut");
  for (int col = 0; col < 4; ++col) EXPECT_EQ(c.Column(col).Count(), CompareColumns::kMaxRows);
}

TEST(CompareInstalledTexts, EveryLabelIsSetInBothLanguages) {
  TestHome home;
  for (const char* main : {"inie/NOLTQV.ini", "ini/NOLTQV.ini"}) {
    const IniFile ini(path::FindCaseInsensitive(home.Path(main)));
    for (const char* key : {"CompareCheck", "Hikaku", "SizeErr", "NoSetup", "UseMark", "point", "parametor", "timer",
                            "CrctNo", "CrctN", "CrctA", "MsgN", "MsgA", "CmtN", "cmp_smes[0]", "cmp_smes[3]",
                            "cmp_crt[13]", "CutList", "NoProgram"})
      EXPECT_FALSE(ini.ReadString("CompareMessage", key, "").empty()) << main << " " << key;
    EXPECT_TRUE(ini.ValueExists("Setting", "BFont")) << main;
    EXPECT_LE(ini.ReadString("CompareMessage", "CmtN", "").size(), 9u) << main;
    // The row that says no program was compared is shown whole.
    EXPECT_LE(ini.ReadString("CompareMessage", "NoProgram", "").size(), static_cast<size_t>(CompareColumns::kMaxText))
        << main;
  }
}

}  // namespace
}  // namespace kdtq::test
