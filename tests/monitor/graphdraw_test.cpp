// The monitor's graph drawn into its picture: traces, hidden channels, clamped
// values, the ring order of a record, the flag view, and the cursor and the
// selection frame drawn and removed with the inverting pen.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSlider>

#include <cmath>
#include <cstring>
#include <thread>

#include "app/shared/radiogroup.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/tracerecord.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

class GraphDraw : public MonitorTest {
 protected:
  // A trace-back window showing a KdTqA record (control mode 1) of the given
  // channels, every sample word given by word(sample, column) in storage order.
  TKdMonitor* Show(int channels, const std::function<int16_t(int, int)>& word, int ringSample = 0) {
    WriteSettings(Starter("Mode=0"));
    window = std::make_unique<TKdMonitor>(nullptr);
    TKdMonitor* w = window.get();
    MonitorShared& s = State();
    s.MonitorMode = 0;
    TraceRecord r;
    std::memset(&r, 0, sizeof r);
    for (int k = 0; k < channels; ++k) SplitWords(0x00FF4000 + 2 * k, r.ChannelAddress[k]);
    r.DataLength = 1600;
    r.ModelCode = 0x0001;
    r.Capacity = 3;
    r.RomVersion = 0x01A1;
    r.PitchWord = 0x0A00;  // 10 ms
    r.ModeWord = 0x0001;
    const int samples = RecordSampleCount(r, channels);
    for (int i = 0; i < samples; ++i)
      for (int c = 0; c < channels; ++c) r.SampleBuffer[i * channels + c] = word(i, c);
    r.RingStart = static_cast<uint16_t>(ringSample * channels);
    s.Record = r;
    w->ShowTraceBackRecord();
    // One display unit per count in every scale group.
    s.ScaleGroupFactors.fill(1.0);
    w->ScrollBox1->setFrameShape(QFrame::NoFrame);
    w->ScrollBox1->resize(600, 400);
    s.GraphDataReady = true;
    return w;
  }
  // Row c: unit item, scale and 0-level texts, colour item.
  void Row(TKdMonitor* w, int c, int unit, const char* scale, const char* zero, int colour) {
    w->ChannelUnitBox[c]->setCurrentIndex(unit);
    w->ChannelScaleBox[c]->clear();
    w->ChannelScaleBox[c]->addItem(scale);
    w->ChannelScaleBox[c]->setCurrentIndex(0);
    w->ChannelZeroBox[c]->addItem(zero);
    w->ChannelZeroBox[c]->setCurrentIndex(w->ChannelZeroBox[c]->count() - 1);
    w->ChannelColorBox[c]->setCurrentIndex(colour);
  }
  static const QImage& Picture() { return *State().GraphBitmap; }
  static int X(int sample) {
    const MonitorShared& s = State();
    return static_cast<int>(s.SampleTimeMs[sample] * s.PixelsPerMs + s.GraphLeft);
  }
  static QRgb Colour(int index) { return PaletteColor(index).rgb(); }
  // Rows of the picture that hold something other than bg in the columns [from, to).
  static int InkRows(QRgb bg, int from, int to) {
    int rows = 0;
    for (int y = 0; y < Picture().height(); ++y)
      for (int x = from; x < to; ++x)
        if (Picture().pixel(x, y) != bg) {
          ++rows;
          break;
        }
    return rows;
  }
};

constexpr int kRed = 4, kBlue = 5, kGreen = 8;

}  // namespace

