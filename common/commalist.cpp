/*
 * Splits a text into items in one pass from left to right. Each round of the main loop takes one
 * item, quoted or bare, then steps over blanks and at most one comma, so the next round starts on
 * an item, on another comma, which gives an empty item, or at the end.
 */
#include "common/commalist.h"

#include "platform/cp932scan.h"

namespace cp932 = kdtq::cp932;

namespace {
bool IsBlank(unsigned char c) { return c >= 1 && c <= ' '; }
// The single-byte character c stands at p.
bool At(std::string_view t, size_t p, char c) { return p < t.size() && t[p] == c && cp932::CharSize(t, p) == 1; }
}  // namespace

std::vector<std::string> SplitCommaList(std::string_view text, size_t maxItems) {
  std::vector<std::string> items;
  size_t p = 0;
  const size_t n = text.size();
  while (p < n && IsBlank(static_cast<unsigned char>(text[p]))) ++p;
  while (p < n && text[p] != '\0' && items.size() < maxItems) {
    std::string item;
    if (At(text, p, '"')) {
      ++p;
      while (p < n) {
        if (At(text, p, '"')) {
          if (At(text, p + 1, '"')) {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        size_t next = cp932::Next(text, p);
        item.append(text.substr(p, next - p));
        p = next;
      }
    } else {
      size_t start = p;
      while (p < n && (cp932::CharSize(text, p) == 2 || (static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',')))
        p = cp932::Next(text, p);
      item.assign(text.substr(start, p - start));
    }
    items.push_back(std::move(item));
    while (p < n && IsBlank(static_cast<unsigned char>(text[p]))) ++p;
    if (At(text, p, ',')) {
      // The main loop stops at the end of the text, so the empty item after a final comma is added
      // here: "a," gives "a" and an empty item.
      if (p + 1 >= n && items.size() < maxItems) items.emplace_back();
      do {
        ++p;
      } while (p < n && IsBlank(static_cast<unsigned char>(text[p])));
    }
  }
  return items;
}
