/*
 * Carries a function block's arguments between the caller's flat record and the model's tables.
 * The cell code gives the kind, and the kind decides where the count and labels come from: a fixed
 * definition, an argument file or the store index of the called program. The argument table then
 * supplies the operands. The way back turns names into area and address, stores the slots and
 * hands the counts to the called program. Both ways reload the parameters first, because constants
 * of areas 70 and 71 keep their values there.
 */
#include "circuitfile/blockinfo.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/workfolder.h"
#include "common/cellcode.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/intformat.h"
#include "circuitfile/modelparts.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/programsettings.h"
#include "common/storefile.h"
#include "common/numbertext.h"
#include "common/textcopy.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// Limits for the caller's image in FuncInfGetIndex: rows 1 to 59, since the row above is read too,
// and columns 2 to 146, since four bytes from the column on must fit.
constexpr int kImageRows = 60;
constexpr int kImageRowBytes = 150;

char g_stackRegName[FuncInfRecord::kTextSize];
char g_iconPath[500];

// Kinds whose count and labels come from LoadSubroutine and EntryText, not from a fixed
// definition.
bool IsArgumentFileKind(int kind) { return kind == 128 || kind == 130; }
bool IsCallKind(int kind) { return kind == 127 || kind == 129; }

// The label of the record as a terminated text (the field has no room
// reserved for the terminator when a caller filled all of it).
void TerminateLabel(FuncInfRecord& rec) { rec.label[FuncInfRecord::kLabelSize - 1] = 0; }

// Store file of the program a call block names; empty when the name could
// lead outside the work folder.
std::string CalledStorePath(FuncInfRecord& rec) {
  // The terminator has to be there before the label is read as text. The caller's record is
  // changed, as rec is a reference.
  TerminateLabel(rec);
  CheckNumberText(rec.label, 0);
  if (!FunctionArgument::IsPlainName(rec.label)) return {};
  std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(rec.label, ".smb")) + 16);
  FileNameCreateCopy(buf.data(), rec.label, ".smb");
  return buf.data();
}

// A caller's argument text of at most kArgTextSize bytes, or null.
const char* ArgText(const char* p) {
  // A strnlen result equal to the full size means no terminator was found, so the text is refused
  // instead of being read further.
  if (!p || strnlen(p, FuncInfRecord::kArgTextSize) >= FuncInfRecord::kArgTextSize) return nullptr;
  return p;
}

// The program's constants (areas 70 and 71) live in its parameters.
constexpr int kParamSet = 1;
constexpr int kParamGet = 2;

// The area limits are passed on after the reload, so the register table gets them from the fresh
// parameters.
void ReloadParams(const ModelParts& parts, bool limits) {
  if (!parts.params) return;
  parts.params->Reload();
  if (limits && parts.table) parts.table->SetAreaLimits(parts.params->AreaTable());
}

// Register name and value text of a constant into the caller's buffers.
void ConstantText(const ModelParts& parts, int area, uint16_t address, char* name, char* value, int radix) {
  if (!parts.params) return;
  char nameOut[16] = {};
  char text[kPrmTextSize] = {};
  parts.params->ParamText(area, address, nameOut, text, radix, kParamGet);
  CopyText(name, nameOut, FuncInfRecord::kArgTextSize);
  if (value) CopyText(value, text, FuncInfRecord::kArgTextSize);
}

// Stores a constant's value; a refused value empties the caller's text.
void StoreConstant(const ModelParts& parts, int area, uint16_t address, char* name, char* value, int radix) {
  // ParamText works on a local copy of the value. The same buffer is looked at again after the
  // call, and an empty one means the value was refused.
  if (!parts.params) return;
  char nameOut[16] = {};
  char text[kPrmTextSize] = {};
  CopyText(text, value, static_cast<int>(sizeof text));
  parts.params->ParamText(area, address, nameOut, text, radix, kParamSet);
  CopyText(name, nameOut, FuncInfRecord::kArgTextSize);
  if (!text[0]) value[0] = 0;
}

void SaveParams(const ModelParts& parts) {
  if (parts.params) parts.params->Save();
}

}  // namespace

// The answer depends on the kind. For argument file kinds this is more than a lookup, as it loads
// the subroutine for the block's place. An unknown code or a model without an argument table gives
// 0.
int FuncParaCheck(FuncInfRecord rec, int flag) {
  FunctionArgument* fa = PartsOfModel(rec.model).funcArgs;
  int kind = FunctionArgument::KindOfCode(rec.code);
  if (kind == 0 || !fa) return 0;
  if (IsArgumentFileKind(kind)) {
    TerminateLabel(rec);
    return fa->LoadSubroutine(rec.label, rec.circuit, rec.row, rec.column, kind);
  }
  if (IsCallKind(kind)) return flag == 0 ? 16 : fa->GetEntry(rec.row, rec.column, nullptr, nullptr);
  const FunctionDefinition* def = fa->DefinitionOf(kind);
  return def ? def->count : 0;
}

