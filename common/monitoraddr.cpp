/*
 * Parses address definitions and maps a register's first letter to its table section. Number does
 * the strict digit check for each form, and results reach the caller after every field has passed.
 */
#include "common/monitoraddr.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "common/commalist.h"
#include "platform/text.h"

namespace {

bool IsHexPart(const std::string& s) { return s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// digits in base (1 to 8 of them) -> value.
bool Number(const std::string& digits, int base, long& out) {
  // Signs fail the digit test below, so values are not negative as written.
  if (digits.empty() || digits.size() > 8) return false;
  for (char c : digits) {
    unsigned char u = static_cast<unsigned char>(c);
    if (base == 16 ? !std::isxdigit(u) : !std::isdigit(u)) return false;
  }
  out = std::strtol(digits.c_str(), nullptr, base);
  return true;
}

}  // namespace

bool ParseAddressDefinition(const std::string& value, int* first, int* address) {
  std::vector<std::string> items = SplitCommaList(value, 4);
  if (items.size() < 3) return false;
  long kind = 0, addr = 0;
  // Field 0 is written in hexadecimal ("0x00") by the installed lists, in
  // decimal elsewhere.
  const std::string k = kdtq::Trim(items[0]);
  if (!(IsHexPart(k) ? Number(k.substr(2), 16, kind) : Number(k, 10, kind))) return false;
  const std::string hi = kdtq::Trim(items[1]);
  const std::string lo = kdtq::Trim(items[2]);
  bool ok;
  if (IsHexPart(hi) && IsHexPart(lo)) {
    // The digits are joined as text, so zeros in the low part count: "0x12,0x04" gives 0x1204.
    ok = Number(hi.substr(2) + lo.substr(2), 16, addr);
  } else {
    // "12" and "34" give decimal 1234, while "$12" and "34" give 0x1234, which is 4660.
    std::string text = hi + lo.substr(0, 2);
    ok = !text.empty() && text[0] == '$' ? Number(text.substr(1), 16, addr) : Number(text, 10, addr);
  }
  if (!ok) return false;
  if (first) *first = static_cast<int>(kind);
  if (address) *address = static_cast<int>(addr);
  return true;
}

const char* RegisterKindSection(char first) {
  // Case matters: 'G' gives null.
  switch (first) {
    case 'g': return "AutoReg";
    case 'i':
    case 'o':
    case 't': return "register";
    case 'p': return "Parea";
    case 'r': return "ri_reg";
    default: return nullptr;
  }
}
