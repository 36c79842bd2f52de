// The parameter window settings file from outside: any bytes must give each
// block's settings (layout position, box kinds, shown boxes, button places)
// without overrunning, and a layout position is either a row of the table or
// none.
#include <string>

#include "app/circuit/blocklayout.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kdtq::IniFile ini(kdtq::fuzz::ScratchFile("SPB.ini", data, size));
  for (const char* label : {"DIF", " PIDF ", "", "p0000C", "NoBlockRow01", "\x82\x5C"}) {
    const BlockFormSettings s = ReadBlockForm(ini, label);
    if (s.HasLayoutRow() && (s.position < 0 || s.position >= kLayoutRows)) __builtin_trap();
    (void)HasBlockForm(ini, label);
  }
  return 0;
}
