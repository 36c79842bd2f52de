/*
 * Builds glyph table bytes and blank images for painter tests and collects the pixels drawn.
 * TableBytes packs pixels into bit-map words, then RecordWithWords lays each glyph out as 37
 * little-endian words. Word 0 holds the code, high byte first.
 */
#include "tests/painter/painterfixture.h"

#include <QGuiApplication>

namespace painter_test {

QGuiApplication* App() {
  // Static because QGuiApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "painter_tests";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return app;
}

QImage WhiteImage(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::white);
  return img;
}

Pixels InkOf(const QImage& img) {
  Pixels out;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) out.insert({x, y});
  return out;
}

std::string RecordWithWords(uint16_t code, const std::vector<std::pair<int, uint16_t>>& words) {
  std::string rec(74, '\0');
  rec[0] = static_cast<char>(code >> 8);  // the cell's first byte, low half of word 0
  rec[1] = static_cast<char>(code & 0xFF);
  for (auto [w, v] : words) {
    rec[2 * w] = static_cast<char>(v & 0xFF);
    rec[2 * w + 1] = static_cast<char>(v >> 8);
  }
  return rec;
}

std::string TableBytes(const std::vector<std::pair<uint16_t, std::vector<std::pair<int, int>>>>& glyphs) {
  std::string out;
  for (const auto& [code, pixels] : glyphs) {
    uint16_t words[37] = {};
    for (auto [c, r] : pixels) {
      // Bits run down each 24-row column: pixel (1, 10) gives i = 34, so bit 2 of word 3.
      const int i = 24 * c + r;
      words[1 + i / 16] |= static_cast<uint16_t>(1u << (i % 16));
    }
    std::vector<std::pair<int, uint16_t>> list;
    for (int w = 1; w <= 36; ++w) list.push_back({w, words[w]});
    out += RecordWithWords(code, list);
  }
  return out;
}

}  // namespace painter_test
