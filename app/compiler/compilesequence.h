#pragma once
// The compile of the whole project that runs when a circuit window leaves
// write mode, after the window has stored the circuit it shows.
class TMainForm;

// storeResult: what the store of the shown circuit gave (0 stored, -12 not
// stored, -6 the only circuit is empty, -9 an empty circuit was deleted).
// Result: 0 done, -12 failed (its messages shown), -6 passed on from the store.
// The window stays in write mode on -12 and -6.
//
// The project is not compiled yet: the result is the store's (-12 and -6 as
// they are, anything else 0), or -12 after its message while another run
// (another program instance) holds the editor folder's tables.
int RunCompileSequence(TMainForm* main, int storeResult);
