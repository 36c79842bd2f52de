#pragma once
// What the start finds of a run that did not end normally: sets of files put
// back to what they were before a save cut short, and the changes to a project
// that the work folder holds and no save kept.
#include <vector>

#include "platform/diskname.h"

class TMainForm;

// Files the start-up clean-up put back to the old ones (sets that could not be
// finished), to be told once the main window has started.
void NoteRestoredFiles(const std::vector<kdtq::disk::Path>& files);

// Once the main window has started: tells which projects or folders were put
// back, then, when the program last ended with a project open and not
// normally, and this instance's work folder holds that project changed from
// its saved files (the comparison of the question whether to save), offers to
// open it with those changes (marked changed, so a save keeps them). No leaves
// the saved project and the work folder as they are.
void OfferStartRecovery(TMainForm* f);
