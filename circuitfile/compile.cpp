// The circuit compile: the edited image back to the element records of one
// stored circuit (CompileCircuit). The image is walked network
// by network; each network line by line from its line starts, in the order the
// drawing turns back into the same picture.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/compile.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/circuitengine.h"
#include "common/commentfile.h"
#include "common/crossref.h"
#include "common/intformat.h"
#include "common/blockargs.h"
#include "common/messages.h"
#include "common/recordoperands.h"
#include "common/paramfile.h"
#include "common/numbertext.h"
#include "platform/msgbox.h"
#include "platform/text.h"

using namespace circuit;

namespace {

constexpr int kBranchStack = 20;
constexpr int kMarkAll = kConnectorMarkAddress;  // wiring-mark address of connector ends and starts
constexpr int kAreaJump = 23;        // circuit reference names
constexpr int kAreaIndex = CSTBL::kIndexArea;

// Row kinds of the network table.
enum RowKind { kRowEmpty = 0, kRowLadder = 1, kRowMarker = 3, kRowInstr = 6 };

bool IsVertical(uint16_t v) {
  return v == kWireV || v == kCornerUR || v == kCornerUL || v == kTeeUDR || v == kTeeUDL || v == kTeeLRU ||
         v == kCross;
}

class Compiler {
 public:
  explicit Compiler(S_ANALYS& e) : e_(e), img_(e.image), t_(*e.table), out_(e.circuitBuf.get()) {}

  int Run();

 private:
  // --- errors and output ---
  bool Fail(int code, int r, int c) {
    if (!failed_) {
      failed_ = true;
      e_.errCode = code;
      e_.errRow = r;
      e_.errCol = c;
      e_.errDetail.clear();
    }
    return false;
  }
  // A block at (r, c) whose argument `index` (from 0) has no operand: the
  // refusal names the block and the argument.
  bool FailMissingArgument(int r, int c, const char* block, int index, const char* label) {
    if (failed_) return false;
    Fail(21, r, c);
    char text[400];
    std::snprintf(text, sizeof text, LookupMsgText("Serr_argmissing"), block, index + 1, label ? label : "");
    e_.errDetail = text;
    return false;
  }
  bool Put(const unsigned char* bytes, int n) {
    if (len_ + n > S_ANALYS::kBufferSize - 1) return Fail(2, e_.cellRow, e_.cellCol);
    std::memcpy(out_ + len_, bytes, static_cast<size_t>(n));
    len_ += n;
    return true;
  }
  bool Header(int r, int c, int code) {
    const unsigned char h[4] = {'L', static_cast<unsigned char>(r), static_cast<unsigned char>(c),
                                static_cast<unsigned char>(code)};
    e_.cellRow = r;
    e_.cellCol = c;
    return Put(h, 4);
  }
  bool Operand(int area, int q, int address) {
    const unsigned char o[4] = {static_cast<unsigned char>(area), static_cast<unsigned char>(q),
                                static_cast<unsigned char>(address & 0xFF),
                                static_cast<unsigned char>((address >> 8) & 0xFF)};
    return Put(o, 4);
  }
  // Wiring mark of the cell (r, c): area 92/93/94 by network type.
  bool Mark(int r, int c, uint16_t glyph) {
    const int area = type_ == 2 ? 93 : type_ == 4 ? 94 : 92;
    const bool all = glyph == kConnEnd || glyph == kConnStart || glyph == 0xEBDA || glyph == 0xEBDB;
    return Operand(area, 0, all ? kMarkAll : (r / 3) * 21 + c / 4);
  }

  // --- network table ---
  int ClassifyRow(int r) const;
  int LineTemplateOf(int r) const;
  bool BuildNetworks();
  int NetworkType(int first, int last);
  int RealPass(int first, int last);

  // --- lines ---
  bool CompileNetwork(int n);
  bool CollectLineStarts(int first, int last);
  bool PushStart(int table, int r, int c);
  bool PopStart(int* r, int* c);
  bool LineStart(int r, int c);
  bool SeriesWalk(int r, int c);
  bool ParallelBranch(int r0, int c0);
  bool OrTerm(int r, int r0, int c0);
  bool CloseBranch(int c);
  bool Output(int r, int c);
  bool InstructionLine(int r, int c);
  bool SecondInput(int r, int c);
  bool Block(int r, int c, uint16_t glyph);

  // --- operands ---
  bool RegisterOperand(int r, int c, uint16_t glyph, int* areaOut = nullptr);
  int InstructionRow(uint16_t glyph) const;
  bool AreaOfName(int r, int c, int* area);
  int IndexOfName(const char* name) const;
  bool ElementFits(uint16_t glyph, int area, const Mm_Nm_T& m) const;
  bool ParameterValue(int r, int c, bool output, int area, int address);

  // --- what the records keep ---
  bool NothingLost();
  bool LineEndCommentsFit();

