#pragma once
// Tool modes (which tool buttons are enabled, whether the element palettes show)
// and the routing of tool commands to the active MDI child, told apart by the
// child's component name: "CircuitForm", "TrendGraphForm", "ConMainForm",
// "KdMonitor" (a second window of a kind carries a suffix, so kinds match by prefix).
//
// The routing reaches a circuit window through its contract (toolwindows.h); a
// child whose mode changes calls TMainForm::UpdateActions.
#include <string>

class QAction;
class QMenu;
class QObject;
class QToolBar;
class QWidget;
class TMainForm;

// Modes -20, 0, 1 to 6, 10, 15 and 20; any other value changes nothing.
void SetToolMode(TMainForm* f, int mode);
// True when child is not null and its component name begins with kind; brings
// the tool mode in line with the child ("CircuitForm" -> 20, "ConMainForm" or
// "KdMonitor" -> -20).
bool DispatchToolCommand(TMainForm* f, QWidget* child, const char* kind);
// The component name of an MDI child (its widget's name, or its own).
std::string ChildComponentName(QWidget* child);

bool IsCircuitWriteMode(QWidget* circuitWindow);
bool IsCircuitDebugMode(QWidget* circuitWindow);

// The toolbar named by a component's name without its first four characters
// ("ViewToolBarLadder", "ActiToolBarLadder" -> ToolBarLadder), or null.
QToolBar* FindToolBarFor(TMainForm* f, const QObject* component);
void ToggleToolBarClick(TMainForm* f, QObject* sender);
// Wires a child's own ToolBar submenu (items named ViewToolBar...) to the main
// window's toolbars; the circuit window's variant also hides the unused ones.
void InitCircuitToolBarMenu(TMainForm* f, QMenu* childToolBarMenu);
void InitTrendToolBarMenu(TMainForm* f, QMenu* childToolBarMenu);

void ZoomInClick(TMainForm* f);
void ZoomOutClick(TMainForm* f);
void PaletteButtonClick(TMainForm* f, QObject* button);

// 0 creates the 100 popup items, 1 refills them from AllTaskPrograms, 2 frees them.
void ProgramListMenu(TMainForm* f, int operation);
void ProgramListButtonMouseDown(TMainForm* f, QObject* button);
void ProgramListItemClick(TMainForm* f, QAction* item);
// Opens the trend graph window for a sender with Tag 1; other Tags do nothing.
void OpenTrendGraph(TMainForm* f, QObject* sender, const std::string& programName);
