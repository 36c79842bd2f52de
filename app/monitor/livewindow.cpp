// The monitor window's strip chart while a trend is sampled: set-up from the
// channel rows and the graph controls, the 100 ms timer and its ticks, and the
// paint event that shows the picture where the hidden scroll box lies.
#include <QComboBox>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <atomic>

#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/liveplot.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"

namespace kdmon {

namespace {

bool NumberOf(const QComboBox* box, double& value) {
  return box && ParseDecimalNumber(box->currentText().toStdString(), value);
}

}  // namespace

void TKdMonitor::PrepareLivePlot() {
  MonitorShared& s = State();
  const QRect box = ScrollBox1->geometry();
  const int w = std::max(box.width(), 1);
  const int h = std::max(box.height(), 1);
  // The layout keeps the scroll box's place while it is hidden: the strip
  // chart is shown there.
  QSizePolicy policy = ScrollBox1->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  ScrollBox1->setSizePolicy(policy);
  ScrollBox1->hide();
  Image1->resize(w, h);
  s.GraphBitmap = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
  Live.LiveImageRect = QRect(0, 0, w, h);
  Live.LiveFormRect = QRect(box.left(), box.top(), w, h);

  // Seconds per division; a text that is no number falls back to the item of
  // the last accepted change.
  double seconds = 0.0;
  if (!NumberOf(CbHScale, seconds) && LastHScaleIndex >= 0 && LastHScaleIndex < CbHScale->count())
    ParseDecimalNumber(CbHScale->itemText(LastHScaleIndex).toStdString(), seconds);
  SetLivePlotGeometry(Live, w, h, seconds);
  if (!s.GraphBitmap->isNull()) {
    DrawLiveGrid(*s.GraphBitmap, Live, PaletteColor(CbBkGnd->currentIndex()), PaletteColor(CbGld->currentIndex()));
    Image1->setPixmap(QPixmap::fromImage(*s.GraphBitmap));
  }
  PrepareLiveChannels();
  Live.LiveElapsedMs = 0;
  update(Live.LiveFormRect);
}

void TKdMonitor::PrepareLiveChannels() {
  MonitorShared& s = State();
  const int channels = std::clamp(s.ChannelCount, 0, kChannelCount);
  for (int c = 0; c < channels; ++c) {
    double zero = 0.0, scale = 0.0;
    bool scaled = NumberOf(ChannelZeroBox[c], zero) && NumberOf(ChannelScaleBox[c], scale);
    const int n = ChannelNameBox[c]->currentIndex();
    const int k = ChannelUnitBox[c]->currentIndex();
    const bool filtered = n >= kFirstFilteredSignal && n <= kLastFilteredSignal;
    const int bit = k >= 1 && k <= 16 && !filtered ? k : 0;
    double factor = 0.0;
    if (bit == 0) {
      const ChannelDef* d = SelectedDef(ChannelNameBox[c]);
      if (d && d->ScaleGroup >= 0 && d->ScaleGroup < kScaleGroups)
        factor = s.ScaleGroupFactors[d->ScaleGroup];
      else
        scaled = false;
    }
    SetLiveChannel(Live, c, scaled, zero, scale, bit, factor);
  }
}

void TKdMonitor::Timer1Timer() {
  MonitorShared& s = State();
  // A finished storage capture or trend gets its full graph on this thread.
  if (s.MonitorMode != 2 || s.GraphDataReady) {
    Timer1->stop();
    DrawGraph();
    return;
  }
  if (!ScrollBox1->isHidden()) return;
  LiveTick();
}

void TKdMonitor::LiveTick() {
  MonitorShared& s = State();
  // The trend worker publishes the head after the slots before it are written.
  const int head = s.TrendHead.load(std::memory_order_acquire) & kTrendSlotMask;
  ShowCursorValues((head - 1) & kTrendSlotMask);
  if (!s.GraphBitmap || s.GraphBitmap->isNull()) return;
  LiveTickInput in;
  in.ring = s.TrendRing.data();
  in.stepMs = s.TrendStepMs.data();
  in.head = head;
  in.channelCount = s.ChannelCount;
  const int background = CbBkGnd->currentIndex();
  for (int c = 0; c < kChannelCount; ++c) {
    const int color = ChannelColorBox[c]->currentIndex();
    in.color[c] = PaletteColor(color);
    in.hidden[c] = color == background;
  }
  const int position = CB_Mac->currentIndex();
  const int mode = s.MonitorMode;
  in.value = [this, position, mode](int16_t raw, int c) { return UnsignedChannelValue(raw, position, c, mode); };
  if (DrawLiveSlots(*s.GraphBitmap, Live, in)) update(Live.LiveFormRect);
}

bool TKdMonitor::LivePlotRunning() const {
  const MonitorShared& s = State();
  return s.MonitorMode == 2 && !s.GraphDataReady && Timer1->isActive() && ScrollBox1->isHidden();
}

void TKdMonitor::RebuildLivePlot() {
  MonitorShared& s = State();
  const int drawnTo = Live.LiveDrawnIndex;
  const int drawn = Live.LiveSlotsDrawn;
  PrepareLivePlot();
  Live.LivePenDown = false;
  Live.LiveLastX = Live.LiveLeft;
  Live.LiveSlotsDrawn = 0;
  Live.LiveDrawnIndex = LiveReplayStart(Live, s.TrendStepMs.data(), drawnTo, drawn);
  // The slots published since the last tick come with them.
  LiveTick();
  update();
}

void TKdMonitor::paintEvent(QPaintEvent* e) {
  QWidget::paintEvent(e);
  const MonitorShared& s = State();
  if (!ScrollBox1 || !ScrollBox1->isHidden() || Live.LiveFormRect.isEmpty() || !s.GraphBitmap) return;
  QPainter p(this);
  p.drawImage(Live.LiveFormRect.topLeft(), *s.GraphBitmap, Live.LiveImageRect);
}

}  // namespace kdmon
