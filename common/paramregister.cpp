/*
 * Reads and writes one element of a PI or PR pattern as text, directly in the group byte arrays
 * that PrmProc owns. Kind, pattern and element are first turned into a checked byte offset; the
 * value is then copied at that offset, as a 16-bit integer for PI or a float for PR. A display
 * function on top adds the register name, the hexadecimal form and the error texts.
 */
#include "common/paramregister.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/numbertext.h"
#include "platform/text.h"

namespace {

// Byte offset of an element inside its pattern's block, or -1 when the element
// lies beyond the pattern's points (or beyond what the block holds).
long ElementOffset(const PrmProc& prm, int kind, int pattern, int element) {
  if (pattern < 0 || pattern >= kPrmGroups || element < 0) return -1;
  const bool pi = kind == kPrmKindPi;
  const long point = element / 2;
  const long points = pi ? prm.Head().piGroup[pattern] : prm.Head().prGroup[pattern];
  if (point >= points) return -1;
  const long entry = pi ? kPrmPiEntry : kPrmPrEntry;
  const long half = entry / 2;
  // A point holds two elements of half an entry each. Element 5 is the second half of point 2:
  // byte 10 in a PI pattern (2 * 4 + 2), byte 20 in a PR pattern (2 * 8 + 4).
  const long offset = point * entry + (element % 2) * half;
  const size_t have = pi ? prm.piGroup[pattern].size() : prm.prGroup[pattern].size();
  if (static_cast<size_t>(offset + half) > have) return -1;
  return offset;
}

// The pi text as a number: hexadecimal digits before an 'H', else a decimal
// number with an optional sign. false when it is neither.
bool ParsePiText(const char* text, long long* out) {
  char work[kPrmTextSize];
  kdtq::FormatBounded(work, sizeof work, "%s", text);
  CheckNumberText(work, 0);  // trims the blanks only
  if (char* h = std::strpbrk(work, "Hh")) {
    const size_t digits = static_cast<size_t>(h - work);
    *h = 0;
    uint32_t v = 0;
    if (digits == 0 || ParseHexLong(work, &v) != static_cast<int>(digits)) return false;
    *out = v;
    return true;
  }
  if (work[0] == 0) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(work, &end, 10);
  if (errno != 0 || !end || *end != 0) return false;
  *out = v;
  return true;
}

}  // namespace

// The negative results tell the cases apart. When reading, -3 is a bad kind, -1 a PI failure and
// -2 a PR failure. When writing, -4 is a bad PI place, -5 a bad PI text, -6 a PR failure and -7 a
// bad kind; a bad mode is -7 too.
int ParamRegisterAccess(PrmProc* prm, int kind, int pattern, int element, char* text, int mode) {
  const bool read = mode == 2;
  if (mode != 1 && mode != 2) return -7;
  if (kind != kPrmKindPi && kind != kPrmKindPr) return read ? -3 : -7;
  const bool pi = kind == kPrmKindPi;
  const long offset = prm ? ElementOffset(*prm, kind, pattern, element) : -1;
  if (offset < 0) return read ? (pi ? -1 : -2) : (pi ? -4 : -6);
  if (!text) return read ? (pi ? -1 : -2) : (pi ? -5 : -6);
  uint8_t* at = (pi ? prm->piGroup[pattern].data() : prm->prGroup[pattern].data()) + offset;
  if (read) {
    if (pi) {
      int16_t v;
      std::memcpy(&v, at, sizeof v);
      kdtq::FormatBounded(text, kPrmTextSize, "%6d", static_cast<int>(v));
    } else {
      float v;
      std::memcpy(&v, at, sizeof v);
      char real[7];
      FormatRealText(real, v);
      kdtq::FormatBounded(text, kPrmTextSize, "%s", real);
    }
    return 0;
  }
  if (pi) {
    long long v = 0;
    // The signed range holds for hexadecimal input too, so FFFFH (65535) is refused.
    if (!ParsePiText(text, &v) || v < -32768 || v > 32767) return -5;
    const int16_t w = static_cast<int16_t>(v);
    std::memcpy(at, &w, sizeof w);
  } else {
    const float v = static_cast<float>(std::atof(text));
    std::memcpy(at, &v, sizeof v);
  }
  return 0;
}

int ParamRegisterText(PrmProc* prm, int kind, int pattern, int element, char* nameOut, char* valueText, int base,
                      int flags) {
  // The name carries the pattern, not the element: both halves of each point in PI pattern 3 show
  // as pi0003.
  const char* nameFormat = kind == kPrmKindPi ? "pi%04X" : kind == kPrmKindPr ? "pr%04X" : "??%04X";
  // Reading wins when both bits are set, as this branch returns before the write.
  if (flags & 2) {
    char work[kPrmTextSize] = {};
    const int r = ParamRegisterAccess(prm, kind, pattern, element, work, 2);
    if (r < 0) {
      if (nameOut) kdtq::FormatBounded(nameOut, kPrmRegisterNameSize, "ERROR");
      if (valueText) kdtq::FormatBounded(valueText, kPrmTextSize, "ERROR");
      return r;
    }
    if (nameOut) kdtq::FormatBounded(nameOut, kPrmRegisterNameSize, nameFormat, static_cast<unsigned>(pattern));
    if (kind == kPrmKindPi && base == 16) {
      char word[7];
      FormatWordText(static_cast<int16_t>(std::atoi(work)), 0, word);
      kdtq::FormatBounded(work, sizeof work, "%.6s", word);
    }
    CheckNumberText(work, 0);
    if (valueText) kdtq::FormatBounded(valueText, kPrmTextSize, "%s", work);
    return 0;
  }
  if (!(flags & 1)) return 0;
  if (nameOut) kdtq::FormatBounded(nameOut, kPrmRegisterNameSize, nameFormat, static_cast<unsigned>(pattern));
  const int r = ParamRegisterAccess(prm, kind, pattern, element, valueText, 1);
  if (r < 0 && valueText) valueText[0] = 0;
  return r;
}
