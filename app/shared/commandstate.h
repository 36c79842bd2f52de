#pragma once
// Component helpers: the "Tag" of a component, its command seam, and the
// enabled state a command asks for (shown only while its seam is filled).
class QAction;
class QObject;

int TagOf(const QObject* o);
void SetTag(QObject* o, int tag);
void BindSeam(QAction* a, const char* seamName);
void SetCommandEnabled(QAction* a, bool on);
bool CommandWanted(const QAction* a);
// Shows a command bound to a seam enabled when it is wanted and its seam is filled.
void ApplyCommandEnabled(QAction* a);