  S_ANALYS& e_;
  ImageView img_;
  const CSTBL& t_;
  unsigned char* out_;
  int len_ = 0;
  bool failed_ = false;
  int type_ = 1;
  int netCount_ = 0;
  int netFirst_ = 0, netLast_ = 0;
  int start1_ = 0, start2_ = 0;
  uint8_t stack_[kBranchStack][2] = {};
  int stackTop_ = 0;
  bool lineEndsNetwork_ = false;
};

// Kind of element row r from its cells at bytes 2, 6, ..., 86.
int Compiler::ClassifyRow(int r) const {
  bool marker = false;
  for (int c = 2; c <= 86; c += 4) {
    const uint16_t v = img_.Cell(r, c);
    if (v == kContactNO || v == kContactNC || v == kNot) return kRowLadder;
    const Chk* chk = t_.ChkAt(t_.FindChkCode(v));
    if (chk && (chk->def1 & chkbit::kInstructionKind) && v != kBlank) return kRowInstr;
    if (v == kConnEnd || v == kConnStart || v == kOutput || v == kBlockCallEnd) marker = true;
  }
  // A plain wire to an output is a ladder line of its own.
  return marker ? kRowMarker : kRowEmpty;
}

// The ruled-line template (1..3) that element row r begins with, 0 for none.
int Compiler::LineTemplateOf(int r) const {
  const char* row = img_.Row(r);
  if (!row) return 0;
  for (int k = 1; k <= 3; ++k) {
    const char* t = t_.LineTemplate(k);
    const size_t n = t ? std::strlen(t) : 0;
    if (n > 0 && n <= static_cast<size_t>(kCellBytes) && std::memcmp(row, t, n) == 0) return k;
  }
  return 0;
}

bool Compiler::BuildNetworks() {
  netCount_ = 0;
  int r = 1;
  while (r <= kLastElementRow) {
    // A connector start wired straight to a connector end is refused (the
    // line holds no contact: Serr 3, "contact expected"); one
    // wired straight to an output, or a plain wire to an output, is a ladder
    // network of its own.
    const int tpl = LineTemplateOf(r);
    if (tpl == 1) return Fail(3, r, 2);
    int kind = tpl ? static_cast<int>(kRowLadder) : ClassifyRow(r);
    if (kind == kRowEmpty) {
      r += 3;
      continue;
    }
    const int first = r;
    // Marker rows join the rows below them up to the first ladder or
    // instruction row, which gives the network its kind.
    while (kind == kRowMarker) {
      if (img_.Cell(r, 0) == kWireH && img_.Cell(r, 84) == kWireH && img_.Cell(r, 86) == kOutput) {
        kind = kRowLadder;  // plain wire to an output
        break;
      }
      r += 3;
      if (r > kLastElementRow) return Fail(9, first, 0);
      kind = ClassifyRow(r);
      if (kind == kRowEmpty) return Fail(9, first, 0);
    }
    int last = r;
    for (int next = r + 3; next <= kLastElementRow && !tpl; next += 3) {
      if (ClassifyRow(next) == kRowEmpty) {
        bool any = false;
        for (int c = 0; c < kCellBytes && !any; c += 2) any = !img_.IsBlank(next, c);
        if (!any) break;
      }
      bool vertical = false;
      for (int c = 2; c <= 78 && !vertical; c += 4) vertical = IsVertical(img_.Cell(next, c));
      if (!vertical) break;
      if (ClassifyRow(next) == kRowInstr) kind = kRowInstr;
      last = next;
    }
    if (netCount_ >= S_ANALYS::kNetworks) return Fail(2, first, 0);
    e_.networks[netCount_][0] = static_cast<uint8_t>(kind);
    e_.networks[netCount_][1] = static_cast<uint8_t>(first);
    e_.networks[netCount_][2] = static_cast<uint8_t>(last);
    ++netCount_;
    if (netCount_ == 20) ShowDllErrorBox("nwtblgen idx over");
    r = last + 3;
  }
  return true;
}

// Instruction row of a glyph by its middle cell and the network type.
int Compiler::InstructionRow(uint16_t glyph) const {
  for (int i = 0; i < t_.CodeSymCount(); ++i) {
    const CodeSym* s = t_.CodeSymAt(i);
    if (!s || s->code == 255) continue;
    if (((s->sym[2] << 8) | s->sym[3]) != glyph) continue;
    if (s->CodeType & type_) return i;
  }
  return -1;
}

// Address written in the name field at (r, c) after the area letters (and a
// qualifier letter), -1 when it is not a hexadecimal number.
int AddressOfName(const ImageView& img, int r, int c) {
  char name[8];
  ReadNameField(img, r, c, 6, name);
  if (std::strlen(name) < 3) return -1;
  char rest[8];
  std::snprintf(rest, sizeof rest, "%s", name + 2);
  const char q = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[0])));
  if (q == 'X' || q == 'Y' || q == 'Z') rest[0] = '0';
  if (CheckNumberText(rest, 16) != -1) return -1;
  uint16_t v = 0;
  return ParseHexWord(rest, &v) ? v : -1;
}

// Which index register (0..2) a name is, -1 for none. The structure check
// puts an instruction's operand letters in lower case, so the index names are
// matched in either case.
int Compiler::IndexOfName(const char* name) const {
  for (int i = 0; i < t_.IndexNameCount() && i < 3; ++i)
    if (kdtq::EqualsNoCase(name, t_.IndexName(i))) return i;
  return -1;
}

bool Compiler::AreaOfName(int r, int c, int* area) {
  char name[8];
  ReadNameField(img_, r, c, 6, name);
  *area = -1;
  if (const int i = IndexOfName(name); i >= 0) {
    *area = kAreaIndex + i;
    return true;
  }
  *area = t_.FindRegArea(name);
  return *area >= 0;
}

int Compiler::NetworkType(int first, int last) {
  // A real network shows itself by its real instructions and registers; the
  // integer instructions it shares with integer networks (add, subtract, ...)
  // must not make it an integer network, so the real pass decides first and an
  // integer network is what remains.
  const int real = RealPass(first, last);
  if (real != 2) return real;
  return 2;
}

int Compiler::RealPass(int first, int last) {
  // Second pass: real instructions and register value types.
  for (int r = first; r <= last; r += 3) {
    for (int c = 2; c <= 82; c += 4) {
      const uint16_t v = img_.Cell(r, c);
      if (v == 0xEBCC || v == 0xEBCB || v == 0xEBD2 || v == 0xEBCE || v == 0xEBC9 || v == kConstReal ||
          v == 0xEBCD || (v >= 0xEBE9 && v <= 0xEBF1))
        return 4;
    }
    for (int c = 0; c <= 80; c += 8) {
      if (img_.Byte(r - 1, c) == ' ') continue;
      const uint16_t mid = img_.Cell(r, c + 2);
      if (mid == kBlank || mid == kFullSpace) continue;
      if (mid == kBlockCall || mid == kBlockCallEnd) {
        if (e_.funcArgs) {
          const int rt = e_.funcArgs->GetResultType(r, c + 2);
          if (rt > 0) return rt;
        }
        continue;
      }
      if (mid == kLabel || mid == kProgCallEnd || mid == kProgCall) continue;
      if (c >= 8) {
        const uint16_t left = img_.Cell(r, c);
        if (left >= 0xEBB1 && left <= 0xEBB3) break;
      }
      int area;
      if (!AreaOfName(r - 1, c, &area)) {
        Fail(4, r - 1, c);
        return 0;
      }
      if (area < kAreaIndex) {
        const Mm_Nm_T* m = t_.MmNmAt(area);
        const int address = AddressOfName(img_, r - 1, c);
        if (m && m->max >= 0 && address > m->max) {
          Fail(24, r - 1, c);
          return 0;
        }
        if (m && (m->type == 2 || m->type == 3 || m->type == 5)) return 4;
      }
    }
  }
  return 2;
}