TEST_F(GraphDraw, BitLevelsAndClampedValues) {
  // Column 0: bit 0 clear for samples 0..99, set from 100; column 1 the largest
  // value, column 2 the smallest.
  TKdMonitor* w = Show(3, [](int i, int c) -> int16_t { return c == 0 ? (i >= 100) : c == 1 ? 32767 : -32768; });
  Row(w, 0, 1, "2", "5", kRed);
  Row(w, 1, 0, "100", "5", kBlue);
  Row(w, 2, 0, "100", "5", kGreen);
  ASSERT_TRUE(w->DrawGraph());
  const GraphGeometry& g = w->LastGraph;
  ASSERT_TRUE(g.drawable);
  EXPECT_EQ(QSize(600, 400), Picture().size());
  EXPECT_EQ(QSize(600, 400), w->Image1->size());
  EXPECT_TRUE(w->Image1->isVisibleTo(w));
  const int zero = g.bottom - 5 * g.divHeight;
  // A set bit at scale 2 stands half a division above its 0 line.
  EXPECT_EQ(Colour(kRed), Picture().pixel(X(50), zero));
  EXPECT_EQ(Colour(kRed), Picture().pixel(X(300), static_cast<int>(zero - g.divHeight / 2.0)));
  EXPECT_NE(Colour(kRed), Picture().pixel(X(300), zero));
  // Beyond the range: at the top and the bottom edge.
  EXPECT_EQ(Colour(kBlue), Picture().pixel(X(300), g.top));
  EXPECT_EQ(Colour(kGreen), Picture().pixel(X(300), g.bottom));
  // The cursor is off after a full redraw.
  EXPECT_FALSE(State().CursorDrawn);
  EXPECT_FALSE(w->CheckBox1->isChecked());
  EXPECT_FALSE(w->Copy1->isEnabled());
}

TEST_F(GraphDraw, HiddenOrUnscaledChannelDrawsNothingButKeepsItsReadOut) {
  TKdMonitor* w = Show(2, [](int i, int c) -> int16_t { return c == 0 ? 0 : static_cast<int16_t>(i % 2); });
  Row(w, 0, 0, "1", "2", kRed);
  Row(w, 1, 1, "1", "7", kBlue);
  ASSERT_TRUE(w->DrawGraph());
  const QImage shown = Picture().copy();
  // Hidden: the channel takes the background colour.
  w->ChannelColorBox[1]->setCurrentIndex(w->CbBkGnd->currentIndex());
  ASSERT_TRUE(w->DrawGraph());
  const QImage hidden = Picture().copy();
  EXPECT_NE(shown, hidden);
  // A scale that is no number: the channel is not drawn, and the picture is the
  // one with the channel hidden (no trace, no label).
  w->ChannelColorBox[1]->setCurrentIndex(kBlue);
  Row(w, 1, 1, "x", "7", kBlue);
  ASSERT_TRUE(w->DrawGraph());
  EXPECT_EQ(hidden, Picture());
  // Without any label of channel 2, the area left of the graph holds only the
  // label of channel 1.
  Row(w, 1, 1, "1", "7", w->CbBkGnd->currentIndex());
  ASSERT_TRUE(w->DrawGraph());
  const QRgb bg = Colour(w->CbBkGnd->currentIndex());
  const GraphGeometry& g = w->LastGraph;
  int labelRows = 0;
  for (int y = g.top; y < g.bottom; ++y)
    for (int x = 0; x < kGraphLeft - 4; ++x)
      if (Picture().pixel(x, y) != bg) {
        ++labelRows;
        EXPECT_GE(y, g.bottom - 2 * g.divHeight - g.divHeight / 5 - 1) << "only the label of channel 1 stands here";
        break;
      }
  EXPECT_GT(labelRows, 0);
  // Its read-out stays.
  w->CheckBox1->setChecked(true);
  w->CheckBox1Click(w->CheckBox1);
  EXPECT_FALSE(w->ChannelValueEdit[1]->text().isEmpty());
}

TEST_F(GraphDraw, ChannelsAtOneLevelKeepTheirLabelsApart) {
  // Two flat traces on one 0 level: the labels of the second go below those of
  // the first instead of over them.
  TKdMonitor* w = Show(2, [](int, int) -> int16_t { return 0; });
  Row(w, 0, 0, "1", "5", kRed);
  Row(w, 1, 0, "1", "5", w->CbBkGnd->currentIndex());
  const QRgb bg = Colour(w->CbBkGnd->currentIndex());
  auto inkRows = [&](int from, int to) { return InkRows(bg, from, to); };
  ASSERT_TRUE(w->DrawGraph());
  const int xe = X(RecordSampleCount(State().Record, 2) - 1);
  const int oneLeft = inkRows(0, kGraphLeft - 4), oneRight = inkRows(xe + 2, xe + 20);
  ASSERT_GT(oneLeft, 0);
  ASSERT_GT(oneRight, 0);
  w->ChannelColorBox[1]->setCurrentIndex(kBlue);
  ASSERT_TRUE(w->DrawGraph());
  EXPECT_GE(inkRows(0, kGraphLeft - 4), 2 * oneLeft) << "the left labels cover each other";
  // (The grid's lines cross the right-hand labels: they add fewer rows.)
  EXPECT_GT(inkRows(xe + 2, xe + 20), oneRight) << "the right labels cover each other";
}

