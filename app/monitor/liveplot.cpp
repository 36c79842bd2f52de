/*
 * Draws a strip chart straight into a QImage and carries it on from tick to tick.
 * SetLivePlotGeometry fixes the pixel grid and the time scale; SetLiveChannel turns a channel's
 * settings into pixel values and reads that geometry, so it has to run afterwards. DrawLiveSlots
 * takes the ring slots added since the last tick, scrolls if needed and extends the channels'
 * lines. LivePlotState hands the end points, elapsed time and ring position to the next tick, so
 * these have to change together.
 */
#include "app/monitor/liveplot.h"

#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace kdmon {

namespace {

// Trunc of a double that may lie outside the int range.
int TruncClamped(double v) {
  // The negated comparison is also true for NaN, which therefore gives the smallest int; the cast
  // below is undefined for values outside the range.
  if (!(v > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (!(v < std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace

void SetLivePlotGeometry(LivePlotState& st, int boxWidth, int pictureHeight, double secondsPerDivision) {
  st.LiveLeft = 5;
  st.LiveTop = 5;
  st.LiveRight = boxWidth - 25;
  st.LiveBottom = pictureHeight - 10;
  st.LiveDivision = (st.LiveBottom - st.LiveTop) / 10;
  // Keeps the division in the next statement from dividing by zero.
  if (st.LiveDivision < 1) st.LiveDivision = 1;
  st.LiveDivisionsX = (st.LiveRight - st.LiveLeft) / st.LiveDivision;
  if (st.LiveDivisionsX < 0) st.LiveDivisionsX = 0;
  // The edges snap to whole divisions: width 625 and height 415 give divisions of 40 pixels, 595 /
  // 40 = 14 of them across, and a right edge of 5 + 14 * 40 = 565.
  st.LiveRight = st.LiveLeft + st.LiveDivisionsX * st.LiveDivision;
  st.LiveBottom = st.LiveTop + 10 * st.LiveDivision;

  if (!std::isfinite(secondsPerDivision) || secondsPerDivision <= 0.0) secondsPerDivision = 1.0;
  st.LivePixelsPerMs = st.LiveDivision * 0.001 / secondsPerDivision;

  const int two = 2 * st.LiveDivision;
  // Rectangles as left, top, right, bottom with the right and bottom edges
  // outside.
  st.LiveScrollSource = QRect(QPoint(st.LiveLeft + two, st.LiveTop), QPoint(st.LiveRight, st.LiveBottom));
  st.LiveScrollDest = QRect(QPoint(st.LiveLeft, st.LiveTop), QPoint(st.LiveRight - two, st.LiveBottom));
  st.LiveScrollStep = two + 1;
  st.LiveScrollMs = TruncClamped(st.LiveScrollStep / st.LivePixelsPerMs);
}

void SetLiveChannel(LivePlotState& st, int c, bool scaled, double zeroLevel, double scale, int bit, double factor) {
  if (c < 0 || c >= kChannels) return;
  scaled = scaled && std::isfinite(zeroLevel) && std::isfinite(scale) && scale != 0.0 && std::isfinite(factor);
  st.LiveChannelScaled[c] = scaled;
  if (!scaled) {
    st.LiveZeroY[c] = st.LiveBottom;
    st.LiveBitMask[c] = 0;
    st.LiveUnitPixels[c] = 0.0;
    return;
  }
  st.LiveZeroY[c] = TruncClamped(st.LiveBottom - zeroLevel * st.LiveDivision);
  if (bit >= 1 && bit <= 16) {
    // Bit 16 gives 0x8000, which still matches a negative int16_t sample because sign extension
    // keeps that bit.
    st.LiveBitMask[c] = 1 << (bit - 1);
    st.LiveUnitPixels[c] = st.LiveDivision / scale;
  } else {
    st.LiveBitMask[c] = 0;
    // Pixels per raw count: a division of 40, factor 0.1 and scale 2 give 2.
    st.LiveUnitPixels[c] = st.LiveDivision * factor / scale;
  }
}

void DrawLiveGrid(QImage& image, const LivePlotState& st, QColor background, QColor grid) {
  image.fill(background);
  const QRgb g = grid.rgb();
  for (int k = 0; k <= 10; ++k) {
    const int y = st.LiveTop + k * st.LiveDivision;
    DrawDottedLine(image, g, st.LiveLeft, y, st.LiveRight, y, 5);
  }
  for (int k = 0; k <= st.LiveDivisionsX; ++k) {
    const int x = st.LiveLeft + k * st.LiveDivision;
    DrawDottedLine(image, g, x, st.LiveTop, x, st.LiveBottom, 5);
  }
}

void ScrollImageBlock(QImage& image, const QRect& source, const QRect& dest) {
  // Only what lies inside the picture on both sides moves.
  const QRect bounds = image.rect();
  const QRect src = source.intersected(bounds);
  if (src.isEmpty() || dest.size() != source.size()) return;
  const QPoint shift = dest.topLeft() - source.topLeft();
  const QRect moved = src.translated(shift).intersected(bounds);
  if (moved.isEmpty()) return;
  // Clipping at the destination and shifting back keeps both rectangles inside the picture and
  // equal in size.
  const QRect from = moved.translated(-shift);
  const int bytesPerPixel = image.depth() / 8;
  if (bytesPerPixel < 1) return;
  const size_t rowBytes = static_cast<size_t>(moved.width()) * bytesPerPixel;
  // Rows in the order that never reads a row already overwritten.
  const bool down = shift.y() > 0;
  for (int i = 0; i < moved.height(); ++i) {
    const int r = down ? moved.height() - 1 - i : i;
    uchar* to = image.scanLine(moved.y() + r) + static_cast<size_t>(moved.x()) * bytesPerPixel;
    const uchar* fromRow = image.constScanLine(from.y() + r) + static_cast<size_t>(from.x()) * bytesPerPixel;
    // For a sideways move source and target overlap within one row, which memcpy does not allow.
    std::memmove(to, fromRow, rowBytes);
  }
}

int LiveReplayStart(const LivePlotState& st, const int32_t* stepMs, int end, int drawn) {
  end &= kTrendSlotMask;
  if (!stepMs || st.LivePixelsPerMs <= 0.0) return end;
  // The newest sample stands at its time from the left edge: it must stay left
  // of the scroll limit.
  const double span = (st.ScrollLimit() - 1 - st.LiveLeft) / st.LivePixelsPerMs;
  const int most = std::clamp(drawn, 0, kTrendSlotCount / 2);
  int start = end;
  double t = 0.0;
  for (int n = 0; n < most; ++n) {
    const int before = (start - 1) & kTrendSlotMask;
    // A negative step counts as 0, so the span never shrinks. With room for 5000 ms and steps of
    // 2000 ms, two slots are taken and the third, at 6000, ends the walk.
    const double next = t + std::max(stepMs[before], 0);
    if (next > span) break;
    t = next;
    start = before;
  }
  return start;
}

bool DrawLiveSlots(QImage& image, LivePlotState& st, const LiveTickInput& in) {
  const int head = in.head & kTrendSlotMask;
  const int first = st.LiveDrawnIndex & kTrendSlotMask;
  if (first == head || !in.ring || !in.stepMs) return false;

  // Where the newest sample lands; scroll until it lies left of the limit.
  int64_t t = st.LiveElapsedMs;
  // Summing all pending steps first lets the scrolling finish before any point is placed, so the
  // whole tick is drawn from one origin.
  for (int s = first; s != head; s = (s + 1) & kTrendSlotMask) t += in.stepMs[s];
  int x = TruncClamped(t * st.LivePixelsPerMs) + st.LiveLeft;
  // The step test prevents an endless loop while no geometry has been set.
  while (x >= st.ScrollLimit() && st.LiveScrollStep > 0) {
    ScrollImageBlock(image, st.LiveScrollSource, st.LiveScrollDest);
    st.LiveLastX -= st.LiveScrollStep;
    x -= st.LiveScrollStep;
    st.LiveElapsedMs -= st.LiveScrollMs;
  }

  auto clampY = [&st](double y) {
    if (!(y > st.LiveTop)) return st.LiveTop;
    if (!(y < st.LiveBottom)) return st.LiveBottom;
    return static_cast<int>(y);
  };

  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const int channels = std::min(std::max(in.channelCount, 0), kChannels);
  QPolygon line;
  int lastX = st.LiveLastX;
  t = st.LiveElapsedMs;
  for (int c = 0; c < channels; ++c) {
    const bool drawn = !in.hidden[c] && st.LiveChannelScaled[c];
    line.clear();
    // Starting at the previous end point joins this tick's line to the last one.
    if (st.LivePenDown) line << QPoint(st.LiveLastX, st.LiveLastY[c]);
    int y = st.LiveLastY[c];
    t = st.LiveElapsedMs;
    for (int s = first; s != head; s = (s + 1) & kTrendSlotMask) {
      const int16_t v = in.ring[s][c];
      if (!st.LiveChannelScaled[c]) {
        y = st.LiveLastY[c];
      } else if (st.LiveBitMask[c] != 0) {
        y = (v & st.LiveBitMask[c]) != 0 ? clampY(std::trunc(st.LiveZeroY[c] - st.LiveUnitPixels[c])) : clampY(st.LiveZeroY[c]);
      } else {
        const double w = std::trunc(in.value ? in.value(v, c) : static_cast<double>(v));
        // With the 0 level at y 205 and 2 pixels per count, a value of 30 lands at 205 - 60 = 145.
        y = clampY(std::trunc(st.LiveZeroY[c] - w * st.LiveUnitPixels[c]));
      }
      // The step is added before the point is placed, so a slot's step is the time leading up to
      // its own sample.
      t += in.stepMs[s];
      lastX = TruncClamped(t * st.LivePixelsPerMs) + st.LiveLeft;
      line << QPoint(lastX, y);
    }
    // A lone first point only places the pen.
    if (drawn && line.size() > 1) {
      painter.setPen(QPen(in.color[c], 0));
      painter.drawPolyline(line);
    }
    // Stored for hidden channels too, so that one shown again continues from its current level.
    st.LiveLastY[c] = y;
  }
  painter.end();

  if (channels > 0) st.LivePenDown = true;
  // The mask handles wrap-around: in a ring of 8, going from slot 6 to slot 2 counts 4.
  st.LiveSlotsDrawn = std::min(kTrendSlotCount, st.LiveSlotsDrawn + ((head - first) & kTrendSlotMask));
  st.LiveDrawnIndex = head;
  // The last channel's time and x; without channels the newest sample's.
  if (channels == 0) {
    t = st.LiveElapsedMs;
    for (int s = first; s != head; s = (s + 1) & kTrendSlotMask) t += in.stepMs[s];
    lastX = TruncClamped(t * st.LivePixelsPerMs) + st.LiveLeft;
  }
  st.LiveElapsedMs = static_cast<int>(std::clamp<int64_t>(t, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  st.LiveLastX = lastX;
  return true;
}

}  // namespace kdmon
