#include "app/shared/commandstate.h"

#include <QAction>
#include <QString>
#include <QVariant>

#include "app/shared/seams.h"

int TagOf(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
void SetTag(QObject* o, int tag) {
  if (o) o->setProperty("Tag", tag);
}

void BindSeam(QAction* a, const char* seamName) {
  a->setProperty("seam", QString(seamName));
  QObject::connect(a, &QAction::triggered, a, [a, seamName]() { seam::Run(seamName, a); });
}

void ApplyCommandEnabled(QAction* a) {
  bool want = a->property("wantEnabled").toBool();
  QString s = a->property("seam").toString();
  bool filled = s.isEmpty() || !seam::IsOpen(s.toStdString());
  a->setEnabled(want && filled);
}

void SetCommandEnabled(QAction* a, bool on) {
  if (!a) return;
  a->setProperty("wantEnabled", on);
  ApplyCommandEnabled(a);
}

bool CommandWanted(const QAction* a) { return a && a->property("wantEnabled").toBool(); }

