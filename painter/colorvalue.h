#pragma once
// Stored colour values: 32-bit 0x00BBGGRR as the user INI file keeps them (red in
// the low byte). The high byte is ignored when read.
#include <QColor>

#include <cstdint>

QColor ColorFromValue(int32_t value);
int32_t ColorToValue(const QColor& color);
