// The monitor's graph: the full redraw of the time chart in the three modes
// (grid, time labels, channel traces and labels), the trace-back flag view with
// its sixteen bit lanes, and the dotted grid line. Everything is drawn into
// GraphBitmap, which Image1 shows.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPolygon>
#include <QScrollArea>
#include <QSlider>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/monitor/channellists.h"
#include "app/monitor/dottedline.h"
#include "app/monitor/graphgeometry.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/recordheader.h"
#include "platform/text.h"

namespace kdmon {

namespace {

constexpr int kRecordWords = static_cast<int>(sizeof(TraceRecord::SampleBuffer) / sizeof(int16_t));

std::string Cp932(const QString& s) { return kdtq::Utf8ToCp932(s.toStdString()); }

// A picture x, kept within the range the painter takes.
int PixelX(double x) {
  if (std::isnan(x)) return 0;
  return static_cast<int>(std::clamp(std::trunc(x), -1.0e8, 1.0e8));
}

// Text with its top-left corner at (x, y), as the picture's labels stand.
void TextAt(QPainter& p, int x, int y, const QString& text) {
  p.drawText(x, y + QFontMetrics(p.font()).ascent(), text);
}

// Where a label of the given box goes: below every label placed before that it
// would cover (traces at one level would otherwise print their labels over each
// other, and a trace at the bottom edge over the time labels), or above them
// where below would leave the picture; inside the picture's bounds wherever
// there is room, and never over another label.
QRect FreeLabelBox(const std::vector<QRect>& placed, QRect box, const QRect& bounds) {
  box.moveLeft(std::max(bounds.left(), std::min(box.left(), bounds.right() - box.width() + 1)));
  box.moveTop(std::max(bounds.top(), std::min(box.top(), bounds.bottom() - box.height() + 1)));
  auto shift = [&](QRect b, bool down) {
    for (bool moved = true; moved;) {
      moved = false;
      for (const QRect& r : placed)
        if (r.intersects(b)) {
          if (down)
            b.moveTop(r.bottom() + 1);
          else
            b.moveBottom(r.top() - 1);
          moved = true;
        }
    }
    return b;
  };
  const QRect below = shift(box, true);
  if (below.bottom() <= bounds.bottom()) return below;
  const QRect above = shift(box, false);
  return above.top() >= bounds.top() ? above : below;
}

// The samples of one channel a full redraw places.
struct Trace {
  int channel = 0;
  QPolygon points;
};

// A long polyline in pieces of a few hundred points, each one repeating the
// last segment of the one before: the painter's cost per piece stays bounded,
// so a trace costs in proportion to its samples (a whole polyline of 16384
// points cost 5.4 times one of 4096), and the joints are drawn as in one line.
void DrawTrace(QPainter& p, const QPolygon& points) {
  constexpr int kPiece = 256;
  if (points.size() == 1) {
    p.drawPoint(points.front());
    return;
  }
  for (int from = 0; from + 1 < points.size(); from += kPiece - 1) {
    const int count = std::min(kPiece + 1, static_cast<int>(points.size()) - from);
    p.drawPolyline(points.constData() + from, count);
  }
}

}  // namespace

int TKdMonitor::GraphFontHeight() const { return QFontMetrics(QApplication::font()).height(); }

void TKdMonitor::DrawDottedLine(int x1, int y1, int x2, int y2, int step) {
  MonitorShared& s = State();
  if (s.GraphBitmap) kdmon::DrawDottedLine(*s.GraphBitmap, PaletteColor(CbGld->currentIndex()).rgb(), x1, y1, x2, y2, step);
}

bool TKdMonitor::DrawGraph() {
  if (QThread::currentThread() != thread()) {
    // A worker's redraw (a trend giving up) runs on the GUI thread.
    QMetaObject::invokeMethod(this, [this]() { DrawGraph(); }, Qt::QueuedConnection);
    return true;
  }
  MonitorShared& s = State();
  const int mode = s.MonitorMode;
  const int samples = std::clamp(s.SampleCount, 0, kTrendSlotCount);
  // 1. A trend without samples leaves the picture as it is.
  if (mode == 2 && samples == 0) return true;
  // 2.
  ScrollBox1->setVisible(true);
  CursorOff();
  Image1->setVisible(false);
  // 3. Horizontal scale; a text that is no number takes the last good item.
  double hs = 0;
  if (!GraphNumber(Cp932(CbHScale->currentText()), hs) || hs <= 0) {
    if (LastHScaleIndex >= 0 && LastHScaleIndex < CbHScale->count()) {
      CbHScale->setCurrentIndex(LastHScaleIndex);
      if (!GraphNumber(Cp932(CbHScale->currentText()), hs)) hs = 0;
    }
  }
  if (mode != 2) FillSampleTimes(s.SampleTimeMs, samples, s.SamplePitchMs);
  ScrollBox1->setHorizontalScrollBarPolicy(mode == 0 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
  ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GraphInput in;
  in.mode = mode;
  in.box = ScrollBox1->maximumViewportSize();
  in.fontHeight = GraphFontHeight();
  in.hScale = hs;
  in.flagView = FlagViewOn();
  in.sampleCount = samples;
  in.pitchMs = s.SamplePitchMs;
  in.lastSampleMs = mode == 2 && samples > 0 ? s.SampleTimeMs[samples - 1] : 0;
  const GraphGeometry g = ComputeGraphGeometry(in);
  // 4.
  CursorTop.setY(g.top);
  CursorBottom.setY(g.bottom);
  s.GraphLeft = kGraphLeft;
  TrackBar1->setMaximum(std::max(0, samples - 1));
  s.PixelsPerMs = g.pixelsPerMs;
  Copy1->setEnabled(false);
  SelectionDragging = false;
  // 5. The picture (one of the same size is drawn over).
  if (!s.GraphBitmap || s.GraphBitmap->size() != QSize(g.width, g.height) ||
      s.GraphBitmap->format() != QImage::Format_RGB32) {
    QImage picture;
    if (g.Allocatable()) picture = QImage(g.width, g.height, QImage::Format_RGB32);
    if (picture.isNull()) {
      Image1->setVisible(true);
      return false;
    }
    if (!s.GraphBitmap) s.GraphBitmap = std::make_unique<QImage>();
    *s.GraphBitmap = std::move(picture);
  }
  LastGraph = g;
  Image1->resize(g.width, g.height);
  // 6. Background.
  const int background = CbBkGnd->currentIndex();
  s.GraphBitmap->fill(PaletteColor(background));
  if (g.drawable) {
    // 7. Grid.
    for (int k = 0; k <= 10; ++k) DrawDottedLine(kGraphLeft, g.top + k * g.divHeight, g.right, g.top + k * g.divHeight, kDotStep);
    std::vector<int> labelled;
    for (int k = 0; kGraphLeft + int64_t{k} * g.divWidth < g.width - 1; ++k) {
      DrawDottedLine(kGraphLeft + k * g.divWidth, g.top, kGraphLeft + k * g.divWidth, g.bottom, kDotStep);
      if (k % 5 == 0) labelled.push_back(k);
    }
    QPainter p(s.GraphBitmap.get());
    const QColor grid = PaletteColor(CbGld->currentIndex());
    p.setPen(grid);
    p.setBrush(Qt::NoBrush);
    const QFontMetrics metrics(p.font());
    // Every label on the picture takes a place of its own: the time labels
    // first (one that would meet the one before it is left out), then the
    // channel labels around them.
    std::vector<QRect>& labels = LastLabels;
    labels.clear();
    for (int k : labelled) {
      const QString text = Screen(TimeLabel(k, hs));
      const QRect box(kGraphLeft + k * g.divWidth - 4, g.bottom + 1, metrics.horizontalAdvance(text), metrics.height());
      if (!labels.empty() && labels.back().intersects(box)) continue;
      labels.push_back(box);
      TextAt(p, box.left(), box.top(), text);
    }
    // 8. Traces: only channels below the data's channel count.
    const int channels = std::clamp(s.ChannelCount, 0, kChannels);
    const int position = CB_Mac->currentIndex();
    const int head = s.TrendHead.load(std::memory_order_acquire);
    const int recordSamples = channels > 0 ? std::min(samples, kRecordWords / channels) : 0;
    std::vector<Trace> traces;
    for (int c = 0; c < channels; ++c) {
      const int n = ChannelNameBox[c]->currentIndex();
      const ChannelDef* def = SelectedDef(ChannelNameBox[c]);
      if (!def) continue;
      const int column = mode == 0 ? n : c;
      if (column < 0 || column >= channels) continue;  // a user item has no column of the record
      const double factor =
          def->ScaleGroup >= 0 && def->ScaleGroup < kScaleGroups ? s.ScaleGroupFactors[def->ScaleGroup] : 0.0;
      ChannelScale sc;
      const bool analogOnly = mode == 2 && n >= kFirstFilteredSignal && n <= kLastFilteredSignal;
      if (!ComputeChannelScale(Cp932(ChannelZeroBox[c]->currentText()), Cp932(ChannelScaleBox[c]->currentText()),
                               ChannelUnitBox[c]->currentIndex(), factor, analogOnly, g.divHeight, g.top, g.bottom,
                               sc))
        continue;  // a scale or 0 level that is no number: not drawn
      // The model's unsigned signals: -1 comes back as 65535.
      const bool asUnsigned = UnsignedChannelValue(-1.0, position, c, mode) != -1.0;
      auto value = [&](int16_t w) { return asUnsigned && w < 0 ? w + 65536.0 : static_cast<double>(w); };
      Trace t;
      t.channel = c;
      if (mode == 2) {
        t.points.reserve(samples);
        for (int i = 0; i < samples; ++i) {
          const int16_t w = s.TrendRing[(head - samples + i) & (kTrendSlotCount - 1)][c];
          t.points.append(QPoint(PixelX(s.SampleTimeMs[i] * 0.001 * g.divWidth / hs + kGraphLeft), SampleY(sc, w, value(w))));
        }
      } else {
        t.points.reserve(recordSamples);
        ForEachRingSample(s.Record.RingStart, column, channels, recordSamples, [&](int i, int word) {
          const int16_t w = s.Record.SampleBuffer[word];
          t.points.append(QPoint(PixelX(s.SampleTimeMs[i] * s.PixelsPerMs + kGraphLeft), SampleY(sc, w, value(w))));
        });
      }
      if (t.points.isEmpty()) continue;
      const int colour = ChannelColorBox[c]->currentIndex();
      if (colour == background) continue;  // hidden: no trace, no label
      p.setPen(QPen(PaletteColor(colour), 1));
      DrawTrace(p, t.points);
      traces.push_back(std::move(t));
    }
    // 9. Labels of the drawn channels; the right-hand ones at the end of the
    // last drawn trace.
    if (!traces.empty()) {
      const int xe = traces.back().points.back().x();
      p.setPen(grid);
      auto place = [&](int x, int y, const QString& label) {
        const QRect box = FreeLabelBox(labels, QRect(x, y, metrics.horizontalAdvance(label), metrics.height()),
                                       s.GraphBitmap->rect());
        labels.push_back(box);
        TextAt(p, box.left(), box.top(), label);
      };
      for (const Trace& t : traces) {
        const QString label = QStringLiteral("CH%1").arg(t.channel + 1);
        place(kGraphLeft - 33, t.points.front().y() - g.divHeight / 5, label);
        place(xe, t.points.back().y() - g.divHeight / 5, label);
      }
    }
  }
  // 10.
  Image1->setVisible(true);
  Image1->update();
  UpdateCursor();
  return true;
}

void TKdMonitor::DrawFlagGraph() {
  MonitorShared& s = State();
  if (!s.GraphBitmap || s.GraphBitmap->isNull()) return;
  QImage& img = *s.GraphBitmap;
  // The cursor and a selection frame are taken off and put back, so that the
  // inverting pen finds the lanes as they are drawn now.
  const bool cursor = s.CursorDrawn;
  const bool frame = Copy1->isEnabled();
  if (cursor) DrawCursorLine(CursorTop, CursorBottom);
  if (frame) DrawSelectionFrame(SelectionStart, SelectionEnd);
  const int samples = std::clamp(s.SampleCount, 0, kTrendSlotCount);
  double hs = 0;
  if (!GraphNumber(Cp932(CbHScale->currentText()), hs)) hs = 1.0;
  const FlagGeometry fg = ComputeFlagGeometry(ScrollBox1->maximumViewportSize().height(), GraphFontHeight(), img.width(),
                                              RecordLength(0, samples, s.SamplePitchMs, 0), hs);
  // 1. The flag word's item of the name list: by its name in the program's
  // language, or by its designed name (a site's own definitions in English).
  const int chosen = RadioGroup1->ItemIndex();
  const QStringList items = RadioGroup1->Items();
  const QString flagName = chosen >= 0 && chosen < items.size() ? items[chosen] : QString();
  const QString designName = chosen >= 0 && chosen < 4 ? QString(kFlagWordDesign[chosen]) : QString();
  int item = -1;
  for (int k = 0; k < ChannelNameBox[0]->count() && !flagName.isEmpty(); ++k)
    if (ChannelNameBox[0]->itemText(k) == flagName || ChannelNameBox[0]->itemText(k) == designName) {
      item = k;
      break;
    }
  // 2. Background of the flag area.
  const QColor grid = PaletteColor(CbGld->currentIndex());
  {
    QPainter p(&img);
    p.fillRect(QRect(0, 0, img.width(), fg.bottom + fg.halfFont), PaletteColor(CbBkGnd->currentIndex()));
  }
  bool ok = false;
  const int def = item >= 0 ? ChannelNameBox[0]->itemData(item, kDefRole).toInt(&ok) : -1;
  if (ok && def >= 0 && def < kChannelDefCount) {
    // 3. Lanes.
    for (int k = 1; k <= 16; ++k) DrawDottedLine(kGraphLeft, fg.top + k * fg.laneHeight, fg.right, fg.top + k * fg.laneHeight, kDotStep);
    for (int j = 0; kGraphLeft + int64_t{j} * fg.divWidth < img.width() - 1; ++j)
      DrawDottedLine(kGraphLeft + j * fg.divWidth, fg.top, kGraphLeft + j * fg.divWidth, fg.bottom, kDotStep);
    // 4. Bit names and bit traces.
    QPainter p(&img);
    p.setPen(QPen(grid, 1));
    p.setBrush(Qt::NoBrush);
    const ChannelDef& d = s.ChannelDefs[def];
    const int channels = std::clamp(s.ChannelCount, 0, kChannels);
    const int recordSamples = channels > 0 ? std::min(samples, kRecordWords / channels) : 0;
    for (int b = 0; b < 16; ++b) {
      const int base = fg.bottom - b * fg.laneHeight;
      const QString name = Screen(d.BitNames[b]);
      TextAt(p, 2, base - fg.halfFont, name);
      TextAt(p, fg.right + 2, base - fg.halfFont, name);
      QPolygon points;
      ForEachRingSample(s.Record.RingStart, item, channels, recordSamples, [&](int i, int word) {
        const bool set = (static_cast<uint16_t>(s.Record.SampleBuffer[word]) >> b) & 1;
        points.append(QPoint(PixelX(s.SampleTimeMs[i] * s.PixelsPerMs + kGraphLeft), set ? base - fg.laneHeight / 2 : base));
      });
      if (!points.isEmpty()) DrawTrace(p, points);
    }
  }
  if (frame) DrawSelectionFrame(SelectionStart, SelectionEnd);
  if (cursor) DrawCursorLine(CursorTop, CursorBottom);
  Image1->update();
}

}  // namespace kdmon
