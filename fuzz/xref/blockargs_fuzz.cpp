// Block definition files and argument files from outside: reading them into
// the argument table must never overrun a field or the table.
#include <string>

#include "common/blockargs.h"
#include "common/programsettings.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/atomicfile.h"
#include "platform/registry.h"

namespace {

void Prepare() {
  static bool done = [] {
    const std::string& dir = kdtq::fuzz::ScratchDir();
    using kdtq::reg::kProgramKey;
    kdtq::reg::WriteString(kProgramKey, "IniDir", dir);
    kdtq::reg::WriteString(kProgramKey, "CodDir", dir);
    kdtq::reg::WriteString(kProgramKey, "MainIni", dir + "main.ini");
    kdtq::AtomicWriteFile(dir + "main.ini",
                          "[IniFile]\r\nCcode=cc.ini\r\n[DefFile]\r\nFuncFile1=fdef.csv\r\n"
                          "[FunctionInfomation]\r\nNAME=NAME\r\nPARAM1=P1\r\nPARAM2=P2\r\nPARAM3=P3\r\n"
                          "argument=ARG\r\noutputnum=OUT\r\ntype=TYPE\r\n");
    kdtq::AtomicWriteFile(dir + "cc.ini", "[OPCODE]\r\nDIF=113\r\nLDF=114\r\nA=0\r\nB=199\r\n");
    ResetRegistryCachesForTest();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Prepare();
  // The same bytes serve as definition file and as argument file.
  kdtq::fuzz::ScratchFile("fdef.csv", data, size);
  kdtq::fuzz::ScratchFile("FZ.cod", data, size);
  FunctionArgument fa;
  char name[10] = "FZ";
  fa.LoadSubroutine(name, 1, 1, 2, 128);
  fa.EntryText("FZ", 1, 2, -1);
  fa.ArgTypeCodes(1, 2, 128);
  fa.GetResultType(1, 2);
  for (int k = 113; k <= 130; ++k) fa.DefinitionOf(k);
  return 0;
}
