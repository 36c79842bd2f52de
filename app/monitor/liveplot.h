#pragma once
// The strip chart the monitor shows while a trend is sampled: a grid without
// labels in the graph picture, new samples drawn to the right on every timer
// tick, the whole plot moved two divisions to the left by one block copy inside
// the picture when the newest sample reaches the right end. The picture is
// shown by the window's paint event where the (then hidden) scroll box lies.
//
// The geometry and the drawing of a tick are plain functions on a QImage; the
// window's part (set-up from its controls, the timer) is in liveplot.cpp.
#include <QColor>
#include <QImage>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>

#include "app/monitor/dottedline.h"
#include "app/monitor/monitorstate.h"

namespace kdmon {

struct LivePlotState {
  // Plot area (on the grid) and its divisions, square in pixels.
  int LiveLeft = 5, LiveTop = 5, LiveRight = 5, LiveBottom = 5;
  int LiveDivision = 1;
  int LiveDivisionsX = 0;
  double LivePixelsPerMs = 0.0;
  // The block copy that moves the plot two divisions to the left.
  QRect LiveScrollSource, LiveScrollDest;
  // Pixels and milliseconds by which the drawing position moves back per scroll.
  int LiveScrollStep = 0;
  int LiveScrollMs = 0;
  // The whole picture, and where the window shows it.
  QRect LiveImageRect, LiveFormRect;

  // Per channel: y of the 0 level, pixels per display unit, the mask of a
  // channel shown as one bit (0: analog), and whether its 0 level and scale
  // are numbers (a channel without them is not drawn).
  std::array<int, kChannels> LiveZeroY{};
  std::array<double, kChannels> LiveUnitPixels{};
  std::array<int, kChannels> LiveBitMask{};
  std::array<bool, kChannels> LiveChannelScaled{};

  // Milliseconds from the left edge to the last drawn sample, where the last
  // points lie, whether a first point has been drawn, and the ring slot after
  // the last drawn sample.
  int LiveElapsedMs = 0;
  int LiveLastX = 0;
  std::array<int, kChannels> LiveLastY{};
  bool LivePenDown = false;
  int LiveDrawnIndex = 0;
  // Slots drawn since the trend started (at most a ring's worth).
  int LiveSlotsDrawn = 0;

  // Right edge (exclusive) of the scroll destination: a sample at or beyond it
  // scrolls the plot.
  int ScrollLimit() const { return LiveScrollDest.x() + LiveScrollDest.width(); }
};

// The plot's geometry for a scroll box of boxWidth and a picture of
// pictureHeight pixels at secondsPerDivision; a division below one pixel is
// taken as one pixel. The per-channel values and the drawing state are kept.
void SetLivePlotGeometry(LivePlotState& st, int boxWidth, int pictureHeight, double secondsPerDivision);

// The drawing values of channel c: its 0 level in divisions above the bottom
// edge, its value per division, the bit shown (1 to 16; 0 for an analog
// channel) and for an analog channel the display units per raw count. A 0 level
// or scale that is no number (scaled false), or a scale of 0, leaves the
// channel undrawn.
void SetLiveChannel(LivePlotState& st, int c, bool scaled, double zeroLevel, double scale, int bit, double factor);

// Draws the live plot's empty grid (dotted, step 5, no labels) on a picture
// filled with the background.
void DrawLiveGrid(QImage& image, const LivePlotState& st, QColor background, QColor grid);

// Copies the source rectangle of the picture onto the destination (same size,
// to the left of it on the same rows), in place.
void ScrollImageBlock(QImage& image, const QRect& source, const QRect& dest);

// What one tick draws from.
struct LiveTickInput {
  const std::array<int16_t, kChannels>* ring = nullptr;  // kTrendSlotCount slots
  const int32_t* stepMs = nullptr;                       // per slot
  int head = 0;                                          // slot of the next sample (read once)
  int channelCount = 0;
  std::array<QColor, kChannels> color{};
  std::array<bool, kChannels> hidden{};  // drawn in the background colour: moves only
  // The display value of an analog sample of channel c.
  std::function<double(int16_t raw, int channel)> value;
};

// The slot from which a plot set up anew draws again what an earlier plot had
// drawn up to (not including) slot end, drawn slots before it: the newest of
// them whose time span fits the plot's width without a scroll, at most half a
// ring (the sampling goes on writing behind them).
int LiveReplayStart(const LivePlotState& st, const int32_t* stepMs, int end, int drawn);

// Draws the slots from st.LiveDrawnIndex up to (not including) in.head, first
// scrolling the plot as often as the newest sample needs. No new slot leaves
// picture and state unchanged; false then.
bool DrawLiveSlots(QImage& image, LivePlotState& st, const LiveTickInput& in);

}  // namespace kdmon
