// Text-line files loaded into the line ring: any bytes, any line lengths and
// line ends must load without overrun, and what was loaded must read back,
// format and save.
#include <string>

#include "common/linering.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = kdtq::fuzz::ScratchFile("lines.txt", data, size);
  // The first byte picks the ring's size class, so wrapping rings are met too.
  STRBuf ring(size > 0 ? data[0] % 6 : 0);
  if (size > 1 && (data[1] & 1)) ring.Add("a line before the file");
  ring.LoadFromFile(path);
  const int count = ring.Count();
  for (int i = 0; i < count && i < 64; ++i) {
    ring.Line(i);
    ring.FormatLine(i, "[", "]");
  }
  ring.GetLine(static_cast<int>(size));
  if (size > 1 && (data[1] & 2)) ring.SaveRangeToFile(kdtq::fuzz::ScratchDir() + "range.txt", count / 2, count - count / 2);
  if (size > 1 && (data[1] & 4)) {
    ring.SaveToFile(kdtq::fuzz::ScratchDir() + "saved.txt");
    STRBuf again(ring.Mask() == 255 ? 0 : 5);
    again.LoadFresh(kdtq::fuzz::ScratchDir() + "saved.txt");
  }
  return 0;
}
