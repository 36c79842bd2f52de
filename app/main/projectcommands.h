#pragma once
// The project, tree, start-menu, help and version commands reach the main
// window's components through their seams; the main window fills those seams.
//
// Commands are found by the firing component's name. A component of these seams
// whose command another tool provides has no handler here and stays disabled
// until that tool registers one (RegisterProjectCommand).
#include <functional>
#include <string>

class QObject;
class TMainForm;

// Fills the seams (call before the main window is created).
void InstallProjectSeams();
// Binds the tree's own events (double-click) of a created main window and
// disables the components of the filled seams that have no handler yet.
void AttachProjectCommands(TMainForm* f);
// A handler for a component of the Project, ProgramCommands or
// ControlBlockEditor seam (enables the component).
void RegisterProjectCommand(const std::string& component, std::function<void(TMainForm*, QObject*)> handler);
