/*
 * Holds the circuit library's process-wide state in file-scope variables that the exports set and
 * small accessors read. Initialisation stores the callback, opens the main INI and caches the work
 * folder. Shutting down drops the INI and the cached folder but keeps the callback and the decided
 * folder, so a later initialisation reuses that folder. SetProcessNum has to come before
 * initialisation for the folder to be decided afresh.
 */
#include "circuitfile/enginestate.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/workfolder.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"

namespace {
void NoProgress(const char*, int) {}

int g_processNum = 0;
ProgressCallback g_progress = NoProgress;
bool g_debug = false;
std::unique_ptr<kdtq::IniFile> g_libMainIni;
std::string g_cachedWorkDir;
// The work folder decided at the first initialisation after the instance
// number was set: kept for the rest of the process, whatever another instance
// writes to the shared registry value.
std::string g_decidedWorkDir;
bool g_workDirDecided = false;
bool g_argsOverridden = false;
std::vector<std::string> g_args;

// The kernel separates the arguments with NUL bytes, so getline splits on '\0'; a file that does
// not open gives an empty list.
std::vector<std::string> ProgramArgs() {
  if (g_argsOverridden) return g_args;
  std::vector<std::string> args;
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string a;
  while (std::getline(f, a, '\0')) args.push_back(a);
  return args;
}
}  // namespace

int SetProcessNum(int n) {
  g_processNum = n;
  // Only the flag is dropped: DecidedWorkDir gives null until the next NOLTHFILEInit reads the
  // folder again.
  g_workDirDecided = false;
  return n;
}

int GetProcessNum() { return g_processNum; }

void NOLTHFILEInit(ProgressCallback callback) {
  if (callback) {
    g_progress = callback;
    PublishProgressCallback(callback);
  }
  // reset frees the INI object of an earlier initialisation, so pointers taken from NoltLibMainIni
  // before this call are dead.
  g_libMainIni.reset(OpenMainIni());
  if (!g_workDirDecided) {
    g_decidedWorkDir = ReadRegStringWorkDir(nullptr, "");
    g_workDirDecided = true;
  }
  g_cachedWorkDir = g_decidedWorkDir;
  for (const std::string& a : ProgramArgs())
    if (a == "/D") g_debug = true;
}

void NOLTHFILEShut(void) {
  g_libMainIni.reset();
  g_cachedWorkDir.clear();
  FreeMsgFiles();
}

void NoltProgress(const char* text, int code) { g_progress(text ? text : "", code); }
ProgressCallback NoltProgressCallback() { return g_progress; }
bool NoltDebugFlag() { return g_debug; }
kdtq::IniFile* NoltLibMainIni() { return g_libMainIni.get(); }
const std::string& NoltCachedWorkDir() { return g_cachedWorkDir; }
const std::string* DecidedWorkDir() { return g_workDirDecided ? &g_decidedWorkDir : nullptr; }

void SetProgramArgsForTest(int argc, const char* const* argv) {
  g_argsOverridden = true;
  g_args.assign(argv, argv + argc);
}

void ResetLibStateForTest() {
  g_processNum = 0;
  g_workDirDecided = false;
  g_progress = NoProgress;
  PublishProgressCallback(nullptr);
  g_debug = false;
  g_libMainIni.reset();
  g_cachedWorkDir.clear();
  g_argsOverridden = false;
  g_args.clear();
}
