#pragma once
// The compile state of a main window: its sink and the state of its runs live
// as long as the window (each program instance compiles with its own).
#include "app/compiler/compileresult.h"

class CompileState;
class TMainForm;

// The window's compile state, made on first use; its folders are those of the
// window's data home, registry "IniDir" and the instance's work folder as they
// stand now.
CompileState& CompileStateOf(TMainForm* main);
// The compile of the whole project over the main window's run state and INI
// object (compilesequence.h); a null window compiles nothing.
CompileRunResult RunCompileSequence(TMainForm* main, int storeResult);
