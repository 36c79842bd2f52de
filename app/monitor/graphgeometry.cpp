/*
 * Computes the layout of the time chart and the flag lanes and converts between samples and
 * pixels, without drawing or keeping state. ComputeGraphGeometry and ComputeFlagGeometry turn box
 * size, font height and record length into divisions and edges. ComputeChannelScale turns a
 * channel's texts into a zero line and pixels per count, which SampleY then applies to a sample,
 * so the scale must have been accepted first. SampleAtX goes the other way, from a picture x to a
 * sample index.
 */
#include "app/monitor/graphgeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/monitor/generalformat.h"
#include "app/monitor/monitormodel.h"

namespace kdmon {

namespace {

// Picture sizes are kept within this many pixels so that no product of the
// layout overflows; larger pictures are refused as not allocatable anyway.
constexpr int64_t kMaxSide = int64_t{1} << 28;

int Clamp64(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kMaxSide, kMaxSide)); }

// ceil(t / s) as a count of divisions, kept within the picture limits.
int Divisions(double t, double s) {
  const double n = std::ceil(t / s);
  // Negated so that NaN also gives 0 and never reaches the cast.
  if (!(n > 0)) return 0;
  return n >= static_cast<double>(kMaxSide) ? static_cast<int>(kMaxSide) : static_cast<int>(n);
}

}  // namespace

// In seconds, or in samples without a pitch: 1000 samples at 2 ms give 2.0, at pitch 0 they give
// 1000.
double RecordLength(int mode, int sampleCount, int pitchMs, int32_t lastSampleMs) {
  if (mode == 2) return lastSampleMs * 0.001;
  return pitchMs == 0 ? static_cast<double>(sampleCount) : sampleCount * static_cast<double>(pitchMs) * 0.001;
}

GraphGeometry ComputeGraphGeometry(const GraphInput& in) {
  GraphGeometry g;
  const int boxW = in.box.width(), boxH = in.box.height();
  const int f = std::abs(in.fontHeight);
  g.horizontalScroll = in.mode != 0;
  g.height = std::max(1, in.mode == 0 ? boxH : boxH - 20);
  g.length = RecordLength(in.mode, in.sampleCount, in.pitchMs, in.lastSampleMs);
  g.hScale = in.hScale;
  const bool scaleOk = std::isfinite(in.hScale) && in.hScale > 0;
  g.divisions = scaleOk ? Divisions(g.length, in.hScale) : 0;
  g.top = in.mode == 0 && in.flagView ? g.height / 2 : 5;
  // Leaves a text line below the grid: height 300, top 5 and font 15 give 278 / 10 = 27, so bottom
  // is 275. At least 1, as it becomes a divisor below.
  g.divHeight = std::max(1, (g.height - g.top - f - 2) / 10);
  g.bottom = g.top + 10 * g.divHeight;
  if (in.mode == 0) {
    g.divWidth = g.divisions > 0 ? std::max(1, (boxW - 70) / g.divisions) : 1;
    g.width = std::max(1, boxW);
    g.right = Clamp64(kGraphLeft + int64_t{g.divisions} * g.divWidth);
    g.drawable = scaleOk && g.divisions > 0;
  } else {
    g.divWidth = g.divHeight;
    g.width = Clamp64(std::max<int64_t>(kGraphLeft + int64_t{g.divisions} * g.divWidth + 10, std::max(1, boxW)));
    // Rounded down to a whole division: width 500 and divWidth 27 give 45 + 16 * 27 = 477.
    g.right = 45 + ((g.width - 45) / g.divWidth) * g.divWidth;
    g.drawable = scaleOk;
  }
  g.pixelsPerMs = scaleOk ? g.divWidth * 0.001 / in.hScale : 0.0;
  return g;
}

