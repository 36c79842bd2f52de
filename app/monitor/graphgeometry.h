#pragma once
// The layout of the monitor's graph as pure functions: the table of a full
// redraw in the three modes, the flag view's bit lanes, the vertical scaling of
// a channel, the ring order of the record's samples and the selection rectangle.
// All integer arithmetic truncates toward zero, as the drawing does.
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <string_view>

namespace kdmon {

// x of the graph's left edge.
constexpr int kGraphLeft = 35;
// Step of the dotted grid lines, in pixels.
constexpr int kDotStep = 5;
// A picture larger than this many bytes is not allocated (the redraw reports
// it as out of drawing resources).
constexpr int64_t kMaxGraphBytes = int64_t{1} << 30;

// What a full redraw needs to lay out the graph.
struct GraphInput {
  int mode = 0;           // 0 trace-back, 1 storage, 2 trend
  QSize box;              // the scroll box's client size
  int fontHeight = 0;     // F
  double hScale = 0;      // S: value per division (s or samples)
  bool flagView = false;  // trace-back only
  int sampleCount = 0;
  int pitchMs = 0;           // 0: each sample counts as one unit
  int32_t lastSampleMs = 0;  // trend: time of the last sample
};

struct GraphGeometry {
  // False when no trace can be placed: a trace-back record without samples (no
  // divisions) or a horizontal scale that is no positive number. Only the
  // background is drawn then.
  bool drawable = false;
  bool horizontalScroll = false;
  int height = 0;  // H, at least 1
  int width = 0;   // W, at least 1
  double length = 0;  // T
  double hScale = 0;  // S
  int divisions = 0;  // N
  int top = 0;
  int divHeight = 0;  // dy, at least 1
  int bottom = 0;
  int divWidth = 0;   // dx, at least 1
  int right = 0;
  double pixelsPerMs = 0;
  // The picture fits the drawing resources.
  bool Allocatable() const { return int64_t{width} * height * 4 <= kMaxGraphBytes; }
};

// Record length T in seconds (in samples when the pitch is 0; the trend's last
// sample time).
double RecordLength(int mode, int sampleCount, int pitchMs, int32_t lastSampleMs);
GraphGeometry ComputeGraphGeometry(const GraphInput& in);

// The trace-back flag view over the upper part of the picture.
struct FlagGeometry {
  int halfFont = 0;    // h
  int laneHeight = 0;  // L, at least 1
  int top = 5;
  int bottom = 0;
  int divisions = 0;  // N', at least 1
  int divWidth = 0;   // dx', at least 1
  int right = 0;
};
// hScale: the horizontal scale, or 1.0 when its text is no number.
FlagGeometry ComputeFlagGeometry(int boxHeight, int fontHeight, int pictureWidth, double length, double hScale);

// The time label of vertical grid line k (every fifth line).
std::string TimeLabel(int k, double hScale);

// A decimal number of a list text ("0.5", "-3", "100"); false for anything
// else, including values that are not finite.
bool GraphNumber(std::string_view text, double& value);

// The vertical scaling of one channel.
struct ChannelScale {
  bool bit = false;
  uint16_t mask = 0;
  double zeroY = 0;      // Trunc(bottom - Z x dy)
  double unitPixels = 0; // U
  int top = 0, bottom = 0;
};
// unitIndex: the unit list's selection (1..16 a bit); factor: display units per
// raw count; analogOnly: a filtered trend signal, drawn as analog even with a
// bit chosen. False when the scale or the 0 level is no number, the scale is 0,
// or the scaling is not finite: such a channel is not drawn.
bool ComputeChannelScale(std::string_view zeroText, std::string_view scaleText, int unitIndex, double factor,
                         bool analogOnly, int divHeight, int top, int bottom, ChannelScale& out);
// y of a sample: its word for a bit, else its value (the word, as unsigned
// where the model asks for it); clamped into top .. bottom.
int SampleY(const ChannelScale& scale, int16_t word, double value);

// Visits the samples of one column of an interleaved record in ring order: from
// word ringStart + column in steps of channels, wrapping once to word column at
// the end of the channels x samples words in use and stopping when the wrapped
// position reaches ringStart. visit(i, word) for sample number i = 0, 1, ...;
// never more than samples visits, never a word outside the words in use.
template <class Visit>
void ForEachRingSample(int ringStart, int column, int channels, int samples, Visit&& visit) {
  if (channels <= 0 || samples <= 0 || column < 0 || column >= channels || ringStart < 0) return;
  const int64_t total = int64_t{channels} * samples;
  int64_t pos = int64_t{ringStart} + column;
  bool wrapped = false;
  for (int i = 0; i < samples; ++i) {
    if (pos >= total) {
      if (wrapped) return;
      pos = column;
      wrapped = true;
    }
    if (wrapped && pos >= ringStart) return;
    visit(i, static_cast<int>(pos));
    pos += channels;
  }
}

// The rectangle a selection frame from start to end encloses in a picture of
// the given size: the end is kept within 0 .. width and 0 .. height - 20, the
// corners are put in order. Empty when the width or the height is 0.
QRect SelectionRectangle(QPoint start, QPoint end, QSize picture);

// The sample a click at picture x selects: the first sample whose time is not
// before the click's time, or the one before it when the click lies before the
// midpoint of the two (a click on the midpoint keeps the later one); 0 .. last.
int SampleAtX(int x, int graphLeft, double pixelsPerMs, const int32_t* times, int last);

}  // namespace kdmon
