#pragma once
// The compile of the whole project that runs when a circuit window leaves
// write mode, after the window has stored the circuit it shows: the
// automatic address tables are reset, pass one of every program sums its
// execution times, the scan division cuts the high-speed program into slices,
// pass two writes each program's code file, and the run ends with the label
// comment file, the comment archive and the user-program image. Progress and
// errors go to the main window's message list.
#include "app/compiler/compileresult.h"
#include "app/shared/pareatable.h"

class CompileState;
namespace kdtq {
class IniFile;
}

// storeResult: what the store of the shown circuit gave (a ScrctResult).
// How the run ended. A run while another program instance holds the
// editor folder's tables fails (its box). run: the state of the main window's
// runs (its sink is the message list); without one nothing compiles and the
// store's failures pass on. mainIni: the main window's INI object.
CompileRunResult RunCompileSequence(CompileState* run, kdtq::IniFile* mainIni, int storeResult);

// The sequence itself over a run state (its sink is the message list), the
// main window's INI object and the P-area table the image build fills.
CompileRunResult RunCompileSteps(CompileState& st, int storeResult, kdtq::IniFile& mainIni, PAreaRecords& attributes);
