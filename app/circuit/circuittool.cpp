#include "app/circuit/circuittool.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitglobals.h"
#include "app/main/mainform.h"

TCircuitForm* CreateCircuitForm(TMainForm* f) {
  auto* w = new TCircuitForm(f);
  QMdiSubWindow* sub = f->MdiArea()->addSubWindow(w);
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

int CircuitFormTool::Run(QObject*) { return CreateCircuitForm(f_) ? 0 : -1; }

CircuitWindow* CircuitFormTool::Of(QWidget* child) { return CircuitFormOf(child); }

CircuitWindow* CircuitFormTool::Current() {
  const QList<QMdiSubWindow*> subs = f_->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  for (auto it = subs.rbegin(); it != subs.rend(); ++it)
    if (TCircuitForm* w = CircuitFormOf(*it)) return w;
  return nullptr;
}
