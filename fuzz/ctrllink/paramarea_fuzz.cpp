// Parameter areas read back from the controller, of any content: the parameter
// file is built only from bytes the area holds.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ctrllink/noltcodeproc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so reading one byte too far is seen.
  std::vector<uint8_t> area(data, data + size);
  ctrllink::ParameterFileFromArea(area.data(), area.size());
  return 0;
}