TEST_F(GraphDraw, RecordIsDrawnFromItsOldestSample) {
  // Bit 0 set for the samples 100 and later in storage order.
  const auto word = [](int i, int) -> int16_t { return i >= 100; };
  for (int ring : {0, 100}) {
    SCOPED_TRACE(ring);
    TKdMonitor* w = Show(1, word, ring);
    Row(w, 0, 1, "1", "5", kRed);
    ASSERT_TRUE(w->DrawGraph());
    const GraphGeometry& g = w->LastGraph;
    const int zero = g.bottom - 5 * g.divHeight, high = zero - g.divHeight;
    const int last = State().SampleCount - 1;
    // Ring start 0: storage order; ring start at sample 100: the set samples first.
    EXPECT_EQ(Colour(kRed), Picture().pixel(X(20), ring == 0 ? zero : high));
    EXPECT_EQ(Colour(kRed), Picture().pixel(X(last - 20), ring == 0 ? high : zero));
  }
}

TEST_F(GraphDraw, NothingToDraw) {
  TKdMonitor* w = Show(1, [](int, int) -> int16_t { return 0; });
  Row(w, 0, 0, "1", "5", kRed);
  // A trend without samples leaves the picture as it was.
  ASSERT_TRUE(w->DrawGraph());
  const QImage before = Picture().copy();
  MonitorShared& s = State();
  s.MonitorMode = 2;
  s.SampleCount = 0;
  w->ScrollBox1->resize(300, 200);
  EXPECT_TRUE(w->DrawGraph());
  EXPECT_EQ(before, Picture());
  // A trace-back record without samples: the background only.
  s.MonitorMode = 0;
  EXPECT_TRUE(w->DrawGraph());
  const QRgb bg = Colour(w->CbBkGnd->currentIndex());
  for (int y = 0; y < Picture().height(); y += 7)
    for (int x = 0; x < Picture().width(); x += 7) ASSERT_EQ(bg, Picture().pixel(x, y));
  // A horizontal scale that is no number falls back to the last good item.
  s.SampleCount = 100;
  w->CbHScale->addItem("abc");
  w->CbHScale->setCurrentIndex(1);
  w->LastHScaleIndex = 0;
  EXPECT_TRUE(w->DrawGraph());
  EXPECT_EQ(0, w->CbHScale->currentIndex());
  EXPECT_TRUE(w->LastGraph.drawable);
}

TEST_F(GraphDraw, TrendTracesFromTheRing) {
  TKdMonitor* w = Show(2, [](int, int) -> int16_t { return 0; });
  MonitorShared& s = State();
  s.MonitorMode = 2;
  s.ChannelCount = 2;
  s.SampleCount = 200;
  s.TrendHead = 100;  // the ring wrapped: the oldest sample lies in slot 16284
  for (int i = 0; i < 200; ++i) {
    s.SampleTimeMs[i] = (i + 1) * 50;
    s.TrendRing[(100 - 200 + i) & (kTrendSlotCount - 1)][0] = i < 100 ? 0 : 1;
  }
  w->CbHScale->clear();
  w->CbHScale->addItem("1");
  w->CbHScale->setCurrentIndex(0);
  Row(w, 0, 1, "1", "3", kRed);
  Row(w, 1, 0, "1", "8", kBlue);
  ASSERT_TRUE(w->DrawGraph());
  const GraphGeometry& g = w->LastGraph;
  EXPECT_EQ(380, g.height);
  EXPECT_EQ(10, g.divisions);  // 10 s at 1 s per division
  EXPECT_EQ(g.divHeight, g.divWidth);
  auto x = [&](int i) { return static_cast<int>(s.SampleTimeMs[i] * 0.001 * g.divWidth / 1.0 + kGraphLeft); };
  const int zero = g.bottom - 3 * g.divHeight;
  EXPECT_EQ(Colour(kRed), Picture().pixel(x(50), zero));
  EXPECT_EQ(Colour(kRed), Picture().pixel(x(150), zero - g.divHeight));
  EXPECT_EQ(Colour(kBlue), Picture().pixel(x(150), g.bottom - 8 * g.divHeight));
  EXPECT_EQ(s.SampleCount - 1, w->TrackBar1->maximum());
}

