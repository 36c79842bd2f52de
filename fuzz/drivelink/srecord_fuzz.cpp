// The S-record reader of the firmware writer on any text: the first four bytes
// choose the load base. An accepted file leaves a usable image (its data
// between the lowest and the highest offset, inside the image), so the page
// requests built from it stay inside the image too; a refused one names a line
// of the text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/srecordimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static BootImage image;
  uint32_t base = 0;
  if (size >= 4) {
    base = static_cast<uint32_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3];
    data += 4;
    size -= 4;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SRecordProblem problem;
  const int r = LoadSRecordImage(base, text, image, &problem);
  if (r != problem.result) std::abort();
  if (r != kSRecordOk) {
    if (r > 0 || r < kSRecordUnreadable) std::abort();
    if (r != kSRecordNoData && (problem.line < 1 || static_cast<size_t>(problem.line) > size + 1)) std::abort();
    return 0;
  }
  if (!image.HasData() || image.highest >= kBootImageSize || image.lowest > image.highest) std::abort();
  uint8_t request[boot::kPageRequestSize];
  int pages = 0;
  for (uint32_t a = image.FirstPage(); a <= image.highest && pages < 64; a += kBootPageSize, ++pages) {
    const size_t n = boot::BuildPageRequest(image, a, request);
    unsigned sum = 0;
    for (size_t i = 0; i < n; ++i) sum += request[i];
    if (sum % 256 != 0) std::abort();
  }
  const uint32_t programSize = boot::ProgramSize(image);
  if (programSize != 0 && programSize != image.highest + 1 - boot::kProgramStart) std::abort();
  return 0;
}
