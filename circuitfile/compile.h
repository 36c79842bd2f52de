#pragma once
// The circuit compile: an edited image back to the element records of one
// stored circuit.
class S_ANALYS;

// The compile of a stored image (the step of Scrct between the checks and the
// write). It fills engine.circuitBuf and returns the record length (>= 0), or
// -1 with engine.errCode/errRow/errCol set (errCode 0: no box), -2 when the user
// declined to store after the double-coil report, -6 when the image is empty and
// the user agreed to delete the circuit. It also refills engine.textBuf from the
// image (CollectTexts) and raises the area extent (RaiseAreaExtent).
int CompileCircuit(S_ANALYS& engine);

// Records an output name of the circuit being stored (only when the engine's
// double-coil check is on and a store is running): a name met before in this
// circuit appends a report line to engine.msgBuf and sets doubleCoilFound. A
// null name resets the names, the report and the flag.
void DoubleCoilCheck(S_ANALYS& engine, const char* name, int row);
