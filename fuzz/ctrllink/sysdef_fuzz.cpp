// System definition texts of any content against a small module catalogue: no
// read or write beyond the text, the records, the block or the word lists.
#include <vector>

#include "ctrllink/sysdef.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

void WriteCatalogue() {
  static const bool done = [] {
    const std::string ini = kdtq::fuzz::ScratchDir() + "Ini/";
    kdtq::path::MakeDir(ini);
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "IniDir", ini);
    const std::string text =
        "[SystemDef]\r\nBASE_LIST=1\r\nCPU_LIST=5\r\nIO_LIST=2\r\nRM-MASTER_LIST=3\r\nRM-STATION_LIST=7\r\n"
        "COMM_LIST=4\r\n[SystemDefParam]\r\nCPUTop=5\r\nCOMMTop=4\r\n"
        "[MASTER_STAOFFPRM]\r\nM1=1\r\nM2=2\r\n[MASTER_IOOFF]\r\nM1=1\r\n"
        "[BASE_LIST]\r\nB=\r\n[CPU_LIST]\r\nC=\r\n[IO_LIST]\r\nI=\r\nX=\r\n[RM-MASTER_LIST]\r\nM1=\r\nM2=\r\n"
        "[RM-STATION_LIST]\r\nS=\r\n[COMM_LIST]\r\nN=\r\n"
        "[I]\r\nI_possession=200\r\nO_possession=255\r\nModuleTypeCode=999\r\n[IOOper]\r\nI=1\r\n"
        "[IOOperPrm]\r\n1=500\r\n";
    kdtq::AtomicWriteFile(ini + "IOInf.ini", text);
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kdtq::fuzz::ScratchDir();
  WriteCatalogue();
  std::vector<IODefRecord> records(kIODefRecords);
  for (size_t i = 0; i < records.size() && i < size; ++i) records[i].inputWords = data[i];
  SysDefBlock block{};
  int counter = 0;
  std::vector<int16_t> inputs(kSysDefIOWords), outputs(kSysDefIOWords);
  // The text without a terminating zero, as a caller's buffer of that length.
  std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
  if (!text.empty())
    Sysdef01Create(text.data(), static_cast<int>(text.size()), records.data(), &block, &counter, inputs.data(),
                   outputs.data());
  return 0;
}