FlagGeometry ComputeFlagGeometry(int boxHeight, int fontHeight, int pictureWidth, double length, double hScale) {
  FlagGeometry g;
  g.halfFont = std::abs(fontHeight) / 2;
  // The lanes share the upper half of the box: height 400 and halfFont 8 give 192 / 16 = 12
  // pixels.
  g.laneHeight = std::max(1, (boxHeight / 2 - g.halfFont) / 16);
  g.bottom = g.top + 16 * g.laneHeight;
  const double s = std::isfinite(hScale) && hScale > 0 ? hScale : 1.0;
  g.divisions = std::max(1, Divisions(length, s));
  g.divWidth = std::max(1, (pictureWidth - 70) / g.divisions);
  g.right = Clamp64(kGraphLeft + int64_t{g.divisions} * g.divWidth);
  return g;
}

std::string TimeLabel(int k, double hScale) { return FormatGeneral(k * hScale, 15); }

bool GraphNumber(std::string_view text, double& value) {
  double v = 0;
  if (!ParseDecimalNumber(text, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ComputeChannelScale(std::string_view zeroText, std::string_view scaleText, int unitIndex, double factor,
                         bool analogOnly, int divHeight, int top, int bottom, ChannelScale& out) {
  double z = 0, sc = 0;
  if (!GraphNumber(zeroText, z) || !GraphNumber(scaleText, sc) || sc == 0) return false;
  ChannelScale s;
  s.top = top;
  s.bottom = bottom;
  // The 0 level counts divisions up from the bottom: bottom 275, z 5 and divHeight 27 give 140.
  s.zeroY = std::trunc(bottom - z * divHeight);
  s.bit = unitIndex >= 1 && unitIndex <= 16 && !analogOnly;
  if (s.bit) {
    // Unit items 1 to 16 pick bits 0 to 15; item 3 gives mask 4.
    s.mask = static_cast<uint16_t>(1u << (unitIndex - 1));
    s.unitPixels = divHeight / sc;
  } else {
    s.unitPixels = divHeight * factor / sc;
  }
  if (!std::isfinite(s.zeroY) || !std::isfinite(s.unitPixels)) return false;
  out = s;
  return true;
}

int SampleY(const ChannelScale& scale, int16_t word, double value) {
  double y = 0;
  if (scale.bit)
    y = (static_cast<uint16_t>(word) & scale.mask) != 0 ? std::trunc(scale.zeroY - scale.unitPixels) : scale.zeroY;
  else
    y = std::trunc(scale.zeroY - value * scale.unitPixels);
  // clamp would pass NaN on to the cast.
  if (std::isnan(y)) return scale.bottom;
  return static_cast<int>(std::clamp(y, static_cast<double>(scale.top), static_cast<double>(scale.bottom)));
}

QRect SelectionRectangle(QPoint start, QPoint end, QSize picture) {
  int left = start.x(), top = start.y();
  int right = std::clamp(end.x(), 0, std::max(0, picture.width()));
  int bottom = std::clamp(end.y(), 0, std::max(0, picture.height() - 20));
  // A drag may run in any direction, so the corners are put in order first.
  if (right <= left) std::swap(left, right);
  if (bottom <= top) std::swap(top, bottom);
  if (right - left <= 0 || bottom - top <= 0) return {};
  return QRect(left, top, right - left, bottom - top);
}

int SampleAtX(int x, int graphLeft, double pixelsPerMs, const int32_t* times, int last) {
  if (last <= 0 || !(pixelsPerMs > 0)) return 0;
  const double tt = std::trunc((x - graphLeft) / pixelsPerMs);
  constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  const int64_t t = static_cast<int64_t>(std::clamp(tt, lo, hi));
  int i = 0;
  while (i < last && times[i] < t) ++i;
  // The loop stops at the first time not before t; this steps back if the earlier sample is
  // nearer. With times 0, 10, 20, t = 14 gives index 1 and t = 15 gives 2.
  if (i > 0 && (int64_t{times[i]} + times[i - 1]) / 2 > t) --i;
  return i;
}

}  // namespace kdmon
