#include "painter/glyphtable.h"
#include "platform/diskname.h"

#include <cstring>
#include <fstream>

int GlyphTable::Load(const void* data, size_t size) {
  Clear();
  size_t count = size / sizeof(GlyphRecord);
  if (count > kMaxRecords) count = kMaxRecords;
  const auto* p = static_cast<const unsigned char*>(data);
  codes_.reserve(count);
  bits_.resize(count * 36);
  for (size_t k = 0; k < count; ++k) {
    const unsigned char* rec = p + k * sizeof(GlyphRecord);
    // The file's word 0 is little-endian with the cell's first byte low: bytes
    // rec[0] (lead) and rec[1] (trail) become the code lead byte high.
    codes_.push_back(static_cast<uint16_t>((rec[0] << 8) | rec[1]));
    for (int w = 0; w < 36; ++w)
      bits_[k * 36 + w] = static_cast<uint16_t>(rec[2 + 2 * w] | (rec[3 + 2 * w] << 8));
  }
  return Count();
}

bool GlyphTable::LoadFile(const std::string& path) {
  Clear();
  std::ifstream in(kdtq::disk::Name(path).str(), std::ios::binary);
  if (!in) return false;
  // Only the records a search can reach are read.
  char buf[kMaxRecords * sizeof(GlyphRecord)];
  in.read(buf, sizeof buf);
  Load(buf, static_cast<size_t>(in.gcount()));
  return true;
}

const uint16_t* GlyphTable::Find(uint16_t code) const {
  for (size_t k = 0; k < codes_.size() && k < kMaxRecords; ++k)
    if (codes_[k] == code) return &bits_[k * 36];
  return nullptr;
}