bool Compiler::PushStart(int table, int r, int c) {
  int& n = table == 1 ? start1_ : start2_;
  uint8_t (*tbl)[2] = table == 1 ? e_.lineStart1 : e_.lineStart2;
  // A full table stops the compile; nothing is written past it.
  if (n >= S_ANALYS::kLineStarts) return Fail(2, r, c);
  tbl[n][0] = static_cast<uint8_t>(r);
  tbl[n][1] = static_cast<uint8_t>(c);
  ++n;
  return true;
}

bool Compiler::PopStart(int* r, int* c) {
  if (start2_ > 0) {
    --start2_;
    *r = e_.lineStart2[start2_][0];
    *c = e_.lineStart2[start2_][1];
    return true;
  }
  if (start1_ > 0) {
    --start1_;
    *r = e_.lineStart1[start1_][0];
    *c = e_.lineStart1[start1_][1];
    return true;
  }
  return false;
}

bool Compiler::CollectLineStarts(int first, int last) {
  start1_ = start2_ = 0;
  if (type_ != 1) {
    for (int r = first; r <= last; r += 3)
      for (int c = 2; c <= 82; c += 2) {
        const uint16_t v = img_.Cell(r, c);
        if (v != kLoad && v != kConnStart && v != 0xEBE6 && v != kLabel && v != kConstInt && v != kConstReal)
          continue;
        // A start whose wire turns up into an instruction above is a second input.
        int x = c + 2;
        while (x < kCellBytes && img_.Cell(r, x) == kWireH) x += 2;
        if (v == kLabel && img_.Cell(r, x) != kStore) return Fail(25, r, c);
        if (img_.Cell(r, x) == kCornerUL) {
          const uint16_t up = img_.Cell(r - 3, x);
          if (!(up == kWireV || up == kWireH || up == kCornerUL)) continue;
        }
        if (!PushStart(1, r, c)) return false;
      }
  } else {
    for (int r = last; r >= first; r -= 3) {
      const uint16_t v = img_.Cell(r, 2);
      bool start = false;
      if (img_.Cell(r, 0) == kWireH && img_.Cell(r, 2) == kWireH) {
        start = true;
        for (int c = 0; c < kOutputColumn && start; c += 2) start = img_.Cell(r, c) == kWireH;
        start = start && img_.Cell(r, kOutputColumn) == kOutput;
      } else if (v == kContactNO || v == kContactNC || v == kConnStart) {
        int c = 4;
        while (c < kOutputColumn && img_.Cell(r, c) == kWireH) c += 2;
        start = !(img_.Cell(r, c) == kCornerUL || img_.Cell(r, c) == kCross || img_.Cell(r, c) == kTeeLRU ||
                  img_.Cell(r, c) == kTeeUDL);
      }
      if (start && !PushStart(1, r, 2)) return false;
    }
  }
  if (start1_ == 0) return Fail(9, first, 0);
  return true;
}

// Step: the first glyph of a line.
bool Compiler::LineStart(int r, int c) {
  const uint16_t v = img_.Cell(r, c);
  switch (v) {
    case kContactNO:
      return Header(r, c, 0) && RegisterOperand(r, c, v);
    case kContactNC:
      return Header(r, c, 3) && RegisterOperand(r, c, v);
    case kWireH:
      return Header(r, c, 112);
    case kConnStart:
      return Header(r, c, type_ == 1 ? 107 : type_ == 2 ? 108 : 109) && Mark(r, c, v);
    case kLoad: {
      int area;
      if (!AreaOfName(r - 1, c - 2, &area)) return Fail(4, r - 1, c - 2);
      if (area == 95) return Fail(5, r - 1, c - 2);
      int code;
      if (type_ == 2) {
        if (area >= kAreaIndex) {
          code = 8 + (area - kAreaIndex);
        } else {
          const int vt = t_.MmNmAt(area)->type;
          if (vt == 1) code = 14;
          else if (vt == 4) code = 15;
          else return Fail(5, r - 1, c - 2);
        }
      } else {
        if (area >= kAreaIndex) return Fail(4, r - 1, c - 2);
        const int vt = t_.MmNmAt(area)->type;
        if (vt < 1 || vt > 5) return Fail(4, r - 1, c - 2);
        code = 48 + vt;
      }
      return Header(r, c, code) && RegisterOperand(r, c, v);
    }
    case kLabel: {
      char name[8];
      img_.Get(r - 1, c - 2, name, 6);
      return Header(r, c, 99) && Put(reinterpret_cast<const unsigned char*>(name), 6);
    }
    case kConstInt: {
      char text[8];
      ReadNameField(img_, r + 1, c - 2, 6, text);
      long value = 0;
      if (text[0] == 0) return Fail(28, r + 1, c - 2);
      const size_t n = std::strlen(text);
      if (text[n - 1] == 'H' || text[n - 1] == 'h') {
        uint16_t w = 0;
        if (ParseHexWord(text, &w) != 0) return Fail(28, r + 1, c - 2);
        value = w;
      } else {
        char* end = nullptr;
        value = std::strtol(text, &end, 10);
        if (!end || *end != 0 || value < -32768 || value > 32767) return Fail(28, r + 1, c - 2);
      }
      return Header(r, c, 76) && Operand(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF), 0);
    }
    case kConstReal: {
      if (type_ == 2) return Fail(27, r + 1, c - 2);
      char text[8];
      ReadNameField(img_, r + 1, c - 2, 6, text);
      char* end = nullptr;
      const float f = std::strtof(text, &end);
      if (text[0] == 0 || !end || *end != 0) return Fail(29, r + 1, c - 2);
      unsigned char b[4];
      std::memcpy(b, &f, 4);
      return Header(r, c, 77) && Put(b, 4);
    }
    case 0xEBE6: {
      int area;
      if (!AreaOfName(r - 1, c - 2, &area)) return Fail(4, r - 1, c - 2);
      const int code = area == 29 ? 72 : area == 95 ? 74 : -1;
      if (code < 0) return Fail(4, r - 1, c - 2);
      return Header(r, c, code) && RegisterOperand(r, c, v);
    }
    default:
      return Header(r, c, type_ == 1 ? 0 : type_ == 2 ? 14 : 51) && Mark(r, c, v);
  }
}

