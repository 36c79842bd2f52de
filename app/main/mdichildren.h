#pragma once
// Services the main window offers its child windows (circuit windows, trend
// graph): placement, Window-menu bookkeeping, the redraw test, opening the
// circuit window of a program, and the project-wide cross reference.
#include <QSize>

#include <string>

class QObject;
class QWidget;
class TMainForm;

bool CanRedrawForm(TMainForm* main, QWidget* form, bool flag);
void AddMdiChildWindow(TMainForm* main, QWidget* child, int* slot);
void RemoveMdiChildWindow(TMainForm* main, QWidget* child, int slot);
// Keeps a child's bounds (relative to the child area) inside the child area's
// free client area with 50-pixel margins, and never below minimum (as far as
// the area holds it): a saved size from a larger screen or a damaged settings
// file still gives a window that shows its controls.
void ClampMdiChildBounds(TMainForm* main, int* top, int* left, int* width, int* height, QSize minimum = QSize());
// Puts a child's frame at the clamped bounds. A frame that the child area has
// maximised or minimised on its way in (a new child takes the maximised state
// of the active child it replaces) keeps that state; the bounds are the ones it
// is restored to.
void PlaceMdiChild(TMainForm* main, QWidget* frame, int top, int left, int width, int height, QSize minimum);
// Refuses a second window of the same program ("[" name "]" at the caption's start).
void OpenCircuitForm(TMainForm* main, const std::string& name);
void GlobalCrossClick(TMainForm* main);
