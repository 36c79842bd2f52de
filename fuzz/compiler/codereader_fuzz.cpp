// The read-back on arbitrary drive bytes: the code reader in modes 2 and 3
// (the symbol store it writes is a whole store: an index and exactly the
// records it names) and the sequence's header check and area reads on a drive
// memory made of the input (header words first, then the area from 0x4000).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/codereader.h"
#include "app/readback/unloadform.h"
#include "common/storefile.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

struct Setup {
  std::string data = KDTQ_FUZZ_DATA_DIR;
  std::string work, project;
  SilentReadBackView view;
  ReadBackRun run;
  bool ok = false;
};

Setup& Ready() {
  static Setup s = [] {
    Setup x;
    const std::string& dir = kdtq::fuzz::ScratchDir();
    x.work = dir + "work/";
    x.project = dir + "rb/P/";
    kdtq::path::MakeDirs(x.work);
    kdtq::path::MakeDirs(x.project);
    for (const char* name : {"RegAdd.INI", "RlyAdd.INI"})
      kdtq::path::CopyFile(x.data + "cbEditor/" + name, x.work + name, true);
    return x;
  }();
  if (!s.ok) {
    s.run.view = &s.view;
    s.ok = s.run.tables.Open(s.data + "cbEditor/", s.data + "Ini/", s.work);
    s.run.project = {s.project, "P", s.project + "../P.kdpn", "P.kdpn", "P_H", "P_L", true, true};
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Setup& s = Ready();
  if (!s.ok || size < 1) return 0;
  static int runs = 0;
  if (++runs % 200 == 0) {
    // Free pools again now and then (decoding fills them).
    UpdateAutoAddressTables(s.work, 0);
    s.ok = false;
    Ready();
  }
  const int mode = data[0] & 1 ? kReadBackSlowCode : kReadBackFastCode;
  RebuildSymbolFiles(s.run, static_cast<int>(size - 1), data + 1, mode);
  const std::string store = s.project + (mode == kReadBackFastCode ? "P_H.smb" : "P_L.smb");
  if (kdtq::path::FileExists(store)) {
    SfileIndex index;
    ReadIndex(store.c_str(), &index);
    int64_t total = kSfileIndexSize;
    for (const SfileEntry& e : index.entries) {
      if (e.circuitNo > kSfileMaxCircuit || e.size > kSfileRecordMax) __builtin_trap();
      total += e.size;
    }
    if (total != kdtq::path::FileSize(store)) __builtin_trap();
    kdtq::path::RemoveFile(store);
  }

  // The sequence on a drive memory of the input: A, B, C, the stamp, then the area.
  if (size < 16) return 0;
  std::vector<uint8_t> memory(0x10000, 0xFF);
  std::memcpy(&memory[kCodeStartAddress], data, 12);
  std::memcpy(&memory[kBuildStampAddress], data + 12, 4);
  std::memcpy(&memory[kUserAreaStart], data + 16, std::min<size_t>(size - 16, kUserAreaLimit - kUserAreaStart));
  ReverseLoadLink link;
  link.open = [] { return 0; };
  link.close = [] {};
  link.read = [&memory](int address, int count, void* out) {
    if (address < 0 || count < 1 || count > 4 || address + count > 0x10000) __builtin_trap();
    int32_t v = 0;
    for (int k = 0; k < count; ++k) v = v << 8 | memory[static_cast<size_t>(address + k)];
    std::memcpy(out, &v, 4);
    return 0;
  };
  ReverseLoadFromDrive(s.run, link, s.data + "Ini/newproject.txt", 0x3C930000);
  return 0;
}
