// What the parameter transfer takes from outside: the ROM name a drive reports
// (any 12 bytes) as the identification, the ROM version and the ROM-version
// table take it, and the value text a user types, as the commit checks it with
// any count of decimal places. The link is closed, so a name of the KdTqA/KdTqB
// family meets a failed capacity read. Nothing may overrun, and a value
// accepted must fit the drive's 16-bit word.
#include <cstdlib>
#include <string>

#include "app/console/parametertransfer.h"
#include "app/drivelink/drivemodel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string name(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
  const int code = IdentifyDriveModel(name.c_str());
  if (!(code == kRomNameUnknown || code == kIdentifyReadFailed || (code >= 2 && code <= 20))) std::abort();
  RomVersionOfName(name);
  RomVersionTableOf(name, data[0]);
  const int decimals = static_cast<int8_t>(data[0]) % 8;
  const bool unsignedValue = data[1] & 1;
  const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
  int value = 0;
  if (ParseParameterText(text, decimals, unsignedValue, value) == 0) {
    if (unsignedValue ? (value < 0 || value > 65535) : (value < -32768 || value > 32767)) std::abort();
  }
  return 0;
}
