// The parameter grid's data files from outside: the word file and the text data
// files, read through a page whose items (given in part by the input too)
// address their words, bits and lines. Nothing may read or write outside the
// words or lines, and the values must store back.
#include <string>
#include <vector>

#include "app/main/commonparamform.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

using kdtq::paramgrid::ParamGridModel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string ini = kdtq::fuzz::ScratchDir() + "pgini/", work = kdtq::fuzz::ScratchDir() + "pgwork/";
  static const bool ready = kdtq::path::MakeDirs(ini) && kdtq::path::MakeDirs(work);
  (void)ready;
  if (size < 1) return 0;
  // Parts, split at "\xFE\xFE": data file 1 (the word file, or text file 1),
  // text files 2 and 3, more item lines for the page.
  const std::string_view in(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 4);
  std::string items(parts[3]);
  for (char& c : items)
    if (c == '[') c = '(';  // the lines stay in [Item]
  std::string def;
  if (data[0] & 1) {
    def = "[Title]\nDef=" + std::string(data[0] & 2 ? "B" : "A") + "\nFile=TextRead\nFile1=One.txt\nFile2=Two.txt\nFile3=Three.txt\n"
          "[Item]\nName=\nSpeed=1,2,Text\nMode=1,3,Values,Mode\nLast=3,40,Text\nSecond=2,1,Values,Mode\n" +
          items + "\n[Mode]\nFast=F\nSlow=S\nNone=\n[Default1]\nHeader\nSpeed 100\n[Default2]\nx\n[Default3]\ny\n";
    kdtq::fuzz::ScratchFile("pgwork/One.txt", parts[0]);
    kdtq::fuzz::ScratchFile("pgwork/Two.txt", parts[1]);
    kdtq::fuzz::ScratchFile("pgwork/Three.txt", parts[2]);
  } else {
    def = "[Title]\nDef=" + std::string(data[0] & 2 ? "B" : "A") + "\nFile=Prm.dat\nWord=" +
          std::to_string(data[0] >> 2) + "\n[Item]\nName=\nLow=0,0,16\nBits=1,4,4\nHigh=3,0,16\nEdge=63,15,1\n" + items +
          "\n[Default]\n3=500\n";
    kdtq::fuzz::ScratchFile("pgwork/Prm.dat", parts[0]);
  }
  kdtq::fuzz::ScratchFile("pgini/Grid.ini", def);
  ParamGridModel m(ini, work);
  m.Load("Grid.ini");
  m.WordsToRows();
  for (auto& row : m.Rows()) row.value += "1";
  m.RowsToWords();
  for (int r = 0; r < static_cast<int>(m.Rows().size()); ++r) {
    std::string caption;
    m.BitButtonCaption(r, caption);
    m.IsButtonRow(r);
  }
  m.StoreValues();
  return 0;
}
