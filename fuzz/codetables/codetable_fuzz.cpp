// The instruction and symbol tables from outside: any CS.CSV and CCODE.INI must
// load without overrun, and the record reader and name services must stay inside
// their buffers on any circuit and any name.
#include <cstring>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/programsettings.h"
#include "fuzz/files/fuzzhome.h"

// Splits each input into two table files and a circuit, then runs a newly built CSTBL over them.
// The registry values and main INI that point at the scratch folder are written once per process,
// while the tables are rewritten for each input. The circuit bytes serve twice, as records to walk
// and as six-byte names.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  static bool prepared = [&] {
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", dir);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MainIni", dir + "NOLTQV.INI");
    const char mainIni[] = "[DefFile]\r\nFuncFile1=f.def\r\n";
    kdtq::fuzz::ScratchFile("NOLTQV.INI", reinterpret_cast<const uint8_t*>(mainIni), sizeof mainIni - 1);
    return true;
  }();
  (void)prepared;
  // Input: CS.CSV, a zero byte, CCODE.INI, a zero byte, a circuit.
  const char* p = reinterpret_cast<const char*>(data);
  const char* end = p + size;
  const char* z1 = static_cast<const char*>(std::memchr(p, 0, size));
  // If the first zero is the last input byte, the search length is 0, so z2 stays null and the
  // circuit is empty.
  const char* z2 = z1 ? static_cast<const char*>(std::memchr(z1 + 1, 0, end - z1 - 1)) : nullptr;
  std::string csv(p, z1 ? z1 : end);
  std::string ccode = z1 ? std::string(z1 + 1, z2 ? z2 : end) : std::string();
  std::string circuit = z2 ? std::string(z2 + 1, end) : std::string();
  kdtq::fuzz::ScratchFile("CS.CSV", reinterpret_cast<const uint8_t*>(csv.data()), csv.size());
  kdtq::fuzz::ScratchFile("CCODE.INI", reinterpret_cast<const uint8_t*>(ccode.data()), ccode.size());
  // Must come before the CSTBL is built, so that it does not work from an earlier input's tables.
  ResetCodeTableCachesForTest();
  ResetRegistryCachesForTest();
  CSTBL t;
  std::vector<unsigned char> buf(CSTBL::kCircuitSize, 0);
  std::memcpy(buf.data(), circuit.data(), circuit.size() < buf.size() ? circuit.size() : buf.size());
  unsigned char rec[CSTBL::kRecordSize];
  int pos = 0;
  // The cap of 2000 ends the walk even if pos stops advancing.
  for (int i = 0; i < 2000 && t.getcrec(buf.data(), &pos, rec) > 0; ++i) {
  }
  // Offsets run 0, 6, up to 60, so at most eleven names; a tail under six bytes is dropped.
  for (size_t off = 0; off + 6 <= circuit.size() && off < 64; off += 6) {
    char name[8] = {};
    std::memcpy(name, circuit.data() + off, 6);
    char copy[8];
    std::memcpy(copy, name, sizeof copy);
    // A first byte of 68 is divisible by 4 and passes -1; 69 passes 69.
    t.NormalizeRegName(copy, static_cast<unsigned char>(name[0]) % 4 == 0 ? -1 : name[0] % 200, sizeof copy);
    std::memcpy(copy, name, sizeof copy);
    int code = t.ParseRegName(copy);
    t.RegCodeToName(code);
    t.IsAddressInRange(name, 0, 0);
    t.RegCountToEnd(name);
    char out[8];
    t.FormatOperandName(name[0], name[1] & 3, static_cast<uint16_t>(name[2] << 8 | name[3]), out, sizeof out);
    t.FindChk(reinterpret_cast<const unsigned char*>(name));
  }
  t.SetAreaLimits(PrmAreaTable{});
  return 0;
}
