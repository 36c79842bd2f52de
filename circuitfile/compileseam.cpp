// The compile Scrct calls while the circuit compiler is not part of the
// library: the stored elements are kept, the texts are collected.
#include "circuitfile/sanalys.h"

int CompileCircuit(S_ANALYS& engine) { return KeepStoredCircuit(engine); }
