/*
 * Compares the connected drive with the model data of the open set and stops at the first
 * difference or link failure. CheckConnectedDrive reads the ROM name and the block base addresses,
 * passes them to CheckDriveRom, and then runs CheckDriveControlMode for the chosen blocks. A
 * result is 0 for a match, a link result handed through, or one of the kCheck codes.
 */
#include "app/console/drivecheck.h"

#include <cstdint>
#include <string>

#include "app/console/modeltables.h"
#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/drivemodel.h"

namespace {

constexpr char kInfo[] = "info";

}  // namespace

int ControlModeParameter(int machine) { return AreaPairNumber(ModelRowOf(machine).AreaPair).First[kArean]; }

int CheckDriveRom(InfoIni& info, int block1Base, const std::string& romVersion) {
  const int machine = info.ReadInteger(kInfo, "Machine", -1);
  const int capacityParameter = ControlModeParameter(machine) + 1;
  int32_t capacity = 0;
  // A parameter takes two addresses, so parameter 300 would be at block1Base + 600.
  if (const int r = ReadDriveWords(block1Base + 2 * capacityParameter, 2, &capacity)) return r;
  char name[kRomNameLength + 1] = {};
  // A failed read is reported here as an unreadable ROM name, not with the link's own result.
  if (ReadDriveText(kRomNameAddress, kRomNameLength, name) != 0) return kCheckRomUnreadable;
  const std::string table = RomVersionTableOf(name, capacity);
  if (table.empty()) return kCheckRomUnreadable;
  const int driveRom = info.ReadInteger(table, romVersion, -1);
  int setRom = info.ReadInteger(kInfo, "ROM", -1);
  // Sets of the last KdTqB ROM generation carry index 126 for the drives' 3.
  if (machine == 1 && setRom == 126) setRom = 3;
  if (driveRom != setRom) return kCheckRomDiffers;
  if (info.ReadInteger(kInfo, "Cap1", -1) != capacity) return kCheckCapacityDiffers;
  return 0;
}

int CheckDriveControlMode(InfoIni& info, int blockBase, int block) {
  const int machine = info.ReadInteger(kInfo, "Machine", -1);
  int32_t mode = 0;
  if (const int r = ReadDriveWords(blockBase + 2 * ControlModeParameter(machine), 2, &mode)) return r;
  return info.ReadInteger(kInfo, block == 1 ? "CMode1" : "CMode2", -1) != mode ? kCheckControlModeDiffers : 0;
}

int CheckConnectedDrive(InfoIni& info, int blockChoice) {
  // Sized for the longer KdPlx name, because the second read below goes into the same buffer.
  char name[kKdPlxRomNameLength + 1] = {};
  if (const int r = ReadDriveText(kRomNameAddress, kRomNameLength, name)) return r;
  int32_t base1 = 0, base2 = 0;
  if (const int r = ReadDriveValue(kBlock1BaseAddress, 4, &base1)) return r;
  if (const int r = ReadDriveValue(kBlock2BaseAddress, 4, &base2)) return r;
  if (IsKdPlxRomName(name)) {
    if (const int r = ReadDriveText(kRomNameAddress, kKdPlxRomNameLength, name)) return r;
  }
  // The capacity is compared in block 1 whatever blockChoice says, so base1 is needed even when
  // only block 2 is chosen.
  if (const int r = CheckDriveRom(info, base1, RomVersionOfName(name))) return r;
  if (blockChoice == 1 || blockChoice == 3)
    if (const int r = CheckDriveControlMode(info, base1, 1)) return r;
  if (blockChoice == 2 || blockChoice == 3)
    if (const int r = CheckDriveControlMode(info, base2, 2)) return r;
  return 0;
}
