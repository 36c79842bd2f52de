#pragma once
// Painter tests: a GUI application for fonts and the clipboard, images to draw
// on, and glyph tables made by hand.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "painter/glyphtable.h"

class QGuiApplication;

namespace painter_test {

// The symbol sizes the painter draws.
constexpr int kSizes[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24};

QGuiApplication* App();

using Pixels = std::set<std::pair<int, int>>;

// A white image w x h.
QImage WhiteImage(int w, int h);
// The pixels of an image that are not white.
Pixels InkOf(const QImage& img);

// A table file's bytes: one record per (code lead byte high, pixels (column, row)).
std::string TableBytes(const std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>>& glyphs);
// Sets raw words of a record's bit map (word 1..36) instead of pixels.
std::string RecordWithWords(uint16_t code, const std::vector<std::pair<int, uint16_t>>& words);

}  // namespace painter_test
