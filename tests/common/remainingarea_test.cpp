// Words left in a program's parameter area.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "common/paramarea.h"

// Runs CalcRemainingArea over a table of cases, each filling in a few counts and naming the words
// that should be left of 1024. The expected values are mostly written as 1024 minus each share, so
// a wrong share can be traced. A result may go below zero: 1000 blocks at 41 words per 16 take
// 2562, leaving -1538.
TEST(RemainingArea, EachAreaTakesItsShare) {
  struct Case {
    const char* what;
    std::function<void(PrmAreaTable&)> set;
    int want;
  } cases[] = {
      {"nothing declared", [](PrmAreaTable&) {}, 1024},
      {"16 latches take 5 words", [](PrmAreaTable& t) { t.LS = 16; }, 1019},
      {"15 bits round down to nothing", [](PrmAreaTable& t) { t.B0 = 15; }, 1024},
      {"16 bits take a word", [](PrmAreaTable& t) { t.B0 = 16; }, 1023},
      // Each quotient is truncated on its own: 15/16 + 9/16 is 0, not 1.
      {"quotients truncated apart", [](PrmAreaTable& t) { t.LS = 3; t.US = 3; }, 1024},
      {"up and down counters", [](PrmAreaTable& t) { t.US = 16; t.DS = 32; }, 1024 - 3 - 6},
      {"timers", [](PrmAreaTable& t) { t.TS = 1; t.TR = 2; }, 1024 - 4 - 8},
      {"blocks", [](PrmAreaTable& t) { t.NP = 16; }, 1024 - 41},
      {"constants: reals take two words", [](PrmAreaTable& t) { t.mi = 1; t.mr = 1; t.ki = 3; t.kr = 4; }, 1024 - 14},
      {"integer groups beyond the count are not read",
       [](PrmAreaTable& t) { t.PI = 2; t.piGroups[0] = 3; t.piGroups[1] = 5; t.piGroups[2] = 100; }, 1024 - 16},
      {"at most ten integer groups",
       [](PrmAreaTable& t) { t.PI = 12; for (int& g : t.piGroups) g = 1; }, 1024 - 20},
      {"real groups take four words each", [](PrmAreaTable& t) { t.PR = 1; t.prGroups[0] = 7; t.prGroups[1] = 9; }, 1024 - 28},
      {"a negative group count reads no group", [](PrmAreaTable& t) { t.PI = -1; t.piGroups[0] = 50; }, 1024},
      {"more declared than there is", [](PrmAreaTable& t) { t.NP = 1000; }, 1024 - 2562},
      {"huge counts clamp instead of wrapping", [](PrmAreaTable& t) { t.TS = INT_MAX; t.TR = INT_MAX; }, INT_MIN},
  };
  // Each case gets a new table, so counts set by one cannot add to the next. EXPECT_EQ lets later
  // cases run after a mismatch, and c.what names the one that failed.
  for (const Case& c : cases) {
    PrmAreaTable t;
    c.set(t);
    EXPECT_EQ(c.want, CalcRemainingArea(1024, t)) << c.what;
  }
  // The upper limit, opposite the INT_MIN case: with nothing declared, the largest int must come
  // back unchanged.
  PrmAreaTable none;
  EXPECT_EQ(INT_MAX, CalcRemainingArea(INT_MAX, none));
}
