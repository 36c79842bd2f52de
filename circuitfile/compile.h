#pragma once
// Compile helpers shared with the circuit engine (the compile itself is
// CompileCircuit in circuitengine.h).
class S_ANALYS;

// Records an output name of the circuit being stored (only when the engine's
// double-coil check is on and a store is running): a name met before in this
// circuit appends a report line to engine.msgBuf and sets doubleCoilFound. A
// null name resets the names, the report and the flag.
void DoubleCoilCheck(S_ANALYS& engine, const char* name, int row);
