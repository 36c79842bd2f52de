#pragma once
// Process-wide state of the circuit library: instance number, progress
// callback, debug flag.
#include <string>

#include "common/progress.h"
#include "platform/export.h"

namespace kdtq {
class IniFile;
}

KDTQ_EXTERN_C_BEGIN
NOLTFILE_EXPORT int SetProcessNum(int n);
NOLTFILE_EXPORT void NOLTHFILEInit(ProgressCallback callback);
NOLTFILE_EXPORT void NOLTHFILEShut(void);
KDTQ_EXTERN_C_END

int GetProcessNum();
// Reports progress through the program's callback (does nothing before init).
void NoltProgress(const char* text, int code);
ProgressCallback NoltProgressCallback();
bool NoltDebugFlag();
// The main INI object opened at initialisation (null before it or when the file
// is missing) and the work folder computed then ("" before initialisation).
kdtq::IniFile* NoltLibMainIni();
const std::string& NoltCachedWorkDir();
// The work folder fixed at the first initialisation after SetProcessNum (kept
// after shut-down too); null before it.
const std::string* DecidedWorkDir();
// The program's arguments as the library sees them (tests set them).
void SetProgramArgsForTest(int argc, const char* const* argv);
void ResetLibStateForTest();
