// The project compare over files from outside. The input is cut into parts:
// the list INI describing a data file, the compared project's data, text and
// INI file, a stored circuit, a circuit's text record and the compared
// program's parameter file. Any bytes must compare without overrun, and the
// four result columns always hold the same number of rows.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/programsettings.h"
#include "dialogs/comparecircuits.h"
#include "dialogs/compareprograms.h"
#include "dialogs/compareprojectfiles.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

void Put(const std::string& name, std::string_view data) { kdtq::fuzz::ScratchFile(name.c_str(), data); }

void CheckAligned(const CompareColumns& columns) {
  for (int c = 1; c < CompareColumns::kColumns; ++c)
    if (columns.Column(c).Count() != columns.RowCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = kdtq::fuzz::ScratchDir();
  static std::unique_ptr<CSTBL> table;
  if (!table) {
    // The real code table: the circuit records are read through it.
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    ResetRegistryCachesForTest();
    kdtq::path::MakeDirs(dir + "Work/");
    kdtq::path::MakeDirs(dir + "Old/");
    Put("Main.ini",
        "[CompareMessage]\r\nSizeErr=Size\r\nNoSetup=None\r\nCrctNo=C\r\n[SysdefPrintList]\r\nA=List.ini\r\n"
        "[CompareFile]\r\nTree.txt=Tree\r\n[Compare]\r\nIniFile=Texts.ini\r\n[CompareIni]\r\nTask.ini=\r\n"
        "[NoltCompareFile]\r\nTk1List.txt=\r\n[ProjectFileList]\r\nGlobalCmt=Global.gct\r\n");
    Put("Work/Sys.dat", std::string(64, '\x5A'));
    Put("Work/Tree.txt", "a\r\nb\r\n");
    Put("Work/Task.ini", "[Task]\r\nA=1\r\n");
    Put("Work/Tk1List.txt", "P\r\n");
    Put("Old/Tk1List.txt", "P\r\n");
    table = std::make_unique<CSTBL>();
  }
  const std::vector<std::string_view> parts =
      kdtq::fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 6);
  // The list INI names the data file first, so the fuzzed items meet words.
  Put("List.ini", "[Title]\r\nFile=Sys.dat\r\nForm=F\r\n" + std::string(parts[0]));
  Put("Texts.ini", parts[0]);
  Put("Old/Sys.dat", parts[1]);
  Put("Old/Tree.txt", parts[2]);
  Put("Old/Task.ini", parts[2]);
  Put("Old/P.par", parts[5]);

  const kdtq::IniFile main(dir + "Main.ini");
  CompareColumns columns("cut");
  CompareCheckParametor p;
  p.columns = &columns;
  p.comparedFolder = dir + "Old/";
  p.workFolder = dir + "Work/";
  p.iniDir = dir;
  p.mainIni = &main;
  CompareSystemDefinitions(p);
  CompareListedFiles(p);
  CompareIniFiles(p);
  ComparePrograms(p);
  CheckAligned(columns);

  // A stored circuit against a plain one, both ways.
  std::vector<unsigned char> circuit(CSTBL::kCircuitSize, 0), plain(CSTBL::kCircuitSize, 0);
  kdtq::fuzz::CopyBytes(circuit.data(), circuit.size(), parts[3]);
  const unsigned char contact[] = {'L', 1, 2, 0, 0, 0, 1, 0};
  std::copy(std::begin(contact), std::end(contact), plain.begin());
  CompareCircuitElements(p, *table, circuit.data(), plain.data());
  CompareCircuitElements(p, *table, plain.data(), circuit.data());
  // A text record exactly as large as its size: nothing past it is read.
  std::vector<unsigned char> texts(parts[4].begin(), parts[4].end());
  const unsigned char one[] = {3, 96, 'A', 0, 0, 0};
  CompareCircuitMessages(p, texts.data(), static_cast<int>(texts.size()), one, sizeof one);
  CheckAligned(columns);
  return 0;
}
