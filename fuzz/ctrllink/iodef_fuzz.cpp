// IO definition files of any content: no read beyond the file or the records.
#include <vector>

#include "ctrllink/sysdef.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kdtq::fuzz::ScratchFile("IODef.dat", data, size);
  std::vector<IODefRecord> records(kIODefRecords);
  ctrllink::ReadIODefFile(records.data(), path);
  return 0;
}
