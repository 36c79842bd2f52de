// The project compare over files from outside: the bytes are the compared
// project's data file, text file and INI file, and the list INI describing the
// data file. Any bytes must compare without overrun, and the four result
// columns always hold the same number of rows.
#include <string>

#include "dialogs/compareprojectfiles.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace {

void Put(const std::string& name, const std::string& data) { kdtq::fuzz::ScratchFile(name.c_str(), data); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = kdtq::fuzz::ScratchDir();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  static bool prepared = false;
  if (!prepared) {
    kdtq::path::MakeDirs(dir + "Work/");
    kdtq::path::MakeDirs(dir + "Old/");
    Put("Main.ini",
        "[CompareMessage]\r\nSizeErr=Size\r\nNoSetup=None\r\n[SysdefPrintList]\r\nA=List.ini\r\n"
        "[CompareFile]\r\nTree.txt=Tree\r\n[Compare]\r\nIniFile=Texts.ini\r\n[CompareIni]\r\nTask.ini=\r\n");
    Put("Work/Sys.dat", std::string(64, '\x5A'));
    Put("Work/Tree.txt", "a\r\nb\r\n");
    Put("Work/Task.ini", "[Task]\r\nA=1\r\n");
    prepared = true;
  }
  // The list INI names the data file first, so the fuzzed items meet words.
  Put("List.ini", "[Title]\r\nFile=Sys.dat\r\nForm=F\r\n" + bytes);
  Put("Texts.ini", bytes);
  Put("Old/Sys.dat", size % 2 ? bytes : std::string(64, '\0'));
  Put("Old/Tree.txt", bytes);
  Put("Old/Task.ini", bytes);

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
  for (int c = 1; c < CompareColumns::kColumns; ++c)
    if (columns.Column(c).Count() != columns.RowCount()) __builtin_trap();
  return 0;
}
