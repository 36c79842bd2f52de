#include "app/compiler/codeconvert.h"

#include "app/compiler/hexbytes.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

constexpr uint8_t kKind7F = 0x7F;

// "70".."7E" (and "7F" when withLong): the first byte of an operand group.
bool IsGroupStart(const std::string& f, bool withLong) {
  if (f.size() != 2 || f[0] != '7') return false;
  const char k = f[1];
  return (k >= '0' && k <= '9') || (k >= 'A' && k <= 'E') || (withLong && k == 'F');
}

bool HexByte(const std::string& f, uint8_t* out) {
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

// The field at i, empty beyond the line's end.
const std::string& Field(const std::vector<std::string>& f, size_t i) {
  static const std::string kNone;
  return i < f.size() ? f[i] : kNone;
}

}  // namespace

std::vector<std::string> SplitCodeLine(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    if (comma == std::string::npos) {
      fields.push_back(line.substr(start));
      return fields;
    }
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
  }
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
  for (const std::string& line : lines) {
    const std::vector<std::string> f = SplitCodeLine(line);
    const std::string& code = f[0];
    const size_t end = f.size() - 1;
    // The constants of a function block: from its layout's offset, as many
    // bytes as the layout gives (none for an unknown block).
    size_t constFrom = 0, constTo = 0;
    uint8_t blockOpcode = 0;
    if (code == "40" && HexByte(Field(f, 1), &blockOpcode)) {
      const auto it = places.find(blockOpcode);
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
          text += Field(f, k) + ",";
        }
        if (groups.seen.insert(joined).second) {
          out.push_back(text);
          groups.lines.push_back(text);
        }
        j += width;
      } else if (f[j] != "FF") {
        if (!(f[j] == "00" && f[j + 1] == "00" && code != "26")) out.push_back(f[j] + "," + f[j + 1] + ",");
        j += 2;
      } else if (code == "26") {
        out.push_back(f[j] + "," + f[j + 1] + ",");
        j += 2;
      } else {
        j += 1;
      }
    }
  }
  out.push_back(kEndWordLine);
  return out;
}

int CountCodeLineBytes(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) n += static_cast<int>(SplitCodeLine(line).size()) - 1;
  return n;
}

int CountCodeBytes(const std::string& path) {
  std::string text;
  if (!kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, text)) return 0;
  return CountCodeLineBytes(SplitTextLines(text));
}

int OperandGroupAllowance(const std::vector<std::string>& lines) {
  int n = 0;
  for (const std::string& line : lines) {
    const std::vector<std::string> f = SplitCodeLine(line);
    const size_t bytes = f.size() - 1;
    if (bytes == 4 && IsGroupStart(f[0], false)) n += 4;
    if (bytes == 6 && f[0] == "7F") n += 6;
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
  auto fail = [&](size_t field, size_t line) {
    if (fieldIndex) *fieldIndex = static_cast<int>(field);
    if (lineIndex) *lineIndex = static_cast<int>(line);
    return false;
  };
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::vector<std::string> f = SplitCodeLine(lines[l]);
    const size_t count = f.size() - 1;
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
  std::copy(area.begin(), area.end(), image.begin() + static_cast<std::ptrdiff_t>(size - area.size() - 2));
  return true;
}