TEST_F(GraphDraw, CursorAndFrameAreRemovedBitForBit) {
  TKdMonitor* w = Show(2, [](int i, int c) -> int16_t { return static_cast<int16_t>((i * (c + 3)) % 40); });
  Row(w, 0, 0, "1", "2", kRed);
  Row(w, 1, 0, "1", "6", kBlue);
  ASSERT_TRUE(w->DrawGraph());
  const QImage clean = Picture().copy();
  const QPoint a(200, w->LastGraph.top), b(200, w->LastGraph.bottom);
  w->DrawCursorLine(a, b);
  EXPECT_NE(clean, Picture());
  const int mid = (a.y() + b.y()) / 2;
  EXPECT_EQ(~clean.pixel(200, mid) | 0xFF000000u, Picture().pixel(200, mid)) << "inverted";
  w->DrawCursorLine(a, b);
  EXPECT_EQ(clean, Picture());
  for (auto [p, q] : {std::pair{QPoint(100, 50), QPoint(20, 10)}, std::pair{QPoint(20, 10), QPoint(21, 90)},
                      std::pair{QPoint(5, 5), QPoint(700, 500)}}) {
    w->DrawSelectionFrame(p, q);
    EXPECT_NE(clean, Picture());
    w->DrawSelectionFrame(p, q);
    EXPECT_EQ(clean, Picture());
  }
  // A dotted line of no length sets one pixel.
  w->DrawDottedLine(300, 250, 300, 250, 5);
  int changed = 0;
  for (int y = 0; y < clean.height(); ++y)
    for (int x = 0; x < clean.width(); ++x) changed += clean.pixel(x, y) != Picture().pixel(x, y);
  EXPECT_EQ(clean.pixel(300, 250) == Colour(w->CbGld->currentIndex()) ? 0 : 1, changed);
}

TEST_F(GraphDraw, CursorFollowsTheTrackBarAndClicks) {
  TKdMonitor* w = Show(3, [](int i, int) -> int16_t { return static_cast<int16_t>(i); });
  Row(w, 0, 0, "100", "0", kRed);
  ASSERT_TRUE(w->DrawGraph());
  const QImage clean = Picture().copy();
  // "0.1" s per division: 10 pixels a division, 0.1 pixel a millisecond.
  ASSERT_DOUBLE_EQ(0.1, State().PixelsPerMs);
  w->CheckBox1->setChecked(true);
  w->CheckBox1Click(w->CheckBox1);
  EXPECT_TRUE(w->TrackBar1->isEnabled());
  EXPECT_TRUE(State().CursorDrawn);
  EXPECT_EQ(w->LastGraph.top, w->CursorTop.y());
  EXPECT_EQ(w->LastGraph.bottom, w->CursorBottom.y());
  // A click at 1000 ms: sample 99 (10 ms each from 10 ms).
  w->Image1MouseDown(35 + 100, 300);
  EXPECT_EQ(99, w->TrackBar1->value());
  EXPECT_EQ(135, w->CursorTop.x());
  EXPECT_EQ("1", w->Edit[9]->text().toStdString());
  w->Image1MouseDown(0, 300);
  EXPECT_EQ(0, w->TrackBar1->value());
  w->Image1MouseDown(599, 300);
  EXPECT_EQ(State().SampleCount - 1, w->TrackBar1->value());
  w->TrackBar1->setValue(10);
  EXPECT_EQ(static_cast<int>(110 * 0.1 + 35), w->CursorTop.x());
  EXPECT_FALSE(w->SelectionDragging) << "clicks with the cursor on start no selection";
  // Off: the line is gone, the read-outs are empty.
  w->CursorOff();
  EXPECT_FALSE(State().CursorDrawn);
  EXPECT_FALSE(w->TrackBar1->isEnabled());
  EXPECT_EQ(clean, Picture());
  EXPECT_TRUE(w->ChannelValueEdit[0]->text().isEmpty());
  EXPECT_TRUE(w->Edit[9]->text().isEmpty());
  // Without data the cursor cannot be turned on.
  State().GraphDataReady = false;
  w->CheckBox1->setChecked(true);
  w->CheckBox1Click(w->CheckBox1);
  EXPECT_FALSE(w->CheckBox1->isChecked());
  EXPECT_FALSE(State().CursorDrawn);
}

