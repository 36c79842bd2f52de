#pragma once
// The circuit windows as the main window reaches them (its CircuitWindow seam):
// opening the window of the program the main window chose, and finding the
// window behind an MDI child.
#include "app/shared/toolwindows.h"

class TCircuitForm;
class ToolFrame;

class CircuitFormTool : public CircuitWindowTool {
 public:
  // f: the main window whose windows these are; null: the program's main
  // window of the moment (TheFrame()).
  explicit CircuitFormTool(ToolFrame* f = nullptr) : f_(f) {}
  // Creates and shows the window of the program in the main window's project
  // state (CircuitProgramName, CircuitProgramGroup4Index).
  int Run(QObject* sender) override;
  CircuitWindow* Of(QWidget* child) override;
  CircuitWindow* Current() override;

 private:
  ToolFrame* Main() const;
  ToolFrame* f_;
};

// Puts the circuit windows into the main window's CircuitWindow seam: a
// program node of the project tree then opens its circuit window.
void InstallCircuitWindowSeam();

// Creates the circuit window of the program the main window chose as an MDI
// child of f, makes it the most recently created window (CircuitForm), shows
// and activates it.
TCircuitForm* CreateCircuitForm(ToolFrame* f);
// The circuit window behind an MDI child (the sub-window or its widget), or null.
TCircuitForm* CircuitFormOf(QWidget* child);
