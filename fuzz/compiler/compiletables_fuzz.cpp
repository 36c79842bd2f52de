// The compiler's tables from outside: CS.CSV, opcode.INI, SPBcode.csv and the
// two address tables, read by the execution-time load, the instruction and
// block-argument lookups and the operand allocation. Nothing may read outside
// a table or an operand name, whatever the files hold.
#include <string>
#include <vector>

#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/exectime.h"
#include "app/compiler/operandaddress.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = kdtq::fuzz::ScratchDir() + "compile/";
  static const bool ready = kdtq::path::MakeDirs(dir + "ini/") && kdtq::path::MakeDirs(dir + "cbEditor/") &&
                            kdtq::path::MakeDirs(dir + "work/");
  (void)ready;
  if (size < 2) return 0;
  const std::string_view in(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 6);
  kdtq::fuzz::ScratchFile("compile/ini/CS.CSV", parts[0]);
  kdtq::fuzz::ScratchFile("compile/ini/CCODE.INI", "[OPCODE]\nLD=0\n");
  kdtq::fuzz::ScratchFile("compile/ini/P_registerList.csv", "");
  kdtq::fuzz::ScratchFile("compile/cbEditor/opcode.INI", parts[1]);
  kdtq::fuzz::ScratchFile("compile/cbEditor/SPBcode.csv", parts[2]);
  kdtq::fuzz::ScratchFile("compile/work/RegAdd.INI", parts[3]);  // the instance's tables
  kdtq::fuzz::ScratchFile("compile/work/RlyAdd.INI", parts[4]);
  const std::string names(parts[5]);

  CompileState st(nullptr, CompileFolders::Of(dir, dir + "ini/", dir + "work/"));
  LoadExecTimeTables(st);
  for (int code = -1; code <= 100; ++code) ExecTimeOf(st, code, code & 1);
  FreeExecTimeTables(st);
  if (!LoadCompileTables(st)) return 0;
  uint8_t entry[10], out[10], code = 0;
  int bytes = 0;
  const uint8_t record[8] = {'L', 0, 0, data[0], 0, 0, 0, 0};
  CheckOpcodeDefined(st, record);
  // Operand names: six characters each from the last part; kinds and
  // arguments from the first two bytes.
  for (size_t i = 0; i + 6 <= names.size() && i < 600; i += 6) {
    std::string name = names.substr(i, 6);
    const char* block = data[1] & 1 ? "PID1" : nullptr;
    LookupInstructionCode(st, name, entry, data[1] & 2, bytes);
    LookupBlockArgumentCode(st, data[1] >> 4, code, name.c_str());
    AllocateOperandAddress(st, name, out, (data[0] + static_cast<int>(i)) % 140, data[1] >> 4, block, "P");
  }
  ScaledFieldValue(std::string(parts[5]), 4);
  FreeCompileTables(st);
  return 0;
}
