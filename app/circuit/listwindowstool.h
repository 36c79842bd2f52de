#pragma once
// The relay, register and used-P-register lists as the main window reaches
// them: the contract of the ListWindows seam.
#include <memory>

#include "app/shared/toolwindows.h"

// The operand list opens the operand selection dialog as a read-only list of
// the kind the main window's list command chose; the used-register list opens
// the P-register list window.
std::shared_ptr<ListWindowTool> MakeListWindowTool();
