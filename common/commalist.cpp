#include "common/commalist.h"

namespace {
bool IsBlank(unsigned char c) { return c >= 1 && c <= ' '; }
}  // namespace

std::vector<std::string> SplitCommaList(std::string_view text, size_t maxItems) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlank(static_cast<unsigned char>(text[p]))) ++p;
  while (p < n && text[p] != '\0' && items.size() < maxItems) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      size_t start = p;
      while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && IsBlank(static_cast<unsigned char>(text[p]))) ++p;
    if (p < n && text[p] == ',') {
      if (p + 1 >= n && items.size() < maxItems) items.emplace_back();
      do {
        ++p;
      } while (p < n && IsBlank(static_cast<unsigned char>(text[p])));
    }
  }
  return items;
}