int FuncParaExist(FuncInfRecord rec) {
  FunctionArgument* fa = PartsOfModel(rec.model).funcArgs;
  return fa && fa->IsComplete(rec.row, rec.column) ? 1 : 0;
}

// Inputs come first in the argument list and outputs last: with count 5 and outputs 2, indexes 0
// to 2 are inputs, 3 and 4 outputs. The register's type letter completes the message key and stays
// N when no usable name is given. The number put into the text is 2 for index 0 and 8 for index 3.
const char* StackRegName(FuncInfRecord rec, const char* regName, int index) {
  ModelParts parts = PartsOfModel(rec.model);
  std::string letter = "N";
  if (parts.table && regName && strnlen(regName, FuncInfRecord::kArgTextSize) < FuncInfRecord::kArgTextSize)
    letter = parts.table->RegTypeLetter(regName);
  std::string key;
  if (rec.count == 0)
    key = "SubPrmNone";
  else if (rec.count - rec.outputs > index)
    key = "SubPrmInput" + letter;
  else
    key = "SubPrmOutput" + letter;
  FormatOneInt(g_stackRegName, sizeof g_stackRegName, GetMsgPtr(key.c_str()), 2 * (index + 1));
  return g_stackRegName;
}

// The record is a copy, but its names and values point to the caller's buffers, so operand texts
// are written straight into those while everything else comes back in the returned record.
FuncInfRecord FuncInfGet(FuncInfRecord rec) {
  ModelParts parts = PartsOfModel(rec.model);
  FunctionArgument* fa = parts.funcArgs;
  if (!fa) return rec;
  TerminateLabel(rec);
  int kind = FunctionArgument::KindOfCode(rec.code);
  const FunctionDefinition* def = fa->DefinitionOf(kind);
  if (kind == 0) {
    rec.count = 0;
  } else if (IsArgumentFileKind(kind)) {
    rec.count = fa->LoadSubroutine(rec.label, rec.circuit, rec.row, rec.column, kind);
  } else if (IsCallKind(kind)) {
    rec.count = 0;
    rec.outputs = 0;
    std::string path = CalledStorePath(rec);
    if (!path.empty()) {
      SfileIndex index;
      ReadIndex(path.c_str(), &index);
      // Both counts come from a file and are cut to kArgs, the number of places the record's
      // arrays have.
      rec.count = index.head.argCount > FuncInfRecord::kArgs ? FuncInfRecord::kArgs : index.head.argCount;
      rec.outputs = index.head.outCount > FuncInfRecord::kArgs ? FuncInfRecord::kArgs : index.head.outCount;
    }
  } else {
    rec.count = def ? def->count : 0;
  }

  // Labels past the count are emptied so that none remain from an earlier use. Those of program
  // calls are left for the last loop, because they depend on the operand's register.
  for (int i = 0; i < FuncInfRecord::kArgs; ++i) {
    if (i >= rec.count) {
      rec.labels[i][0] = 0;
    } else if (IsArgumentFileKind(kind)) {
      CopyText(rec.labels[i], fa->EntryText(rec.label, rec.row, rec.column, i), static_cast<int>(sizeof rec.labels[i]));
    } else if (!IsCallKind(kind)) {
      CopyText(rec.labels[i], def ? def->labels[i] : "", static_cast<int>(sizeof rec.labels[i]));
    }
  }
  if (IsArgumentFileKind(kind))
    CopyText(rec.blockName, fa->EntryText(rec.label, rec.row, rec.column, -1), static_cast<int>(sizeof rec.blockName));
  else
    CopyText(rec.blockName, def ? def->name : "", static_cast<int>(sizeof rec.blockName));

  // Done before the operands are formatted, so that names and constants follow the current
  // parameters.
  ReloadParams(parts, true);

  FunctionArgSlot slots[FuncInfRecord::kArgs];
  int n = fa->GetEntry(rec.row, rec.column, slots, &rec.outputs);
  // A called program whose index yields no count takes the number of stored arguments: index 0 and
  // three stored slots give 3.
  if (IsCallKind(kind) && rec.count == 0) rec.count = n > FuncInfRecord::kArgs ? FuncInfRecord::kArgs : n;
  if (n == 0) return rec;
  for (int i = 0; i < FuncInfRecord::kArgs; ++i) {
    if (i >= rec.count) {
      rec.labels[i][0] = 0;
      continue;
    }
    const FunctionArgSlot& s = slots[i];
    if (s.empty == 0 && s.secondFlag == 0 && rec.names[i] && parts.table) {
      char name[32] = {};
      if (parts.table->FormatOperandName(s.area, s.qualifier, s.address, name, sizeof name) == 0)
        CopyText(rec.names[i], name, static_cast<int>(FuncInfRecord::kArgTextSize));
      // Only constants have a value text. For other operands it is emptied, or the caller would
      // see the previous one.
      if (s.area == 70 || s.area == 71) {
        ConstantText(parts, s.area, s.address, rec.names[i], rec.values[i], rec.radix);
      } else if (rec.values[i]) {
        rec.values[i][0] = 0;
      }
    }
    // Must follow the writing of the name above, since the label's type letter is taken from it.
    if (IsCallKind(kind)) CopyText(rec.labels[i], StackRegName(rec, ArgText(rec.names[i]), i), static_cast<int>(sizeof rec.labels[i]));
  }
  return rec;
}

