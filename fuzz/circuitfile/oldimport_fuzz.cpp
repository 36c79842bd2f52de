// Programs of the older generations from outside: the oldest circuit and
// message files (.sym, .mes), their parameter file (.prm), format-1 parameter
// files and the whole import must read without overrun and write only whole
// files of the new form.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "circuitfile/oldimport.h"
#include "circuitfile/oldsymbols.h"
#include "common/blockargs.h"
#include "common/codetable.h"
#include "common/paramfile.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

namespace {

// Lays the bytes over a zeroed file of `size` bytes from `at` on (an input
// cannot hold a whole .sym, but the walk must meet what it gives).
std::string Laid(std::string_view bytes, size_t size, size_t at) {
  std::string f(std::max(size, at + bytes.size()), '\0');
  f.replace(at, bytes.size(), bytes);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    kdtq::path::MakeDirs(kdtq::fuzz::ScratchDir() + "old/");
    return true;
  }();
  (void)ready;
  static CSTBL table;
  static FunctionArgument args;
  if (size < 1) return 0;
  const std::string old = kdtq::fuzz::ScratchDir() + "old/";
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  // Parts: .sym index and records, .mes, .prm, split at "\xFE\xFE".
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 4);
  const bool raw = data[0] & 0x80;  // files as given, short ones included
  switch (data[0] % 4) {
    case 0:
    case 1: {  // the oldest program, step by step (0) or whole (1)
      // The index (512 bytes) and the records behind it, as far as given.
      kdtq::fuzz::ScratchFile("old/PLANT.SYM", raw ? std::string(parts[0])
                                                   : Laid(parts[0], kOldSymDataStart + kOldSymSlots * kOldSymRecord, 0));
      kdtq::fuzz::ScratchFile("old/PLANT.MES", raw ? std::string(parts[1]) : Laid(parts[1], kOldMesIndexBytes, 0));
      kdtq::fuzz::ScratchFile("old/PLANT.PRM", raw ? std::string(parts[2]) : Laid(parts[2], 2048, 84));
      if (data[0] % 4 == 1) {
        OldFileConversion((old + "plant.sym").c_str(), "NEWPLANT");
        break;
      }
      const std::string mid = kdtq::fuzz::ScratchDir() + "MID";
      if (ConvertSymMesTo(old + "PLANT.SYM", mid) != 0) break;
      PrmProc prm((kdtq::fuzz::ScratchDir() + "MID.par").c_str());
      ConvertPrmFile(prm, (old + "PLANT.PRM").c_str());
      std::vector<int> leftOut;
      ConvertStores(table, args, prm, mid, kdtq::fuzz::ScratchDir() + "NEW", &leftOut);
      break;
    }
    case 2: {  // an oldest-generation parameter file alone
      kdtq::fuzz::ScratchFile("old/ALONE.PRM", raw ? std::string(in) : Laid(in, 2048, 84));
      PrmProc prm((kdtq::fuzz::ScratchDir() + "ALONE.par").c_str());
      ConvertPrmFile(prm, (old + "ALONE.PRM").c_str());
      break;
    }
    default: {  // a format-1 parameter file (the format mark kept for most inputs)
      std::string par(in);
      if (!raw && par.size() >= 4) {
        par[2] = 1;
        par[3] = 0;
      }
      kdtq::fuzz::ScratchFile("old/V1.par", par);
      PrmProc prm((kdtq::fuzz::ScratchDir() + "V1NEW.par").c_str());
      if (ConvertParVersion1(prm, (old + "V1.smb").c_str()) == 0) prm.WriteFile((kdtq::fuzz::ScratchDir() + "V1NEW.par").c_str());
      break;
    }
  }
  return 0;
}
