#pragma once
// One glyph table (Symtbl<n>.dat): a run of 74-byte records, each a cell code
// and the 24 x 24 bit map of its glyph. Word 0 of a stored record holds the
// cell's two bytes first byte low; a loaded table keeps the code in the
// program's form, lead byte high (common/cellcode.h), so lookups take the code
// as the circuit image composes it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

struct KDTQ_PACKED GlyphRecord {
  uint16_t code;       // as stored: first byte in the low half
  uint16_t bits[36];   // 576 pixels, column-major: index 24 * column + row
};
static_assert(sizeof(GlyphRecord) == 74, "glyph record is 74 bytes");

class GlyphTable {
 public:
  // Records looked at by a search; later records are never read.
  static constexpr int kMaxRecords = 100;
  static constexpr int kBitmapSide = 24;

  // Loads whole records from the bytes of a table file: a trailing partial
  // record (or a file shorter than one record) is left out, and no more than
  // kMaxRecords are kept. Returns the number of records loaded.
  int Load(const void* data, size_t size);
  // Reads a table file; a missing file leaves the table empty (false).
  bool LoadFile(const std::string& path);
  void Clear() { codes_.clear(), bits_.clear(); }

  int Count() const { return static_cast<int>(codes_.size()); }
  // The bit map of the first record among the first 100 whose code (lead byte
  // high) equals code, or null.
  const uint16_t* Find(uint16_t code) const;

 private:
  std::vector<uint16_t> codes_;
  std::vector<uint16_t> bits_;  // 36 words per record
};

// True when pixel (column, row) of a 36-word bit map is set.
inline bool GlyphPixel(const uint16_t* bits, int column, int row) {
  const int i = GlyphTable::kBitmapSide * column + row;
  return (bits[i / 16] >> (i % 16)) & 1;
}
