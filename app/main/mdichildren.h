#pragma once
// Services the main window offers its child windows (circuit windows, trend
// graph): placement, Window-menu bookkeeping, the redraw test, opening the
// circuit window of a program, and the project-wide cross reference.
#include <string>

class QObject;
class QWidget;
class TMainForm;

bool CanRedrawForm(TMainForm* main, QWidget* form, bool flag);
void AddMdiChildWindow(TMainForm* main, QWidget* child, int* slot);
void RemoveMdiChildWindow(TMainForm* main, QWidget* child, int slot);
void ClampMdiChildBounds(TMainForm* main, int* top, int* left, int* width, int* height);
// Refuses a second window of the same program ("[" name "]" at the caption's start).
void OpenCircuitForm(TMainForm* main, const std::string& name);
void GlobalCrossClick(TMainForm* main);
