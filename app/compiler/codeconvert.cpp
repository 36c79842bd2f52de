/*
 * Rewrites comma-separated hexadecimal lines as word lines and packs these into a byte image.
 * ConvertCodeLines splits each line, pulls out block constants and drops filler; when several
 * calls share one OperandGroupList, a group met in an earlier call is not put out again.
 * AssembleCodeImage takes such lines and tells groups from words by their first digit and byte
 * count. The counting functions count commas, so they rely on every byte being followed by one.
 */
#include "app/compiler/codeconvert.h"

#include <algorithm>
#include <string_view>

#include "app/compiler/hexbytes.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

constexpr uint8_t kKind7F = 0x7F;

// "70".."7E" (and "7F" when withLong): the first byte of an operand group.
bool IsGroupStart(std::string_view f, bool withLong) {
  if (f.size() != 2 || f[0] != '7') return false;
  const char k = f[1];
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'E') || (withLong && k == 'F');
}

// Takes one or two digits; an empty field is refused, and the output is written only on success.
bool HexByte(std::string_view f, uint8_t* out) {
  if (f.empty() || f.size() > 2) return false;
  unsigned v = 0;
  for (char c : f) {
    const int d = HexDigitValue(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  *out = static_cast<uint8_t>(v);
  return true;
}

// The fields of a line as views into it, split as SplitCodeLine splits; the
// list is the caller's, kept from line to line so no line allocates.
using Fields = std::vector<std::string_view>;
// The views point into the line, so it must outlive them. At least one field results even for an
// empty line, which lets callers read the first field unchecked.
void SplitFields(std::string_view line, Fields& fields) {
  fields.clear();
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields.push_back(line.substr(start));
      return;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
}

// The field at i, empty beyond the line's end.
std::string_view Field(const Fields& f, size_t i) { return i < f.size() ? f[i] : std::string_view(); }

// Bytes of a line whose every byte ends with a comma: its commas.
size_t LineBytes(std::string_view line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')); }

std::string ByteWord(std::string_view a, std::string_view b) {
  std::string w;
  w.reserve(a.size() + b.size() + 2);
  w.append(a).append(1, ',').append(b).append(1, ',');
  return w;
}

}  // namespace

std::vector<std::string> SplitCodeLine(const std::string& line) {
  Fields f;
  SplitFields(line, f);
  return {f.begin(), f.end()};
}

std::vector<std::string> SplitTextLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    lines.push_back(text.substr(start, stop - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> ConvertCodeLines(const std::vector<std::string>& lines, OperandGroupList& groups,
                                          const BlockConstantPlaces& places) {
  std::vector<std::string> out;
  Fields f;
  for (const std::string& line : lines) {
    SplitFields(line, f);
    const std::string_view code = f[0];
    // The field after the last comma is not a byte. Leaving it out of the loop also keeps the read
    // of f[j + 1] inside the list when a line has an odd number of bytes.
    const size_t end = f.size() - 1;
    // The constants of a function block: from its layout's offset, as many
    // bytes as the layout gives (none for an unknown block).
    size_t constFrom = 0, constTo = 0;
    uint8_t blockOpcode = 0;
    if (code == "40" && HexByte(Field(f, 1), &blockOpcode)) {
      const auto it = places.find(blockOpcode);
      // Constants cannot begin within the four head bytes. When the test fails both bounds stay 0,
      // the range is empty, and bytes such as 0x70 are treated as code.
      if (it != places.end() && it->second.offset > 4 && it->second.bytes > 0) {
        constFrom = static_cast<size_t>(it->second.offset);
        constTo = constFrom + static_cast<size_t>(it->second.bytes);
      }
    }
    for (size_t j = 0; j < end;) {
      if (j >= constFrom && j < constTo && IsGroupStart(f[j], true)) {
        const size_t width = f[j] == "7F" ? 6 : 4;
        std::string joined, text;
        for (size_t k = j; k < j + width; ++k) {
          joined += Field(f, k);
          text.append(Field(f, k)).append(1, ',');
        }
        // The insertion succeeds once per distinct group. With "70,03,00,10," already seen, a
        // second occurrence yields no line, but its four bytes are still skipped.
        if (groups.seen.insert(joined).second) {
          out.push_back(text);
          groups.lines.push_back(text);
        }
        j += width;
      } else if (f[j] != "FF") {
        if (!(f[j] == "00" && f[j + 1] == "00" && code != "26")) out.push_back(ByteWord(f[j], f[j + 1]));
        j += 2;
      } else if (code == "26") {
        out.push_back(ByteWord(f[j], f[j + 1]));
        j += 2;
      } else {
        // One byte is skipped, not two, so the next byte starts a word: "FF,12,34," gives
        // "12,34,".
        j += 1;
      }
    }
  }
  out.push_back(kEndWordLine);
  return out;
}

int CountCodeLineBytes(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) n += static_cast<int>(LineBytes(line));
  return n;
}

int CountCodeBytes(const std::string& path) {
  std::string text;
  // A file that exists but cannot be read also counts as 0, so the result does not tell it from an
  // empty one.
  if (!kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, text)) return 0;
  return CountCodeLineBytes(SplitTextLines(text));
}

int OperandGroupAllowance(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) {
    const size_t bytes = LineBytes(line);
    const std::string_view first = std::string_view(line).substr(0, line.find(','));
    if (bytes == 4 && IsGroupStart(first, false)) n += 4;
    if (bytes == 6 && first == "7F") n += 6;
  }
  return n;
}

bool AssembleCodeImage(const std::vector<std::string>& lines, size_t size, std::vector<uint8_t>& image,
                       int* fieldIndex, int* lineIndex) {
  image.assign(size, 0xFF);
  std::vector<uint8_t> area;
  size_t pos = 0;
  int counter = 0;  // bytes of the current operand group, kept over the whole list
  enum class State { kPlain, kGroup, kGroup7F };
  // On failure the image holds the code bytes placed so far and no operand bytes. Either index
  // pointer may be null.
  auto fail = [&](size_t field, size_t line) {
    if (fieldIndex) *fieldIndex = static_cast<int>(field);
    if (lineIndex) *lineIndex = static_cast<int>(line);
    return false;
  };
  Fields f;
  for (size_t l = 0; l < lines.size(); ++l) {
    SplitFields(lines[l], f);
    const size_t count = f.size() - 1;
    // A word line may also begin with the digit 7, such as "70,12,"; its two bytes mark it as
    // code, while a group line has four or six.
    const bool groupLine = !f[0].empty() && f[0][0] == '7' && count != 2;
    State s = State::kPlain;
    for (size_t k = 0; k < count; ++k) {
      uint8_t b;
      if (!HexByte(f[k], &b)) return fail(k, l);
      bool code = !groupLine;
      if (groupLine) {
        if (b == kKind7F || s == State::kGroup7F) {
          s = ++counter >= 6 ? State::kPlain : State::kGroup7F;
        } else if (b == 0x70 && pos > 0 && image[pos - 1] == 0x43) {
          code = true;
        } else {
          s = ++counter >= 4 ? State::kPlain : State::kGroup;
        }
        if (!code && s == State::kPlain) counter = 0;
      }
      // Code and operand bytes together leave the image's last two bytes.
      if (pos + area.size() + 3 > size) return fail(k, l);
      if (code)
        image[pos++] = b;
      else
        area.push_back(b);
    }
  }
  // The operand bytes are gathered apart because their start depends on their total: with size 16
  // and four of them they fill 10 to 13, and 14 and 15 keep 0xFF. The room test in the loop keeps
  // them clear of the code.
  std::copy(area.begin(), area.end(), image.begin() + static_cast<std::ptrdiff_t>(size - area.size() - 2));
  return true;
}
