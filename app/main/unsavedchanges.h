#pragma once
// Whether the open project holds changes that a save would keep.
#include <string>

class TMainForm;

// An open project differs from what was saved (or was never saved and holds
// programs or project files, or was changed); false without an open project.
// When it differs, what differs goes to the standard error, so that a question
// to save can be traced to its file or setting.
bool ProjectHasUnsavedChanges(TMainForm* f);
// What differs, "" when nothing does: the work folder's file that differs from
// the saved one, or a change made in the program (with what made it).
std::string ProjectDifference(TMainForm* f);