TEST_F(GraphDraw, SelectionFrameByDragging) {
  TKdMonitor* w = Show(1, [](int i, int) -> int16_t { return static_cast<int16_t>(i); });
  Row(w, 0, 0, "100", "0", kRed);
  ASSERT_TRUE(w->DrawGraph());
  const QImage clean = Picture().copy();
  // Dragged up and to the left, released away from the last move.
  w->Image1MouseDown(300, 200);
  EXPECT_TRUE(w->SelectionDragging);
  EXPECT_EQ(clean, Picture()) << "nothing drawn yet";
  w->Image1MouseMove(250, 150);
  w->Image1MouseMove(120, 90);
  w->Image1MouseUp(100, 80);
  EXPECT_FALSE(w->SelectionDragging);
  EXPECT_TRUE(w->Copy1->isEnabled());
  EXPECT_EQ(QPoint(300, 200), w->SelectionStart);
  EXPECT_EQ(QPoint(100, 80), w->SelectionEnd);
  EXPECT_EQ(QRect(100, 80, 200, 120), SelectionRectangle(w->SelectionStart, w->SelectionEnd, Picture().size()));
  EXPECT_NE(clean, Picture());
  // The next click erases the frame and starts anew.
  w->Image1MouseDown(10, 10);
  EXPECT_FALSE(w->Copy1->isEnabled());
  EXPECT_EQ(clean, Picture());
  w->Image1MouseUp(10, 10);
  w->EraseSelection();
  EXPECT_EQ(clean, Picture());
  // A full redraw drops a shown frame.
  w->Image1MouseDown(50, 50);
  w->Image1MouseUp(150, 150);
  ASSERT_TRUE(w->DrawGraph());
  EXPECT_FALSE(w->Copy1->isEnabled());
  EXPECT_EQ(clean, Picture());
}

TEST_F(GraphDraw, CopyPutsTheSelectionWithoutItsFrameOnTheClipboard) {
  TKdMonitor* w = Show(1, [](int i, int) -> int16_t { return static_cast<int16_t>(i); });
  Row(w, 0, 0, "100", "0", kRed);
  ASSERT_TRUE(w->DrawGraph());
  const QImage clean = Picture().copy();
  QClipboard* clip = QGuiApplication::clipboard();
  // Dragged up-left and down-right over the same rectangle: the same copy.
  const struct {
    QPoint from, to;
  } drags[] = {{{300, 200}, {100, 80}}, {{100, 80}, {300, 200}}};
  for (const auto& d : drags) {
    clip->clear();
    w->Image1MouseDown(d.from.x(), d.from.y());
    w->Image1MouseUp(d.to.x(), d.to.y());
    ASSERT_TRUE(w->Copy1->isEnabled());
    w->Copy1Click(w->Copy1);
    EXPECT_FALSE(w->Copy1->isEnabled());
    EXPECT_EQ(clean, Picture()) << "the frame is taken away before the copy";
    EXPECT_EQ(clean.copy(QRect(100, 80, 200, 120)).convertToFormat(QImage::Format_RGB32),
              clip->image().convertToFormat(QImage::Format_RGB32));
  }
  // Past the right edge and below the picture: cut at the width and 20 pixels
  // above the lower edge.
  const QSize size = Picture().size();
  w->Image1MouseDown(size.width() - 50, size.height() - 60);
  w->Image1MouseUp(size.width() + 40, size.height() + 30);
  w->Copy1Click(w->Copy1);
  EXPECT_EQ(QSize(50, 40), clip->image().size());
  // A selection without width copies nothing.
  clip->clear();
  w->Image1MouseDown(120, 50);
  w->Image1MouseUp(120, 150);
  w->Copy1Click(w->Copy1);
  EXPECT_TRUE(clip->image().isNull());
  EXPECT_EQ(clean, Picture());
}

