/*
 * Turns a position in a circuit image into an element context and classifies the code found there
 * against the code table. InitElementContext snaps the position to its cell and reads the code and
 * label, which NameFixedBlock can then complete, so it must run after it. The fixed block
 * functions work on one range of kinds and convert between a block's name and its glyph.
 */
#include "app/circuit/elementcontext.h"

#include <algorithm>
#include <cstring>

#include "common/cellcode.h"
#include "common/blockargs.h"
#include "common/codetable.h"

namespace {

constexpr int kFirstFixedBlock = 113, kLastFixedBlock = 126;
constexpr int kImageRows = 60;
constexpr int kLastCell = 58;

// Clears the whole field first, so a text cut at kTextSize - 1 bytes still ends in a zero.
void CopyText(char* dst, const char* src) {
  std::memset(dst, 0, FuncInfRecord::kTextSize);
  std::strncpy(dst, src, FuncInfRecord::kTextSize - 1);
}

}  // namespace

void InitElementContext(S_ANALYS* model, ElementContext& context, int circuitNo, int row, int column,
                        char** rows, int numberBase, const char* programName, const char* subDisplay) {
  row = std::clamp(row, 0, kImageRows - 1);
  column = std::clamp(column, 0, kLastCell);
  context.model = model;
  context.circuit = circuitNo;
  // The middle row of the three-row group: row 5 gives 4, and the label comes from row 3.
  context.row = 3 * (row / 3) + 1;
  // Columns count two bytes each and a cell spans eight: column 13 is byte 26, in the cell
  // starting at 24, so the code is read at 26 and the label at 24.
  context.column = 8 * (2 * column / 8) + 2;
  std::memset(context.label, 0, sizeof context.label);
  context.code = 0;
  if (rows) {
    if (rows[context.row]) context.code = ReadCellCode(rows[context.row], context.column);
    if (rows[context.row - 1])
      std::memcpy(context.label, rows[context.row - 1] + context.column - 2, FuncInfRecord::kNameSize);
  }
  context.radix = numberBase;
  // A null text leaves the context's previous one in place.
  if (programName) CopyText(context.programName, programName);
  if (subDisplay) CopyText(context.subDisplay, subDisplay);
  context.count = 0;
  context.outputs = 0;
}

// A code that is not found gives ChkCount(), never a negative position.
int CheckPositionOf(const CSTBL& table, uint16_t code) {
  const int i = table.FindChkCode(code);
  return i < 0 || i > table.ChkCount() ? table.ChkCount() : i;
}

bool HasParameterWindow(const Chk& entry) { return (entry.def3 & chkbit::kParameterWindow) != 0; }

bool IsNamedBlockCall(uint16_t code) {
  const int kind = FunctionArgument::KindOfCode(code);
  return kind == 128 || kind == 130;
}

bool IsFixedBlock(uint16_t code) {
  const int kind = FunctionArgument::KindOfCode(code);
  return kind >= kFirstFixedBlock && kind <= kLastFixedBlock;
}

// The upper bit is tested first, so an entry with both bits set counts as a relay.
OperandKind OperandKindOf(const Chk& entry) {
  if (!(entry.def1 & chkbit::kOperand)) return OperandKind::kNone;
  if (entry.def2 & chkbit::kOperandUpper) return OperandKind::kRelay;
  if (entry.def2 & chkbit::kOperandLower) return OperandKind::kRegister;
  return OperandKind::kNone;
}

uint16_t FixedBlockGlyph(const CSTBL& table, const std::string& name) {
  if (name.empty() || name.size() >= sizeof(CodeSym::ccode)) return 0;
  const int kind = table.OpcodeOf(name.c_str());
  if (kind < kFirstFixedBlock || kind > kLastFixedBlock) return 0;
  const CodeSym* s = table.CodeSymAt(kind);
  if (!s || s->code != kind) return 0;
  // The block's glyph is the middle cell of its three (lead byte high).
  const uint16_t glyph = static_cast<uint16_t>(s->sym[2] << 8 | s->sym[3]);
  // The glyph must map back to the same kind, otherwise 0 is returned as for an unknown name.
  return FunctionArgument::KindOfCode(glyph) == kind ? glyph : 0;
}

std::string FixedBlockName(const CSTBL& table, uint16_t code) {
  const int kind = FunctionArgument::KindOfCode(code);
  if (kind < kFirstFixedBlock || kind > kLastFixedBlock) return {};
  const CodeSym* s = table.CodeSymAt(kind);
  if (!s || s->code != kind) return {};
  // The length is bounded because a name may fill ccode without a closing zero.
  return std::string(s->ccode, strnlen(s->ccode, sizeof s->ccode));
}

// A label holding anything but spaces and zeros is kept.
void NameFixedBlock(const CSTBL& table, ElementContext& context) {
  for (int i = 0; i < FuncInfRecord::kNameSize; ++i)
    if (context.label[i] != ' ' && context.label[i] != 0) return;
  const std::string name = FixedBlockName(table, context.code);
  if (name.empty()) return;
  std::memset(context.label, 0, sizeof context.label);
  std::memcpy(context.label, name.data(), std::min(name.size(), static_cast<size_t>(FuncInfRecord::kNameSize)));
}
