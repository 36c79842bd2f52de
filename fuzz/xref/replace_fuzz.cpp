// Operand renaming over stored circuits from outside: the keys of any record
// bytes are rewritten in place, and a rename over a store file holding them
// writes each circuit back with its size. Nothing may be written outside the
// stored bytes nor read past the circuit buffer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/crossref.h"
#include "common/storefile.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CSTBL* table = [] {
    kdtq::fuzz::UseInstalledData(KDTQ_FUZZ_DATA_DIR);
    return new CSTBL(nullptr);
  }();
  if (size < 10) return 0;
  // Bytes 0..7: old and new key; 8, 9: line and column (0xFF: any); then the record.
  auto key = [](const uint8_t* p) {
    CrossOperandKey k;
    k.area = p[0];
    k.qualifier = p[1];
    k.number = static_cast<uint16_t>(p[2] | (p[3] << 8));
    return k;
  };
  const CrossReference::KeyMap map = {{key(data), key(data + 4)}};
  const int line = data[8] == 0xFF ? -1 : data[8];
  const int column = data[9] == 0xFF ? -1 : data[9];
  const size_t n = std::min<size_t>(size - 10, kSfileRecordMax);
  if (n == 0) return 0;
  // Exactly one circuit buffer on the heap, so a read past it is caught.
  std::unique_ptr<unsigned char[]> circuit(new unsigned char[kSfileRecordMax]());
  std::memcpy(circuit.get(), data + 10, n);
  std::vector<unsigned char> before(circuit.get(), circuit.get() + kSfileRecordMax);
  CrossReference::ReplaceKeysInCircuit(*table, circuit.get(), static_cast<int>(n), map, line, column);
  for (size_t i = n; i < static_cast<size_t>(kSfileRecordMax); ++i)
    if (circuit[i] != before[i]) __builtin_trap();

  // The same record as circuit 1 of a store file, renamed through the object.
  const std::string path = kdtq::fuzz::ScratchDir() + "FZ.smb";
  std::remove(path.c_str());
  if (sfilewrite(path.c_str(), 1, static_cast<int>(n), data + 10, 0) != 0) return 0;
  CrossReference x(path.c_str(), nullptr, 0, table, nullptr);
  char oldName[8], newName[8];
  table->FormatOperandName(data[0], data[1], key(data).number, oldName, sizeof oldName);
  table->FormatOperandName(data[4], data[5], key(data + 4).number, newName, sizeof newName);
  x.ReplaceInCircuits(oldName, newName, 1, 1, line, column);
  std::vector<unsigned char> back(kSfileRecordMax);
  if (sfileread(path.c_str(), 1, back.data()) != static_cast<int>(n)) __builtin_trap();
  return 0;
}
