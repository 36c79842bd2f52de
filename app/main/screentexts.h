#pragma once
// Screen texts of the main window (captions and hints by message key), the
// handlers bound at start-up, and the Window menu that lists the MDI children.
class QObject;
class QString;
class QWidget;
class TMainForm;

void LoadScreenTexts(TMainForm* f);
void InitWindowMenu(TMainForm* f);
// Adds an entry for child; *slot receives its slot (1..19) and is left unchanged
// when every slot is taken.
void AddWindowMenuEntry(TMainForm* f, QWidget* child, int* slot);
void RemoveWindowMenuEntry(TMainForm* f, QWidget* child, int slot);
void WindowMenuClick(TMainForm* f);
void WindowMenuEntryClick(TMainForm* f, QObject* sender);
// Asks every MDI child to close (at most 1000 attempts).
bool CloseAllMdiChildren(TMainForm* f);
// Puts the application's current hint into status panel 3 while a circuit
// window is the active child.
void ShowHintInStatusBar(TMainForm* f, const QString& hint);
