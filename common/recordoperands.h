#pragma once
// Operand values of element records that name no register: the mark every
// connector end and start holds, and the circuit of a numbered jump that is
// not known (a jump read back from a drive, whose code does not hold it; it
// is drawn blank for the user to type).
#include <cstdint>

inline constexpr int kConnectorMarkAddress = 630;
inline constexpr uint16_t kNoJumpTarget = 0xFFFF;
