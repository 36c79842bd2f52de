// The files the controller link's code engine reads from the work folder: a
// program's store file (program number, circuit sizes, circuits sent as pages),
// its parameter file, the project's program lists, the IO file and the CPU
// definition file. Any bytes, with any controller replies, must neither overrun
// nor send more than the files hold.
#include <string>
#include <vector>

#include "common/storefile.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/noltcodeproc.h"
#include "ctrllink/qvdll.h"
#include "fuzz/ctrllink/scriptlink.h"
#include "fuzz/files/fuzzhome.h"

namespace {
void NoProgress(const char*, int) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    QVDLLInit(&NoProgress, nullptr);
    return true;
  }();
  (void)ready;
  // Parts, split at "\xFE\xFE": the store file (head, index and data), the
  // parameter file, the subroutine list, the IO file, the CPU definition file,
  // the controller's replies.
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 6);
  std::string store(parts[0]);
  if (store.size() < kSfileIndexSize) store.resize(kSfileIndexSize, '\0');  // a whole index, zero-padded
  kdtq::fuzz::ScratchFile("PROG.smb", store);
  kdtq::fuzz::ScratchFile("PROG.par", parts[1]);
  kdtq::fuzz::ScratchFile("SubList.txt", parts[2]);
  kdtq::fuzz::ScratchFile("IOFile.dat", parts[3]);
  kdtq::fuzz::ScratchFile("CPUDef.dat", parts[4]);

  kdtq::fuzz::ScriptLink link(reinterpret_cast<const uint8_t*>(parts[5].data()), parts[5].size());
  SetPlcCommLink(&link);
  SwitchOfPLCIFProcess();
  auto* engine = dynamic_cast<ctrllink::NoltCodeProc*>(ctrllink::Engine());
  if (engine) {
    const std::string prog = kdtq::fuzz::ScratchDir() + "PROG";
    engine->ProgramSize((prog + ".smb").c_str());
    const int number = engine->ProgramNumber("PROG");
    engine->ProgramName(number);
    engine->ProgramName(number + 1);
    engine->ReadParFlag("PROG");
    switch (size % 4) {
      case 0:
        engine->PageDownload(prog.c_str(), "PROG", ".smb", 0);
        break;
      case 1:
        engine->ComparePage(prog.c_str(), nullptr, 1);
        break;
      case 2:
        engine->WriteParHeader(size & 4 ? 4 : 1, "PROG");
        break;
      default:
        engine->WriteIOAssignment();
        break;
    }
  }
  SetPlcCommLink(nullptr);
  return 0;
}
