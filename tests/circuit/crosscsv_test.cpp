// The cross reference lists as CSV text: quoting, malformed lines and bounds.
#include "app/circuit/crosscsv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using crosscsv::Table;

TEST(CrossCsv, ReadsLinesAsTheyParse) {
  struct Case {
    const char* name;
    std::string text;
    Table rows;
  };
  const Case cases[] = {
      {"plain", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
      {"LF and lone CR end rows too", "a\nb\rc", {{"a"}, {"b"}, {"c"}}},
      {"quoted comma and doubled quote", "\"x,y\",\"say \"\"hi\"\"\"\r\n", {{"x,y", "say \"hi\""}}},
      {"quoted line break stays in the field", "\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
      {"empty fields and an empty line", ",,\r\n\r\nq\r\n", {{"", "", ""}, {""}, {"q"}}},
      {"open quote runs to the end", "a,\"open, still\r\nopen", {{"a", "open, still\r\nopen"}}},
      {"text after a closing quote joins the field", "\"ab\"cd,e", {{"abcd", "e"}}},
      {"no line end after the last line", "last", {{"last"}}},
      {"nothing", "", {}},
      // A trail byte equal to ',' or '"' never splits: 0x81 0x2C is no
      // character (0x2C cannot follow a lead byte), but 0x95 0x5C (a kanji whose
      // trail byte is a backslash) and a kana stay whole.
      {"double-byte characters", "\x95\x5C,\x83\x41\r\n", {{"\x95\x5C", "\x83\x41"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.rows, crosscsv::ReadTable(c.text));
  }
}

TEST(CrossCsv, BoundsRowsColumnsAndFields) {
  std::string text;
  for (int r = 0; r < 10; ++r) text += "1,2,3,4,5\r\n";
  const Table t = crosscsv::ReadTable(text, 4, 3);
  ASSERT_EQ(4u, t.size());
  for (const auto& row : t) EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), row);
  // A long field is cut at a character boundary within the field bound.
  std::string longField;
  for (int i = 0; i < 200; ++i) longField += "\x82\xA0";  // a hiragana, two bytes
  const Table cut = crosscsv::ReadTable("xy" + longField);
  ASSERT_EQ(1u, cut.size());
  EXPECT_EQ(crosscsv::kMaxFieldBytes - 1, cut[0][0].size()) << "xy and 126 whole characters";
}

TEST(CrossCsv, WritesWhatItReadsBack) {
  const Table rows = {{"MR0001", "pump, main", "  padded  "},
                      {"quote \"q\"", "", "line\r\nbreak"},
                      {"\x95\x5C\x8E\xA6", "0001-01(S)"}};
  const std::string text = crosscsv::WriteTable(rows);
  EXPECT_EQ("MR0001,\"pump, main\",\"  padded  \"\r\n", text.substr(0, text.find("\r\n") + 2));
  EXPECT_EQ(rows, crosscsv::ReadTable(text));
}

}  // namespace
