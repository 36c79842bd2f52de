#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/definitionfile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using namespace kdtq::definition;
using kdtq::test::WriteFile;

// A code holds only where the field can store it as written: a code wider than
// the field, or a field that does not fit a word, never matches (a masked code
// would show a choice the word does not hold).
TEST(DefinitionField, ChoiceCodesHoldOnlyWhereTheFieldStoresThem) {
  struct Case {
    uint16_t word;
    BitField f;
    int code;
    bool holds;
  } cases[] = {
      {0x0100, {0, 8, 2}, 1, true},
      {0x0300, {0, 8, 2}, 3, true},
      {0x0100, {0, 8, 2}, 5, false},  // 5 & 3 == 1, but 5 is no 2-bit code
      {0xFFFF, {0, 0, 16}, -1, true},
      {0xFFFF, {0, 0, 16}, 65535, true},
      {0x0000, {0, 0, 16}, 65536, false},
      {0x0000, {0, 12, 8}, 0, false},  // bits 12..19 are no field of a word
      {0x0000, {0, 0, 0}, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FieldHolds(c.word, c.f, c.code), c.holds) << c.word << " " << c.f.shift << "," << c.f.width << " " << c.code;
}

TEST(DefinitionField, TextOfWordsStaysInsideTheTable) {
  const std::vector<uint16_t> w = {'A' | 'B' << 8, 'C', 'D' | 'E' << 8};
  std::string t;
  EXPECT_TRUE(WordsText(w.data(), 3, 0, 2, t));
  EXPECT_EQ(t, "ABC");  // up to the first zero byte
  EXPECT_TRUE(WordsText(w.data(), 3, 2, 1, t));
  EXPECT_EQ(t, "DE");
  for (auto [first, n] : {std::pair{2L, 2L}, {-1L, 1L}, {0L, 0L}, {0L, 100L}, {3L, 1L}}) {
    EXPECT_FALSE(WordsText(w.data(), 3, first, n, t)) << first << "," << n;
    EXPECT_EQ(t, "");
  }
}

class DefinitionLists : public ::testing::Test {
 protected:
  kdtq::test::TestHome home{false};
  std::string ini = home.Path("def.ini");
  std::string work = home.Path("work/");
  void SetUp() override { kdtq::path::MakeDirs(work); }
};

// Defaults up to the first missing section; a list's file replaces its
// defaults; a name that is no plain file name drops its list and says so.
TEST_F(DefinitionLists, FilesReplaceTheirDefaults) {
  WriteFile(ini,
            "[Title]\r\nFile=TextRead\r\nFile1=One.txt\r\nFile2=..\\Two.txt\r\nFile4=Four.txt\r\n"
            "[Item]\r\nHead=\r\nSpeed=1,2,Values,Speed\r\n"
            "[Default1]\r\nHeader\r\n Speed = 100 \r\n[Default2]\r\nx\r\n[Default3]\r\ny\r\n[Default5]\r\nz\r\n");
  WriteFile(work + "One.txt", "Title\r\nspeed=200\r\nspeed=300\r\n");
  WriteFile(work + "Four.txt", "ignored\r\n");
  DefinitionFile d;
  ASSERT_TRUE(d.Open(ini));
  EXPECT_EQ(d.StoreKind(), Store::kTextData);
  EXPECT_EQ(d.DefaultLists(), (std::vector<std::vector<std::string>>{{"Header", "Speed=100"}, {"x"}, {"y"}}));
  const TextLists t = ReadTextLists(d, work);
  EXPECT_EQ(t.count, 3);
  ASSERT_TRUE(t.lists[0]);
  EXPECT_EQ(*t.lists[0], (std::vector<std::string>{"Title", "speed=200", "speed=300"}));
  EXPECT_FALSE(t.lists[1]);
  EXPECT_TRUE(t.readError);
  EXPECT_EQ(*t.lists[2], std::vector<std::string>{"y"});  // no file named: the defaults
  EXPECT_FALSE(t.lists[3]);                               // past the defaults: no list

  EXPECT_EQ(ListValue(*t.lists[0], "SPEED"), std::optional<std::string>("200"));
  EXPECT_EQ(ListValue(*t.lists[0], "title"), std::optional<std::string>(""));
  EXPECT_EQ(ListValue(*t.lists[0], "none"), std::nullopt);

  TextItem item;
  ASSERT_TRUE(d.TextItemOf("Speed", item));
  EXPECT_EQ(*TextItemLine(t, item), "speed=200");
  for (auto [list, line] : {std::pair{1, 4}, {1, 0}, {2, 1}, {0, 1}, {6, 1}}) {
    item.list = list;
    item.line = line;
    EXPECT_EQ(TextItemLine(t, item), nullptr) << list << "," << line;
  }
  EXPECT_FALSE(d.TextItemOf("Head", item));

  DefinitionFile none;
  EXPECT_FALSE(none.Open(home.Path("missing.ini")));
  EXPECT_FALSE(none.IsOpen());
}

// Word items by their own sections; a word file is cut or padded to its count.
TEST_F(DefinitionLists, WordItemsAndWordFiles) {
  WriteFile(ini,
            "[Title]\r\nFile=Prm.dat\r\nWord=4\r\n[Item]\r\nHead=\r\nN=0,0,16\r\nName=1,0,0\r\nBits=2,0,0\r\n"
            "Mode=3,0,2\r\n[Name]\r\nText=2\r\n[Bits]\r\nButton=BIN,Set,2,0,16,Group,Label\r\n"
            "[Mode]\r\nOff=0\r\nOn=1\r\nAlso=1\r\n");
  DefinitionFile d;
  ASSERT_TRUE(d.Open(ini));
  EXPECT_EQ(d.StoreKind(), Store::kWordFile);
  EXPECT_EQ(d.WordCount(), 4);
  EXPECT_EQ(d.KindOfWordItem("N"), WordItemKind::kNumber);
  EXPECT_EQ(d.KindOfWordItem("Name"), WordItemKind::kText);
  EXPECT_EQ(d.TextWords("Name"), 2);
  EXPECT_EQ(d.KindOfWordItem("Bits"), WordItemKind::kButton);
  EXPECT_EQ(d.KindOfWordItem("Mode"), WordItemKind::kChoice);
  EXPECT_EQ(d.ChoicesHeld("Mode", 1, ParseField(d.ItemEntry("Mode"))), (std::vector<std::string>{"On", "Also"}));
  ButtonItem b;
  ASSERT_TRUE(d.Button("Bits", b));
  EXPECT_EQ(b.NumberCount(), 32);  // 16 apart: 16 per word
  EXPECT_EQ(b.WordsReached(), 2);
  EXPECT_FALSE(d.Button("Mode", b));
  b.first = 5;
  b.end = 2;
  EXPECT_EQ(b.NumberCount(), 0);

  std::vector<uint16_t> words;
  WriteFile(work + "Prm.dat", std::string("\x01\x02\x03", 3));
  ASSERT_TRUE(ReadWordFile(work + "Prm.dat", 4, words));
  EXPECT_EQ(words, (std::vector<uint16_t>{0x0201, 0x0003, 0, 0}));
  ASSERT_TRUE(ReadWordFile(work + "Prm.dat", 1, words));
  EXPECT_EQ(words, std::vector<uint16_t>{0x0201});
  EXPECT_FALSE(ReadWordFile(work + "none.dat", 4, words));
}
