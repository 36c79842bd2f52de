// The operand list file and the P-register name file from outside: any bytes
// must read as lists without overrunning, the names must apply to the lists,
// and a stored function text must write a file that reads back with its line.
#include <string>

#include "app/circuit/operandlistfile.h"
#include "common/pregisterlist.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string list = kdtq::fuzz::ScratchFile("SPBList.lst", data, size);
  const std::string names = kdtq::fuzz::ScratchFile("P_registerList.csv", data, size);
  kdtq::IniFile file(list);
  pregs::PRegisterList pl;
  const bool loaded = pl.Load(names) == pregs::kOk;
  for (int kind : {0, 1}) {
    OperandList l = ReadOperandList(file, kind);
    if (loaded) ApplyPRegisterNames(l, pl);
    for (const OperandEntry& e : l.entries) {
      (void)e.Operand();
      (void)PRegisterText(e.description);
    }
    if (kind == 0 && l.entries.size() > static_cast<size_t>(kPRegisterFirst))
      WriteRegisterDescriptions(list, {l.entries[static_cast<size_t>(kPRegisterFirst)]});
  }
  if (!loaded) return 0;
  for (size_t i = 0; i < pl.Count(); ++i) (void)pl.EntryAt(i);
  const pregs::Entry stored{"p0000C", "P-12", std::string(reinterpret_cast<const char*>(data), size > 40 ? 40 : size)};
  pl.Store(stored);
  pl.DropTitleAndFirstHeader();
  if (pl.Save(names) != pregs::kOk) return 0;
  pregs::PRegisterList again;
  if (again.Load(names) == pregs::kOk && !stored.text.empty() && stored.text.find_first_of("\r\n") == std::string::npos) {
    const int at = again.Find("p0000C");
    if (at < 0 || again.EntryAt(static_cast<size_t>(at)).text != stored.text) __builtin_trap();
  }
  return 0;
}
