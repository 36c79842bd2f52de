#include "app/compiler/autoaddress.h"

#include "app/compiler/addressfiles.h"

#include <string>
#include <utility>
#include <vector>

namespace {
// Each section is written in one pass.
void EmptyValues(kdtq::IniFile& f, const char* section) { f.EmptySectionValues(section); }

// Keys "0" to count - 1 at 0: a key written on its own would have the file's
// lookup made again after every key it adds.
void Zeros(kdtq::IniFile& f, const char* section, int count) {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int i = 0; i < count; ++i) entries.emplace_back(std::to_string(i), "0");
  f.WriteStrings(section, entries);
}

void DeleteKeys(kdtq::IniFile& f, const char* section) { f.DeleteKeys(section, f.ReadSection(section)); }
}  // namespace

bool UpdateAutoAddressTables(const std::string& folder, int keepPRegisters) {
  AddressFiles files = AddressFiles::Open(folder);
  kdtq::IniFile& reg = *files.reg;
  reg.WriteInteger("MemoryAddress", "Count", 0);
  reg.WriteString("UsedAdd", "used", "");
  EmptyValues(reg, "AutoReg");
  if (keepPRegisters == 0) EmptyValues(reg, "P_reg");
  DeleteKeys(reg, "temp");
  reg.WriteString("ri_UsedAdd", "used", "");
  EmptyValues(reg, "ri_reg");

  kdtq::IniFile& rly = *files.rly;
  DeleteKeys(rly, "temp");
  Zeros(rly, "TS_Buf", 16);
  Zeros(rly, "TR_Buf", 16);
  rly.WriteString("Usedtemp1", "used", "");
  rly.WriteString("Usedtemp5", "used", "");
  for (const char* section : {"temp1", "temp5", "TempChange1", "TempChange5"}) EmptyValues(rly, section);
  return files.Flush();
}
