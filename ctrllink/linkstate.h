#pragma once
// Process-wide state of the controller link library, used from the GUI thread only.
#include <memory>
#include <string>

#include "common/progress.h"
#include "ctrllink/codeproc.h"
#include "ctrllink/plccommlink.h"
#include "ctrllink/qvdll.h"

namespace kdtq {
class IniFile;
}

namespace ctrllink {

struct LibState {
  ProgressCallback progress;
  FlashFolderCallback flashFolder;
  std::unique_ptr<kdtq::IniFile> mainIni;  // null when the file is missing
  std::string workDir;
  std::unique_ptr<CodeProc> engine;
  PlcCommLink* link = nullptr;  // the transport's, never owned
  CodeEngineFactory engineFactory = nullptr;
};

LibState& Lib();
// The host's progress callback (an empty one until QVDLLInit).
void Progress(const char* text, int code);
PlcCommLink* Link();
// A value of the library's main INI file (def when the file is missing).
std::string MainIniString(const char* section, const char* key, const char* def);
CodeProc* Engine();

// Clears the library to its load-time state (tests).
void ResetForTest();

}  // namespace ctrllink
