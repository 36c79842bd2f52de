#include "app/shared/commandstate.h"

#include <QAction>
#include <QString>
#include <QVariant>

#include <unordered_map>

#include "app/shared/seams.h"

namespace {
// Whether each command is wanted enabled, beside its action: a mode change
// sets some fifty of them, and a property of an action is looked up by its
// name at every use. An entry goes with its action.
std::unordered_map<const QAction*, bool>& Wanted() {
  // Never destroyed: an action that outlives the program's statics still
  // takes its entry away.
  static auto* wanted = new std::unordered_map<const QAction*, bool>;
  return *wanted;
}

bool IsWanted(const QAction* a) {
  const auto it = Wanted().find(a);
  return it != Wanted().end() && it->second;
}
}  // namespace

int TagOf(const QObject* o) { return o ? o->property("Tag").toInt() : 0; }
void SetTag(QObject* o, int tag) {
  if (o) o->setProperty("Tag", tag);
}

void BindSeam(QAction* a, const char* seamName) {
  a->setProperty("seam", QString(seamName));
  QObject::connect(a, &QAction::triggered, a, [a, seamName]() { seam::Run(seamName, a); });
}

void ApplyCommandEnabled(QAction* a) {
  const bool want = IsWanted(a);
  QString s = a->property("seam").toString();
  bool filled = s.isEmpty() || !seam::IsOpen(s.toStdString());
  a->setEnabled(want && filled);
}

void SetCommandEnabled(QAction* a, bool on) {
  if (!a) return;
  const auto [it, added] = Wanted().try_emplace(a, on);
  if (added)
    QObject::connect(a, &QObject::destroyed, [a]() { Wanted().erase(a); });
  else
    it->second = on;
  ApplyCommandEnabled(a);
}

bool CommandWanted(const QAction* a) { return a && IsWanted(a); }

