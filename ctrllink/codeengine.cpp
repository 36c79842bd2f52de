#include "ctrllink/codeproc.h"

// The engine of the current project. Until the transfer engine is part of the
// library no engine exists, and every export that needs one reports failure.
std::unique_ptr<CodeProc> CreateCodeEngine() { return nullptr; }
