/*
 * Shows a parameter's default and stored value at the scale the capacity calls for.
 * ApplyCapacityScaling turns the page source, or the running conversion, into a row of kCases,
 * asks IsCapacityScaledParameter whether the parameter is on one of the model's two lists, and
 * multiplies by that row's factors. The results are worked out completely before defaultText,
 * valueText and the stored value are written, so a failure part way leaves all three as they were.
 */
#include "app/parampages/capacityscaling.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <vector>

#include "app/parampages/valuetext.h"
#include "platform/text.h"

namespace {

// A model may have several rows with separate mode ranges, as code 8 has for modes 0 and 1; the
// first row that fits decides.
struct ScaledLists {
  std::initializer_list<int> machines;
  int firstMode, lastMode;  // the modes this row serves
  std::vector<int> group0, group1;
};

// Codes without a row (0, 6, 7, 17, 19 and above, negative) have no lists.
const ScaledLists kLists[] = {
    {{1, 5, 15, 16, 18}, 0, 2, {151, 170}, {13}},
    {{2, 14, 4, 12}, 0, 2, {171, 190}, {13}},
    {{3}, 0, 2, {170, 358}, {1, 10, 12, 151}},
    {{8}, 0, 0, {}, {0}},
    {{8}, 1, 1, {0, 3, 96, 104, 116, 202, 220, 223, 224}, {}},
    {{9}, 0, 2, {151, 170}, {13, 166}},
    {{10}, 0, 2, {}, {6}},
    {{11}, 0, 2, {358}, {10, 11}},
    {{13}, 0, 2, {0, 62, 63, 66, 116}, {}},
};

// Kept apart from the search by mode so that a model without lists answers silently, while a
// listed model without a row for the mode, such as code 8 in mode 2, is reported.
bool HasLists(int machine) {
  for (const ScaledLists& l : kLists)
    if (std::find(l.machines.begin(), l.machines.end(), machine) != l.machines.end()) return true;
  return false;
}

// A factor as a fraction; 0 means "the new default text".
struct Factor {
  int num = 1, den = 1;
};

struct ScalingCase {
  // Set when the case scales only above kLargeCapacityAbove; clear for case 6, which ends at a
  // small capacity.
  bool needsLarge;
  int defaultFactor;
  Factor group0, group1;
  bool group1Stores;
};

constexpr Factor kNewDefault{0, 1};
// The index is the effective case, so the order of the rows is fixed: 0 to 3 are the page sources,
// 4 to 7 are 4 + CapacityConversionCase.
const ScalingCase kCases[8] = {
    {true, 2, kNewDefault, kNewDefault, true},  // 0 defaults
    {true, 2, {2, 1}, {1, 1}, false},           // 1 opened set
    {true, 1, {1, 1}, {1, 1}, false},           // 2 set-up: never used
    {true, 2, {2, 1}, {1, 1}, false},           // 3 after a drive read
    {true, 1, {1, 1}, {1, 1}, false},           // 4 carry-over, small to small
    {true, 2, {2, 1}, {2, 1}, true},            // 5 small to large
    {false, 1, {1, 1}, {1, 2}, true},           // 6 large to small
    {true, 2, {2, 1}, {1, 1}, false},           // 7 large to large
};

// value x factor as the decimal text FormatDecimalValue reads (a half truncated
// toward zero); nullopt beyond 32 bits.
std::optional<std::string> Product(int64_t value, Factor f) {
  // 64 bits hold twice a 32-bit value before the range test. With the factor 1/2, 101 gives 50 and
  // -5 gives -2.
  const int64_t p = value * f.num / f.den;
  if (p < std::numeric_limits<int32_t>::min() || p > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return std::to_string(p);
}

std::optional<std::string> Formatted(std::optional<std::string> text, int decimals, int unsignedFlag) {
  if (!text) return std::nullopt;
  return FormatDecimalValue(*text, decimals, unsignedFlag);
}

}  // namespace

bool IsCapacityScaledParameter(int group, int parameter, int machine, int mode, PageReporter* reporter) {
  if (!HasLists(machine)) return false;
  for (const ScaledLists& l : kLists) {
    if (std::find(l.machines.begin(), l.machines.end(), machine) == l.machines.end()) continue;
    if (mode < l.firstMode || mode > l.lastMode) continue;
    const std::vector<int>* list = group == 0 ? &l.group0 : group == 1 ? &l.group1 : nullptr;
    return list && std::find(list->begin(), list->end(), parameter) != list->end();
  }
  if (reporter) reporter->Show(kdtq::Utf8ToCp932("制御モードが見つからない_para24ck"));
  return false;
}

bool ApplyCapacityScaling(PageContext& ctx, int block, int sourceCase, int capacity, int parameter,
                          std::string& defaultText, int decimals, int unsignedFlag, std::string& valueText) {
  int effective = sourceCase;
  if (ctx.ChangeInProgress) {
    if (ctx.CapacityConversionCase < 0 || ctx.CapacityConversionCase > 3) return true;
    effective = 4 + ctx.CapacityConversionCase;
  }
  if (effective == 2 || effective < 0 || effective > 7) return true;
  const ScalingCase& c = kCases[effective];
  PageBlockValues* values = ctx.BlockValues(block);
  if (!values || parameter < 0 || parameter >= kPageParameterCount) return false;
  int32_t& stored = (*values)[static_cast<size_t>(parameter)];

  const int machine = InfoInteger(ctx, "Machine", 0);
  const int mode = InfoInteger(ctx, block == 1 ? "CMode1" : "CMode2", 0);
  bool group0 = false, group1 = false;
  // At code 21 or below, every case but 6 skips the lists, so both flags stay false and the stored
  // value is formatted unscaled, with defaultText left as it came.
  if (!c.needsLarge || capacity > kLargeCapacityAbove) {
    group0 = IsCapacityScaledParameter(0, parameter, machine, mode, ctx.Reporter);
    group1 = IsCapacityScaledParameter(1, parameter, machine, mode, ctx.Reporter);
  }
  if (!group0 && !group1) {
    std::optional<std::string> shown = FormatDecimalValue(std::to_string(stored), decimals, unsignedFlag);
    if (!shown) return false;
    valueText = *shown;
    return true;
  }

  const std::optional<int> def = DecimalTextToInt(defaultText);
  if (!def) return false;
  const std::optional<std::string> newDefault =
      Formatted(Product(*def, Factor{c.defaultFactor, 1}), decimals, unsignedFlag);
  if (!newDefault) return false;
  const Factor f = group0 ? c.group0 : c.group1;
  // A numerator of 0 takes the new default itself as the value: in case 0 a default of 50 is
  // doubled to 100 before formatting, and the value shows the same text.
  const std::optional<std::string> shown =
      f.num == 0 ? newDefault : Formatted(Product(stored, f), decimals, unsignedFlag);
  if (!shown) return false;
  std::optional<int> back;
  // The number is read back from the formatted text, so the stored value follows what is shown; a
  // group 0 row is not stored.
  if (!group0 && c.group1Stores) {
    back = DecimalTextToInt(*shown);
    if (!back) return false;
  }
  defaultText = *newDefault;
  valueText = *shown;
  if (back) stored = *back;
  return true;
}
