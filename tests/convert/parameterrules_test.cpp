/*
 * Checks how old parameter values are turned into new ones, and which log line each change leaves.
 * The fixtures supply a capacity table, old values and new values with known numbers; S builds the
 * settings of a case and RunRule hands everything to ConvertParameterValue. One table of cases
 * runs against the rule list and must cover each rule in it. The remaining tests take the limits:
 * the cap of one computed value, a conversion without a capacity table, and input for which no
 * value can be computed.
 */
#include "convert/parameterrules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const ConvertMessages kMessages = {"Initialize.", "Demical point change.", "Set to upper bound value.",
                                   "Set to lower bound value.", "Changes to a prescribed value.",
                                   "G-06=3.And 'IOTq-AIN3' is necessary."};

// The capacity table of the tests: line k holds "k, ..." with field 15 = 100 + k,
// field 25 = 250 + k and field 26 = 260 + k.
std::vector<std::string> CapacityLines() {
  std::vector<std::string> lines;
  // 80 lines keep line CI + 4 in reach for the largest capacity index used in the cases, 60.
  for (int k = 0; k < 80; ++k) {
    std::string line = std::to_string(k);
    for (int f = 1; f < 27; ++f) {
      const int v = f == 15 ? 100 + k : f == 25 ? 250 + k : f == 26 ? 260 + k : f;
      line += "," + std::to_string(v);
    }
    lines.push_back(line);
  }
  return lines;
}

// Short form of the ConversionSettings fields that vary between cases. S assigns all five members,
// so its default arguments decide what a case gets.
struct Setting {
  int cm = 1, ci = 6, kind = 0, mode = 1;
  CapacityDigits d{1, 1, 1, 1, 0};
};

// RunRule uses n, old and s; value and line are expectations for the caller to compare. Tests that
// check something else fill them with 0 and "".
struct RuleCase {
  int n;
  int32_t old;
  Setting s;
  int32_t value;
  const char* line;  // expected log line, "" none
};

// Old values that rules read besides their own parameter. A changed entry shifts expected results:
// O[181] = 5 is the result of parameter 220, and O[167] = 2 becomes 1 for parameter 216.
OldValues TestOld() {
  OldValues o{};
  o[32] = 30;
  o[34] = 28;
  o[129] = 1;
  o[167] = 2;
  o[181] = 5;
  o[663] = 1;
  o[131] = 1;
  return o;
}

NewValues TestNew() {
  NewValues n{};
  n[10] = 6000;  // upper frequency 60.00
  n[12] = 75;    // 7.5 kW
  n[13] = 4;
  // Gives the divisor 2 x 1 + 2 = 4 in b-02 and b-06, so 1500 x 120 / 4 / 10 = 4500.
  n[16] = 1;
  return n;
}

Setting S(int cm, int ci = 6, int kind = 0, int mode = 1, CapacityDigits d = {1, 1, 1, 1, 0}) {
  Setting s;
  s.cm = cm;
  s.ci = ci;
  s.kind = kind;
  s.mode = mode;
  s.d = d;
  return s;
}

// A null table stands for an absent capacity table. The log is passed in by the caller, so each
// case can start with an empty one and compare the whole of it.
std::optional<int32_t> RunRule(const RuleCase& c, std::vector<std::string>& log,
                           const std::vector<std::string>* table, const OldValues& o, const NewValues& nv) {
  ConversionSettings s;
  s.digits = c.s.d;
  s.controlMode = c.s.cm;
  s.capacityIndex = c.s.ci;
  s.kind = c.s.kind;
  s.operationMode = c.s.mode;
  s.messages = &kMessages;
  return ConvertParameterValue(log, table, c.n, c.old, s, o, nv);
}

