/*
 * Opens the program in the circuit engine just long enough to read its count.
 */
#include "print/programcount.h"

#include "circuitfile/circuitengine.h"

int ProgramCircuitCount(const std::string& program) {
  int count = -1;
  S_ANALYS* engine = CircuitProcessingNew(program.c_str(), &count, 0);
  CircuitProcessingDelete(&engine);
  return engine ? -1 : count;
}
