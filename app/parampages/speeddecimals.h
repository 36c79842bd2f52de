#pragma once
// Speed decimal places: on the vector-control pages (control modes 1 and 2)
// parameter 342 says how many decimal places the 28 speed parameters show.
// SpeedChangeDot re-formats their cells in one block's grid when that number
// takes effect: after a page was built from a set file or a drive read, and
// after the user edited 342. Only the Dotpos, SetVal and IniSet cells change,
// never the stored values.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/parampages/pagecontext.h"

// The speed parameters, in the order they are re-formatted.
inline constexpr std::array<int, 28> kSpeedParameters = {0,   1,   2,   10,  11,  15,  52,  56,  125, 126,
                                                         127, 128, 129, 130, 131, 132, 133, 134, 135, 136,
                                                         138, 139, 236, 237, 238, 272, 273, 276};
// The parameter that holds the number of speed decimal places.
inline constexpr int kSpeedDecimalsParameter = 342;

// Results of SpeedChangeDot besides 0 (ran, also when nothing had to change).
inline constexpr int kSpeedDecimalsNotApplicable = -1;
// A written IniSet cell of a speed row was no number; the rows before it keep
// their new texts and the rest is not done.
inline constexpr int kSpeedDecimalsBadCell = -2;
// Mode argument of a page build; any other mode follows an edit of 342.
inline constexpr int kSpeedDecimalsAfterBuild = 1;
// Counts of places beyond this do not apply (a 16-bit word has five digits).
inline constexpr int kMaxSpeedDecimals = 9;

// Re-formats the speed rows of `block`'s grid. Reads [info] Machine, ROM,
// CMode1 and CMode2 of the model information file (not the context's Machine
// code): not applicable for Machine 0 and 3, for Machine 1 below ROM 15, and
// for a block whose control mode is 0. After a build (mode 1) the cells are
// taken to hold 0 places and `value` is the number to show; after an edit of
// 342 the number to show is the block's SetVal cell of 342 and `value` the
// number shown before (an empty or non-integer cell: not applicable). A count
// of -1 means 2; a count outside 0..kMaxSpeedDecimals does not apply. Speed
// rows the page did not write are skipped: those marked false in `written`
// (grid rows) when it is given, else those whose IniSet or SetVal cell is
// empty. On success the IniSet cell of 342 holds the new count. `badParameter`,
// when given, receives the speed parameter whose cell was no number.
using WrittenRows = std::bitset<kGridRows>;
int SpeedChangeDot(PageContext& ctx, int16_t value, int16_t block, int16_t mode,
                   const WrittenRows* written = nullptr, int* badParameter = nullptr);

// A decimal text ("-12.345", "1500", "3.") shown with `oldPlaces` places moved
// to `newPlaces` places: the number divided by 10^(new - old), rounded half
// away from zero to `newPlaces` places, never in exponent form. nullopt when
// the text is no decimal number or a count lies outside 0..kMaxSpeedDecimals.
std::optional<std::string> ShiftDecimalPlaces(std::string_view text, int oldPlaces, int newPlaces);