int FuncInfGetIndex(int index, FuncInfRecord* out, S_ANALYS* model, char** imageRows, int radix, const char* text1,
                    const char* text2) {
  FunctionArgument* fa = PartsOfModel(model).funcArgs;
  if (!out || !fa) return 0;
  if (fa->EntryAt(index, &out->row, &out->column) == 0) return 0;
  // An entry left by a line deletion has no place on the image.
  int row = out->row;
  int col = out->column;
  // Column 2 is the lowest possible because the label starts two bytes left of the cell, on the
  // row above.
  if (!imageRows || row < 1 || row >= kImageRows || col < 2 || col + 4 > kImageRowBytes || !imageRows[row] ||
      !imageRows[row - 1])
    return 0;
  out->model = model;
  std::memset(out->label, 0, sizeof out->label);
  std::memcpy(out->label, imageRows[row - 1] + col - 2, FuncInfRecord::kNameSize);
  out->code = ReadCellCode(imageRows[row], col);
  out->radix = radix;
  if (text1) CopyText(out->programName, text1, static_cast<int>(sizeof out->programName));
  if (text2) CopyText(out->subDisplay, text2, static_cast<int>(sizeof out->subDisplay));
  // A provisional count: FuncInfGet sets it again from the kind.
  out->count = FuncParaCheck(*out, 0);
  out->outputs = 0;
  *out = FuncInfGet(*out);
  return 1;
}

int FuncParaSet(FuncInfRecord rec, int n) {
  ModelParts parts = PartsOfModel(rec.model);
  FunctionArgument* fa = parts.funcArgs;
  if (!fa || !parts.table) return -1;
  ReloadParams(parts, false);
  int kind = FunctionArgument::KindOfCode(rec.code);
  unsigned char expected[FuncInfRecord::kArgs];
  // One type code for each argument; 0xFF accepts an operand of any type.
  std::memcpy(expected, fa->ArgTypeCodes(rec.row, rec.column, kind), sizeof expected);
  int result = -1;
  if (n < 0) n = 0;
  if (n > FuncInfRecord::kArgs) n = FuncInfRecord::kArgs;
  FunctionArgSlot slots[FuncInfRecord::kArgs];
  for (FunctionArgSlot& s : slots) FunctionArgument::ClearArgument(&s);
  for (int i = 0; i < n; ++i) {
    const char* name = ArgText(rec.names[i]);
    int area = name ? parts.table->FindRegArea(name) : -1;
    if (area < 0) {
      // The list ends at the first argument without an operand. A name that
      // is typed but names no operand is reported like one of the wrong kind,
      // so the caller shows it instead of losing it and the arguments after it.
      if (result == -1 && name && name[0] != 0) result = i;
      // Shortening n drops the rest: with five names and an empty third one, two slots are stored
      // and the result stays -1 if those two fit.
      n = i;
      break;
    }
    uint16_t address = 0;
    // The address is the hexadecimal text after the two leading characters: g00100 gives 0x0100.
    // Without such text it stays 0.
    if (std::strlen(name) > 2) ParseHexWord(name + 2, &address);
    if (result == -1 && expected[i] != 0xFF && expected[i] != parts.table->MmNmAt(area)->type) result = i;
    slots[i] = FunctionArgSlot{static_cast<uint8_t>(area), 0, address, 0, 0};
    char* value = rec.values[i] && ArgText(rec.values[i]) ? rec.values[i] : nullptr;
    if (value) {
      CheckNumberText(value, 0);
      if (value[0] && (area == 70 || area == 71)) StoreConstant(parts, area, address, rec.names[i], value, rec.radix);
    }
  }
  fa->SetEntry(rec.row, rec.column, kind, n, rec.outputs, slots);
  SaveParams(parts);
  if (IsCallKind(kind)) {
    std::string path = CalledStorePath(rec);
    // The called program's index takes the counts only when its store is
    // there and its index was read: nothing is created or overwritten here.
    SfileIndex index;
    // Reading the index first keeps its other contents, as only the two counts are replaced before
    // it is written back.
    if (!path.empty() && ReadIndexBlock(path.c_str(), &index) == 0) {
      index.head.argCount = static_cast<uint16_t>(rec.count);
      index.head.outCount = static_cast<uint16_t>(rec.outputs);
      WriteIndex(path.c_str(), &index);
    }
  }
  return result;
}

const char* SymbolToIcon(uint16_t code) {
  std::string dir = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  std::string path = dir + FunctionArgument::IconFileOfCode(code);
  // The fallback path is not tested, so a returned path does not prove that the icon exists.
  if (!kdtq::path::FileExists(path)) path = dir + "S_SBF.ICO";
  CopyText(g_iconPath, path.c_str(), static_cast<int>(sizeof g_iconPath));
  return g_iconPath;
}
