// Store files from outside: the index and every record must read without overrun,
// and a store or delete on a damaged file must not crash.
#include <cstring>
#include <vector>

#include "common/storefile.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The input's first bytes are the index entries (behind a zeroed head, short
  // inputs zero-padded to a whole index), the rest the data area; an input that
  // starts with 0xFF is taken as the whole file, so short files are covered too.
  std::string bytes;
  if (size > 0 && data[0] == 0xFF) {
    bytes.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    bytes.assign(kSfileIndexSize, '\0');
    size_t n = size < kSfileIndexSize - kSfileHeadSize ? size : kSfileIndexSize - kSfileHeadSize;
    bytes.replace(kSfileHeadSize, n, reinterpret_cast<const char*>(data), n);
    if (size > n) bytes.append(reinterpret_cast<const char*>(data + n), size - n);
  }
  std::string file = kdtq::fuzz::ScratchFile("fuzz.smb", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  SfileIndex idx;
  ReadIndex(file.c_str(), &idx);
  std::vector<unsigned char> buf(kSfileRecordMax);
  int reads = 0;
  for (const auto& e : idx.entries) {
    if (e.circuitNo == 0 || ++reads > 8) break;
    sfileread(file.c_str(), e.circuitNo, buf.data());
  }
  long dummy = 0;
  sfilerange(file.c_str(), 1, 1024, &dummy);
  if (size > 0 && (data[0] & 1)) {
    sfilewrite(file.c_str(), 1 + data[0] % 8, 3, "abc", 0);
  } else if (idx.entries[0].circuitNo) {
    sfiledel(file.c_str(), idx.entries[0].circuitNo);
  }
  crctmax(file.c_str());
  return 0;
}
