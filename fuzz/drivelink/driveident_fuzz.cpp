// What the drive link reads of installed text: the model tables of
// "infomation.ini" ([MaNo] patterns and numbers, [ma_mas] entries) and the
// result texts of "ConIndicateMsg.smg", as the machine number, the model master
// entry and the error texts take them. None may overrun, and every text handed
// back stays terminated within the caller's 1000 bytes.
#include <cstdlib>
#include <cstring>

#include "app/drivelink/driveident.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", dir);
  kdtq::fuzz::ScratchFile("infomation.ini", data, size);
  kdtq::fuzz::ScratchFile("ConIndicateMsg.smg", data, size);
  for (const char* rom : {"", "KdTqB01-A1", "KdPlx-01-001", "XXXXXXXXXXXXXXXXXXXX", "\x82\x58\x82\x58"}) {
    MachineNumberOfRomName(rom, 0);
    MachineNumberOfRomName(rom, 1);
  }
  for (int code : {0, 1, 8, 20, -1})
    for (const char* version : {"01-A1", "", "01-001-LONG-VERSION"}) LookupModelMaster(1, code, version);
  char text[kDriveErrorTextSize];
  for (int number : {-5, -1, 0, 9, 27, 28}) {
    LookupDriveError(number, text);
    if (std::memchr(text, 0, sizeof text) == nullptr) std::abort();
  }
  for (int code : {1, 2, 10, int{'C'}, int{'E'}, int{'W'}, int{'e'}, int{'v'}, int{'w'}, 0}) {
    LookupDriveErrorText(code, text);
    if (std::memchr(text, 0, sizeof text) == nullptr) std::abort();
  }
  return 0;
}
