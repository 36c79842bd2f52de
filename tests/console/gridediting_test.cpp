// The rules of editing the console's value column: what a key does with the
// typed text, the display form of a stored value, the rows that take no input
// and the areas both blocks share.
#include "app/console/gridediting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/console/consolegrid.h"
#include "app/console/consolestate.h"
#include "app/console/modeltables.h"

namespace {

TEST(GridEditing, AKeyIsStrayRedisplayCommitOrLeftToTheEditor) {
  using A = GridKeyAction;
  constexpr int kDigit = '5', kBackspace = 8, kShift = 16;
  const struct {
    int key;
    const char* setVal;
    const char* iniSet;
    A action;
  } cases[] = {
      // Enter: commit a numeric text, else the stored value back.
      {kGridKeyEnter, "12", "0", A::kCommit},
      {kGridKeyEnter, "-3", "abc", A::kCommit},  // '-' first in the value
      {kGridKeyEnter, "x", "-1", A::kCommit},    // '-' first in the default
      {kGridKeyEnter, "", "-1", A::kCommit},
      {kGridKeyEnter, "12", "", A::kRedisplay},  // both must begin with a digit
      {kGridKeyEnter, "1.5", "x", A::kRedisplay},
      {kGridKeyEnter, "", "0", A::kRedisplay},
      {kGridKeyEnter, ".5", "0.0", A::kRedisplay},
      // Arrows always show the stored value again.
      {kGridKeyLeft, "12", "0", A::kRedisplay},
      {kGridKeyUp, "", "0", A::kRedisplay},
      {kGridKeyRight, "-", "0", A::kRedisplay},
      {kGridKeyDown, "abc", "abc", A::kRedisplay},
      // Any other key: left to the editor in a numeric text, stray otherwise.
      {kDigit, "12", "0", A::kNone},
      {kDigit, "-", "0", A::kNone},
      {kBackspace, "7", "9", A::kNone},
      {kDigit, "", "0", A::kStray},
      {kDigit, "12", "", A::kStray},
      {kShift, "a1", "0", A::kStray},
      {kDigit, "", "-5", A::kNone},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.action, ClassifyGridKey(c.key, c.setVal, c.iniSet))
        << c.key << " '" << c.setVal << "' '" << c.iniSet << "'";
}

TEST(GridEditing, AStoredValueIsShownSignedUnsignedAndDoubled) {
  const struct {
    int32_t stored;
    int decimals, unsignedFlag;
    bool doubled;
    const char* shown;
  } cases[] = {
      {-1, 0, 1, false, "65535"},
      {-1, 0, 0, false, "-1"},
      {-1, 0, 16, false, "-1"},  // only a flag of exactly 1 is unsigned
      {150, 0, 0, true, "300"},  // a scaled parameter of a large drive
      {150, 0, 0, false, "150"},
      {150, 2, 0, true, "3.00"},
      {150, 1, 0, false, "15.0"},
      {40000, 0, 1, true, "14464"},  // 80000 keeps its low 16 bits, as the drive's word
      {65537, 1, 0, false, "0.1"},
      {-32768, 2, 0, false, "-327.68"},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> t = StoredValueDisplayText(c.stored, c.decimals, c.unsignedFlag, c.doubled);
    ASSERT_TRUE(t) << c.stored;
    EXPECT_EQ(c.shown, *t) << c.stored << " " << c.decimals << " " << c.unsignedFlag << " " << c.doubled;
  }
  EXPECT_FALSE(StoredValueDisplayText(5, 99, 0, false));
}

TEST(GridEditing, AreaNTakesNoInputExceptWhereBlockOneOfSomeModelsTakesIt) {
  const int nFirst = 340, nLast = 344;
  const struct {
    int block, machine;
    std::vector<int> readOnly;  // offsets into area n
  } cases[] = {
      {1, 1, {0, 1, 2, 3, 4}}, {2, 1, {0, 1, 2, 3, 4}}, {1, 8, {0, 1, 2}}, {2, 8, {0, 1, 2, 3, 4}},
      {1, 13, {0, 1}},         {1, 17, {0, 1}},         {2, 13, {0, 1, 2, 3, 4}}, {1, 0, {0, 1, 2, 3, 4}},
  };
  for (const auto& c : cases)
    for (int k = 0; k <= 4; ++k) {
      const bool expected = std::find(c.readOnly.begin(), c.readOnly.end(), k) != c.readOnly.end();
      EXPECT_EQ(expected, GridRowReadOnly(c.block, c.machine, nFirst + k, nFirst, nLast))
          << "block " << c.block << " Machine " << c.machine << " n-" << k;
    }
  for (int block = 1; block <= 2; ++block) {
    EXPECT_FALSE(GridRowReadOnly(block, 1, nFirst - 1, nFirst, nLast));
    EXPECT_FALSE(GridRowReadOnly(block, 1, nLast + 1, nFirst, nLast));
  }
}

TEST(GridEditing, TheSharedAreasAreCGJLAndP) {
  int32_t first[16], last[16];
  for (int a = 0; a < 15; ++a) {
    first[a] = a * 20;
    last[a] = a * 20 + 19;
  }
  for (int a = 0; a < 15; ++a) {
    const bool shared = a == kAreac || a == kAreaG || a == kAreaJ || a == kAreaL || a == kAreaP;
    EXPECT_EQ(shared, InSharedArea(a * 20, first, last)) << a;
    EXPECT_EQ(shared, InSharedArea(a * 20 + 19, first, last)) << a;
  }
  EXPECT_FALSE(InSharedArea(60, nullptr, nullptr));
}

TEST(GridEditing, TheUnsignedFlagOfAMissingLineOrFieldIsClear) {
  std::vector<std::string> lines(600, "C,n,e,0-9,0,0,1,16");
  lines[2 + 5] = "C,n,e,0-9,0,0,1,17";
  lines[2 + 6] = "C,n,e,0-9,0,0,1";  // no field 7
  lines[2 + 7] = "C,n,e,0-9,0,0,1,x";
  lines[509 + 5] = "C,n,e,0-9,0,0,1,1";
  EXPECT_TRUE(UnsignedParameterFlag(lines, 0, 5));
  EXPECT_FALSE(UnsignedParameterFlag(lines, 0, 4));
  EXPECT_FALSE(UnsignedParameterFlag(lines, 0, 6));
  EXPECT_FALSE(UnsignedParameterFlag(lines, 0, 7));
  EXPECT_TRUE(UnsignedParameterFlag(lines, 1, 5));
  EXPECT_FALSE(UnsignedParameterFlag(lines, 1, 200));  // beyond the lines
  EXPECT_FALSE(UnsignedParameterFlag(lines, 3, 5));
  EXPECT_FALSE(UnsignedParameterFlag(lines, 0, -1));
}

}  // namespace
