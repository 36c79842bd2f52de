// Random code page 932 text and key sequences through the entry of the circuit
// window and its write-back into the image: typing and pasting never bring a
// control character into the entry, the caret never stands inside a
// character, and nothing is written outside the cells of the row written and
// the one it goes on to.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/circuit/entrymodel.h"
#include "platform/cp932scan.h"

namespace {

constexpr int kRows = 60, kRowBytes = 150;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Single-byte control characters and stray lead bytes of a text.
int Unprintable(const std::string& t) {
  int n = 0;
  for (size_t i = 0; i < t.size(); i += kdtq::cp932::CharSize(t, i)) {
    const auto b = static_cast<unsigned char>(t[i]);
    if (kdtq::cp932::CharSize(t, i) == 1 && (b < 0x20 || b == 0x7F || kdtq::IsCp932Lead(b))) ++n;
  }
  return n;
}

void CheckModel(const circuitentry::EntryEditModel& m, int unprintableBefore) {
  const std::string& t = m.Text();
  Check(m.Caret() >= 0 && m.Caret() <= static_cast<int>(t.size()));
  Check(Unprintable(t) <= unprintableBefore);
  size_t i = 0;
  bool caretOnStart = m.Caret() == static_cast<int>(t.size());
  while (i < t.size()) {
    const size_t n = kdtq::cp932::CharSize(t, i);
    if (static_cast<int>(i) == m.Caret()) caretOnStart = true;
    i += n;
  }
  Check(caretOnStart);
  Check(m.Committed().size() <= static_cast<size_t>(circuitentry::kCommitBytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static char rows[kRows][kRowBytes];
  static char before[kRows][kRowBytes];
  char* ptr[kRows];
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kRowBytes; ++c) rows[r][c] = static_cast<char>((r * 7 + c * 13) & 0xFF);
    ptr[r] = rows[r];
  }
  circuitentry::EntryEditModel m;
  size_t i = 0;
  auto next = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
  while (i < size) {
    const uint8_t op = next();
    int unprintable = Unprintable(m.Text());
    switch (op % 12) {
      case 0: {
        const size_t n = next();
        const size_t take = n < size - i ? n : size - i;
        m.SetText(std::string(reinterpret_cast<const char*>(data + i), take));
        i += take;
        unprintable = Unprintable(m.Text());
        break;
      }
      case 1: {
        std::string ch(1, static_cast<char>(next()));
        if (kdtq::IsCp932Lead(static_cast<unsigned char>(ch[0]))) ch += static_cast<char>(next());
        m.TypeChar(ch);
        break;
      }
      case 2: m.BlankLeftOfCaret(); break;
      case 3: m.DeleteKeepingLength(); break;
      case 4: m.InsertBlank(); break;
      case 5: m.SetCaret(static_cast<int8_t>(next())); break;
      case 6: m.Select(static_cast<int8_t>(next()), static_cast<int8_t>(next())); break;
      case 7: m.BoxBackspace(); break;
      case 8: m.BoxDelete(); break;
      case 9: {
        const size_t n = next();
        const size_t take = n < size - i ? n : size - i;
        m.InsertText(std::string(reinterpret_cast<const char*>(data + i), take));
        i += take;
        break;
      }
      case 10: {
        const int row = next() % kRows;
        const int column = next() % kRowBytes;
        const int loaded = next();
        std::memcpy(before, rows, sizeof rows);
        const bool continued = circuitentry::WriteBackEntry(ptr, kRows, row, column, m.Committed(), loaded);
        for (int r = 0; r < kRows; ++r)
          for (int c = 0; c < kRowBytes; ++c) {
            if (rows[r][c] == before[r][c]) continue;
            // Only the cells of the row and, when it went on, of the next one.
            Check(c < circuitentry::kCellBytes);
            Check(r == row || (continued && r == row + 1 && c >= circuitentry::kContinueByte));
          }
        break;
      }
      default: {
        const int row = next() % kRows;
        const circuitentry::TextRun run = circuitentry::ScanRun(rows[row], next() % 59, next() % 59, (next() & 1) != 0);
        Check(run.start >= 0 && run.start <= 59);
        Check(run.text.size() <= static_cast<size_t>(circuitentry::kCellBytes));
        break;
      }
    }
    CheckModel(m, unprintable);
  }
  return 0;
}
