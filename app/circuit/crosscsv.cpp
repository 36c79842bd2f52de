/*
 * Converts between CSV text and rows of cells. Reading is one pass over the characters that
 * switches between a quoted and an unquoted state and closes fields and rows as it meets
 * separators. Writing quotes a cell only where reading it back, or blanks at its ends, call for
 * it.
 */
#include "app/circuit/crosscsv.h"

#include "platform/cp932scan.h"

namespace crosscsv {
namespace {

bool NeedsQuotes(std::string_view cell) {
  if (cell.empty()) return false;
  if (cell.front() == ' ' || cell.back() == ' ') return true;
  return kdtq::cp932::FindAny(cell, ",\"\r\n") != kdtq::cp932::npos;
}

// Appends one character (n bytes at p) to a field that keeps at most
// kMaxFieldBytes bytes; a character that does not fit whole is dropped.
void Append(std::string& field, std::string_view text, size_t at, size_t n) {
  if (field.size() + n <= kMaxFieldBytes) field.append(text.substr(at, n));
}

}  // namespace

Table ReadTable(std::string_view text, size_t maxRows, size_t maxColumns) {
  Table rows;
  if (maxRows == 0 || maxColumns == 0) return rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;       // inside an open quote
  bool rowHasText = false;   // the current row has begun
  auto endField = [&]() {
    if (row.size() < maxColumns) row.push_back(field);
    field.clear();
  };
  auto endRow = [&]() {
    endField();
    rows.push_back(std::move(row));
    row.clear();
    rowHasText = false;
  };
  size_t i = 0;
  while (i < text.size() && rows.size() < maxRows) {
    const size_t n = kdtq::cp932::CharSize(text, i);
    // A double-byte character becomes '\0' here, so neither of its bytes can match a separator; it
    // is copied whole.
    const char c = n == 1 ? text[i] : '\0';
    if (quoted) {
      if (c == '"') {
        // Inside quotes a doubled quote stands for one: "a""b" reads as a"b.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          Append(field, text, i, 1);
          i += 2;
          continue;
        }
        quoted = false;
      } else {
        Append(field, text, i, n);
      }
      i += n;
      continue;
    }
    rowHasText = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      endField();
    } else if (c == '\r' || c == '\n') {
      // Steps over the CR; the common step below takes the LF, so the pair ends one row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRow();
    } else {
      Append(field, text, i, n);
    }
    i += n;
  }
  // The last row may lack its line break. After a final break nothing has begun, so "a" CR LF
  // gives one row and no empty second one.
  if ((rowHasText || quoted || !field.empty()) && rows.size() < maxRows) endRow();
  return rows;
}

std::string JoinRow(const std::vector<std::string>& cells) {
  std::string line;
  for (size_t k = 0; k < cells.size(); ++k) {
    if (k) line += ',';
    const std::string& cell = cells[k];
    if (!NeedsQuotes(cell)) {
      line += cell;
      continue;
    }
    line += '"';
    for (size_t i = 0; i < cell.size();) {
      const size_t n = kdtq::cp932::CharSize(cell, i);
      if (n == 1 && cell[i] == '"') line += '"';
      line.append(cell, i, n);
      i += n;
    }
    line += '"';
  }
  return line;
}

std::string WriteTable(const Table& rows) {
  std::string out;
  for (const auto& row : rows) out += JoinRow(row) + "\r\n";
  return out;
}

}  // namespace crosscsv
