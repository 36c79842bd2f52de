// Help text of the image cell under the mouse: a function block's argument
// list, an element's description, or the register help of an operand name.
#include <cstring>
#include <string>

#include "circuitfile/cellhelp.h"

#include "circuitfile/circuitimage.h"
#include "circuitfile/editops.h"
#include "circuitfile/circuitengine.h"
#include "common/blockargs.h"
#include "circuitfile/blockinfo.h"
#include "common/intformat.h"
#include "platform/text.h"

using namespace circuit;

namespace {

constexpr int kHelpSize = 4096;
constexpr int kLastCell = 48;
constexpr int kLastElementCell = 43;  // the output cell; the output name follows

// The help cache: the text of the last cell asked for, the cell's contents
// and the operand name it was made for (an edited cell is looked up afresh).
// GUI thread only.
struct HelpCache {
  bool valid = false;
  S_ANALYS* engine = nullptr;
  int row = -1, cell = -1;
  uint16_t code = 0;
  std::string name;
  bool hasText = false;
  char text[kHelpSize] = {};
};
HelpCache g_help;

const char* Result() { return g_help.hasText ? g_help.text : nullptr; }

void Append(std::string& out, const char* s, size_t max) { out.append(s, strnlen(s, max)); }

// The block's title and its arguments, one a line: "description: register".
std::string BlockHelp(S_ANALYS& e, char** image, int row, int col, uint16_t code) {
  static char names[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize];
  static char values[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize];
  FuncInfRecord rec;
  std::memset(&rec, 0, sizeof rec);
  std::memset(names, 0, sizeof names);
  std::memset(values, 0, sizeof values);
  rec.model = &e;
  rec.circuit = e.circuitNo;
  rec.row = row;
  rec.column = col;
  rec.code = code;
  rec.radix = 10;
  if (col >= 2 && image[row - 1]) std::memcpy(rec.label, image[row - 1] + col - 2, FuncInfRecord::kNameSize);
  for (int i = 0; i < FuncInfRecord::kArgs; ++i) {
    rec.names[i] = names[i];
    rec.values[i] = values[i];
  }
  rec = FuncInfGet(rec);
  std::string out;
  Append(out, rec.blockName, sizeof rec.blockName);
  const int n = rec.count < 0 ? 0 : (rec.count > FuncInfRecord::kArgs ? FuncInfRecord::kArgs : rec.count);
  for (int i = 0; i < n; ++i) {
    if (!out.empty()) out += '\n';
    Append(out, rec.labels[i], sizeof rec.labels[i]);
    if (names[i][0]) {
      out += ": ";
      Append(out, names[i], sizeof names[i]);
    }
  }
  return out;
}

// The register's label or its area's description, then the area's range text
// with the area's highest address put in (the text is never used as a format).
std::string OperandHelp(S_ANALYS& e, const std::string& name) {
  CSTBL& t = *e.table;
  const int area = t.FindRegArea(name.c_str());
  if (area < 0) return {};
  char help[512];
  t.GetRegHelp(name.c_str(), help, sizeof help);
  std::string out = help;
  const Mm_Nm_T* a = t.MmNmAt(area);
  if (a && a->Help2[0]) {
    char range[256];
    const std::string fmt(a->Help2, strnlen(a->Help2, sizeof a->Help2));
    FormatOneNumber(range, sizeof range, fmt.c_str(), a->max, "diuxX");
    if (!out.empty()) out += '\n';
    out += range;
  }
  return out;
}

void Keep(int row, int cell, uint16_t code, const std::string& name, S_ANALYS* engine, const std::string& text) {
  g_help.valid = true;
  g_help.engine = engine;
  g_help.row = row;
  g_help.cell = cell;
  g_help.code = code;
  g_help.name = name;
  g_help.hasText = !text.empty();
  kdtq::FormatBounded(g_help.text, sizeof g_help.text, "%s", text.c_str());
}

bool IsBlank(uint16_t code) { return code == kBlank || code == kFullSpace; }

}  // namespace

const char* CrctHelpGet(S_ANALYS* engine, char** image, int row, int cell) {
  if (!engine || !engine->table || !image || row < 0 || row > 57 || cell < 0 || cell > kLastCell) return nullptr;
  if (!image[row] || (row > 0 && !image[row - 1]) || !image[row + 1]) return nullptr;
  const ImageView img(image);
  const int col = 2 * cell;
  const int place = row % 3;
  const uint16_t code = img.Cell(row, col);
  // An operand name: the output's name on the element row, the name above
  // the slot's element on the text row above.
  const bool nameCell = place == 0 || (place == 1 && cell > kLastElementCell);
  const int nameCol = place == 1 ? kOutputName : col - col % 8;
  const std::string name = nameCell ? kdtq::Trim(std::string(img.Row(row) + nameCol, 6)) : std::string();
  if (g_help.valid && g_help.engine == engine && g_help.row == row && g_help.cell == cell && g_help.code == code &&
      g_help.name == name)
    return Result();
  std::string text;
  if (!nameCell) {
    if (place == 1 && FunctionArgument::KindOfCode(code) != 0) {
      text = BlockHelp(*engine, image, row, col, code);
    } else if (place == 1 && !IsBlank(code)) {
      const int r = engine->table->FindChkCode(code);
      if (const Chk* chk = r < engine->table->ChkCount() ? engine->table->ChkAt(r) : nullptr)
        text.assign(chk->Help, strnlen(chk->Help, sizeof chk->Help));
    }
    Keep(row, cell, code, name, engine, text);
    return Result();
  }
  // The same name as last time keeps its text.
  if (g_help.valid && g_help.engine == engine && !name.empty() && name == g_help.name) {
    Keep(row, cell, code, name, engine, g_help.text);
    return Result();
  }
  const uint16_t element = place == 1 ? img.Cell(row, kOutputColumn) : img.Cell(row + 1, nameCol + 2);
  if (element != kBlockCall && element != kBlockCallEnd && element != kProgCallEnd && element != kProgCall)
    text = OperandHelp(*engine, name);
  Keep(row, cell, code, name, engine, text);
  return Result();
}
