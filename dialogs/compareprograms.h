#pragma once
// The program step of the project compare: for each program both projects list,
// a program row, then the differences of its parameter file's use marks and
// values.
#include <string>
#include <vector>

#include "dialogs/comparecolumns.h"

class PrmProc;

void ComparePrograms(CompareCheckParametor p);
void CompareUseMarks(CompareCheckParametor p, const PrmProc& current, const PrmProc& compared);
void CompareParameters(CompareCheckParametor p, PrmProc& current, PrmProc& compared);

// Whether path holds a parameter file of the format this system reads.
bool IsParameterFile(const std::string& path);
