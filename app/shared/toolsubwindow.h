#pragma once
// The frame around a tool window inside the main window's MDI area. The area
// draws a window's frame and title bar again, and whatever lies under the
// strips it takes for them (a grid's scroll bar along the bottom), each time
// the focus moves from one of the window's boxes to another: the circuit
// window's caret box and grid at every change of mode. Nothing of the frame
// changes then. This frame passes on every other change of focus (into the
// window, out of it, onto the frame itself) as the area handles it. A paint
// that lies wholly inside the window's widget (the thin frame of one of its
// boxes) draws nothing of the frame either, and is left to the widget.
#include <QMdiSubWindow>

class QMdiArea;

class ToolSubWindow : public QMdiSubWindow {
  Q_OBJECT
 public:
  explicit ToolSubWindow(Qt::WindowFlags flags = {});
  ~ToolSubWindow() override;

  // Whether the frame took the focus changes over (false: the area's own
  // handling stays, as for any sub-window).
  bool SkipsInnerFocusChanges() const { return ownsFocusChanges_; }
  // How many paints drew the frame (for the tests).
  int FramePaints() const { return framePaints_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void FocusChanged(QWidget* old, QWidget* now);

  bool ownsFocusChanges_ = false;
  QMetaObject::Connection focusConnection_;
  int framePaints_ = 0;
};

// Adds widget to area in a ToolSubWindow that is deleted when it closes (as
// QMdiArea::addSubWindow does with a widget).
QMdiSubWindow* AddToolSubWindow(QMdiArea* area, QWidget* widget, Qt::WindowFlags flags = {});
