// The place a message memo line names, in the forms the store, the compile and
// the read-back write, and the lines that name none.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/main/memoplace.h"
#include "platform/text.h"

namespace {

TEST(MemoPlace, LinesNamingAPlace) {
  const std::string pump = kdtq::Utf8ToCp932("ポンプ1");
  const std::vector<std::string> programs = {"MAIN", "SUB1", pump};
  struct Case {
    std::string line;
    std::optional<MemoPlace> place;
  };
  const Case cases[] = {
      // The store's refusal and the compile's lines.
      {"MAIN  Page:2 [3][1] The wire between two elements is broken here.", MemoPlace{"MAIN", 2, 3, 1}},
      {"SUB1  Page:12 [1][12] additional PLCBRK inserted.", MemoPlace{"SUB1", 12, 1, 12}},
      {"MAIN  Page:1 PLCBRK was inserted after [4][2] automatically.(SUM Time=12us)", MemoPlace{"MAIN", 1, 4, 2}},
      // Another word for the circuit, a Japanese program name, another case.
      {pump + kdtq::Utf8ToCp932("  回路:3 [2][5] ") + "x", MemoPlace{pump, 3, 2, 5}},
      {"main  Page:7 [1][1]", MemoPlace{"MAIN", 7, 1, 1}},
      // A read-back line: the program after the message's own words.
      {"Bad program SUB1  Page:4 [2][3] not read", MemoPlace{"SUB1", 4, 2, 3}},
      // Nothing named, or not all of it.
      {"Compile failed.", std::nullopt},
      {"[3][1]ki0003:This area cannot be used", std::nullopt},
      {"MAIN  Page: [3][1]", std::nullopt},
      {"MAIN  Page:2 no cell", std::nullopt},
      {"MAIN  Page:2 [x][1] [0][1]", std::nullopt},
      {"OTHER  Page:2 [3][1]", std::nullopt},
      {"MAINLY  Page:2 [3][1]", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<MemoPlace> got = MemoPlaceOf(c.line, programs);
    ASSERT_EQ(c.place.has_value(), got.has_value()) << c.line;
    if (!got) continue;
    EXPECT_EQ(c.place->program, got->program) << c.line;
    EXPECT_EQ(c.place->circuit, got->circuit) << c.line;
    EXPECT_EQ(c.place->line, got->line) << c.line;
    EXPECT_EQ(c.place->slot, got->slot) << c.line;
  }
}

}  // namespace
