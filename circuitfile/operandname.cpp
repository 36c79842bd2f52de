// Operand names typed into the circuit image: normalised, written in their
// canonical form, and the cursor stepped on to the next field.
#include <cctype>
#include <cstring>
#include <string>

#include "circuitfile/operandname.h"

#include "circuitfile/circuitimage.h"
#include "circuitfile/editops.h"
#include "circuitfile/circuitengine.h"
#include "platform/text.h"

using namespace circuit;

namespace {

bool IsQualifier(char q) { return q == 'X' || q == 'Y' || q == 'Z'; }

// Writes the name into the 6 bytes at (r, c): canonical when it parses (the
// typed area letters and qualifier kept, in the case of the first typed
// letter), else as typed.
void WriteName(const S_ANALYS& e, char** image, int r, int c, const char* typed) {
  ImageView img(image);
  const std::string name = kdtq::Trim(std::string_view(typed, strnlen(typed, 6)));
  img.Put(r, c, "      ", 6);
  char parse[8] = {};
  std::memcpy(parse, name.data(), name.size());
  const char q = name.size() >= 3 ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[2]))) : 0;
  if (IsQualifier(q)) parse[2] = '0';
  const int code = e.table ? e.table->ParseRegName(parse) : 0;
  if (code <= 0) {
    img.Put(r, c, name.data(), static_cast<int>(name.size()));
    return;
  }
  std::string out = e.table->RegCodeToName(code);
  if (out.size() > 6) out.resize(6);
  for (size_t i = 0; i < 2 && i < out.size() && i < name.size(); ++i) out[i] = name[i];
  if (IsQualifier(q) && out.size() >= 3) {
    const unsigned char first = static_cast<unsigned char>(name[0]);
    out[2] = std::islower(first) ? static_cast<char>(std::tolower(q)) : q;
  }
  img.Put(r, c, out.data(), static_cast<int>(out.size()));
}

}  // namespace

int get_sym_mem(S_ANALYS* engine, char** image, char* name, int* row, int* col, unsigned kind) {
  if (!engine || !image || !name || !row || !col || !engine->table) return 0;
  S_ANALYS& e = *engine;
  if (*row < 0 || *row >= kUsedRows || *col < 0 || *col >= kRowBytes) return 0;
  *col -= *col % 8;
  if (*col >= 89) return 0;
  const ImageView img(image);
  const int place = *row % 3;  // 0 above the element, 1 element row, 2 below
  const int elementRow = *row - place + 1;
  const CSTBL& t = *e.table;
  auto chkOf = [&](uint16_t code) {
    const int r = t.FindChkCode(code);
    return r < t.ChkCount() ? r : -1;
  };
  int element = chkOf(img.Cell(elementRow, *col + 2));
  int area = static_cast<int>(kind);
  if (place == 0) {
    area = t.NormalizeRegName(name, element);
    if (element == 71) {
      *row += 1;
      *col += 6;
      return 1;
    }
  } else if (place == 1) {
    element = -1;
  }
  if (area == -1) return 0;
  if (*col == 88 && chkOf(img.Cell(elementRow, 86)) == 12) area = t.NormalizeRegName(name, 12);

  const size_t len = strnlen(name, 6);
  const char q = len >= 3 ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[2]))) : 0;
  const bool constant = len >= 2 && (name[0] == 'K' || name[0] == 'k') && std::strchr("IiRr", name[1]);
  // Check row 0 is the blank cell: an empty slot has no element.
  const Chk* chk = element > 0 ? t.ChkAt(element) : nullptr;
  if ((!chk || !(chk->def1 & chkbit::kOwnName) || !(chk->def2 & chkbit::kConnectsLeft)) && IsQualifier(q)) {
    *row += 1;
    *col += 6;
    return 1;
  }
  if (chk && (chk->def2 & chkbit::kOperandLower) && constant) {
    if (place == 2) {
      WriteName(e, image, *row, *col, name);
      *row -= 1;
      *col += 6;
      return 1;
    }
    *row += 2;
    return place == 1 ? 0 : element;
  }
  if (*col == 88) {
    if (place == 2) {
      WriteName(e, image, *row, *col, name);
      *row -= 1;
    } else if (place == 1 && (area == 13 || area == 15 || area == 18)) {
      *row += 1;
      return area;
    }
    *col += 8;
    return 1;
  }
  if (chk && place == 2) {
    *row -= 1;
    *col += 6;
    return 1;
  }
  if (chk && place == 0) {
    // Only a constant has a value field below it; every other element goes
    // on along its row, whatever its kind.
    const uint16_t glyph = img.Cell(elementRow, *col + 2);
    if (glyph == kConstInt || glyph == kConstReal) {
      *row += 2;
      return element;
    }
    if (element == 70 || element == 86) return 0;
    *row += 1;
    *col += 6;
    return 1;
  }
  return 0;
}
