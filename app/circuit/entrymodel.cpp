/*
 * Edits a line of code page 932 bytes and moves such text between an entry and the cells of an
 * image row. Positions are byte offsets, and the caret is put back on a character start after
 * edits, because removing or inserting bytes can change how neighbours pair up. The box operations
 * handle the selection first and then single characters; the write-mode rules are built on them
 * and mostly trade characters for blanks to hold the columns. ScanRun gives the text and start
 * cell for loading an entry, and WriteBackEntry stores it, stopping at symbol cells.
 */
#include "app/circuit/entrymodel.h"

#include <algorithm>

#include "common/cellcode.h"
#include "painter/symbol.h"
#include "platform/cp932scan.h"

namespace circuitentry {

namespace {

bool IsControl(unsigned char b) { return b < 0x20 || b == 0x7F; }

// The start of the character that holds byte p (the text walked from 0).
int CharStartAt(std::string_view s, int p) {
  // A trail byte can have the value of a lead or an ASCII byte, so a character start is found only
  // by walking from the beginning. For "A" plus a double-byte character, p = 2 gives 1; p at the
  // end gives the size.
  size_t i = 0;
  while (i < s.size()) {
    const size_t n = kdtq::cp932::Next(s, i);
    if (static_cast<int>(n) > p) return static_cast<int>(i);
    i = n;
  }
  return static_cast<int>(s.size());
}

int CharSizeAt(std::string_view s, int p) { return static_cast<int>(kdtq::cp932::CharSize(s, static_cast<size_t>(p))); }

}  // namespace

std::string PrintableText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = kdtq::cp932::CharSize(s, i);
    const auto b = static_cast<unsigned char>(s[i]);
    // A lead byte that CharSize counts as one byte has no valid trail, and kept it could swallow
    // the byte after it.
    const bool strayLead = n == 1 && kdtq::IsCp932Lead(b);
    if (n == 2 || (!IsControl(b) && !strayLead)) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

void EntryEditModel::SetText(std::string_view s) {
  text_.assign(s.data(), s.size());
  selStart_ = selLength_ = 0;
  SetCaret(caret_);
}

void EntryEditModel::SetCaret(int p) {
  p = std::clamp(p, 0, static_cast<int>(text_.size()));
  caret_ = CharStartAt(text_, p);
}

void EntryEditModel::Select(int start, int length) {
  start = CharStartAt(text_, std::clamp(start, 0, static_cast<int>(text_.size())));
  int end = std::clamp(start + std::max(length, 0), start, static_cast<int>(text_.size()));
  // An end inside a double-byte character is widened to take it whole: for "A" plus such a
  // character, Select(0, 2) ends at 3.
  if (end < static_cast<int>(text_.size()) && CharStartAt(text_, end) != end) end = CharStartAt(text_, end) + 2;
  selStart_ = start;
  selLength_ = end - start;
  caret_ = end;
}

void EntryEditModel::Erase(int at, int n) {
  at = std::clamp(at, 0, static_cast<int>(text_.size()));
  n = std::clamp(n, 0, static_cast<int>(text_.size()) - at);
  text_.erase(static_cast<size_t>(at), static_cast<size_t>(n));
  // A caret inside the gap falls back to its start: caret 5 with four bytes erased at 2 gives
  // max(2, 1) = 2.
  if (caret_ > at) caret_ = std::max(at, caret_ - n);
  // Bytes that met across the gap can pair up anew: the caret stays on a
  // character start.
  SetCaret(caret_);
}

void EntryEditModel::InsertText(std::string_view s) {
  const std::string add = PrintableText(s);
  EraseSelection();
  selStart_ = 0;
  text_.insert(static_cast<size_t>(caret_), add);
  // A stray lead byte before the caret can take the first inserted byte as
  // its trail: the caret goes to a character start all the same.
  SetCaret(caret_ + static_cast<int>(add.size()));
}

bool EntryEditModel::EraseSelection() {
  if (selLength_ <= 0) return false;
  Erase(selStart_, selLength_);
  SetCaret(selStart_);
  selLength_ = 0;
  return true;
}

void EntryEditModel::BoxBackspace() {
  if (EraseSelection() || caret_ == 0) return;
  const int start = CharStartAt(text_, caret_ - 1);
  Erase(start, caret_ - start);
}

void EntryEditModel::BoxDelete() {
  if (EraseSelection()) return;
  Erase(caret_, CharSizeAt(text_, caret_));
}

void EntryEditModel::BoxLeft() {
  selLength_ = 0;
  if (caret_ > 0) caret_ = CharStartAt(text_, caret_ - 1);
}

void EntryEditModel::BoxRight() {
  selLength_ = 0;
  caret_ += CharSizeAt(text_, caret_);
}

// For "ABC" with the caret at 1, typing X erases B and returns false, and TypeChar then inserts X:
// "AXC". Over a double-byte character X goes in with a blank after it, so the two bytes stay two.
bool EntryEditModel::OverwriteBeforeTyping(std::string_view ch) {
  if (ch.empty()) return true;
  const bool control = ch.size() == 1 && IsControl(static_cast<unsigned char>(ch[0]));
  selLength_ = 0;
  const int p = caret_;
  const bool doubleAtCaret = CharSizeAt(text_, p) == 2;
  const bool doubleBefore = control && p >= 2 && CharStartAt(text_, p - 2) == p - 2 && CharSizeAt(text_, p - 2) == 2;
  if (!doubleAtCaret && !doubleBefore) {
    Erase(p, CharSizeAt(text_, p));
    return control;  // a control character only deletes
  }
  // Reached only by a control character that stands just after a double-byte one, since
  // doubleBefore requires both.
  if (!doubleAtCaret && CharSizeAt(text_, p) == 1 && CharSizeAt(text_, p + 1) == 2) {
    // A single-byte character followed by a double-byte one: the three bytes
    // give way to one blank.
    Erase(p, 3);
    text_.insert(static_cast<size_t>(p), " ");
    SetCaret(caret_);
  } else {
    Erase(p, 2);
  }
  if (control) return true;
  const std::string add = PrintableText(ch);
  text_.insert(static_cast<size_t>(p), add + " ");
  SetCaret(p + static_cast<int>(add.size()));
  return true;
}

void EntryEditModel::TypeChar(std::string_view ch) {
  if (!OverwriteBeforeTyping(ch)) InsertText(ch);
}

void EntryEditModel::BlankLeftOfCaret() {
  if (EraseSelection() || caret_ > 0) {
    // The blank goes in to the right of the caret, then the backspace takes the character on the
    // left: "AB" at 2 becomes "AB ", then "A " with the caret at 1. At 0 without a selection
    // nothing changes.
    text_.insert(static_cast<size_t>(caret_), " ");
  }
  SetCaret(caret_);
  BoxBackspace();
}

void EntryEditModel::DeleteKeepingLength() {
  // Added before the delete, so at the end of the text the delete takes this same blank and the
  // text stays as it was.
  text_ += ' ';
  SetCaret(caret_);
  BoxDelete();
}

void EntryEditModel::InsertBlank() {
  selLength_ = 0;
  text_.insert(static_cast<size_t>(caret_), " ");
  SetCaret(caret_);
}

std::string EntryEditModel::Committed() const { return text_.substr(0, kdtq::cp932::CutPoint(text_, kCommitBytes)); }

bool IsSymbolCell(const char* row, int byteColumn) {
  if (!row || byteColumn < 0 || byteColumn + 1 >= kRowBytes) return false;
  return SYMBOL::IsSymbolCode(ReadCellCode(row, byteColumn)) != 0;
}

TextRun ScanRun(const char* row, int target, int fromCell, bool elementRow) {
  TextRun run;
  constexpr int kLastCell = kCellBytes / 2 - 1;
  fromCell = std::max(fromCell, 0);
  run.start = fromCell;
  if (!row) return run;
  for (int c = fromCell; c <= kLastCell; ++c) {
    const bool blank = row[2 * c] == ' ' && row[2 * c + 1] == ' ';
    // With the target at cell 45, blanks in cells 44 to 47 stay in the run; with the target at 40
    // they end it.
    const bool end = IsSymbolCell(row, 2 * c) ||
                     (elementRow && c < kOutputCell && blank && !(target > 43 && c > 43));
    if (end) {
      // An ending cell before the target restarts the run behind it; one at or after the target
      // closes it. With symbols in cells 3 and 8 and target 5, the run is cells 4 to 7. If the
      // target itself ends a run, the result is the run to its left, which may be empty.
      if (c >= target) break;
      run.start = c + 1;
      run.text.clear();
      continue;
    }
    run.text.append(row + 2 * c, 2);
  }
  return run;
}

bool WriteBackEntry(char* const* rows, int rowCount, int row, int byteColumn, std::string_view text,
                    int loadedLength) {
  if (!rows || row < 0 || row >= rowCount || !rows[row] || byteColumn < 0) return false;
  byteColumn &= ~1;
  // Bytes past the text read as zero and are written as blanks: two bytes over a loaded length of
  // 6 clear the other four.
  const int total = std::max(static_cast<int>(text.size()), loadedLength);
  auto byteOf = [&](int i) -> char { return i < static_cast<int>(text.size()) ? text[static_cast<size_t>(i)] : 0; };
  char* out = rows[row];
  int col = byteColumn;
  bool continued = false;
  for (int i = 0; i < total; i += 2) {
    char b0 = byteOf(i), b1 = byteOf(i + 1);
    if (col + 1 >= kCellBytes) {
      // The cells of this row are full: a text goes on in the text columns of
      // the next row once, never past them.
      if (continued || row + 1 >= rowCount || !rows[row + 1]) break;
      continued = true;
      out = rows[++row];
      col = kContinueByte;
    }
    // Also stops the zero padding here, so a shortened entry does not blank the next row.
    if (continued && (b0 == ' ' || b0 == 0)) break;
    if (IsSymbolCell(out, col)) break;
    if (static_cast<unsigned char>(b0) == 0x81 && b1 == 0x40) b0 = b1 = ' ';
    // A double-byte character never splits over the end of the row: its
    // lead byte waits for the next row.
    const bool lastPair = col + 2 >= kCellBytes;
    if (lastPair && i + 1 < static_cast<int>(text.size()) && CharStartAt(text, i + 1) == i + 1 &&
        CharSizeAt(text, i + 1) == 2) {
      b1 = ' ';
      // Together with the loop's step of 2 this moves on by one byte: "A" and a lead byte at
      // column 116 store "A" and a blank, and the lead byte starts the next row's pair.
      i -= 1;
    }
    out[col] = b0 ? b0 : ' ';
    out[col + 1] = b1 ? b1 : ' ';
    col += 2;
  }
  return continued;
}

}  // namespace circuitentry
