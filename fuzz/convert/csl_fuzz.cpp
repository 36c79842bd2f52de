// The old-series conversion on arbitrary files: the input, split at NUL bytes,
// is the old parameter file, the conversion table, a capacity table (the old
// series' and the new model's, under the name "Cap.csv") and the new model's
// definition file. Nothing may overrun; a run writes the set only when it
// succeeds, and then with all its keys.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/converttexts.h"
#include "convert/oldseriesconversion.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string home = [] {
    const std::string d = kdtq::fuzz::ScratchDir() + "home/";
    for (const char* sub : {"Convert/", "pfiles/", "mfiles/", "work/"}) kdtq::path::MakeDirs(d + sub);
    kdtq::fuzz::ScratchFile("home/infomation.ini", "[NewROM]\r\nKdTqB=01-A1\r\n[ROM_VerB]\r\n01-A1=0\r\n");
    return d;
  }();
  static const ConvertTexts texts = DefaultConvertTexts(true);
  std::vector<std::string> parts(4);
  size_t k = 0;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && k + 1 < parts.size()) {
      ++k;
      continue;
    }
    parts[k] += static_cast<char>(data[i]);
  }
  const std::string old = kdtq::fuzz::ScratchFile("home/work/old.csl", parts[0]);
  for (const char* table : {"Tq_LkConvertIM-Vec.csv", "Tq_LkConvertIM-VF.csv", "Tq_LkConvertJQ-Vec.csv"})
    kdtq::fuzz::ScratchFile((std::string("home/Convert/") + table).c_str(), parts[1]);
  kdtq::fuzz::ScratchFile("home/Convert/Cap.csv", parts[2]);
  kdtq::fuzz::ScratchFile("home/mfiles/Cap.csv", parts[2]);
  kdtq::fuzz::ScratchFile("home/pfiles/KdTqB01-A1.cpf", parts[3]);
  const std::string cds = kdtq::path::ChangeExt(old, ".cds");
  kdtq::path::RemoveFile(cds);

  ConversionRequest rq;
  rq.home = home;
  rq.oldPath = old;
  rq.messages = &texts.messages;
  const ConversionOutcome out = ConvertOldSeriesFile(rq);
  if ((out.result == kConvertDone) != kdtq::path::FileExists(cds)) std::abort();
  if (out.result == kConvertDone && !kdtq::IniFile(cds).ValueExists("Parameter2", "498")) std::abort();
  return 0;
}