// Ladder series walk from the cell right of (r, c).
bool Compiler::SeriesWalk(int r, int c) {
  for (int x = c + 2;; x += 2) {
    if (x > 88) return Fail(2, r, 88);
    const uint16_t v = img_.Cell(r, x);
    switch (v) {
      case kWireH:
        continue;
      case kContactNO:
        if (!Header(r, x, 1) || !RegisterOperand(r, x, v)) return false;
        continue;
      case kContactNC:
        if (!Header(r, x, 4) || !RegisterOperand(r, x, v)) return false;
        continue;
      case kNot:
        if (!Header(r, x, 7)) return false;
        continue;
      case kConnEnd:
        return Header(r, x, type_ == 1 ? 104 : type_ == 2 ? 105 : 106) && Mark(r, x, v);
      case kOutput:
        return Output(r, x);
      case kTeeLRD:
        if (!ParallelBranch(r, x)) return false;
        continue;
      case kBlockCall:
      case kProgCall:
        if (!Block(r, x, v)) return failed_ ? false : Fail(2, r, x);
        continue;
      case kBlockCallEnd:
      case kProgCallEnd:
        return Block(r, x, v) || (!failed_ && Fail(2, r, x));
      case kCornerUL:
      case kTeeUDL:
      case kTeeLRU:
      case kCross:
        return true;
      default:
        return Fail(26, r, x);
    }
  }
}

// The terms ORed into the branch point at (r0, c0).
bool Compiler::ParallelBranch(int r0, int c0) {
  for (int r = r0 + 1;; ++r) {
    if (r > kLastElementRow || r > netLast_) return Fail(2, r0, c0);
    if (img_.IsTwoSpaces(r, c0) || img_.Cell(r, c0) == kFullSpace) return Fail(2, r0, c0);
    const uint16_t v = img_.Cell(r, c0);
    auto push = [&]() {
      if (stackTop_ >= kBranchStack) return Fail(2, r, c0);
      stack_[stackTop_][0] = static_cast<uint8_t>(r);
      stack_[stackTop_][1] = static_cast<uint8_t>(c0);
      ++stackTop_;
      return true;
    };
    switch (v) {
      case kTeeUDR:
        if (!push()) return false;
        break;
      case kCornerUR:
        return push() && CloseBranch(c0);
      case kTeeUDL:
        if (!OrTerm(r, r0, c0)) return false;
        break;
      case kCross:
        if (!OrTerm(r, r0, c0) || !push()) return false;
        break;
      case kTeeLRU:
        return push() && OrTerm(r, r0, c0) && CloseBranch(c0);
      case kCornerUL:
        return OrTerm(r, r0, c0) && CloseBranch(c0);
      default:
        break;
    }
  }
}

bool Compiler::OrTerm(int r, int r0, int c0) {
  int x = c0 - 2;
  while (x > 2 && img_.Cell(r, x) == kWireH) x -= 2;
  const uint16_t v = img_.Cell(r, x);
  if (x == 2 && (v == kContactNO || v == kContactNC)) return Header(r, 2, v == kContactNO ? 2 : 5) && RegisterOperand(r, 2, v);
  if (x == 2 && v == kConnStart) return Header(r, 2, 2) && Mark(r, 2, v);
  if (!Header(r0, c0, 111) || !Mark(r0, c0, 0)) return false;
  int sr, sc;
  if (!PopStart(&sr, &sc)) return Fail(9, r, 0);
  if (!LineStart(sr, sc) || !SeriesWalk(sr, sc)) return false;
  return Header(r0, c0, 2) && Mark(r0, c0, 0);
}

bool Compiler::CloseBranch(int c) {
  for (int i = 0; i < stackTop_; ++i)
    if (stack_[i][1] == c && (!Header(stack_[i][0], c, 111) || !Mark(stack_[i][0], c, 0))) return false;
  while (stackTop_ > 0 && stack_[stackTop_ - 1][1] == c) {
    --stackTop_;
    if (!PushStart(2, stack_[stackTop_][0], c)) return false;
  }
  return true;
}

// An output at (r, c) with its name right of it.
bool Compiler::Output(int r, int c) {
  char name[8];
  ReadNameField(img_, r, c + 2, 6, name);
  char padded[8];
  std::snprintf(padded, sizeof padded, "%-6s", name);
  for (int k = 0; k < 3; ++k) {
    const char* coil = t_.CoilName(k);
    if (coil && std::strncmp(coil, padded, 6) == 0) {
      if (k == 0 && img_.Cell(r, 2) != kWireH) return Fail(15, r, 2);
      return Header(r, c, 100 + k);
    }
  }
  const char* brk = t_.CoilName(5);
  if ((brk && std::strncmp(brk, padded, 6) == 0) || std::strcmp(name, "PLCBRK") == 0) return Header(r, c, 136);
  const Mm_Nm_T* jump = t_.MmNmAt(kAreaJump);
  if (jump && std::strncmp(name, jump->m_nm, 2) == 0) {
    const char* rest = name + 2;
    const size_t n4 = std::strlen(rest);
    bool digits = n4 >= 1 && n4 <= 4;
    for (size_t k = 0; k < n4; ++k) digits = digits && std::isdigit(static_cast<unsigned char>(rest[k]));
    if (!digits && n4 != 4) return Fail(4, r, c + 2);
    if (digits) {
      const int n = std::atoi(rest);
      if (n > 1024) return Fail(1, r, c + 2);
      char text[24];
      std::snprintf(text, sizeof text, "%.2s%04d", jump->m_nm, n);
      img_.Put(r, c + 2, text, 6);
      const unsigned char v[2] = {static_cast<unsigned char>(n & 0xFF), static_cast<unsigned char>(n >> 8)};
      return Header(r, c, 98) && Put(v, 2);
    }
    return Header(r, c, 110) && Put(reinterpret_cast<const unsigned char*>(rest), 4);
  }
  int area;
  if (!Header(r, c, 6) || !RegisterOperand(r, c, kOutput, &area)) return false;
  DoubleCoilCheck(e_, name, r);
  return true;
}

