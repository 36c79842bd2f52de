#pragma once
// Stored colour values: 32-bit 0x00BBGGRR as the user INI file keeps them (red in
// the low byte), or a system colour 0x80000000 + index (the window text, the
// button face, ...), which the screen shows in the application palette's colour
// of that use. Any other high byte is ignored when read.
#include <QColor>

#include <cstdint>

inline constexpr uint32_t kSystemColorFlag = 0x80000000u;
// System colour indexes the stored values use.
inline constexpr int kSysWindowFrame = 6;
inline constexpr int kSysWindowText = 8;
inline constexpr int kSysBtnFace = 15;
inline constexpr int kSysGrayText = 17;

QColor ColorFromValue(int32_t value);
int32_t ColorToValue(const QColor& color);
