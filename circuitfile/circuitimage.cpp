/*
 * Works on whole rows and ladder lines of the image: blanking it, finding the lowest line in use,
 * and copying a line down to the first one IsBlankLine accepts. Rows that were never registered
 * are skipped or refused.
 */
#include "circuitfile/circuitimage.h"

namespace circuit {

void ClearImage(char** rows) {
  if (!rows) return;
  for (int r = 0; r < kRows; ++r) {
    if (!rows[r]) continue;
    std::memset(rows[r], ' ', kCellBytes);
    std::memset(rows[r] + kCellBytes, 0, 4);
  }
}

int LastUsedRow(char** rows) {
  if (!rows) return 2;
  for (int r = kUsedRows - 1; r >= 1; --r) {
    const char* p = rows[r];
    if (!p) continue;
    // Rounds down to the line's first row, then adds 2: a character in row 7 gives 6 + 2 = 8.
    for (int c = 0; c < kCellBytes; ++c)
      if (p[c] != ' ') return (r / 3) * 3 + 2;
  }
  return 2;
}

void ReadNameField(const ImageView& img, int r, int c, int n, char* out) {
  int k = 0;
  for (int i = 0; i < n; ++i) {
    char b = img.Byte(r, c + i);
    // Zero bytes go too, so cells outside the image add nothing; out needs n + 1 bytes.
    if (b != ' ' && b != 0) out[k++] = b;
  }
  out[k] = 0;
}

}  // namespace circuit

namespace circuit {

bool IsBlankLine(char** rows, int firstRow) {
  for (int r = firstRow; r < firstRow + 3; ++r) {
    // A missing row makes the line not blank, so it is never chosen as a copy target.
    if (!rows || r < 0 || r >= kRows || !rows[r]) return false;
    for (int c = 0; c < kCellBytes; ++c)
      if (rows[r][c] != ' ') return false;
  }
  return true;
}

int CopyLineToBlankBelow(char** rows, int firstRow) {
  int target = kUsedRows;
  for (int t = firstRow + 3; t < kUsedRows; t += 3)
    if (IsBlankLine(rows, t)) {
      target = t;
      break;
    }
  for (int i = 0; i < 3; ++i) {
    const int from = firstRow + i, to = target + i;
    if (!rows || from < 0 || from >= kRows || to >= kRows || !rows[from] || !rows[to]) continue;
    std::memcpy(rows[to], rows[from], kCellBytes);
  }
  return target;
}

}  // namespace circuit