// Register operand of the element at (r, c); the name above it (beside it for
// an output) is rewritten in canonical form.
bool Compiler::RegisterOperand(int r, int c, uint16_t glyph, int* areaOut) {
  const bool output = glyph == kOutput;
  const int nr = output ? r : r - 1, nc = output ? c + 2 : c - 2;
  char name[8];
  ReadNameField(img_, nr, nc, 6, name);
  const int chkRow = t_.FindChkCode(glyph);
  const Chk* chk = t_.ChkAt(chkRow);
  if (chk && (chk->def1 & chkbit::kOperand)) {
    for (int k = 0; k < 2 && name[k]; ++k) {
      const unsigned char ch = static_cast<unsigned char>(name[k]);
      if (!std::isalpha(ch)) continue;
      if (chk->def2 & chkbit::kOperandUpper) name[k] = static_cast<char>(std::toupper(ch));
      else if (chk->def2 & chkbit::kOperandLower) name[k] = static_cast<char>(std::tolower(ch));
    }
  }
  if (const int i = IndexOfName(name); i >= 0) {
    // The name field shows the index register as the drawing does.
    char field[8];
    std::snprintf(field, sizeof field, "%-6.6s", t_.IndexName(i));
    img_.Put(nr, nc, field, 6);
    if (areaOut) *areaOut = kAreaIndex + i;
    return Operand(kAreaIndex + i, 0, 0);
  }
  char parse[8];
  std::memcpy(parse, name, sizeof parse);
  char q = 0;
  if (std::strlen(parse) >= 3) {
    const char ch = static_cast<char>(std::toupper(static_cast<unsigned char>(parse[2])));
    if (ch == 'X' || ch == 'Y' || ch == 'Z') {
      q = ch;
      parse[2] = '0';
    }
  }
  const int code = t_.ParseRegName(parse);
  if (code == 0 || code == -1 || code == -2 || code == -3 || name[0] == 'J') {
    char field[8];
    std::snprintf(field, sizeof field, "%-6s", name);
    img_.Put(nr, nc, field, 6);
    return Fail(code == -1 ? 6 : 4, nr, nc);
  }
  const int area = code / (1 << 20) - 1;
  const int address = code & 0xFFFF;
  const Mm_Nm_T* m = t_.MmNmAt(area);
  if (!m || !m->useb) return Fail(4, nr, nc);
  // Canonical name: typed letters kept, qualifier put back.
  {
    char canon[16];
    std::snprintf(canon, sizeof canon, "%.2s%04X", name, static_cast<unsigned>(address));
    if (q) canon[2] = std::islower(static_cast<unsigned char>(name[0])) ? static_cast<char>(std::tolower(q)) : q;
    img_.Put(nr, nc, canon, 6);
  }
  if (m->max >= 0 && address > m->max) return Fail(24, nr, nc);
  // Network fit.
  int fit = type_;
  if (glyph == kSetRelay || glyph == kResetRelay || glyph == kEdgeUp || glyph == kEdgeDown) fit = 1;
  const int vt = m->type;
  if ((fit == 1 && vt != 0) || (fit == 2 && vt != 1 && vt != 4) || (fit == 4 && vt == 0)) return Fail(4, nr, nc);
  if (!ElementFits(glyph, area, *m)) return Fail(5, nr, nc);
  if (!t_.IsAddressInRange(nullptr, area, address)) return Fail(24, nr, nc);
  if (area == 22 || area == 62 || area == 63) e_.RaiseAreaExtent(area, address);
  int qual = 0;
  if (q) {
    const bool forbidden = glyph == 0xEBCA || ((glyph == 0xEBE6 || glyph == 0xEBE7) && area != 95) ||
                           area == 37 || (area >= 39 && area <= 57) || (area >= 72 && area <= 94);
    if (forbidden) return Fail(18, nr, nc);
    qual = q - 'X' + 1;
  }
  if (areaOut) *areaOut = area;
  if (!Operand(area, qual, address)) return false;
  return qual != 0 || ParameterValue(nr, nc, output, area, address);
}

// Whether the register area fits the element whose glyph is given.
bool Compiler::ElementFits(uint16_t glyph, int area, const Mm_Nm_T& m) const {
  auto either = [area](int a, int b) { return area == a || area == b; };
  switch (glyph) {
    case kOutput:
    case kStore:
      return (m.rw & 0x02) != 0;
    case kLoad:
      return (m.rw & 0x01) != 0;
    case kStoreJoined:
      return (m.rw & 0x03) == 0x03 && !(type_ == 2 && area == 34);
    case 0xEBCF:  // pattern
      return type_ == 2 ? area >= 72 && area <= 81 : area >= 82 && area <= 91;
    case 0xEBCB:
    case 0xEBD2:
    case 0xEBCC:
    case 0xEBCE:
    case 0xEBC9:
      return either(60, 71);
    case 0xEBCD:
    case kCompareValue:
      return type_ == 2 ? either(59, 70) : either(60, 71);
    case 0xEBCA:  // pattern constant
      return (type_ == 2 && area == 70) || (type_ == 4 && area == 71);
    default:
      return true;
  }
}

// Timer text of a preset: digits, at most one point, the unit letters H, M and
// S at most once each, in that order, after a digit; it ends in a unit.
bool IsTimerText(const char* t) {
  const size_t n = std::strlen(t);
  if (n == 0 || (t[n - 1] != 'H' && t[n - 1] != 'M' && t[n - 1] != 'S')) return false;
  bool digit = false;
  int points = 0, unit = 0;
  for (size_t i = 0; i < n; ++i) {
    const char ch = t[i];
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch == '.') {
      if (++points > 1) return false;
    } else {
      const int u = ch == 'H' ? 1 : ch == 'M' ? 2 : ch == 'S' ? 3 : 0;
      if (u == 0 || !digit || u <= unit) return false;
      unit = u;
    }
  }
  return true;
}

