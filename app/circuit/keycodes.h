#pragma once
// The classic virtual-key values the circuit window works in: the engine's key
// arguments (F1..F10 = 112..121, Tab 9, back 27, Insert 45, Delete 46, Page Up
// 33, Page Down 34) and the key codes stored in the Tags of the line items and
// the palettes (0x750D0000 is F6 on page 13) are these values. Qt's keys are
// mapped to them here and nowhere else.
namespace circuitkey {

inline constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kShift = 16, kControl = 17, kAlt = 18;
inline constexpr int kEscape = 27, kSpace = 32, kPageUp = 33, kPageDown = 34, kEnd = 35, kHome = 36;
inline constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kInsert = 45, kDelete = 46;
inline constexpr int kF1 = 112, kF2 = 113, kF3 = 114, kF4 = 115, kF5 = 116, kF6 = 117, kF7 = 118, kF8 = 119,
                     kF9 = 120, kF10 = 121;
inline constexpr int kNumLock = 144, kScrollLock = 145;
// The input method's processing key: text committed by the input method.
inline constexpr int kImeProcess = 229;

// The classic value of a Qt key (Qt::Key); 0 for a key the window does not use.
int ClassicKeyCode(int qtKey);

}  // namespace circuitkey
