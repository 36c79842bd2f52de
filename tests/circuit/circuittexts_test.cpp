#include "app/circuit/circuittexts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cellcode.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "tests/support/testenv.h"

namespace {

// 0x83 0x5D is one double-byte character whose second byte is "]".
const std::string kBracketTrail = "\x83\x5D";

TEST(CircuitTexts, TextInBrackets) {
  struct Case {
    std::string text, want;
  } cases[] = {
      {"[abc]def", "abc"},
      {"xyz", "yz"},
      {"[MAIN] Circuit No.[2] Circuits[3]", "MAIN"},
      {"]rest", ""},
      {"", ""},
      {"[", ""},
      {"[" + kBracketTrail + "X]Y", kBracketTrail + "X"},  // a trail byte "]" does not end the name
      {kBracketTrail + "AB]", "AB"},                      // the first character is dropped whole
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, TextInBrackets(c.text)) << c.text;
}

TEST(CircuitTexts, ExtractBracketText) {
  char out[100];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(3, ExtractBracketText("[abc]def", out));
  EXPECT_STREQ("abc", out);
  for (int i = 4; i < 100; ++i) ASSERT_EQ(0, out[i]) << i;  // the whole output is cleared
  EXPECT_EQ(4, ExtractBracketText("a[b[cd]e]f", out));
  EXPECT_STREQ("abcd", out);
  EXPECT_EQ(3, ExtractBracketText("xyz", out));
  EXPECT_STREQ("xyz", out);
  const std::string trail = "[" + kBracketTrail + "]";
  EXPECT_EQ(2, ExtractBracketText(trail.c_str(), out));
  EXPECT_EQ(kBracketTrail, out);
  // At most 99 bytes, never half a double-byte character.
  const std::string longText = "[" + std::string(150, 'A') + "]";
  EXPECT_EQ(99, ExtractBracketText(longText.c_str(), out));
  EXPECT_EQ(std::string(99, 'A'), out);
  std::string pairs = "[A";
  for (int i = 0; i < 60; ++i) pairs += "\x82\xA0";
  EXPECT_EQ(99, ExtractBracketText(pairs.c_str(), out));
  EXPECT_EQ(0, static_cast<unsigned char>(out[99]));
  EXPECT_EQ(0, ExtractBracketText(nullptr, out));
  EXPECT_STREQ("", out);
}

TEST(CircuitTexts, DescriptorItemsSplitAtCommasOnly) {
  using V = std::vector<std::string>;
  EXPECT_EQ(V({"MAIN"}), SplitDescriptor("MAIN"));
  EXPECT_EQ(V({"x", "MAIN"}), SplitDescriptor("x,MAIN"));
  EXPECT_EQ(V({"a", "SUB", "b", "3", "2"}), SplitDescriptor("a,SUB,b,3,2"));
  EXPECT_EQ(V({"MY PROG"}), SplitDescriptor("MY PROG"));
  EXPECT_EQ(V({"", ""}), SplitDescriptor(","));
  EXPECT_EQ(V({""}), SplitDescriptor(""));
  // A double-byte character stays whole.
  EXPECT_EQ(V({kBracketTrail, "B"}), SplitDescriptor(kBracketTrail + ",B"));
}

class FunctionKeyLabelTable : public ::testing::Test {
 protected:
  void SetUp() override { home.WriteStandardRegistry(true); }
  const char* Label(int row, int key) { return FunctionKeyLabels[row * 10 + key]; }
  kdtq::test::TestHome home;
};

// The palette rows show the cells of the elements the keys place; the other
// keys show the installed texts.
TEST_F(FunctionKeyLabelTable, PaletteRowsHoldTheKeysElements) {
  FillFunctionKeyLabels();
  // Row 3, F2: the normally open contact between two wires.
  EXPECT_EQ(0x86A2, ReadCellCode(Label(3, 1), 0));
  EXPECT_EQ(0xEB9F, ReadCellCode(Label(3, 1), 2));
  EXPECT_EQ(0x86A2, ReadCellCode(Label(3, 1), 4));
  for (int i = 6; i < 10; ++i) EXPECT_EQ(0, Label(3, 1)[i]);
  // Row 3, F4: the output box (its first cell, a blank, its closing cell).
  EXPECT_EQ(0xEBA2, ReadCellCode(Label(3, 3), 0));
  EXPECT_EQ(0xEBA3, ReadCellCode(Label(3, 3), 4));
  // Row 11, F6: the block call's closing cell.
  EXPECT_EQ(0xEBE2, ReadCellCode(Label(11, 5), 2));
  // F1 places nothing: the installed texts name it the way back to the base
  // page. Row 0 (read mode) names its keys, those that do nothing stay blank;
  // row 10 places nothing.
  for (int row : {2, 3, 10, 11}) EXPECT_STREQ("Back", Label(row, 0)) << row;
  EXPECT_STREQ("Monitor", Label(0, 1));
  EXPECT_STREQ("Close", Label(0, 9));
  for (int key : {0, 5, 7}) EXPECT_EQ(0, Label(0, key)[0]) << key;
  for (int key = 1; key < 10; ++key) EXPECT_EQ(0, Label(10, key)[0]) << key;
  // Every installed label fits its 9 bytes.
  for (int i = 0; i < kFunctionKeyRows * 10; ++i) EXPECT_EQ(0, FunctionKeyLabels[i][9]) << i;
}

// The header names each key by what it does: on the line page (row 13) F2 to
// F5 select, cut, copy and paste a range, F6 to F10 work the line; in read
// mode F7 opens the renaming window. Both languages.
TEST_F(FunctionKeyLabelTable, TheLinePageAndReadModeNameTheirKeys) {
  for (bool english : {true, false}) {
    home.WriteStandardRegistry(english);
    FreeMsgFiles();
    FillFunctionKeyLabels();
    for (int key = 1; key < 10; ++key) EXPECT_NE(0, Label(13, key)[0]) << key << (english ? " en" : " ja");
    if (english) {
      EXPECT_STREQ("Select", Label(13, 1));
      EXPECT_STREQ("Copy", Label(13, 3));
      EXPECT_STREQ("Rename", Label(0, 6));
    }
  }
  FreeMsgFiles();
}

// A label named in the message files replaces the built-in one, cut to 9 bytes
// on a character boundary; a key the files do not hold leaves it.
TEST_F(FunctionKeyLabelTable, MessageTextsReplaceLabels) {
  std::string extra = "\r\npfdtbl[0]=Read\r\npfdtbl[31]=ABCDEFGHIJKL\r\npfdtbl[32]=";
  for (int i = 0; i < 5; ++i) extra += "\x82\xA0";  // five double-byte characters, 10 bytes
  extra += "\r\npfdtbl[189]=Z\r\n";
  const std::string file = home.Dir() + "Inie/NoltMsg.txt";
  kdtq::test::WriteFile(file, kdtq::test::ReadFile(file) + extra);
  FreeMsgFiles();
  FillFunctionKeyLabels();
  EXPECT_STREQ("Read", Label(0, 0));
  EXPECT_STREQ("ABCDEFGHI", Label(3, 1));
  EXPECT_EQ(8u, std::strlen(Label(3, 2)));  // four characters: a fifth would need byte 9
  EXPECT_EQ(0, Label(3, 2)[9]);
  EXPECT_STREQ("Z", Label(18, 9));
  EXPECT_EQ(0xEBA2, ReadCellCode(Label(3, 3), 0));  // not named: kept
}

}  // namespace

