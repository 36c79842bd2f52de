#pragma once
// The acquisition start of the monitor (storage and trend): the check of the
// connected drive against the chosen model, and the trend filter limits the
// start prepares.
#include <array>
#include <cstdint>
#include <functional>

namespace kdmon {

// A KdTqR ROM name of the first versions 01-A1 to 01-A4 (characters 5, 6 and
// 8 are "0", "1", "A", character 9 is "1" to "4"; character 7 is not looked at).
bool IsEarlyKdTqRRom(const char* romName);

// Does the drive match model list position `position` (-1: no choice)? code:
// the drive's identification code (KdTqB/EMS 11 already taken as 1);
// controlMode: the drive's control mode word; romName: its ROM name;
// chGeneration: the CH ROM generation of the name (asked for positions 3 and 4
// only).
bool ModelMatches(int position, int code, int controlMode, const char* romName,
                  const std::function<int()>& chGeneration);

// The jump threshold of the trend filter by scale group 0..13; a group outside
// has none and takes 0 (the filter then follows the raw value).
inline constexpr std::array<int16_t, 14> FilterLimitByGroup = {1, 100, 100, 150, 1000, 1000, 1,
                                                               1, 1,   1,   500, 1,    1,    0};
int16_t FilterLimitOfGroup(int group);

}  // namespace kdmon
