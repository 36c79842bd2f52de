/*
 * Walks from the first point in steps of equal length along the line's direction and sets the
 * pixels that fall inside the image.
 */
#include "app/monitor/dottedline.h"

#include <cmath>

namespace kdmon {

namespace {

void SetPixel(QImage& image, int x, int y, QRgb color) {
  if (x >= 0 && y >= 0 && x < image.width() && y < image.height()) image.setPixel(x, y, color);
}

}  // namespace

void DrawDottedLine(QImage& image, QRgb color, int x1, int y1, int x2, int y2, int step) {
  if (step < 1) step = 1;
  const double dx = static_cast<double>(x2) - x1;
  const double dy = static_cast<double>(y2) - y1;
  const double length = std::sqrt(dx * dx + dy * dy);
  if (length == 0.0) {
    SetPixel(image, x1, y1, color);
    return;
  }
  const double ex = dx * step / length;
  const double ey = dy * step / length;
  // Each point is computed afresh from n, so rounding errors do not add up over a long line.
  for (long n = 0;; ++n) {
    const int x = static_cast<int>(x1 + n * ex);
    const int y = static_cast<int>(y1 + n * ey);
    if (x > x2 || y > y2) break;
    SetPixel(image, x, y, color);
  }
}

}  // namespace kdmon
