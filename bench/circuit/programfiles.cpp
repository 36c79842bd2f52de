/*
 * Builds the byte records of ladder lines and their texts, then writes them as a program's two
 * store files, each an index followed by the same record once per circuit.
 */
#include "bench/circuit/programfiles.h"

#include <cstdint>
#include <utility>

#include "common/storefile.h"
#include "platform/atomicfile.h"

namespace benchprogram {

std::string ContactAndCoil(int row, int n) {
  // The operand number goes low byte first: n = 300 gives 0x2C, then 0x01.
  const char r = static_cast<char>(row), low = static_cast<char>(n & 0xFF), high = static_cast<char>(n >> 8);
  return {'L', r, char(2), char(0), char(0), char(0), low, high,  // contact, column 2
          'L', r, char(86), char(6), char(4), char(0), low, high};  // output coil, column 86
}

std::string LineText(int row, const std::string& text) {
  std::string t{static_cast<char>(row), char(96)};
  t += text;
  t += '\0';
  return t;
}

void WriteProgramFiles(const std::string& work, const std::string& name, const std::string& record,
                       const std::string& texts, int circuits) {
  // With empty texts the .msg record is still its two zero bytes, so its index size is 2.
  for (const auto& [ext, data] : {std::pair{".smb", record}, std::pair{".msg", texts + std::string(2, '\0')}}) {
    SfileIndex index{};
    // Sizes are kept in 16 bits, so a record must stay below 65536 bytes.
    for (int i = 0; i < circuits && i < kSfileEntryCount; ++i)
      index.entries[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(data.size())};
    std::string bytes(reinterpret_cast<const char*>(&index), sizeof index);
    for (int i = 0; i < circuits; ++i) bytes += data;
    kdtq::AtomicWriteFile(work + name + ext, bytes);
  }
}

}  // namespace benchprogram
