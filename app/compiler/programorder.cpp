/*
 * Looks up the project's programs in the project tree for the compiler and checks the range of
 * memory operands. The tree lookups all go through TaskMainProgram, which reads the root's
 * children 2 and 3 as the two tasks; the callers first get a non-empty tree from TreeOf, because
 * the root node is used without a further test. Failures end in a message box or memo line plus
 * kCompileFailed, so callers have only the return value to test. SymbolRangeCheck combines the
 * hexadecimal reader, the small-area check and the parent of the program being compiled.
 */
#include "app/compiler/programorder.h"

#include <cctype>
#include <vector>

#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/shared/projectmodel.h"
#include "common/messages.h"
#include "common/workfolder.h"
#include "platform/text.h"

namespace {
void Box(CompileState& st, const char* key) { st.PlainBox(LookupMsgText(key)); }

// Null stands both for a missing sink or tree and for an empty one, so a non-null result
// guarantees that top[0] exists.
const ProjectModel* TreeOf(CompileState& st) {
  const ProjectModel* t = st.sink ? st.sink->Tree() : nullptr;
  return t && !t->Empty() ? t : nullptr;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

int NotFound(CompileState& st) {
  Box(st, "CompileOrderNoCircuit");
  return kCompileFailed;
}
}  // namespace

// Children whose text is not in the task's program group, such as the scan time node, are skipped.
// The walk goes on after the first hit so that count shows duplicates: two programs give the first
// node and count 2.
const ProjectNode* TaskMainProgram(const ProjectModel& tree, int task, int* count) {
  if (count) *count = 0;
  if (tree.Empty() || task < 0 || task > 1) return nullptr;
  const ProjectNode* node = tree.top[0]->Child(2 + task);
  if (!node) return nullptr;
  const int group = 2 + task;
  const ProjectNode* first = nullptr;
  for (int i = 0; i < node->ChildCount(); ++i) {
    const ProjectNode* c = node->Child(i);
    if (tree.ProgramGroupOf(c->text, 0) != group) continue;
    if (!first) first = c;
    if (count) ++*count;
  }
  return first;
}

// A task with two programs makes the whole result fail, even when the other task is in order.
int CountCircuitGroups(CompileState& st) {
  int groups = 0;
  bool broken = false;
  if (const ProjectModel* tree = TreeOf(st)) {
    for (int task = 0; task < 2; ++task) {
      int n = 0;
      if (TaskMainProgram(*tree, task, &n)) ++groups;
      if (n > 1) broken = true;
    }
  }
  if (!broken && (groups == 1 || groups == 2)) return groups;
  Box(st, "CompileOrderNoTree");
  return kCompileFailed;
}

// buffer is input in mode 3 and output in modes 1, 2 and 4; on failure it keeps its old content.
int OrderCircuitsForCompile(CompileState& st, std::string& buffer, int mode) {
  const ProjectModel* tree = TreeOf(st);
  if (!tree) return NotFound(st);
  const ProjectNode* programs[2] = {TaskMainProgram(*tree, 0), TaskMainProgram(*tree, 1)};
  switch (mode) {
    case 1:
    case 2: {
      const ProjectNode* p = programs[mode - 1];
      if (!p || p->text.empty()) return NotFound(st);
      // The size is asked for first and one zeroed character added, so the path stays terminated
      // when it is read back as a C string.
      std::vector<char> path(static_cast<size_t>(FileNameCreateSize(p->text.c_str(), ".smb")) + 1, '\0');
      FileNameCreateCopy(path.data(), p->text.c_str(), ".smb");
      buffer = path.data();
      if (buffer.size() > 999) buffer.resize(999);
      return 0;
    }
    case 3:
      for (int task = 0; task < 2; ++task)
        if (programs[task] && !buffer.empty() && programs[task]->text == buffer) return task + 1;
      return NotFound(st);
    case 4: {
      const std::string& name = tree->top[0]->text;
      if (name.empty()) return NotFound(st);
      // The project name is cut to 99 characters, as the path above is to 999.
      buffer = name.substr(0, 99);
      return 0;
    }
    default:
      if (programs[0]) return 1;
      if (programs[1]) return 2;
      return NotFound(st);
  }
}

// A start past the end gives 0. For "MW0012" from 2 with 4 digits the result is 0x12, that is 18.
unsigned HexValueFrom(const std::string& text, size_t from, int digits) {
  unsigned v = 0;
  for (size_t i = from; i < text.size() && static_cast<int>(i - from) < digits; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isxdigit(c)) break;
    v = v * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
  }
  return v;
}

