#pragma once
// The circuit count of a program of the work folder, as the circuit engine
// reports it; -1 when the engine cannot open the program.
#include <string>

int ProgramCircuitCount(const std::string& program);
