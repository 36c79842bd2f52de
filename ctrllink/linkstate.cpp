/*
 * Keeps the library's state in one function-local static built on first use. Lib() puts do-nothing
 * callbacks in empty slots at each access, so Progress calls without a null test, while Link() and
 * Engine() return pointers that may be null.
 */
#include "ctrllink/linkstate.h"

#include "ctrllink/linkcodetable.h"
#include "ctrllink/monitorread.h"
#include "platform/inifile.h"

namespace ctrllink {
namespace {
void NoProgress(const char*, int) {}
void NoFlashFolder(const char*, int) {}

LibState& Fresh() {
  static LibState s;
  return s;
}
}  // namespace

LibState& Lib() {
  LibState& s = Fresh();
  if (!s.progress) s.progress = NoProgress;
  if (!s.flashFolder) s.flashFolder = NoFlashFolder;
  return s;
}

void Progress(const char* text, int code) { Lib().progress(text, code); }
PlcCommLink* Link() { return Lib().link; }

std::string MainIniString(const char* section, const char* key, const char* def) {
  const kdtq::IniFile* ini = Lib().mainIni.get();
  return ini ? ini->ReadString(section, key, def) : std::string(def);
}
CodeProc* Engine() { return Lib().engine.get(); }

// The monitor port is closed first, while the link and the engine are still in place.
void ResetForTest() {
  CloseMonitorPort();
  ClearMonitorKeys();
  LibState& s = Lib();
  s.progress = NoProgress;
  s.flashFolder = NoFlashFolder;
  s.mainIni.reset();
  s.workDir.clear();
  s.engine.reset();
  s.link = nullptr;
  s.engineFactory = nullptr;
  FreeCodeTable();
}

}  // namespace ctrllink
