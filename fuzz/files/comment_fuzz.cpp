// Comment files from outside: any head, counts and lengths must read without
// overrun; lookups, edits and the write-back must stay inside the tables.
#include <memory>

#include "common/commentfile.h"
#include "common/codetable.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::unique_ptr<CSTBL> table = [] {
    kdtq::fuzz::ScratchDir();
    // The code tables of the build tree name the comment areas.
    std::string ini = kdtq::path::ExeDir() + "../bin/Inie/";
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", ini);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MainIni", ini + "NOLTQV.INI");
    return std::make_unique<CSTBL>(nullptr);
  }();
  std::string file = kdtq::fuzz::ScratchFile("fuzz.cmt", data, size);
  CcmData d(file.c_str(), table.get());
  char out[7];
  for (int k = 0; k < d.Entries() && k < 16; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "LS%04X", d.Address(k));
    d.Get(name, out);
  }
  std::string text(reinterpret_cast<const char*>(data), size < 12 ? size : 12);
  d.Set("LS0001", text.c_str(), static_cast<int>(size & 1));
  d.Set("MR0002", text.c_str() + (text.size() > 3 ? 3 : 0), 0);
  d.ClearArea(nullptr, static_cast<int>(size % 27));
  d.Write((kdtq::fuzz::ScratchDir() + "out.cmt").c_str());
  return 0;
}
