#pragma once
// Where a window of its own (a dialog, a tool window) opens: whole, title bar
// included, inside the available area of the screen.
class QWidget;

// Centres w over `over` (when that is shown; else over the screen's available
// area) and keeps its frame inside that area. Call before showing w.
void PlaceInsideScreen(QWidget* w, const QWidget* over);