// The value text below a preset output (TS, TR, NP) or a constant register
// (ki, kr) whose name is at (nr, nc): checked and written to the program's
// parameters. A text that still reads as the drawing showed the stored value is
// left alone, so a value the six cells cannot show whole keeps its precision.
bool Compiler::ParameterValue(int nr, int nc, bool output, int area, int address) {
  if (!e_.params) return true;
  const bool preset = output && (area == kPrmKindTS || area == kPrmKindTR || area == kPrmKindNP);
  if (!preset && area != kPrmKindKi && area != kPrmKindKr) return true;
  const int vr = output ? nr + 1 : nr + 2;
  char raw[8];
  img_.Get(vr, nc, raw, 6);
  char shown[kPrmTextSize] = {};
  if (e_.params->ValueText(area, address, shown, 2) == 0) {
    char field[8] = "      ";
    std::memcpy(field, shown, std::min<size_t>(6, std::strlen(shown)));
    if (std::memcmp(raw, field, 6) == 0) return true;
  }
  char text[kPrmTextSize];
  std::snprintf(text, sizeof text, "%s", raw);
  const int check = CheckNumberText(text, 0);
  if (check == 0) return true;
  bool ok;
  if (area == kPrmKindTS || area == kPrmKindTR) {
    for (char* p = text; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    ok = IsTimerText(text);
  } else {
    ok = CheckNumberText(text, area == kPrmKindKr ? 4 : 2) == -1;
  }
  if (!ok) return Fail(5, vr, nc);
  if (e_.params->ValueText(area, address, text, 1) != 0) return Fail(4, nr, nc);
  return true;
}

bool Compiler::CompileNetwork(int n) {
  const int kind = e_.networks[n][0];
  netFirst_ = e_.networks[n][1];
  netLast_ = e_.networks[n][2];
  type_ = kind == kRowInstr ? NetworkType(netFirst_, netLast_) : 1;
  if (failed_ || type_ <= 0) return false;
  if (!CollectLineStarts(netFirst_, netLast_)) return false;
  stackTop_ = 0;
  int r, c;
  while (PopStart(&r, &c)) {
    if (kind == kRowInstr) {
      lineEndsNetwork_ = false;
      if (!InstructionLine(r, c)) return failed_ ? false : Fail(2, r, c);
      if (lineEndsNetwork_) break;
    } else {
      if (!LineStart(r, c) || !SeriesWalk(r, c)) return false;
    }
  }
  return true;
}

bool Compiler::InstructionLine(int r, int c) {
  if (!LineStart(r, c)) return false;
  for (int x = c + 2;; x += 2) {
    if (x > 96) return Fail(2, r, 96);
    const uint16_t v = img_.Cell(r, x);
    if (v == kWireH) continue;
    if (v == kTeeLRD) return Fail(2, r, x);
    if (v == kBlank || v == kFullSpace) return Fail(2, r, x);
    if (v == kOutput) return Output(r, x);
    if (v == kContactNO || v == kContactNC || v == kNot) {
      if (!SeriesWalk(r, x - 2)) return false;
      return true;
    }
    if (v == kCornerUL) return Header(r, x, type_ == 1 ? 111 : type_ == 2 ? 16 : 56) && Mark(r, x, v);
    if (v == kStore || v == kStoreJoined) {
      int area;
      if (!AreaOfName(r - 1, x - 2, &area)) return Fail(4, r - 1, x - 2);
      if (type_ == 1 || area == 95) return Fail(5, r - 1, x - 2);
      int code;
      if (type_ == 2) {
        if (area >= kAreaIndex) code = 11 + (area - kAreaIndex);
        else if (t_.MmNmAt(area)->type == 1) code = 16;
        else if (t_.MmNmAt(area)->type == 4) code = 17;
        else return Fail(5, r - 1, x - 2);
      } else {
        if (area >= kAreaIndex) return Fail(4, r - 1, x - 2);
        const int vt = t_.MmNmAt(area)->type;
        if (vt < 1 || vt > 5) return Fail(4, r - 1, x - 2);
        code = 53 + vt;
      }
      if (!Header(r, x, code) || !RegisterOperand(r, x, v)) return false;
      if (v == kStore) return true;
      continue;
    }
    if (v == 0xEBE7) {
      int area;
      if (!AreaOfName(r - 1, x - 2, &area)) return Fail(4, r - 1, x - 2);
      const int code = area == 33 ? 73 : area == 95 ? 75 : -1;
      if (code < 0) return Fail(4, r - 1, x - 2);
      return Header(r, x, code) && RegisterOperand(r, x, v);
    }
    // The integer and real connector ends are drawn with glyphs of their own.
    if (v == kConnEnd || v == 0xEBDA || v == 0xEBDB)
      return Header(r, x, type_ == 1 ? 104 : type_ == 2 ? 105 : 106) && Mark(r, x, v);
    if (v == 0xEBD9) {
      if (type_ == 1) return Fail(5, r - 1, x - 2);
      if (!Header(r, x, 135) || !RegisterOperand(r, x, v)) return false;
      continue;
    }
    if (FunctionArgument::KindOfCode(v) != 0) {
      if (!Block(r, x, v)) return false;
      if (v == kBlockCallEnd || v == kProgCallEnd) return true;
      continue;
    }
    const int row = InstructionRow(v);
    if (row < 0) return Fail(3, r, x);
    const CodeSym* s = t_.CodeSymAt(row);
    if (s->opl == 11) return Fail(2, r, x);  // a block's row without a block's glyph (those end above)
    if (s->CodeInf & 0x04) {
      if (!SecondInput(r, x)) return false;
    }
    if (!Header(r, x, s->code)) return false;
    if (s->opl == 8 && !RegisterOperand(r, x, v)) return false;
    if (v >= 0xEBB1 && v <= 0xEBB3) {
      lineEndsNetwork_ = true;
      const int saved = type_;
      type_ = 1;
      const bool ok = SeriesWalk(r, x);
      type_ = saved;
      return ok;
    }
  }
}

// The second input of the instruction at (r, c): down its column to a corner,
// then left along the wire to the element that starts the lower line.
bool Compiler::SecondInput(int r, int c) {
  int y = r + 1;
  for (;; ++y) {
    if (y > netLast_) return Fail(2, r, c);
    const uint16_t v = img_.Cell(y, c);
    if (v == kCornerUL) break;
    if (v != kWireV) return Fail(2, y, c);
  }
  int x = c - 2;
  while (x > 0 && img_.Cell(y, x) == kWireH) x -= 2;
  if (x <= 0) return Fail(2, y, 0);
  const uint16_t v = img_.Cell(y, x);
  if ((v == kLoad || v == kConstReal || v == kConstInt || v == 0xEBE6) && y == r + 3) {
    // The lower line's start is compiled here, not as a line of its own.
    for (int k = 0; k < start1_; ++k)
      if (e_.lineStart1[k][0] == y && e_.lineStart1[k][1] == x) {
        for (int j = k; j + 1 < start1_; ++j) {
          e_.lineStart1[j][0] = e_.lineStart1[j + 1][0];
          e_.lineStart1[j][1] = e_.lineStart1[j + 1][1];
        }
        --start1_;
        break;
      }
    return LineStart(y, x);
  }
  return LineStart(y, c);
}

// A function block or subroutine call at (r, c): its kind as the code, the
// argument count (with the output count for program calls), the name above
// it and the arguments recorded for the instance.
bool Compiler::Block(int r, int c, uint16_t glyph) {
  FunctionArgument* fa = e_.funcArgs.get();
  const int kind = FunctionArgument::KindOfCode(glyph);
  if (!fa || kind == 0) return false;
  FunctionArgSlot slots[FunctionArgument::kArgs];
  int outputs = 0;
  const int count = fa->GetEntry(r, c, slots, &outputs);
  char name[8];
  img_.Get(r - 1, c - 2, name, 6);
  const bool call = kind >= 127;
  // The block's name and its arguments' names, as its parameter window shows them.
  const FunctionDefinition* def = call ? nullptr : fa->DefinitionOf(kind);
  char callName[8] = {}, callFile[8] = {};
  auto blockName = [&]() -> const char* { return def ? def->name : callName; };
  auto labelOf = [&](int k) -> const char* {
    k = std::clamp(k, 0, FunctionArgument::kArgs - 1);
    return def ? def->labels[k] : fa->EntryText(callFile, r, c, k);
  };
  if (!call) {
    // No argument given at all (a block placed or copied without them);
    // a stored count that differs otherwise is the definition's mismatch.
    if (def && count == 0 && def->count > 0) return FailMissingArgument(r, c, blockName(), 0, labelOf(0));
    if (count != (def ? def->count : 0)) return Fail(30, r, c);
    std::memset(name, 0, 6);
  } else if (kind == 128 || kind == 130) {
    // The name above must be a block: one with an argument file.
    if (!fa->HasArgumentFile(name)) return Fail(31, r - 1, c - 2);
    // The record keeps the block's name from its first byte, as the compile
    // looks the block up (a name planted by a block menu stands one blank
    // right of its slot's start).
    FunctionArgument::RemoveBlanks(name);
    const size_t n = std::strlen(name);
    std::memset(name + n, ' ', 6 - n);
    char file[8];
    std::memcpy(file, name, sizeof file);
    std::memcpy(callName, name, 6);
    FunctionArgument::RemoveBlanks(callName);
    const int required = fa->LoadSubroutine(file, e_.circuitNo, r, c, kind);
    std::memcpy(callFile, file, sizeof callFile);
    if (count == 0 && required > 0) {
      fa->SetEntry(r, c, kind, count, outputs, slots);
      return FailMissingArgument(r, c, blockName(), count, labelOf(count));
    }
    if (required != count) {
      // Loading a file of another count must not cost the instance the
      // arguments it holds.
      fa->SetEntry(r, c, kind, count, outputs, slots);
      return Fail(30, r, c);
    }
    outputs = 0;
  }
  // The count byte holds the argument count and, for program calls, the
  // output count in four bits each.
  if (count > 15 || outputs > 15) return Fail(30, r, c);
  if (!Header(r, c, kind)) return false;
  const unsigned char counts = static_cast<unsigned char>(count + 16 * (kind == 127 || kind == 129 ? outputs : 0));
  if (!Put(&counts, 1) || !Put(reinterpret_cast<const unsigned char*>(name), 6)) return false;
  for (int k = 0; k < count; ++k) {
    const FunctionArgSlot& a = slots[k];
    if (a.empty) return kind == 127 || kind == 129 ? Fail(21, r, c) : FailMissingArgument(r, c, blockName(), k, labelOf(k));
    if (a.secondFlag) return Fail(call ? 22 : 21, r, c);
    if (!t_.IsAddressInRange(nullptr, a.area, a.address)) return Fail(23, r, c);
    if (!Operand(a.area, a.qualifier, a.address)) return false;
  }
  return true;
}

// The records just compiled, drawn into scratch rows, must show every cell of
// the image that only they can bring back: every non-blank cell of an element
// row up to the output's end (byte 95), and every glyph of a text row that the
// circuit's texts do not keep (any glyph on a name row, a vertical wire on a
// value row). A cell the networks never reached fails the store at that cell:
// Serr 3 when it is no symbol at all, else Serr 9 (not connected).
bool Compiler::NothingLost() {
  std::vector<char> scratchRows(static_cast<size_t>(kRows) * kRowBytes);
  char* scratch[kRows];
  for (int r = 0; r < kRows; ++r) scratch[r] = scratchRows.data() + static_cast<size_t>(r) * kRowBytes;
  ClearImage(scratch);
  // The drawing works on the engine: its image, cursor and argument table are
  // lent for the moment and put back unchanged.
  char* rows[kRows];
  std::memcpy(rows, e_.image, sizeof rows);
  std::memcpy(e_.image, scratch, sizeof scratch);
  const int cursor[8] = {e_.curRow, e_.curCol, e_.prevRow, e_.prevCol, e_.prev2Row, e_.prev2Col, e_.prevCodeType,
                         e_.prevCodeInf};
  std::unique_ptr<FunctionArgument> args = std::move(e_.funcArgs);
  e_.curRow = e_.curCol = e_.prevRow = e_.prevCol = e_.prev2Row = e_.prev2Col = 0;
  for (int pos = 0; pos < len_ && out_[pos] == 'L';) {
    const int n = DrawElement(e_, out_, pos, len_);
    if (n <= 0) break;
    pos += n;
  }
  e_.funcArgs = std::move(args);
  std::memcpy(e_.image, rows, sizeof rows);
  e_.curRow = cursor[0], e_.curCol = cursor[1], e_.prevRow = cursor[2], e_.prevCol = cursor[3];
  e_.prev2Row = cursor[4], e_.prev2Col = cursor[5], e_.prevCodeType = cursor[6], e_.prevCodeInf = cursor[7];

  const ImageView drawn(scratch);
  for (int r = 0; r < kUsedRows; ++r) {
    for (int c = 0; c < kMarginColumn; c += 2) {
      const uint16_t v = img_.Cell(r, c);
      if (v == kBlank || v == kFullSpace || !drawn.IsTwoSpaces(r, c)) continue;
      const bool glyph = (v >> 8) == 0x86 || (v >> 8) == 0xEB;
      const bool lost = r % 3 == 1 || (r % 3 == 0 && glyph) || (r % 3 == 2 && v == kWireV);
      if (!lost) continue;
      const bool symbol = v == kWireH || t_.ChkAt(t_.FindChkCode(v)) != nullptr;
      return Fail(r % 3 == 1 && !symbol ? 3 : 9, r, c);
    }
  }
  return true;
}

// The text at the end of a coil's line becomes the comment of the coil's
// operand when it has none (CollectTexts): a text longer than a comment holds
// would be cut. As in the comment list, it is named and the circuit is not
// stored until it fits; the store stops at the text's cell.
bool Compiler::LineEndCommentsFit() {
  if (!e_.comments) return true;
  const int last = LastUsedRow(e_.image);
  for (int j = 1; j <= last; j += 3) {
    if (img_.Cell(j, kOutputColumn) != kOutput) continue;
    char margin[kMarginEnd - kMarginColumn + 1] = {};
    char name[7] = {};
    img_.Get(j, kMarginColumn, margin, kMarginEnd - kMarginColumn);
    img_.Get(j, kOutputName, name, 6);
    if (!CommentTooLong(margin) || !e_.comments->TakesComment(name, margin, 1)) continue;
    std::string text(margin);
    text.erase(text.find_last_not_of(' ') + 1);
    std::string operand(name);
    operand.erase(operand.find_last_not_of(' ') + 1);
    kdtq::MessageBox(FormatTextArgs(GetMsgPtr("CommentTooLongAtLineEnd"),
                                    {TextArg::Text(operand.c_str()), TextArg::Text(text.c_str())}),
                     GetMsgPtr("Sym_Main"), kdtq::kMbOk | kdtq::kMbIconError);
    // Named in its own words: no code's message follows.
    failed_ = true;
    e_.errCode = 0;
    e_.errRow = j;
    e_.errCol = kMarginColumn;
    return false;
  }
  return true;
}

int Compiler::Run() {
  if (!e_.table || !e_.circuitBuf) return -1;
  std::memset(out_, 0, S_ANALYS::kBufferSize);
  e_.errCode = 0;
  e_.errRow = 1;
  e_.errCol = 0;
  if (!BuildNetworks()) return -1;
  // A circuit counts as empty only when no cell of it would be lost.
  if (netCount_ == 0 && !NothingLost()) return -1;
  if (netCount_ == 0) {
    if (ShowMsgBox("Serr_mes[10]", "Sym_Main", kdtq::kMbYesNo | kdtq::kMbIconQuestion) == kdtq::kIdYes) return -6;
    e_.errCode = 0;
    e_.errRow = 1;
    e_.errCol = 0;
    return -1;
  }
  int prevLast = -2;
  for (int n = 0; n < netCount_; ++n) {
    for (int r = prevLast + 3; r < e_.networks[n][1]; r += 3)
      if (!Header(r, 0, 103)) return -1;
    if (!CompileNetwork(n)) return -1;
    prevLast = e_.networks[n][2];
  }
  if (!NothingLost()) return -1;
  if (!LineEndCommentsFit()) return -1;
  if (e_.doubleCoilFound) {
    std::string text(e_.msgBuf.get());
    text += '\n';
    text += GetMsgPtr("gaid_m[1]");
    const int answer = kdtq::MessageBox(text.c_str(), GetMsgPtr("Sym_Main"), kdtq::kMbYesNo | kdtq::kMbIconQuestion);
    CollectTexts(e_);
    if (answer != kdtq::kIdYes) return -2;
    return len_;
  }
  CollectTexts(e_);
  return len_;
}

}  // namespace

