// The comment archive's import on arbitrary bytes as a drive gives them back:
// the stores it writes are whole stores (an index and the records it names)
// that the store unit reads without complaint.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/compiler/commentarchive.h"
#include "common/storefile.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = kdtq::fuzz::ScratchDir();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool fast = size % 2 == 0, slow = size % 3 != 0;
  const int stores = ImportCommentArchive(bytes, "F", "S", fast, slow, dir);
  if (stores != int{fast} + int{slow}) __builtin_trap();
  std::vector<char> record(kSfileRecordMax);
  for (const char* name : {"F.msg", "S.msg"}) {
    const std::string store = dir + name;
    if (!kdtq::path::FileExists(store)) continue;
    SfileIndex index;
    const int highest = ReadIndex(store.c_str(), &index);
    int64_t total = kSfileIndexSize;
    for (const SfileEntry& e : index.entries) {
      if (e.circuitNo > kSfileMaxCircuit || e.size > kSfileRecordMax) __builtin_trap();
      total += e.size;
    }
    if (total != kdtq::path::FileSize(store)) __builtin_trap();
    for (int c = 1; c <= highest; ++c) mfileread(store.c_str(), c, record.data());
    kdtq::path::RemoveFile(store);
  }
  return 0;
}
