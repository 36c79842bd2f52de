#pragma once
// Whether the open project holds changes that a save would keep.
class TMainForm;

// An open project differs from what was saved (or was never saved and holds
// programs or project files, or was changed); false without an open project.
bool ProjectHasUnsavedChanges(TMainForm* f);
