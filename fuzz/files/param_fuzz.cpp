// Parameter files from outside: any head and any block lengths must read without
// overrun, and every value (the pattern registers by the head's point counts
// too) must format and write back.
#include "common/paramfile.h"
#include "common/paramregister.h"
#include "fuzz/files/fuzzhome.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Most inputs get a valid format mark so the blocks are reached.
  if (bytes.size() >= 4 && !(data[0] & 0x80)) {
    bytes[2] = 2;
    bytes[3] = 0;
  }
  kdtq::fuzz::ScratchFile("prog.par", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  PrmProc p("prog");
  char text[kPrmTextSize];
  char name[7];
  for (int kind : {kPrmKindTS, kPrmKindTR, kPrmKindNP, kPrmKindKi, kPrmKindKr}) {
    for (int i = 0; i < 4; ++i) {
      p.ValueText(kind, i, text, 2);
      p.ParamText(kind, i, name, text, 16, 2);
    }
  }
  for (int kind : {kPrmKindPi, kPrmKindPr}) {
    for (int pattern = -1; pattern <= kPrmGroups; ++pattern) {
      for (int element : {0, 1, 5, 64, 4095}) {
        ParamRegisterText(&p, kind, pattern, element, name, text, 16, 2);
        std::snprintf(text, sizeof text, "%s", (element & 1) ? "7FFFH" : "-1.5");
        ParamRegisterText(&p, kind, pattern, element, name, text, 10, 1);
      }
    }
  }
  if (size > 0 && (data[0] & 1)) p.WriteFile((kdtq::fuzz::ScratchDir() + "out.par").c_str());
  return 0;
}
