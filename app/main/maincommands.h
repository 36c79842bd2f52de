#pragma once
// The main window's own commands: the project tree's program commands and popup
// states, the end of the control block editor, the message list, the launcher
// buttons that open a tool and then set the tool mode, the list dialogs, and the
// small services other windows call (menu state per project state, the address
// lists of a drive variant, the project's model index, form lookup).
//
// A command that opens a tool takes its enabled state from that tool's seam: it
// stays disabled while no tool has filled the seam.
//
// The commands reach the tools' windows through their contracts (toolwindows.h).
#include <string>

#include "app/shared/toolwindows.h"
#include "app/shared/variantlists.h"

class QObject;
struct ProjectNode;
class QWidget;
class TMainForm;

// Fills the seams of the message list and the standard address lists, registers
// the program commands and installs the main window's project services. Called
// by InstallProjectSeams.
void InstallMainCommands();
// Binds the window's own events (tree keys and in-place editing, message list
// double click, Panel3 click, Tool and program-list menus) and the commands that
// open a tool and then do more. Called by AttachProjectCommands.
void AttachMainCommands(TMainForm* f);

// ---- project tree program commands ----------------------------------------------
void TreePopupMenuPopup(TMainForm* f);
void ProgNewClick(TMainForm* f);
// The task program named after the project: group 2 ("_H", AddPLCH) or 3 ("_L", AddPLCL).
void AddTaskMainProgram(TMainForm* f, int group);
void TreeDeleteClick(TMainForm* f);
void ProgramNameChgClick(TMainForm* f);
// true when the node may be renamed in place (not the root, a program).
bool ProjectTreeEditing(TMainForm* f, const ProjectNode* node);
void TrendGraphClick(TMainForm* f, QObject* sender);
void ProjectTreeView1Click(TMainForm* f);

// Enabled states of AddPLCH / AddPLCL: on while the task holds no program.
void RefreshTaskAddCommands(TMainForm* f);
// In-place renaming of program nodes (ProgramNameChg starts it).
void AttachTreeEditing(TMainForm* f);
void ProjectTreeEdited(TMainForm* f, ProjectNode* node);
bool ProjectTreeIsEditing(TMainForm* f);

// ---- other commands --------------------------------------------------------------
void CBEENDClick(TMainForm* f);
void ConClick(TMainForm* f);
void MoniClick(TMainForm* f);
void CommClick(TMainForm* f);
// The console's file and transfer buttons, run on the open console window.
void ConsoleCommandClick(TMainForm* f, QObject* sender);
// The monitor's mode buttons: trace-back, storage or trend on the open monitor.
void MoniTreClick(TMainForm* f, QObject* sender);
void EnvironmentClick(TMainForm* f, QObject* sender);
void CompareCheckClick(TMainForm* f);
void RlyListClick(TMainForm* f, QObject* sender);
void RegListClick(TMainForm* f, QObject* sender);
void ToolClick(TMainForm* f);
void Clear1Click(TMainForm* f);
void Save1Click(TMainForm* f);
// Ctrl held: shows or hides the compile totals of both tasks.
void Panel3MouseDown(TMainForm* f, bool ctrlHeld);
void ClearCompileResults(TMainForm* f);

// ---- services ----------------------------------------------------------------------
// Project states: 1 new, 2 opened, 3 read back from the drive, -1 no project.
void SetProjectMenuState(TMainForm* f, int state);
// The P-register check list of this instance: its work folder's "P_Check.ini",
// else the installed one (which is never written).
std::string PCheckListPath();
// Index 0 to 3 of the project's model (tree position 4) among the drive models,
// -1 when it is none of them or the tree is shorter.
int ProjectModelIndex();
// True when a form of the application (MDI children first, then top-level
// windows) has a component name beginning with name.
bool IsFormOpen(TMainForm* f, const char* name);
QObject* FindFormComponent(QObject* form, const char* name);
bool IsCircuitReadMode(QWidget* circuitWindow);
