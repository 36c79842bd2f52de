#pragma once
// The dotted lines of the monitor's grids, set pixel by pixel on the picture.
#include <QImage>

namespace kdmon {

// Sets one pixel every step pixels along the line from (x1, y1) towards
// (x2, y2) until a point lies beyond x2 or y2 (callers give x1 <= x2 and
// y1 <= y2); a line whose ends are one point sets that point. Pixels outside
// the picture are skipped; a step below one pixel is taken as one.
void DrawDottedLine(QImage& image, QRgb color, int x1, int y1, int x2, int y2, int step);

}  // namespace kdmon
