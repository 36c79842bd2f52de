/*
 * Opens circuit windows as MDI children of the main window and finds them again later. Creating
 * wraps the form in a sub-window, and looking up unwraps it, so a search may start from either
 * layer. The CircuitWindow seam reaches both through one shared tool object.
 */
#include "app/circuit/circuittool.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitglobals.h"
#include "app/shared/seams.h"
#include "app/shared/toolframe.h"
#include "app/shared/toolsubwindow.h"

TCircuitForm* CreateCircuitForm(ToolFrame* f) {
  // The window draws with the main window's glyph tables and edits through its
  // popup menu: the start is complete first.
  f->CompleteStart();
  auto* w = new TCircuitForm(f);
  QMdiSubWindow* sub = AddToolSubWindow(f->MdiArea(), w);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  CircuitForm = w;
  sub->show();
  f->MdiArea()->setActiveSubWindow(sub);
  return w;
}

TCircuitForm* CircuitFormOf(QWidget* child) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child))
    if (sub->widget()) child = sub->widget();
  return qobject_cast<TCircuitForm*>(child);
}

ToolFrame* CircuitFormTool::Main() const { return f_ ? f_ : TheFrame(); }

int CircuitFormTool::Run(QObject*) {
  // 0 once a window was created, -1 while there is no main window.
  ToolFrame* f = Main();
  return f && CreateCircuitForm(f) ? 0 : -1;
}

CircuitWindow* CircuitFormTool::Of(QWidget* child) { return CircuitFormOf(child); }

CircuitWindow* CircuitFormTool::Current() {
  ToolFrame* f = Main();
  if (!f) return nullptr;
  const QList<QMdiSubWindow*> subs = f->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  // Newest first: with several circuit windows open, the one created last wins, even if another is
  // active.
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (TCircuitForm* w = CircuitFormOf(*it)) return w;
  return nullptr;
}

void InstallCircuitWindowSeam() { seam::Install<CircuitWindowTool>(std::make_shared<CircuitFormTool>()); }
