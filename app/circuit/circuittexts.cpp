/*
 * Cuts bracketed names, comma-separated descriptors and fixed-size labels out of CP932 text,
 * stepping by whole characters so that a double-byte one is not split. It also fills the shared
 * function key label table, first from the engine's key cells and then from the message texts,
 * which win.
 */
#include "app/circuit/circuittexts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "circuitfile/editops.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "platform/cp932scan.h"

char FunctionKeyLabels[kFunctionKeyRows * 10][kFunctionKeyLabelBytes];


namespace cp932 = kdtq::cp932;

// Drops the first character, whatever it is, and stops before the first ']': "[AB]C" gives "AB".
std::string TextInBrackets(const std::string& text) {
  const size_t end = cp932::Find(text, ']');
  const std::string cut = text.substr(0, end == cp932::npos ? text.size() : end);
  return cut.substr(cp932::CharSize(cut, 0));
}

// The caller's buffer must hold 100 bytes; the result is the length without the final NUL.
int ExtractBracketText(const char* text, char* out) {
  if (!out) return 0;
  std::memset(out, 0, 100);
  if (!text) return 0;
  const std::string_view s(text);
  size_t len = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t w = cp932::CharSize(s, i);
    if (text[i] == ']') break;
    if (text[i] != '[') {
      // With 98 bytes stored, a two-byte character ends the copy instead of being halved.
      if (len + w > 99) break;
      std::memcpy(out + len, text + i, w);
      len += w;
    }
    i += w;
  }
  return static_cast<int>(len);
}

std::vector<std::string> SplitDescriptor(const std::string& text) {
  std::vector<std::string> items;
  for (std::string_view item : cp932::Split(text, ',')) items.emplace_back(item);
  return items;
}

void CopyTextCut(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return;
  std::memset(dst, 0, size);
  if (!src) return;
  std::memcpy(dst, src, cp932::CutPoint(src, size - 1));
}

void FillFunctionKeyLabels() {
  std::memset(FunctionKeyLabels, 0, sizeof FunctionKeyLabels);
  for (int row : {2, 3, 4, 5, 6, 7, 8, 9, 11})
    for (int k = 0; k < 10; ++k) {
      uint16_t cells[3] = {0, 0, 0};
      if (KeyElementCells(row, 112u + static_cast<unsigned>(k), cells) == 0) continue;
      char* label = FunctionKeyLabels[row * 10 + k];
      for (int i = 0; i < 3; ++i) WriteCellCode(label, 2 * i, cells[i]);
    }
  for (int i = 0; i < kFunctionKeyRows * 10; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "pfdtbl[%d]", i);
    const char* text = GetMsgPtr(key);
    // A lookup that returns the key itself counts as no message, so the engine's label stays.
    if (!text || std::strcmp(text, key) == 0) continue;
    CopyTextCut(FunctionKeyLabels[i], kFunctionKeyLabelBytes, text);
  }
}