// Example for "r": 0x000F and 0x1005 pass, 0x0010 falls between the two ranges and gives -1.
int SmallAreaRangeCheck(const std::string& operand, int value) {
  const int v = static_cast<int16_t>(value & 0xFFFF);
  if (StartsWith(operand, "r")) return v <= 0x000F || (v >= 0x1000 && v <= 0x100F) ? 0 : -1;
  if (StartsWith(operand, "g")) return v <= 0x007F || (v >= 0x1000 && v <= 0x107F) ? 0 : -1;
  return 0;
}

// The checks run from general to specific: small areas first, then codes that need no more, then
// the opcode table, and last the limits set by the program's parent. An early return of 0 skips
// all later checks.
int SymbolRangeCheck(CompileState& st, const std::string& operand, int row, int column, int code, int) {
  // Three rows make one line and eight columns one slot: row 7, column 17 is reported as [3][3].
  // Code 6 is reported in slot 12 whatever its column.
  const int line = row / 3 + 1;
  const std::string slot = code == 6 ? "12" : std::to_string(column / 8 + 1);
  const unsigned value = HexValueFrom(operand, 2, 4) & 0xFFFF;
  auto fault = [&](const char* key) {
    st.Memo("[" + std::to_string(line) + "][" + slot + "]" + operand + ":" + std::string(LookupMsgText(key)));
    return kCompileFailed;
  };
  if (SmallAreaRangeCheck(operand, static_cast<int>(value)) == -1) return fault("CompileComment15");
  if (code == 7 || code == 14 || code == 135) return 0;
  const char c0 = operand.empty() ? '\0' : operand[0];
  const bool upper = c0 >= 'A' && c0 <= 'Z';
  bool toParent = false;
  // Code 128 never consults the opcode table: the listed areas pass at once, the others go
  // straight to the parent limits.
  if (code == 128) {
    if (c0 == 'p' || c0 == 'i' || c0 == 'r' || c0 == 'g' || c0 == 't' || upper) return 0;
    toParent = true;
  }
  if (!toParent) {
    if ((code >= 0 && code <= 5) || (code >= 28 && code <= 31)) return 0;
    if (StartsWith(operand, "t0")) return 0;
    const char* section = upper && !StartsWith(operand, "WI") ? "RlySymlErrChk" : "RegSymlErrChk";
    // The table is keyed by the operand's first two characters. 4 refuses, 3 accepts, and anything
    // else, including the default 2 for a missing table or key, leaves the decision to the parent
    // limits.
    const int k = st.tables.opcode ? st.tables.opcode->ReadInteger(section, operand.substr(0, 2), 2) : 2;
    if (k == 4) return fault("CompileComment12");
    if (k == 3) return 0;
  }
  const int parent = st.ParentOf(st.programName);
  if (parent == 0) {
    if (value < 0xFFF) return c0 == 'o' ? 0 : fault("CompileComment13");
    return value > 0x1127 ? fault("CompileComment15") : 0;
  }
  if (parent == 1) {
    int r = 0;
    if (value > 0xFFF || c0 == 'o') {
      if (!(c0 == 'o' && code == 128)) r = fault("CompileComment14");
    } else if (value > 0x127) {
      r = fault("CompileComment15");
    }
    if ((c0 == 'L' || c0 == 'U' || c0 == 'D') && value > 0xF) r = fault("CompileComment15");
    return r;
  }
  Box(st, "CompileOrderNotRelated");
  return 0;
}

// 55 is 'A' - 10, so "2F" gives 2 * 16 + 15 = 47. Digits must be upper case, since 'a' would give
// 42.
uint8_t HexPairToByteUpper(char high, char low) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c - 55; };
  return static_cast<uint8_t>((digit(high) << 4) + digit(low));
}