TEST_F(GraphDraw, FlagViewLanes) {
  // Channel 5 of control mode 1 is the first fault word; its bit 3 is set from sample 100.
  TKdMonitor* w = Show(6, [](int i, int c) -> int16_t { return c == 5 && i >= 100 ? 0x0008 : 0; });
  MonitorShared& s = State();
  ASSERT_EQ(6, s.ChannelCount);
  w->CheckFlgV->setChecked(true);
  w->RadioGroup1->SetItemIndex(0);
  // The chosen flag word's item carries the bit names.
  const QString flagName = w->RadioGroup1->Items()[0];
  ASSERT_EQ(flagName, w->ChannelNameBox[0]->itemText(5)) << "the fault word's signal has the flag word's name";
  ASSERT_TRUE(w->DrawGraph());
  EXPECT_EQ(200, w->LastGraph.top);  // the analog graph takes the lower half
  w->DrawFlagGraph();
  const FlagGeometry fg =
      ComputeFlagGeometry(400, w->GraphFontHeight(), 600, RecordLength(0, s.SampleCount, 10, 0), 0.1);
  const QRgb grid = Colour(w->CbGld->currentIndex());
  const int base3 = fg.bottom - 3 * fg.laneHeight;
  const int base0 = fg.bottom;
  EXPECT_EQ(grid, Picture().pixel(X(50), base3));
  EXPECT_EQ(grid, Picture().pixel(X(200), base3 - fg.laneHeight / 2));
  EXPECT_EQ(grid, Picture().pixel(X(200), base0));
  // Another flag word without an item: the flag area stays empty.
  const QImage lanes = Picture().copy();
  w->RadioGroup1->SetItemIndex(3);
  w->RadioGroup1Click(w->RadioGroup1);
  EXPECT_NE(lanes, Picture());
  const QRgb bg = Colour(w->CbBkGnd->currentIndex());
  for (int y = 0; y < fg.bottom; y += 3) EXPECT_EQ(bg, Picture().pixel(X(200), y)) << y;
}

TEST_F(GraphDraw, FlagViewFindsItsWordInJapaneseAndByItsDesignedName) {
  home.WriteStandardRegistry(false);
  TKdMonitor* w = Show(6, [](int i, int c) -> int16_t { return c == 5 && i >= 100 ? 0x0008 : 0; });
  MonitorShared& s = State();
  w->CheckFlgV->setChecked(true);
  w->RadioGroup1->SetItemIndex(0);
  EXPECT_EQ(QString::fromUtf8("故障フラグ(1)"), w->RadioGroup1->Items()[0]);
  EXPECT_EQ(QString::fromUtf8("フラグ表示"), w->CheckFlgV->text());
  ASSERT_EQ(w->RadioGroup1->Items()[0], w->ChannelNameBox[0]->itemText(5));
  const FlagGeometry fg =
      ComputeFlagGeometry(400, w->GraphFontHeight(), 600, RecordLength(0, s.SampleCount, 10, 0), 0.1);
  const QRgb grid = Colour(w->CbGld->currentIndex());
  const int base3 = fg.bottom - 3 * fg.laneHeight;
  // The Japanese word, and a site's own word that kept its designed English name.
  for (const char* name : {"", "Fault Flag(1)"}) {
    SCOPED_TRACE(name);
    if (*name) w->ChannelNameBox[0]->setItemText(5, name);
    ASSERT_TRUE(w->DrawGraph());
    w->DrawFlagGraph();
    EXPECT_EQ(grid, Picture().pixel(X(50), base3));
    EXPECT_EQ(grid, Picture().pixel(X(200), base3 - fg.laneHeight / 2));
  }
}

TEST_F(GraphDraw, ResizeRedrawsUnlessSampling) {
  TKdMonitor* w = Show(1, [](int, int) -> int16_t { return 0; });
  Row(w, 0, 0, "1", "5", kRed);
  w->resize(1400, 800);
  w->show();
  QApplication::processEvents();
  const int width = w->LastGraph.width;
  EXPECT_EQ(w->ScrollBox1->maximumViewportSize().width(), width);
  w->resize(1600, 800);
  QApplication::processEvents();
  EXPECT_EQ(w->ScrollBox1->maximumViewportSize().width(), w->LastGraph.width);
  EXPECT_NE(width, w->LastGraph.width);
  // While a trend is sampled the window keeps its size.
  State().ResizeAllowed = false;
  bool allowed = true;
  w->FormCanResize(1500, 800, allowed);
  EXPECT_FALSE(allowed);
  w->resize(1500, 800);
  QApplication::processEvents();
  EXPECT_EQ(QSize(1600, 800), w->size());
  State().ResizeAllowed = true;
  w->resize(1500, 800);
  QApplication::processEvents();
  EXPECT_EQ(QSize(1500, 800), w->size());
}

