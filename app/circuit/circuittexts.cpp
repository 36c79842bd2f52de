#include "app/circuit/circuittexts.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "circuitfile/editops.h"
#include "common/cellcode.h"
#include "common/messages.h"
#include "platform/text.h"

char FunctionKeyLabels[kFunctionKeyRows * 10][kFunctionKeyLabelBytes];

namespace {

// Bytes of the CP932 character at s[i] (1 or 2; 0 at the end).
size_t CharBytes(const char* s, size_t i, size_t n) {
  if (i >= n) return 0;
  const auto lead = static_cast<unsigned char>(s[i]);
  if (!kdtq::IsCp932Lead(lead) || i + 1 >= n) return 1;
  const auto trail = static_cast<unsigned char>(s[i + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC) ? 2 : 1;
}

}  // namespace

std::string TextInBrackets(const std::string& text) {
  size_t end = 0;
  while (end < text.size() && text[end] != ']') end += CharBytes(text.data(), end, text.size());
  std::string cut = text.substr(0, end);
  return cut.substr(CharBytes(cut.data(), 0, cut.size()));
}

int ExtractBracketText(const char* text, char* out) {
  if (!out) return 0;
  std::memset(out, 0, 100);
  if (!text) return 0;
  const size_t n = std::strlen(text);
  size_t len = 0;
  for (size_t i = 0; i < n;) {
    const size_t w = CharBytes(text, i, n);
    if (text[i] == ']') break;
    if (text[i] != '[') {
      if (len + w > 99) break;
      std::memcpy(out + len, text + i, w);
      len += w;
    }
    i += w;
  }
  return static_cast<int>(len);
}

std::vector<std::string> SplitDescriptor(const std::string& text) {
  std::vector<std::string> items(1);
  for (size_t i = 0; i < text.size();) {
    const size_t w = CharBytes(text.data(), i, text.size());
    if (text[i] == ',')
      items.emplace_back();
    else
      items.back().append(text, i, w);
    i += w;
  }
  return items;
}

void CopyTextCut(char* dst, size_t size, const char* src) {
  if (!dst || size == 0) return;
  std::memset(dst, 0, size);
  if (!src) return;
  const size_t n = std::strlen(src);
  size_t len = 0;
  while (len < n) {
    const size_t w = CharBytes(src, len, n);
    if (len + w > size - 1) break;
    len += w;
  }
  std::memcpy(dst, src, len);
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
    if (!text || std::strcmp(text, key) == 0) continue;
    CopyTextCut(FunctionKeyLabels[i], kFunctionKeyLabelBytes, text);
  }
}
