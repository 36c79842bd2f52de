#pragma once
// The Tag of an editing item (a popup item, a palette button, a line item):
// either a key press on a page of the function keys (the key code in bits 24-31,
// the header mode of the page in bits 16-23), or the four bytes of an element
// code planted into the circuit image, least significant byte first.
#include <cstdint>
#include <string_view>

namespace edittag {

// key x 2^24 + header mode x 2^16, in 32-bit arithmetic.
constexpr uint32_t KeyTag(int key, int headerMode) {
  return static_cast<uint32_t>(key) * (1u << 24) + static_cast<uint32_t>(headerMode) * (1u << 16);
}
constexpr int KeyOf(uint32_t tag) { return static_cast<int>((tag >> 24) & 0xFF); }
constexpr int HeaderModeOf(uint32_t tag) { return static_cast<int>((tag >> 16) & 0xFF); }

// The first four bytes of the text, little-endian, padded with zero bytes.
constexpr uint32_t CodeTag(std::string_view text) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < text.size(); ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
  return v;
}
// The four code bytes of a Tag, least significant first.
inline void CodeBytes(uint32_t tag, char* out) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((tag >> (8 * i)) & 0xFF);
}

// The property of a planted block item that names the call glyph a block
// tool bar button places (a program call has no code text to plant).
inline constexpr const char* kCallGlyphProperty = "CallGlyph";

}  // namespace edittag
