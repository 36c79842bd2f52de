// Stored circuits from outside: any element record and text record must draw
// without reading or writing outside the record and the image, and the drawn
// image must go through the text collection, the checks and dechex.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/circuitcheck.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static S_ANALYS* engine = [] {
    const std::string& dir = kdtq::fuzz::ScratchDir();
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    return CircuitProcessingNew((dir + "FUZZ").c_str(), nullptr, 0);
  }();
  static char rows[60][150];
  static bool registered = [] {
    for (int r = 0; r < 60; ++r) Circuitimbuf_set(engine, rows[r], r);
    return true;
  }();
  (void)registered;
  // Input: the element record, then (after the first 0xFF 0xFF) the text record.
  std::vector<unsigned char> record(S_ANALYS::kBufferSize, 0), texts(S_ANALYS::kBufferSize, 0);
  size_t split = size;
  for (size_t i = 0; i + 1 < size; ++i)
    if (data[i] == 0xFF && data[i + 1] == 0xFF) {
      split = i;
      break;
    }
  std::memcpy(record.data(), data, std::min(split, record.size()));
  if (split + 2 < size) std::memcpy(texts.data(), data + split + 2, std::min(size - split - 2, texts.size()));
  DrawCircuit(*engine, 1, record.data(), texts.data());
  dechex(engine, 16);
  CollectTexts(*engine);
  int row = 0, col = 0;
  CheckStructure(*engine, &row, &col);
  return 0;
}
