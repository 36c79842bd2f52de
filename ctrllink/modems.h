#pragma once
// Modems for the modem carrier: the modems the system's modem service knows,
// a view of a modem's properties whose choice is kept in the user INI file,
// the table of call states the carrier and its line events share, and the
// guard that ends a simulator process the carrier started when the library
// unloads.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"

namespace ctrllink {

// One line device's call (36 bytes, zeroed; event and comm handles -1 = none).
struct KDTQ_PACKED ModemDevice {
  uint32_t call;
  int32_t event;
  uint32_t makeCallRequest;
  uint32_t dropRequest;
  int32_t comm;
  uint32_t state;  // 1 idle, 0x100 connected, 0x4000 disconnected or failed
  uint32_t reserved[3];
};
static_assert(sizeof(ModemDevice) == 36);

// A modem as the modem service describes it (UTF-8).
struct ModemInfo {
  std::string name;                                       // empty: cannot be listed
  std::string configuration;                              // what identifies it to the carrier
  std::vector<std::pair<std::string, std::string>> properties;
};

class ModemList {
 public:
  ModemList();
  ~ModemList();
  int Count() const { return static_cast<int>(modems_.size()); }
  // buffer (size bytes) gets the device's name in CP932; false for a device
  // beyond the count or without a name.
  bool GetDeviceName(int device, char* buffer, int size) const;
  int GetFirstModemName(char* buffer, int size);
  int GetNextModemName(char* buffer, int size);
  // The configuration: the modem's own, or the stored one (section/key of the
  // file) when that is a hexadecimal text of exactly twice its size.
  std::string LoadDevConfig(int device, const char* section, const char* key) const;
  // Shows the device's properties; confirmed, its configuration is stored in
  // the user INI file as two upper-case hexadecimal digits per byte.
  void ShowModemProperty(int device, const char* section, const char* key);
  ModemDevice* Devices() { return table_.data(); }

 private:
  std::vector<ModemInfo> modems_;
  std::vector<ModemDevice> table_;
  int cursor_ = 0;
};

// The list, made at first use and kept until the library unloads; the device
// count is fixed then.
ModemList& Modems();

// Where the list comes from: the system's modem service, or a test's list
// (null restores the service). Drops the current list.
using ModemSource = std::vector<ModemInfo> (*)();
void SetModemSourceForTest(ModemSource source);
std::vector<ModemInfo> ModemsFromService();

// Ends the guarded simulator now (as at unload): only a process this library
// started and that still runs as its child.
void EndGuardedSimulator();

}  // namespace ctrllink

KDTQ_EXTERN_C_BEGIN
QVDLL_EXPORT void showMedemProperty(int device);
QVDLL_EXPORT int getFirstModemName(char* buffer, int size);
QVDLL_EXPORT int getNextModemName(char* buffer, int size);
// The simulator carrier hands over the process it started (0: none).
void SetSimulatorProcess(int pid);
KDTQ_EXTERN_C_END
