// The interaction on the monitor's graph: the measuring cursor, the selection
// frame, the picture's mouse, the redraw on a resize and the fixed size while a
// trend is sampled. Cursor and frame are drawn with the inverting pen, so a
// second drawing restores the picture exactly.
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSlider>

#include <algorithm>
#include <functional>

#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/shared/toolwindows.h"

namespace kdmon {

namespace {

// Paints the picture for Image1, passes its mouse to the monitor, redraws the
// monitor on a resize and keeps the window's size while resizing is not
// allowed.
class GraphEvents : public QObject {
 public:
  explicit GraphEvents(TKdMonitor* m) : QObject(m), m_(m) {}

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == m_->Image1) return PictureEvent(e);
    if (e->type() == QEvent::WindowStateChange && watched == SizedWindow() && watched != m_)
      maximized_ = static_cast<QWidget*>(watched)->windowState() & Qt::WindowMaximized;
    if (e->type() == QEvent::Resize) {
      auto* r = static_cast<QResizeEvent*>(e);
      auto* w = qobject_cast<QWidget*>(watched);
      if (w && w == SizedWindow()) {
        bool allowed = true;
        m_->FormCanResize(r->size().width(), r->size().height(), allowed);
        // A maximised window takes the area it is given whenever that changes
        // (the main window's project panel shown or hidden, the main window
        // resized): only a size of the window's own is kept while a trend is
        // sampled.
        if (allowed || maximized_) {
          kept_ = QSize();
        } else {
          // The size when resizing stopped being allowed is kept; a resize
          // that arrives later is turned back to it.
          if (!kept_.isValid()) kept_ = r->oldSize().isValid() ? r->oldSize() : r->size();
          if (r->size() != kept_) {
            w->resize(kept_);
            return true;
          }
        }
      }
      if (watched == m_) m_->FormResize();
    }
    return false;
  }

 private:
  QWidget* SizedWindow() const {
    if (QMdiSubWindow* sub = m_->SubWindow()) return sub;
    return m_;
  }

  bool PictureEvent(QEvent* e) {
    switch (e->type()) {
      case QEvent::Paint: {
        const QImage* img = State().GraphBitmap.get();
        if (!img || img->isNull()) return false;
        QPainter p(m_->Image1);
        p.drawImage(0, 0, *img);
        return true;
      }
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick: {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        m_->Image1MouseDown(at.x(), at.y());
        return true;
      }
      case QEvent::MouseMove: {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        m_->Image1MouseMove(at.x(), at.y());
        return true;
      }
      case QEvent::MouseButtonRelease: {
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        m_->Image1MouseUp(at.x(), at.y());
        return true;
      }
      default:
        return false;
    }
  }

  TKdMonitor* m_;
  QSize kept_;
  // The sub-window is maximised. (A resize clears the window's maximised state
  // until the sub-window has handled it: the state is taken from its changes.)
  bool maximized_ = false;
};

// The inverting pen on the picture.
void Invert(const std::function<void(QPainter&)>& draw) {
  QImage* img = State().GraphBitmap.get();
  if (!img || img->isNull()) return;
  QPainter p(img);
  p.setCompositionMode(QPainter::RasterOp_NotDestination);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  draw(p);
}

}  // namespace

void TKdMonitor::InstallGraphEvents() {
  if (!graphEvents_) {
    graphEvents_ = new GraphEvents(this);
    Image1->installEventFilter(graphEvents_);
    Image1->setMouseTracking(false);
    installEventFilter(graphEvents_);
    connect(CheckBox1, &QCheckBox::clicked, this, [this]() { CheckBox1Click(CheckBox1); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this]() { TrackBar1Change(TrackBar1); });
  }
  if (QMdiSubWindow* sub = SubWindow()) sub->installEventFilter(graphEvents_);
}

void TKdMonitor::DrawCursorLine(const QPoint& top, const QPoint& bottom) {
  Invert([&](QPainter& p) { p.drawLine(top, bottom); });
  Image1->update();
}

void TKdMonitor::DrawSelectionFrame(const QPoint& a, const QPoint& b) {
  const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
  const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
  // The outline covers left .. right - 1 and top .. bottom - 1; a frame without
  // width or height has no outline.
  if (right - left < 1 || bottom - top < 1) return;
  Invert([&](QPainter& p) {
    if (right - left == 1 || bottom - top == 1)
      p.fillRect(QRect(left, top, right - left, bottom - top), Qt::black);
    else
      p.drawRect(QRect(left, top, right - left - 1, bottom - top - 1));
  });
  Image1->update();
}

void TKdMonitor::EraseSelection() {
  DrawSelectionFrame(SelectionStart, SelectionEnd);
  Copy1->setEnabled(false);
}

void TKdMonitor::CursorOff() {
  CheckBox1->setChecked(false);
  CheckBox1Click(CheckBox1);
}

void TKdMonitor::CheckBox1Click(QObject*) {
  MonitorShared& s = State();
  if (!s.GraphDataReady) CheckBox1->setChecked(false);
  const bool on = CheckBox1->isChecked();
  TrackBar1->setEnabled(on);
  Edit[9]->setEnabled(on);
  UpdateCursor();
  if (!TrackBar1->isEnabled() || !s.GraphDataReady) {
    for (QLineEdit* e : ChannelValueEdit) e->clear();
    Edit[9]->clear();
  }
}

void TKdMonitor::TrackBar1Change(QObject*) { UpdateCursor(); }

void TKdMonitor::Image1MouseDown(int x, int y) {
  MonitorShared& s = State();
  if (s.CursorDrawn) {
    const int last = std::clamp(TrackBar1->maximum(), 0, kTrendSlotCount - 1);
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(SampleAtX(x, s.GraphLeft, s.PixelsPerMs, s.SampleTimeMs.data(), last));
    UpdateCursor();
    return;
  }
  if (Copy1->isEnabled()) EraseSelection();
  SelectionStart = SelectionEnd = QPoint(x, y);
  SelectionDragging = true;
}

void TKdMonitor::Image1MouseMove(int x, int y) {
  if (!SelectionDragging) return;
  DrawSelectionFrame(SelectionStart, SelectionEnd);
  SelectionEnd = QPoint(x, y);
  DrawSelectionFrame(SelectionStart, SelectionEnd);
}

void TKdMonitor::Image1MouseUp(int x, int y) {
  if (!SelectionDragging) return;
  // The frame follows the release point, so that the frame on the picture is
  // always the one the selection names.
  Image1MouseMove(x, y);
  SelectionDragging = false;
  Copy1->setEnabled(true);
}

void TKdMonitor::FormResize() {
  MonitorShared& s = State();
  // The strip chart of a trend being sampled takes the new size of its place.
  if (LivePlotRunning()) {
    const QRect box = ScrollBox1->geometry();
    if (box.size() != Live.LiveImageRect.size() || box.topLeft() != Live.LiveFormRect.topLeft()) RebuildLivePlot();
    return;
  }
  if (!s.GraphDataReady) return;
  DrawGraph();
  if (FlagViewOn() && s.MonitorMode == 0) DrawFlagGraph();
}

void TKdMonitor::FormCanResize(int, int, bool& resize) { resize = State().ResizeAllowed; }

void TKdMonitor::Help2Click(QObject*) {
  if (StartMenuWindow* menu = TheStartMenu()) menu->BitBtn5Click();
}

}  // namespace kdmon
