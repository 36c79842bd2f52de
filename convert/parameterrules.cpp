/*
 * Converts one old parameter value into its new one by looking the number up in a table of small
 * functions, held for the numbers that need more than a copy. ConvertParameterValue builds the
 * input, runs the function it finds and adds a log line when the outcome asks for one. The
 * functions share helpers that refuse a result they cannot represent, and a refusal comes back to
 * the caller as nullopt. Some rules read the new values N[10], N[12], N[13] or N[16], so these
 * lower numbers must be converted before the parameters that depend on them.
 */
#include "convert/parameterrules.h"

#include <cmath>
#include <limits>

#include "common/commalist.h"
#include "common/decimaltext.h"

namespace {

int32_t O(const RuleInput& in, int k) { return (*in.oldValues)[static_cast<size_t>(k)]; }
int32_t N(const RuleInput& in, int k) { return (*in.newValues)[static_cast<size_t>(k)]; }
const ConversionSettings& S(const RuleInput& in) { return *in.settings; }
int D(const RuleInput& in, int i) { return S(in).digits[static_cast<size_t>(i)]; }

bool Fits(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

// A floating-point result cut toward zero; refused when it is no finite 32-bit number.
bool Cut(double x, int32_t& out) {
  // This test has to come first: NaN compares false with both bounds below and would otherwise
  // reach the integer cast.
  if (!std::isfinite(x)) return false;
  const double t = std::trunc(x);
  // The bounds are compared after the cut, so 2147483647.9 still gives 2147483647, while
  // 2147483648.0 is refused.
  if (t < std::numeric_limits<int32_t>::min() || t > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(t);
  return true;
}

// Takes 64 bits so that callers can compute past the 32-bit range and leave the check to this
// place: G-03 with old value 2147483647 passes 2147483648 and is refused instead of wrapping.
bool Set(RuleOutcome& out, int64_t v, bool logged) {
  if (!Fits(v)) return false;
  out.value = static_cast<int32_t>(v);
  out.logged = logged;
  return true;
}

// Integer division cut toward zero; refused for a zero divisor.
bool Div(int64_t a, int64_t b, int64_t& q) {
  if (b == 0) return false;
  q = a / b;
  return true;
}

// old / 10^digit when digit is not 0 (logged), else old.
bool ShiftPlaces(const RuleInput& in, int digit, RuleOutcome& out) {
  if (digit == 0) return Set(out, in.old, false);
  // With digit 1 an old value of 155 becomes 15 and -155 becomes -15, because the cut is toward
  // zero.
  if (!Cut(in.old / std::pow(10.0, digit), out.value)) return false;
  out.logged = true;
  return true;
}

// Field `column` of capacity-table line `line` as a whole decimal number.
bool CapacityCell(const RuleInput& in, int64_t line, int column, RuleOutcome& out) {
  const auto& lines = *in.capacityLines;
  // The line number is a capacity index plus a fixed offset, so it is checked as a signed 64-bit
  // value before the cast to size_t could turn a negative one into a huge index.
  if (line < 0 || line >= static_cast<int64_t>(lines.size())) return false;
  const std::vector<std::string> fields = SplitCommaList(lines[static_cast<size_t>(line)]);
  if (static_cast<size_t>(column) >= fields.size()) return false;
  const std::optional<int> v = StrictDecimal(fields[static_cast<size_t>(column)]);
  if (!v) return false;
  return Set(out, *v, true);
}

// N[13] x (O[k] / 10) x N[13] x 10 x 0.0001 / (N[12] / 10^D0), cut, at most 200.
bool RatedRatio(const RuleInput& in, int k, RuleOutcome& out) {
  const double divisor = N(in, 12) / std::pow(10.0, D(in, 0));
  if (divisor == 0.0 || !std::isfinite(divisor)) return false;
  // With N[13] = 60, O[k] = 50, N[12] = 100 and D0 = 1 the product is 18, the divisor 10, and the
  // result 1.8 is cut to 1. There is an upper limit of 200 but no lower one.
  const double v = N(in, 13) * (O(in, k) / 10.0) * N(in, 13) * 10 * 0.0001 / divisor;
  int32_t cut = 0;
  if (!Cut(v, cut)) return false;
  return Set(out, cut > 200 ? 200 : cut, true);
}

// b-02 and b-06: ((old x 120) div (2 x N[16] + 2)) div 10 for IM drives in operation mode 0.
bool PoleScaled(const RuleInput& in, RuleOutcome& out) {
  if (!((S(in).kind == 0 || S(in).kind == 6) && S(in).operationMode == 0)) return Set(out, in.old, false);
  int64_t q = 0;
  // Both divisions cut, one after the other. Old value 1500 with N[16] = 1 gives 180000 div 4 =
  // 45000, then 4500. N[16] = -1 makes the divisor 0 and the rule fails.
  if (!Div(int64_t{in.old} * 120, 2 * int64_t{N(in, 16)} + 2, q)) return false;
  return Set(out, q / 10, true);
}

// F-01, F-02, F-31, F-32: (old x 1000) div N[10].
bool PerMaximum(const RuleInput& in, RuleOutcome& out) {
  int64_t q = 0;
  // An old value of 50 with N[10] = 2000 gives 50000 div 2000 = 25. The product is formed in 64
  // bits, so a large old value does not overflow before the division.
  if (!Div(int64_t{in.old} * 1000, N(in, 10), q)) return false;
  return Set(out, q, true);
}

// Both ranges include their ends; indexes 44 to 58 lie between them and do not count as large.
bool LargeCapacity(int ci) { return (ci >= 22 && ci <= 43) || (ci >= 59 && ci <= 69); }

bool Zero(const RuleInput&, RuleOutcome& out) { return Set(out, 0, true); }
bool AccelTime(const RuleInput& in, RuleOutcome& out) { return CapacityCell(in, int64_t{S(in).capacityIndex} + 2, 15, out); }

// The lookup takes the first entry with a matching n, so a number must not appear twice. The
// entries with an empty label and message -1 pass logged as false, since they have no text to log.
// Rules with a limit log only when they change the value: A-09 turns 75 into 60 with a log line
// and keeps 60 without one.
const std::vector<ParameterRule> kRules = {
    {14, "A-04:", 1, [](const RuleInput& in, RuleOutcome& out) { return ShiftPlaces(in, D(in, 3), out); }},
    {19, "A-09:", 2, [](const RuleInput& in, RuleOutcome& out) { return Set(out, in.old > 60 ? 60 : in.old, in.old > 60); }},
    {20, "A-10:", 4,
     [](const RuleInput& in, RuleOutcome& out) {
       // The old value of this parameter is not used: control mode 2 takes old parameter 663, and
       // otherwise the result is 1 for operation mode 1 and 0 for the rest.
       return Set(out, S(in).controlMode == 2 ? O(in, 663) : S(in).operationMode == 1 ? 1 : 0, true);
     }},
    {21, "A-11:", 0, AccelTime},
    {22, "A-12:", 0, AccelTime},
    {23, "A-13:", 0, AccelTime},
    {24, "A-14:", 0, AccelTime},
    {25, "A-15:", 0, AccelTime},
    {26, "A-16:", 0, AccelTime},
    {27, "A-17:", 1, [](const RuleInput& in, RuleOutcome& out) { return ShiftPlaces(in, D(in, 2), out); }},
    {28, "A-18:", 1,
     [](const RuleInput& in, RuleOutcome& out) { return ShiftPlaces(in, S(in).controlMode < 2 ? D(in, 2) : D(in, 1), out); }},
    {29, "A-19:", 1,
     [](const RuleInput& in, RuleOutcome& out) { return ShiftPlaces(in, S(in).controlMode > 0 ? D(in, 1) : 0, out); }},
    {30, "A-20:", 1,
     [](const RuleInput& in, RuleOutcome& out) { return ShiftPlaces(in, S(in).controlMode == 1 ? D(in, 1) : 0, out); }},
    {31, "A-21:", 4,
     [](const RuleInput& in, RuleOutcome& out) {
       // Outside control mode 2 the old value stays and nothing is logged. The ratio is computed
       // from old parameter 32, not from in.old.
       return S(in).controlMode == 2 ? RatedRatio(in, 32, out) : Set(out, in.old, false);
     }},
    {33, "A-23:", 4,
     [](const RuleInput& in, RuleOutcome& out) {
       return S(in).controlMode == 1 ? RatedRatio(in, 34, out) : Set(out, in.old, false);
     }},
    {52, "b-02:", 4, PoleScaled},
    {54, "", -1,
     [](const RuleInput& in, RuleOutcome& out) {
       // Raises a value below 200 to 200 when the control mode is above 0; the change leaves no
       // trace in the log.
       return Set(out, S(in).controlMode > 0 && in.old < 200 ? 200 : in.old, false);
     }},
    {56, "b-06:", 4, PoleScaled},
    {67, "b-17:", 5, [](const RuleInput& in, RuleOutcome& out) { return Set(out, in.old > 2 ? 1 : in.old, in.old > 2); }},
    {151, "E-01:", 4,
     [](const RuleInput& in, RuleOutcome& out) {
       // An old value of 155 becomes 7 for a large capacity and 15 otherwise.
       return Set(out, in.old / (LargeCapacity(S(in).capacityIndex) ? 20 : 10), true);
     }},
    {153, "E-03:", 0, Zero},
    {154, "E-04:", 0, Zero},
    {170, "", -1,
     [](const RuleInput& in, RuleOutcome& out) {
       return Set(out, LargeCapacity(S(in).capacityIndex) ? in.old / 2 : in.old, false);
     }},
    {171, "F-01:", 4, PerMaximum},
    {172, "F-02:", 4, PerMaximum},
    {174, "F-04:", 0,
     [](const RuleInput& in, RuleOutcome& out) { return CapacityCell(in, int64_t{S(in).capacityIndex} + 4, 25, out); }},
    {175, "F-05:", 0,
     [](const RuleInput& in, RuleOutcome& out) { return CapacityCell(in, int64_t{S(in).capacityIndex} + 4, 26, out); }},
    {185, "F-15:", 0, Zero},
    {186, "F-16:", 0, Zero},
    {187, "F-17:", 0, Zero},
    {188, "F-18:", 0, Zero},
    {189, "F-19:", 0, Zero},
    {190, "F-20:", 0, Zero},
    {191, "F-21:", 0, Zero},
    {192, "F-22:", 0, Zero},
    {193, "F-23:", 0, Zero},
    {194, "F-24:", 0, Zero},
    {195, "F-25:", 0, Zero},
    {196, "F-26:", 0, Zero},
    {201, "F-31:", 4, PerMaximum},
    {202, "F-32:", 4, PerMaximum},
    {210, "G-00:", 4,
     [](const RuleInput& in, RuleOutcome& out) {
       const bool im = S(in).kind == 0 || S(in).kind == 6;
       // The pair of old parameters that is examined depends on the drive kind; a value of 1 in
       // either of the two is enough to give 2.
       const bool on = im ? (O(in, 129) == 1 || O(in, 145) == 1) : (O(in, 131) == 1 || O(in, 146) == 1);
       // Overrides the table's message for this rule. It is set even when the result is 0, where
       // it has no effect because nothing is logged.
       out.message = im ? 4 : 0;
       return Set(out, on ? 2 : 0, on);
     }},
    {213, "G-03:", 4, [](const RuleInput& in, RuleOutcome& out) { return Set(out, int64_t{in.old} + 1, true); }},
    {216, "", -1, [](const RuleInput& in, RuleOutcome& out) { return Set(out, O(in, 167) < 3 ? 1 : 3, false); }},
    {219, "G-09:", 4,
     [](const RuleInput& in, RuleOutcome& out) { return Set(out, in.old >= 8 ? in.old - 8 : in.old, in.old >= 8); }},
    {220, "", -1, [](const RuleInput& in, RuleOutcome& out) { return Set(out, O(in, 181), false); }},
    {250, "i-00:", 0, Zero},
    {251, "i-01:", 0, Zero},
    {354, "o-09:", 2, [](const RuleInput& in, RuleOutcome& out) { return Set(out, in.old > 99 ? 99 : in.old, in.old > 99); }},
};

}  // namespace

const std::vector<ParameterRule>& ParameterRules() { return kRules; }

const ParameterRule* ParameterRuleOf(int n) {
  for (const ParameterRule& r : kRules)
    if (r.n == n) return &r;
  return nullptr;
}

std::optional<int32_t> ConvertParameterValue(std::vector<std::string>& log,
                                             const std::vector<std::string>* capacityLines, int n, int32_t old,
                                             const ConversionSettings& settings, const OldValues& oldValues,
                                             const NewValues& newValues) {
  // Tested before the rule lookup, so a parameter without a rule also becomes 0 here instead of
  // keeping its old value.
  if (!capacityLines) return 0;
  const ParameterRule* rule = ParameterRuleOf(n);
  if (!rule) return old;
  RuleInput in{n, old, &settings, &oldValues, &newValues, capacityLines};
  RuleOutcome out;
  if (!rule->compute(in, out)) return std::nullopt;
  if (out.logged) {
    const int message = out.message >= 0 ? out.message : rule->message;
    // The index is checked before the log is touched, so a failing call leaves the log as it was.
    if (message < 0 || message >= kRuleMessageCount || !settings.messages) return std::nullopt;
    log.push_back(std::string(rule->label) + (*settings.messages)[static_cast<size_t>(message)]);
  }
  return out.value;
}