namespace {

// Every text the circuit window names is in the installed message files of
// both languages; the sub-display caption takes all six values.
TEST(CircuitTexts, InstalledMessagesOfBothLanguages) {
  kdtq::test::TestHome home;
  std::vector<std::string> keys = {
      "CircuitNo", "MaxCircuitNumber", "ReadMode", "WriteMode", "MonitorMode", "DebugMode", "CircuitEnd",
      "CircuitEdit", "Find", "Replace", "Comment", "Magnification", "RlyRegList", "CirReg", "CirRly", "CirP_Reg",
      "CrossReference", "LineInsert", "LineClear", "LineDelete", "GlobalCross", "ListMove", "ListCopy",
      "ListDelete", "ListDivision", "SubPrm1", "SubPrm2", "SubDisplayCaption", "MoniMsg1", "MoniMsg3",
      "MoniComment1", "MoniComment3", "Sym_Msg3", "Sym_Msg4", "Sym_Main", "Sym_Msg15", "Sym_Msg16", "Sym_Msg70", "Serr_mes[40]", "File",
      "View", "Title"};
  for (int i = 0; i < 16; ++i) keys.push_back("MoniStatus" + std::to_string(i));
  for (int i = 202; i <= 206; ++i) keys.push_back("pfdtbl[" + std::to_string(i) + "]");
  for (bool english : {true, false}) {
    home.WriteStandardRegistry(english);
    FreeMsgFiles();
    for (const std::string& k : keys) {
      const std::string text = GetMsgPtr(k.c_str());
      EXPECT_NE(k, text) << k << (english ? " (English)" : " (Japanese)");
      EXPECT_FALSE(text.empty()) << k;
    }
    // The monitor's fixed slots hold their texts whole.
    EXPECT_LT(std::strlen(GetMsgPtr("MoniMsg1")), 10u);
    for (int i = 0; i < 16; ++i) EXPECT_LT(std::strlen(GetMsgPtr(("MoniStatus" + std::to_string(i)).c_str())), 50u);
    const std::string caption =
        FormatTextArgs(GetMsgPtr("SubDisplayCaption"), {TextArg::Text("MAIN"), TextArg::Text("No."), TextArg::Text("3"),
                                                        TextArg::Number(2), TextArg::Number(1), TextArg::Text("SUB")});
    EXPECT_EQ(std::string::npos, caption.find('%')) << caption;
    EXPECT_EQ("MAIN", TextInBrackets("[" + caption + "] rest"));
    // The main INI names the grid fonts and the monitor interval.
    EXPECT_FALSE(std::string(MainIniReadString("Setting", english ? "EFont" : "JFont", "")).empty());
    EXPECT_STREQ("100", MainIniReadString("Monitor", "MonitorInterval", ""));
  }
  FreeMsgFiles();
}

}  // namespace