TEST_F(GraphDraw, RedrawAskedByAWorkerRunsOnTheGuiThread) {
  TKdMonitor* w = Show(1, [](int i, int) -> int16_t { return static_cast<int16_t>(i); });
  Row(w, 0, 0, "100", "0", kRed);
  ASSERT_TRUE(w->DrawGraph());
  const QImage before = Picture().copy();
  Row(w, 0, 0, "100", "3", kBlue);
  bool result = false;
  std::thread worker([&]() { result = w->DrawGraph(); });
  worker.join();
  EXPECT_TRUE(result);
  EXPECT_EQ(before, Picture()) << "nothing drawn from the worker";
  QApplication::processEvents();
  EXPECT_NE(before, Picture());
}

TEST_F(GraphDraw, EightChannelsAtTheBottomKeepTheirLabelsInThePicture) {
  // Eight flat traces on the lowest 0 level: their labels go one below the
  // other as far as the picture reaches, then above, never out of it.
  TKdMonitor* w = Show(8, [](int, int) -> int16_t { return 0; });
  const int hidden = w->CbBkGnd->currentIndex();
  for (int c = 0; c < 8; ++c) Row(w, c, 0, "1", "0", c == 0 ? kRed : hidden);
  auto inkRows = [&](int from, int to) { return InkRows(Colour(hidden), from, to); };
  ASSERT_TRUE(w->DrawGraph());
  const int one = inkRows(0, kGraphLeft - 4);
  ASSERT_GT(one, 0);
  for (int c = 1; c < 8; ++c) w->ChannelColorBox[c]->setCurrentIndex(kRed);
  ASSERT_TRUE(w->DrawGraph());
  EXPECT_GE(inkRows(0, kGraphLeft - 4), 8 * one) << "labels left the picture";
}

TEST_F(GraphDraw, TrendLabelsNeverMeetTheTimeLabelsOrEachOther) {
  // Ten trend channels, most of them flat on the bottom edge (0 level 0) and
  // ending on the time label "15": every label keeps a place of its own
  // inside the picture, in both window sizes and with the time labels close.
  TKdMonitor* w = Show(10, [](int, int) -> int16_t { return 0; });
  MonitorShared& s = State();
  s.MonitorMode = 2;
  s.ChannelCount = 10;
  s.SampleCount = 151;
  s.TrendHead = 151;
  for (int i = 0; i < 151; ++i) {
    s.SampleTimeMs[i] = i * 100;  // the last sample at 15 s
    for (int c = 0; c < 10; ++c) s.TrendRing[i][c] = static_cast<int16_t>(c < 7 ? 0 : c * 10);
  }
  for (int c = 0; c < 10; ++c) Row(w, c, 0, "100", c < 7 ? "0" : "1", kRed + c % 3);
  w->CbHScale->clear();
  w->CbHScale->addItem("1");
  w->CbHScale->setCurrentIndex(0);
  for (const QSize box : {QSize(600, 400), QSize(1200, 300), QSize(300, 200)}) {
    SCOPED_TRACE(box.width());
    w->ScrollBox1->resize(box);
    ASSERT_TRUE(w->DrawGraph());
    const std::vector<QRect>& labels = w->LastLabels;
    ASSERT_GE(labels.size(), 1u + 2u * 10u) << "the time labels and two labels a channel";
    const QRect picture = Picture().rect();
    for (size_t a = 0; a < labels.size(); ++a) {
      EXPECT_TRUE(picture.contains(labels[a])) << a;
      for (size_t b = a + 1; b < labels.size(); ++b)
        EXPECT_FALSE(labels[a].intersects(labels[b])) << a << " meets " << b;
    }
  }
}