namespace {

// Appends one line to the double-coil report while it is shorter than 2000
// characters. The message texts are data: "%s" in the line text takes the
// name, the two "%d" the circuit and the line; nothing else is read as a format.
void AppendCoilLine(S_ANALYS& e, const char* name, int circuit, int line) {
  std::string body = GetMsgPtr("io_def[5]");
  auto replace = [&](const char* spec, const std::string& value) {
    const size_t at = body.find(spec);
    if (at != std::string::npos) body.replace(at, 2, value);
  };
  replace("%s", name);
  replace("%d", std::to_string(circuit));
  replace("%d", std::to_string(line));
  const std::string text = GetMsgPtr("io_def[4]") + body + '\n';
  const size_t have = std::strlen(e.msgBuf.get());
  if (have < 2000 && have + text.size() < S_ANALYS::kBufferSize)
    std::memcpy(e.msgBuf.get() + have, text.c_str(), text.size() + 1);
  e.doubleCoilFound = 1;
}

// The other circuits of the program, as stored, that write the name.
void ReportOtherCircuits(S_ANALYS& e, const char* name) {
  if (e.smbPath.empty()) return;
  CrossReference xref(e.smbPath.c_str(), name, 2, nullptr, nullptr);
  if (xref.Mode() != 1) return;
  for (int i = 0; i < xref.Count(); ++i) {
    const CrossRegEntry& hit = xref.RegEntries()[i];
    if (hit.circuit != e.storeCircuitNo) AppendCoilLine(e, name, hit.circuit, hit.line);
  }
}

}  // namespace

void DoubleCoilCheck(S_ANALYS& e, const char* name, int row) {
  if (!name) {
    std::memset(e.coilNames, 0, sizeof e.coilNames);
    if (e.msgBuf) e.msgBuf[0] = 0;
    e.doubleCoilFound = 0;
    return;
  }
  if (!e.doubleCoilCheck || e.storeCircuitNo == 0 || !e.msgBuf) return;
  int used = 0;
  while (used < S_ANALYS::kCoilNames && e.coilNames[used][0]) {
    if (std::strncmp(e.coilNames[used], name, 9) == 0) {
      AppendCoilLine(e, name, e.storeCircuitNo, row / 3 + 1);
      return;
    }
    ++used;
  }
  // First output of the name in this circuit: its outputs in other circuits.
  ReportOtherCircuits(e, name);
  if (used < S_ANALYS::kCoilNames) std::snprintf(e.coilNames[used], sizeof e.coilNames[used], "%s", name);
}

int CompileCircuit(S_ANALYS& engine) {
  if (!engine.table || !engine.circuitBuf || !engine.textBuf) return -1;
  Compiler c(engine);
  return c.Run();
}
