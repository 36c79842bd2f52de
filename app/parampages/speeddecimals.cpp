/*
 * Moves the decimal point in the cells of the speed parameters when their count of places changes.
 * SpeedChangeDot first decides from the model information and the block whether a change applies,
 * then settles the old and the new count and walks the rows. In each row the IniSet text goes
 * through ShiftDecimalPlaces, while the SetVal text is made anew from the block's stored integer.
 * The shifting works on digit strings, so no binary floating point can disturb the last place.
 */
#include "app/parampages/speeddecimals.h"

#include "app/parampages/valuetext.h"

namespace {

constexpr int kMachineKdTqA = 0;
constexpr int kMachineKdTqB = 1;
constexpr int kMachineKdTqCH = 3;
// KdTqB drives show speed decimal places from this ROM position on.
constexpr int kFirstKdTqBSpeedDecimalsRom = 15;
// A count of -1 stands for two places.
constexpr int kDefaultSpeedDecimals = 2;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Example: "-12.345" taken from 0 to 2 places has the digits 12345 with 3 after the point, so the
// last 3 are cut, 12 remains, and the result is "-0.12".
std::optional<std::string> ShiftDecimalPlaces(std::string_view text, int oldPlaces, int newPlaces) {
  if (oldPlaces < 0 || oldPlaces > kMaxSpeedDecimals || newPlaces < 0 || newPlaces > kMaxSpeedDecimals)
    return std::nullopt;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // The text's digits without the point, and how many stood after it.
  std::string digits;
  size_t fraction = 0;
  bool point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (IsDigit(c)) {
      digits += c;
      if (point) ++fraction;
    } else {
      return std::nullopt;
    }
  }
  if (digits.empty()) return std::nullopt;
  // The result in units of its last place is digits x 10^(old - fraction).
  const long shift = static_cast<long>(oldPlaces) - static_cast<long>(fraction);
  if (shift >= 0) {
    digits.append(static_cast<size_t>(shift), '0');
  } else {
    const size_t cut = static_cast<size_t>(-shift);
    // Zeros in front guarantee one digit that survives the cut, so the index of the first dropped
    // digit stays in range: "004" with a cut of 3 becomes "0004" and leaves "0".
    if (digits.size() < cut + 1) digits.insert(0, cut + 1 - digits.size(), '0');
    const bool roundUp = digits[digits.size() - cut] >= '5';
    digits.resize(digits.size() - cut);
    if (roundUp) {
      // The carry runs left over nines; when it passes the first digit a new 1 goes in front, so
      // 99.5 shown without places becomes 100.
      size_t i = digits.size();
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0)
        digits.insert(0, 1, '1');
      else
        ++digits[i - 1];
    }
  }
  const size_t lead = digits.find_first_not_of('0');
  digits.erase(0, lead == std::string::npos ? digits.size() : lead);
  // A result rounded to zero loses its sign: "-0.4" without places gives "0", not "-0".
  const bool zero = digits.empty();
  const size_t places = static_cast<size_t>(newPlaces);
  if (digits.size() < places + 1) digits.insert(0, places + 1 - digits.size(), '0');
  if (places > 0) digits.insert(digits.size() - places, 1, '.');
  return negative && !zero ? "-" + digits : digits;
}

int SpeedChangeDot(PageContext& ctx, int16_t value, int16_t block, int16_t mode, const WrittenRows* written,
                   int* badParameter) {
  const int machine = InfoInteger(ctx, "Machine", 0);
  if (machine == kMachineKdTqA || machine == kMachineKdTqCH) return kSpeedDecimalsNotApplicable;
  if (machine == kMachineKdTqB && InfoInteger(ctx, "ROM", 0) < kFirstKdTqBSpeedDecimalsRom)
    return kSpeedDecimalsNotApplicable;
  if (block != 1 && block != 2) return kSpeedDecimalsNotApplicable;
  if (InfoInteger(ctx, block == 1 ? "CMode1" : "CMode2", 0) == 0) return kSpeedDecimalsNotApplicable;
  ParameterGrid* grid = ctx.Grid(block);
  const PageBlockValues* values = ctx.BlockValues(block);
  if (!grid || !values) return kSpeedDecimalsNotApplicable;

  int shown = value, before = 0;
  if (mode != kSpeedDecimalsAfterBuild) {
    const std::optional<int> cell = StrictDecimal(grid->Cell(kColSetVal, kSpeedDecimalsParameter + 1));
    if (!cell) return kSpeedDecimalsNotApplicable;
    shown = *cell;
    before = value;
  }
  // -1 is resolved before the comparison, so a change from -1 to 2 counts as none and leaves the
  // cells alone.
  if (shown == -1) shown = kDefaultSpeedDecimals;
  if (before == -1) before = kDefaultSpeedDecimals;
  if (shown == before) return 0;
  if (shown < 0 || shown > kMaxSpeedDecimals || before < 0 || before > kMaxSpeedDecimals)
    return kSpeedDecimalsNotApplicable;

  for (int p : kSpeedParameters) {
    const int row = p + 1;
    const std::string iniSet = grid->Cell(kColIniSet, row);
    // A row the page did not write (Easy mode hides the areas from c on) stays as it is.
    if (written ? !written->test(static_cast<size_t>(row)) : iniSet.empty() || grid->Cell(kColSetVal, row).empty())
      continue;
    const std::optional<std::string> moved = ShiftDecimalPlaces(iniSet, before, shown);
    if (!moved) {
      if (badParameter) *badParameter = p;
      return kSpeedDecimalsBadCell;
    }
    grid->SetCell(kColDotpos, row, std::to_string(shown));
    grid->SetCell(kColSetVal, row,
                  FormatDecimalValue(std::to_string((*values)[static_cast<size_t>(p)]), shown, 0).value_or(""));
    grid->SetCell(kColIniSet, row, *moved);
  }
  // Reached only when no row failed, so after a bad cell the IniSet cell of 342 still holds its
  // old text.
  grid->SetCell(kColIniSet, kSpeedDecimalsParameter + 1, std::to_string(shown));
  return 0;
}
