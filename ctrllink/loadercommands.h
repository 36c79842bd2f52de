#pragma once
// The loader command codes of the controller, in one table: the loader layer's
// own, the code transfer engine's, the debugger's and the task timing
// measurement the resource monitor sends through the link's exports.
#include <cstdint>

namespace ctrllink {

enum : uint16_t {
  // Reads (0x00xx).
  kCmdReadWords = 0x0000,
  kCmdReadBlock = 0x0002,
  kCmdReadIO = 0x0006,
  kCmdReadTask = 0x0007,
  kCmdReadInstances = 0x000A,
  kCmdReadUserFile = 0x000C,
  kCmdReadCpuList = 0x0011,
  kCmdReadPage = 0x0017,
  // Writes (0x01xx).
  kCmdWriteWords = 0x0100,
  kCmdWriteBlock = 0x0102,
  kCmdWriteIO = 0x0106,
  kCmdWriteTask = 0x0107,
  kCmdWriteUserFileInfo = 0x010C,
  kCmdPrepareIO = 0x0111,
  kCmdClear = 0x0112,
  kCmdWriteFile = 0x0113,
  kCmdWritePage = 0x0117,
  kCmdApplyParameters = 0x0118,
  kCmdWriteParameters = 0x0119,
  // Point reads and the write list of the debugger.
  kCmdReadPoint = 0x0200,
  kCmdWriteList = 0x0600,
  // Status, restart, session, parameter header, route.
  kCmdStatus = 0x0301,
  kCmdRestart = 0x0403,
  kCmdSessionBegin = 0x0500,
  kCmdSessionEnd = 0x0501,
  kCmdBusyPoll = 0x0502,
  kCmdActivate = 0x0506,
  kCmdParHeaderOff = 0x0603,
  kCmdParHeaderOn = 0x0604,
  // Task timing measurement: start, stop, read one task level's timings, reset.
  kCmdTaskMeasureStart = 0x0606,
  kCmdTaskMeasureStop = 0x0607,
  kCmdTaskTimes = 0x0608,
  kCmdTaskMeasureReset = 0x0609,
  kCmdRouteClose = 0x0801,
  kCmdRouteOpen = 0x0802,
};

}  // namespace ctrllink
