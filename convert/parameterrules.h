#pragma once
// The rules by which a new parameter that has an old counterpart takes its
// value: most keep the old value; 49 parameter numbers shift decimal places by
// the old capacity's digits, limit a range, recompute the value from other
// parameters, take it from the new model's capacity table or reset it. Most
// rules add a log line: their label followed by one of the six rule messages.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversionsetup.h"
#include "convert/oldseriesfile.h"

using NewValues = std::array<int32_t, kNewParameterCount>;

// What one rule sees: new parameter n, its old value, the settings, the old
// values O[k] and the new values N[k] decided so far (lower numbers only), and
// the new model's capacity table as lines.
struct RuleInput {
  int n = 0;
  int32_t old = 0;
  const ConversionSettings* settings = nullptr;
  const OldValues* oldValues = nullptr;
  const NewValues* newValues = nullptr;
  const std::vector<std::string>* capacityLines = nullptr;
};

struct RuleOutcome {
  int32_t value = 0;
  bool logged = false;  // a log line is added
  int message = -1;     // the message of the line; -1: the rule's own
};

// false: the rule cannot give a value (a capacity-table cell that is not
// there or no number, a zero divisor, a result beyond 32 bits).
using RuleCompute = bool (*)(const RuleInput& in, RuleOutcome& out);

struct ParameterRule {
  int n;              // new parameter number
  const char* label;  // log label ("A-04:"); empty for a rule that logs nothing
  int message;        // rule message of its log line (-1: none)
  RuleCompute compute;
};

// The 49 rules, one per parameter number, in ascending order.
const std::vector<ParameterRule>& ParameterRules();
// The rule of n, or null when n keeps its old value.
const ParameterRule* ParameterRuleOf(int n);

// The new value of parameter n from its old value. capacityLines null: the
// new capacity table does not exist, and every such parameter becomes 0 (no
// rule runs, no log line). Log lines are appended to log. nullopt: the rule
// failed and the conversion cannot go on.
std::optional<int32_t> ConvertParameterValue(std::vector<std::string>& log,
                                             const std::vector<std::string>* capacityLines, int n, int32_t old,
                                             const ConversionSettings& settings, const OldValues& oldValues,
                                             const NewValues& newValues);