TEST(ParameterRules, OneRowPerRule) {
  // 49 parameter numbers, each once, each label ending with ':' or empty.
  const auto& rules = ParameterRules();
  EXPECT_EQ(49u, rules.size());
  std::set<int> numbers;
  for (const ParameterRule& r : rules) {
    // The second member of the insert result is false for a number already present, which catches
    // a parameter with two rules.
    EXPECT_TRUE(numbers.insert(r.n).second) << r.n;
    const std::string label = r.label;
    // Label and message go together: a rule that logs has both, and a silent rule has an empty
    // label and message -1.
    EXPECT_TRUE(label.empty() ? r.message == -1 : label.back() == ':' && r.message >= 0) << r.n;
  }
}

TEST(ParameterRules, EveryRule) {
  // The digits are powers of ten to divide by. For A-04 the fourth one counts: 1 turns 1234 into
  // 123, 2 turns it into 12, and 0 divides by 1, which changes nothing and logs nothing.
  const CapacityDigits d3one{1, 1, 1, 1, 0}, d3two{1, 1, 1, 2, 0}, zero{0, 0, 0, 0, 0};
  // Pairs of cases for one parameter show both sides of a condition, such as 75 lowered to 60 with
  // a log line and 60 left alone without one. Negative values are cut toward zero: -1234 becomes
  // -123, and -7 halved becomes -3.
  const RuleCase cases[] = {
      {14, 1234, S(1, 6, 0, 1, d3one), 123, "A-04:Demical point change."},
      {14, 1234, S(1, 6, 0, 1, d3two), 12, "A-04:Demical point change."},
      {14, 1234, S(1, 6, 0, 1, zero), 1234, ""},
      {14, -1234, S(1, 6, 0, 1, d3one), -123, "A-04:Demical point change."},
      {19, 75, S(1), 60, "A-09:Set to upper bound value."},
      {19, 60, S(1), 60, ""},
      {20, 9, S(2), 1, "A-10:Changes to a prescribed value."},  // O[663]
      {20, 9, S(1, 6, 0, 1), 1, "A-10:Changes to a prescribed value."},
      {20, 9, S(0, 6, 0, 3), 0, "A-10:Changes to a prescribed value."},
      {21, 5, S(1, 6), 108, "A-11:Initialize."},  // line CI + 2, field 15
      {22, 5, S(1, 6), 108, "A-12:Initialize."},
      {23, 5, S(1, 6), 108, "A-13:Initialize."},
      {24, 5, S(1, 6), 108, "A-14:Initialize."},
      {25, 5, S(1, 6), 108, "A-15:Initialize."},
      {26, 5, S(1, 7), 109, "A-16:Initialize."},
      {27, 1000, S(1, 6, 0, 1, {0, 0, 2, 0, 0}), 10, "A-17:Demical point change."},
      {27, 1000, S(1, 6, 0, 1, zero), 1000, ""},
      {28, 1000, S(1, 6, 0, 1, {0, 1, 2, 0, 0}), 10, "A-18:Demical point change."},
      {28, 1000, S(2, 6, 4, 0, {0, 1, 2, 0, 0}), 100, "A-18:Demical point change."},
      {28, 1000, S(2, 6, 4, 0, {0, 0, 2, 0, 0}), 1000, ""},
      {29, 500, S(1), 50, "A-19:Demical point change."},
      {29, 500, S(0), 500, ""},
      {30, 500, S(1), 50, "A-20:Demical point change."},
      {30, 500, S(2), 500, ""},
      // 4 x (30 / 10) x 4 x 10 x 0.0001 / (75 / 10) = 0.0064 -> 0
      {31, 77, S(2), 0, "A-21:Changes to a prescribed value."},
      {31, 77, S(1), 77, ""},
      {33, 77, S(1), 0, "A-23:Changes to a prescribed value."},
      {33, 77, S(2), 77, ""},
      {52, 1500, S(1, 6, 0, 0), 4500, "b-02:Changes to a prescribed value."},  // (1500 x 120) div 4 div 10
      {52, 1500, S(1, 6, 0, 1), 1500, ""},
      {52, 1500, S(2, 6, 4, 0), 1500, ""},
      {54, 150, S(0), 150, ""},
      {54, 150, S(1), 200, ""},
      {54, 250, S(1), 250, ""},
      {56, 1500, S(1, 6, 6, 0), 4500, "b-06:Changes to a prescribed value."},
      {67, 3, S(1), 1, "b-17:G-06=3.And 'IOTq-AIN3' is necessary."},
      {67, 2, S(1), 2, ""},
      {151, 600, S(1, 30), 30, "E-01:Changes to a prescribed value."},
      {151, 600, S(1, 44), 60, "E-01:Changes to a prescribed value."},
      {151, 600, S(1, 59), 30, "E-01:Changes to a prescribed value."},
      {153, 9, S(1), 0, "E-03:Initialize."},
      {154, 9, S(1), 0, "E-04:Initialize."},
      {170, -7, S(1, 60), -3, ""},
      {170, -7, S(1, 44), -7, ""},
      {171, 3000, S(1), 500, "F-01:Changes to a prescribed value."},  // 3000 x 1000 div 6000
      {172, 3000, S(1), 500, "F-02:Changes to a prescribed value."},
      {174, 9, S(1, 6), 260, "F-04:Initialize."},  // line CI + 4, field 25
      {175, 9, S(1, 6), 270, "F-05:Initialize."},
      {185, 9, S(1), 0, "F-15:Initialize."},
      {186, 9, S(1), 0, "F-16:Initialize."},
      {187, 9, S(1), 0, "F-17:Initialize."},
      {188, 9, S(1), 0, "F-18:Initialize."},
      {189, 9, S(1), 0, "F-19:Initialize."},
      {190, 9, S(1), 0, "F-20:Initialize."},
      {191, 9, S(1), 0, "F-21:Initialize."},
      {192, 9, S(1), 0, "F-22:Initialize."},
      {193, 9, S(1), 0, "F-23:Initialize."},
      {194, 9, S(1), 0, "F-24:Initialize."},
      {195, 9, S(1), 0, "F-25:Initialize."},
      {196, 9, S(1), 0, "F-26:Initialize."},
      {201, 3000, S(1), 500, "F-31:Changes to a prescribed value."},
      {202, 3000, S(1), 500, "F-32:Changes to a prescribed value."},
      {210, 0, S(1, 6, 0, 1), 2, "G-00:Changes to a prescribed value."},  // O[129] = 1
      {210, 0, S(2, 6, 4, 0), 2, "G-00:Initialize."},                      // O[131] = 1
      {213, 4, S(1), 5, "G-03:Changes to a prescribed value."},
      {216, 9, S(1), 1, ""},  // O[167] = 2
      {219, 9, S(1), 1, "G-09:Changes to a prescribed value."},
      {219, 7, S(1), 7, ""},
      {220, 9, S(1), 5, ""},  // O[181]
      {250, 9, S(1), 0, "i-00:Initialize."},
      {251, 9, S(1), 0, "i-01:Initialize."},
      {354, 150, S(1), 99, "o-09:Set to upper bound value."},
      {354, 99, S(1), 99, ""},
      {100, 4321, S(1), 4321, ""},  // no rule: the old value
  };
  const std::vector<std::string> table = CapacityLines();
  std::set<int> covered;
  for (const RuleCase& c : cases) {
    SCOPED_TRACE("parameter " + std::to_string(c.n) + " old " + std::to_string(c.old));
    std::vector<std::string> log;
    const std::optional<int32_t> v = RunRule(c, log, &table, TestOld(), TestNew());
    // An assertion that ends the test, since the next line dereferences the optional.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(c.value, *v);
    // Comparing whole vectors also fails on a second log line, not just on a wrong one.
    if (*c.line)
      EXPECT_EQ(std::vector<std::string>{c.line}, log);
    else
      EXPECT_TRUE(log.empty());
    covered.insert(c.n);
  }
  // A rule added without a case in the table above fails here.
  for (const ParameterRule& r : ParameterRules()) EXPECT_TRUE(covered.count(r.n)) << r.n;
}

