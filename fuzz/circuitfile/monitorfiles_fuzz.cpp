// The monitor files of the circuit engine from outside: the trend and trace
// channel files, the register and relay address tables (RegAdd.INI,
// RlyAdd.INI of the work folder) met while a drawn circuit's items are listed, and the power flow
// over any values read into those items. Nothing may overrun.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/monitorflow.h"
#include "circuitfile/monitorregs.h"
#include "common/codetable.h"
#include "common/programsettings.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static S_ANALYS* engine = [] {
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    kdtq::path::MakeDirs(kdtq::fuzz::ScratchDir() + "cbEditor/");
    return CircuitProcessingNew((kdtq::fuzz::ScratchDir() + "MON").c_str(), nullptr, 0);
  }();
  static char rows[60][150];
  static bool registered = [] {
    for (int r = 0; r < 60; ++r) Circuitimbuf_set(engine, rows[r], r);
    return true;
  }();
  (void)registered;
  // Parts, split at "\xFE\xFE": trend file, trace file, RegAdd.INI, RlyAdd.INI,
  // a circuit record, item values.
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 6);

  // Channel files: read, then written back and read again.
  static CSTBL* table = nullptr;
  static CommentProcess* comments = nullptr;
  static const int opened = MonitorProcessingNew((kdtq::fuzz::ScratchDir() + "MON").c_str(), &table, &comments);
  if (opened == 0 && table) {
    kdtq::fuzz::ScratchFile((std::string("MON") + MainIniReadString("DefFile", "TrendSave", "")).c_str(), parts[0]);
    kdtq::fuzz::ScratchFile((std::string("TRACE") + MainIniReadString("DefFile", "TraceSave", "")).c_str(), parts[1]);
    MonitorItemRecord channels[circuit::kChannels];
    for (int kind = 0; kind < 2; ++kind) {
      std::memset(channels, 0, sizeof channels);
      fread_name(table, kind, channels);
      fwrite_name(table, kind, channels);
      fread_name(table, kind, channels);
    }
  }

  // A circuit's items with the address files of the input, then the power flow.
  kdtq::fuzz::ScratchFile("RegAdd.INI", parts[2]);  // the instance's tables: its work folder
  kdtq::fuzz::ScratchFile("RlyAdd.INI", parts[3]);
  std::vector<unsigned char> record(S_ANALYS::kBufferSize, 0), texts(S_ANALYS::kBufferSize, 0);
  kdtq::fuzz::CopyBytes(record.data(), record.size(), parts[4]);
  DrawCircuit(*engine, 1, record.data(), texts.data());
  static MonitorItemRecord items[kMonitorItemCount];
  std::memset(items, 0, sizeof items);
  int slots[circuit::kSlotCount];
  char kinds[circuit::kSlotCount];
  std::fill(std::begin(slots), std::end(slots), -1);
  rly_a_set(engine, engine->image, items, slots, kinds, static_cast<int>(size));
  // Values: the input's bytes over the items' value areas.
  for (size_t i = 0; i * 32 < parts[5].size() && i < kMonitorItemCount; ++i)
    kdtq::fuzz::CopyBytes(items[i].value, sizeof items[i].value, parts[5].substr(i * 32));
  static int state[circuit::kStateRows][circuit::kStateEntries];
  int* statePtr[circuit::kStateRows];
  for (int r = 0; r < circuit::kStateRows; ++r) statePtr[r] = state[r];
  kassen(engine, engine->image, statePtr, slots, items);
  setten(engine, engine->image, statePtr, slots, 0, items);
  return 0;
}
