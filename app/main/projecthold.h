#pragma once
// The open project is held by one window of one program at a time (a lock
// file beside the project file): a second program that opens it opens it
// read-only after the user agreed, told who holds it, and never writes it; a
// project whose folder takes no lock file (a read-only folder) opens
// read-only too. The hold goes when the project is closed or another one is
// opened, and with the program however it ends.
#include <memory>
#include <string>

#include "platform/filehold.h"

class TMainForm;

// What an open of path may do.
enum class OpenHold {
  kHeld,       // the project is this window's now: hold holds it (or the window did already)
  kReadOnly,   // held elsewhere (the user agreed) or no lock file can be made there
  kCancelled,  // held elsewhere and the user did not want it read-only
};
// Takes path for an open into hold (left empty when the window holds path
// already), asking the user when another program holds it.
OpenHold HoldForOpen(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold>& hold);
// After the open of a project succeeded: hold (when given) becomes the
// window's, the one before is let go of; readOnly as HoldForOpen said.
void KeepOpenHold(TMainForm* f, std::unique_ptr<kdtq::FileHold> hold, bool readOnly);

// Whether this window may write the project file path (its own project, or a
// new name for Save As): it holds it, or takes it now into hold (the caller
// keeps it once the save succeeded, KeepSaveHold). A project held by another
// program, or opened read-only because it was, is refused after one box that
// says who holds it. A folder that takes no lock file is tried as it is: the
// save then fails with the system's reason, or succeeds.
bool HoldForSave(TMainForm* f, const std::string& path, std::unique_ptr<kdtq::FileHold>& hold);
void KeepSaveHold(TMainForm* f, std::unique_ptr<kdtq::FileHold> hold);

// The project is closed: its hold goes.
void ReleaseProjectHold(TMainForm* f);

// Whether the open project was opened read-only, and the mark of its caption
// (empty when it was not).
bool IsProjectReadOnly(TMainForm* f);
std::string ReadOnlyMark(TMainForm* f);