TEST(ParameterRules, A21NeverExceeds200) {
  NewValues nv = TestNew();
  nv[13] = 200;
  nv[12] = 1;
  OldValues o = TestOld();
  o[32] = 32000;
  const std::vector<std::string> table = CapacityLines();
  std::vector<std::string> log;
  // Uncapped, the formula gives 4 x 3200 x 200 x 10 x 0.0001 / 0.1 = 25600, far above the limit of
  // 200.
  EXPECT_EQ(200, *RunRule({31, 0, S(2), 0, ""}, log, &table, o, nv));
  o[32] = -32000;
  // The limit applies upward; a negative old value still gives a negative result.
  EXPECT_GT(0, *RunRule({31, 0, S(2), 0, ""}, log, &table, o, nv));
}

TEST(ParameterRules, WithoutTheCapacityTableEveryMappedParameterIsZero) {
  // Parameter 100 has no rule and would keep its old value with a table present, so the 0 here
  // comes from the absent table and not from a rule.
  for (int n : {14, 19, 100, 354}) {
    std::vector<std::string> log;
    EXPECT_EQ(0, *RunRule({n, 1234, S(1), 0, ""}, log, nullptr, TestOld(), TestNew()));
    EXPECT_TRUE(log.empty());
  }
}

TEST(ParameterRules, ZeroDivisorsMissingCellsAndHugeResultsFail) {
  const std::vector<std::string> table = CapacityLines();
  const std::vector<std::string> shortTable(table.begin(), table.begin() + 9);
  const std::vector<std::string> textCell = {"0", "1", "2", "3", "4", "5", "6", "7", "8,1,2,3,4,5,6,7,8,9,10,11,12,13,14,x"};
  struct Case {
    const char* what;
    RuleCase c;
    NewValues nv;
    const std::vector<std::string>* table;
  };
  NewValues noMax = TestNew(), poles = TestNew(), noMotor = TestNew();
  noMax[10] = 0;
  // Makes the divisor 2 x -1 + 2 zero.
  poles[16] = -1;
  noMotor[12] = 0;
  // Each case breaks one input. The digit 400 makes the power of ten so large that 75 divided by
  // it is 0, which then serves as a divisor. The digit -5 multiplies instead of dividing, so
  // 2000000000 grows to 2 x 10^14 and no longer fits 32 bits.
  const Case cases[] = {
      {"N[10] = 0", {171, 3000, S(1), 0, ""}, noMax, &table},
      {"N[10] = 0, F-32", {202, 3000, S(1), 0, ""}, noMax, &table},
      {"2 x N[16] + 2 = 0", {52, 1500, S(1, 6, 0, 0), 0, ""}, poles, &table},
      {"N[12] = 0", {31, 77, S(2), 0, ""}, noMotor, &table},
      {"N[12] / 10^D0 = 0", {31, 77, S(2, 6, 4, 0, {400, 0, 0, 0, 0}), 0, ""}, TestNew(), &table},
      {"no line CI + 4", {174, 9, S(1, 6), 0, ""}, TestNew(), &shortTable},
      {"negative capacity index", {21, 9, S(1, -4), 0, ""}, TestNew(), &table},
      {"a cell that is no number", {21, 9, S(1, 6), 0, ""}, TestNew(), &textCell},
      {"a result beyond 32 bits", {14, 2000000000, S(1, 6, 0, 1, {0, 0, 0, -5, 0}), 0, ""}, TestNew(), &table},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    EXPECT_FALSE(RunRule(c.c, log, c.table, TestOld(), c.nv).has_value()) << c.what;
    // A failed conversion must not leave a log line that reports a change.
    EXPECT_TRUE(log.empty()) << c.what;
  }
}

}  // namespace
