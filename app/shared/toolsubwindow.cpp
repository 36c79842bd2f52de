#include "app/shared/toolsubwindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMetaObject>
#include <QPaintEvent>

namespace {
// The sub-window's own handler of the application's focus changes.
constexpr const char* kAreaFocusHandler = "_q_processFocusChanged";
}  // namespace

ToolSubWindow::ToolSubWindow(Qt::WindowFlags flags) : QMdiSubWindow(nullptr, flags) {
  // Where the sub-window's handler is not found under its name, nothing is
  // taken over and the frame behaves as any other.
  if (metaObject()->indexOfMethod("_q_processFocusChanged(QWidget*,QWidget*)") < 0) return;
  ownsFocusChanges_ = QObject::disconnect(qApp, SIGNAL(focusChanged(QWidget*, QWidget*)), this,
                                          SLOT(_q_processFocusChanged(QWidget*, QWidget*)));
  if (ownsFocusChanges_)
    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &ToolSubWindow::FocusChanged);
}

ToolSubWindow::~ToolSubWindow() {
  // The boxes deleted after this part of the frame still move the focus: the
  // area's own handling takes those changes again.
  if (!ownsFocusChanges_) return;
  disconnect(focusConnection_);
  connect(qApp, SIGNAL(focusChanged(QWidget*, QWidget*)), this, SLOT(_q_processFocusChanged(QWidget*, QWidget*)));
}

void ToolSubWindow::FocusChanged(QWidget* old, QWidget* now) {
  auto inner = [this](QWidget* w) { return w && w != this && isAncestorOf(w); };
  const bool current = (windowState() & Qt::WindowActive) && mdiArea() && mdiArea()->activeSubWindow() == this;
  if (current && inner(old) && inner(now)) return;
  QMetaObject::invokeMethod(this, kAreaFocusHandler, Qt::DirectConnection, Q_ARG(QWidget*, old), Q_ARG(QWidget*, now));
}

void ToolSubWindow::paintEvent(QPaintEvent* e) {
  // Maximised, the frame fills what its widget leaves; otherwise it draws
  // only outside the widget.
  const bool framed = parent() && !(windowFlags() & Qt::FramelessWindowHint) && !isMaximized();
  if (framed && widget() && widget()->isVisible() && !e->region().intersects(QRegion(rect()) - widget()->geometry()))
    return;
  ++framePaints_;
  QMdiSubWindow::paintEvent(e);
}

QMdiSubWindow* AddToolSubWindow(QMdiArea* area, QWidget* widget, Qt::WindowFlags flags) {
  auto* sub = new ToolSubWindow(flags);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWidget(widget);
  area->addSubWindow(sub);
  return sub;
}
