#pragma once
// The in-place entry of the circuit window in bytes of code page 932: the text
// the user types over the cells (caret and widths in bytes, two bytes a cell),
// the overwrite rules of the write-mode keys, the run of text under a cell the
// entry is loaded from, and the write-back of a plain text into the image.
//
// The box on the screen (entrybox.h) is a thin widget over EntryEditModel; the
// rules here know nothing of widgets, so they are tested and fuzzed alone.
#include <string>
#include <string_view>

namespace circuitentry {

// Bytes of an image row, bytes that hold cells (59 cells), and the most an
// entry commits.
inline constexpr int kRowBytes = 150;
inline constexpr int kCellBytes = 118;
inline constexpr int kCommitBytes = 118;
// The first cell of the output area and the byte a text right of it continues
// at on the next row.
inline constexpr int kOutputCell = 48;
inline constexpr int kContinueByte = 96;

// The text with its control characters (and stray lead bytes without a trail)
// dropped, as the image may hold it.
std::string PrintableText(std::string_view cp932);

class EntryEditModel {
 public:
  const std::string& Text() const { return text_; }
  int Caret() const { return caret_; }
  int SelectionStart() const { return selStart_; }
  int SelectionLength() const { return selLength_; }

  // The text as the image holds it (element codes planted in a text row are
  // bytes of any value and go back as they came); the caret is kept inside it
  // and the selection is cleared.
  void SetText(std::string_view cp932);
  void Clear() { SetText({}); }
  // The caret, kept in the text and moved off the second byte of a character.
  void SetCaret(int p);
  void Select(int start, int length);

  // ---- the box's own editing --------------------------------------------------
  // Inserts at the caret in place of the selection; the caret goes after it.
  // Control characters are dropped first.
  void InsertText(std::string_view cp932);
  // Removes the selection, else the character left of the caret.
  void BoxBackspace();
  // Removes the selection, else the character at the caret.
  void BoxDelete();
  void BoxLeft();
  void BoxRight();

  // ---- the write-mode rules over it -------------------------------------------
  // A typed character (its code page 932 bytes) arrives: what is at the caret
  // is overwritten. true when the rule placed the character itself (over a
  // double-byte character: the character and a space, the caret on the
  // space); false when the box is to insert it (the character at the caret was
  // removed to make room). A control character only deletes.
  bool OverwriteBeforeTyping(std::string_view ch);
  // The whole of typing one character: the rule, then the box.
  void TypeChar(std::string_view ch);
  // Backspace: the character left of the caret becomes a blank, the caret
  // steps onto it; the length stays (for a single-byte character).
  void BlankLeftOfCaret();
  // Delete on a text row: the character at the caret goes, a blank is added at
  // the end, so the length stays.
  void DeleteKeepingLength();
  // Insert on a text row: one blank at the caret, the caret stays.
  void InsertBlank();

  // What a commit takes of the entry: at most 118 bytes, never half a character.
  std::string Committed() const;

 private:
  void Erase(int at, int n);
  // Removes the selection; false when there is none.
  bool EraseSelection();
  std::string text_;
  int caret_ = 0;
  int selStart_ = 0, selLength_ = 0;
};

// The run of text under a cell of an image row: the row is scanned from cell
// `fromCell` to cell 58; a cell that holds a symbol code, or on an element row
// a blank cell left of the output area (unless both the cell and the target
// are right of cell 43), ends a run. `start` is the first cell of the run that
// holds the target and `text` the bytes of its cells.
struct TextRun {
  int start = 0;
  std::string text;
};
TextRun ScanRun(const char* row, int target, int fromCell, bool elementRow);

// True when the cell at byteColumn of row holds a circuit symbol.
bool IsSymbolCell(const char* row, int byteColumn);

// Writes a plain entry back into the image from (row, byteColumn), over at
// least loadedLength bytes (a shorter text blanks the rest of what it was
// loaded from), two bytes at a time: zero bytes become blanks and a full-width
// blank two blanks. It stops at the first symbol cell. A text that reaches the
// end of the row's cells goes on at byte 96 of the next row and stops there at
// the first pair that begins with a blank. Nothing is written outside the
// cells of the two rows (an entry longer than its run is cut). rows holds
// rowCount rows of 150 bytes. true when it went on to the next row.
bool WriteBackEntry(char* const* rows, int rowCount, int row, int byteColumn, std::string_view text,
                    int loadedLength);

}  // namespace circuitentry
