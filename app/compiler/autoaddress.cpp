#include "app/compiler/autoaddress.h"

#include "app/compiler/addressfiles.h"

namespace {
void EmptyValues(kdtq::IniFile& f, const char* section) {
  for (const std::string& key : f.ReadSection(section)) f.WriteString(section, key, "");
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
  for (int i = 0; i < 16; ++i) {
    rly.WriteInteger("TS_Buf", std::to_string(i), 0);
    rly.WriteInteger("TR_Buf", std::to_string(i), 0);
  }
  rly.WriteString("Usedtemp1", "used", "");
  rly.WriteString("Usedtemp5", "used", "");
  for (const char* section : {"temp1", "temp5", "TempChange1", "TempChange5"}) EmptyValues(rly, section);
  return files.Flush();
}
