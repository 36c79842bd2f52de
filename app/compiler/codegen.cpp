/*
 * Builds the instruction bytes of one circuit element at a time. The Make functions look up the
 * opcode, store it with the element's row and column, and add what the record holds. For an
 * operand or block argument, OperandText forms the name, MemoryKindOf classes it and
 * AllocateOperandAddress supplies the address bytes. BlockLayout serves both MakeFunctionBlockCode
 * and ReadBlockConstantPlaces, so constants are later looked for where they were written.
 * CompileState carries the name caches and address tables from element to element, and a nonzero
 * result means the output bytes may be incomplete.
 */
#include "app/compiler/codegen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/compiler/carriedoperands.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/operandaddress.h"
#include "app/compiler/programorder.h"
#include "common/commatext.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

// Bytes of the work-memory area of function blocks (it grows down from 0x8A88).
constexpr int kWorkTop = 0x8A88;
constexpr int kWorkLimit = 996;

bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Stores a byte when its place lies inside the code.
void Put(uint8_t* out, int size, int at, uint8_t value) {
  // Layout offsets come from table bytes and may be negative or beyond the code; such a byte is
  // dropped without an error.
  if (at >= 0 && at < size) out[at] = value;
}

// Table bytes from 0x80 up become negative, which is why the layout tests units with > 0 and
// limits constants to at least 0.
int8_t Signed(uint8_t b) { return static_cast<int8_t>(b); }

void MemoKeyed(CompileState& st, const std::string& head, const char* key) {
  st.Memo(head + std::string(LookupMsgText(key)));
}

// Opcode, row and column: the start of every instruction.
int Begin(CompileState& st, const std::string& mnemonic, const CompileElement& el, int size, uint8_t* out,
          uint8_t entry[10], int kind) {
  int returnBytes = 0;
  const int r = LookupInstructionCode(st, mnemonic, entry, kind, returnBytes);
  if (r != 0) return r;
  // Byte 1 and the bytes from 4 on are not touched here; a caller that does not set them leaves
  // what the buffer held.
  Put(out, size, 0, entry[0]);
  Put(out, size, 2, el.bytes[1]);
  Put(out, size, 3, el.bytes[2]);
  return 0;
}

}  // namespace

bool IsRelayText(const std::string& text) {
  // "WI" is the one upper-case beginning that counts as a register; empty text and names in lower
  // case are no relays either.
  return !text.empty() && IsUpper(text[0]) && text.compare(0, 2, "WI") != 0;
}

BlockLayout BlockLayout::Of(const uint8_t entry[10], int returnBytes, int argumentCount) {
  BlockLayout b;
  b.returnBytes = returnBytes;
  b.scanOffset = Signed(entry[1]);
  b.workOffset = Signed(entry[2]);
  b.units = Signed(entry[3]);
  b.constants = Signed(entry[4]);
  b.registers = Signed(entry[5]);
  // One rule for the size and the places: a block with a scan byte takes one
  // byte more, a block with work memory two.
  b.pad = b.scanOffset != 0 ? 1 : 0;
  b.extra = b.units > 0 ? 2 : 0;
  // With 3 arguments, 1 return byte, a scan byte, work memory and 4 constant bytes the size is 6 +
  // 1 + 1 + 2 + 4 + 4 = 18.
  b.size = 2 * argumentCount + returnBytes + b.pad + b.extra + std::max(b.constants, 0) + 4;
  if (b.size % 2) ++b.size;
  // A register argument takes two address bytes, a relay argument two and a bit byte, hence the
  // factors 2 and 3. For 2 registers and 1 relay with scan byte and work memory this is 4 + 3 + 1
  // + 2 + 4 = 14, so four constant bytes end exactly at size 18.
  b.constantOffset = 2 * b.registers + 3 * returnBytes + b.pad + b.extra + 4;
  if (b.constantOffset % 2) ++b.constantOffset;
  return b;
}

BlockConstantPlaces ReadBlockConstantPlaces(const kdtq::IniFile& opcode) {
  BlockConstantPlaces places;
  for (const auto& [name, value] : opcode.ReadSectionValues("SPBcode")) {
    uint8_t entry[10] = {};
    int returnBytes = 0;
    // An entry that cannot be decoded gets no place, and the conversion then reads that block's
    // bytes as code without constants.
    if (!DecodeInstructionEntry(value, 0, entry, returnBytes)) continue;
    // The constant place does not depend on the argument count.
    const BlockLayout lay = BlockLayout::Of(entry, returnBytes, 0);
    places[entry[0]] = {lay.constantOffset, std::max(lay.constants, 0)};
  }
  return places;
}

int MemoryKindOf(CompileState& st, const std::string& operand) {
  const std::string prefix = operand.substr(0, 2);
  const bool relay = IsRelayText(operand);
  if (!st.tables.ccode) return kKindUndefined;
  // The relay flag is part of the key because relays and registers are looked up in different
  // sections, where the same prefix could have different kinds.
  const auto known = st.tables.prefixKinds.find({relay, prefix});
  if (known != st.tables.prefixKinds.end()) return known->second;
  const std::string v = st.tables.ccode->ReadString(relay ? "RlyNAMTBL" : "RegNAMTBL", prefix, "");
  const int kind = TableInt(v, kKindUndefined);
  // The undefined kind is kept as well, so an unknown prefix is searched for once and not for
  // every element that uses it.
  st.tables.prefixKinds.emplace(std::make_pair(relay, prefix), kind);
  return kind;
}

int OperandText(CompileState& st, const CompileElement& el, std::string& text, int mode, int argIndex) {
  int area = 0, high = 0, low = 0;
  if (mode == 0) {
    // Arguments are four bytes each from byte 11: argument 2 starts at 19, with its area at 19,
    // the low address byte at 21 and the high one at 22.
    const int at = 11 + 4 * argIndex;
    if (at + 3 >= CompileElement::kSize) return kCompileFailed;
    area = el.bytes[at];
    high = el.bytes[at + 3];
    low = el.bytes[at + 2];
  } else {
    area = el.bytes[4];
    high = el.bytes[7];
    low = el.bytes[6];
  }
  auto known = st.tables.areaNames.find(area);
  if (known == st.tables.areaNames.end()) {
    char key[8];
    std::snprintf(key, sizeof key, "%02d", area);
    const std::string value = st.tables.ccode ? st.tables.ccode->ReadString("mm_nm", key, "") : "";
    if (value.empty()) {
      st.PlainBox(LookupMsgText("CompileNoAreaName"));
      return kCompileFailed;
    }
    CommaText fields(value.c_str());
    char name[8];
    // Five characters at most are taken, so the name fits its buffer with the closing zero.
    std::snprintf(name, sizeof name, "%.5s", fields.Get(0));
    known = st.tables.areaNames.emplace(area, name).first;
  }
  static const char kHex[] = "0123456789ABCDEF";
  text = known->second;
  // The record holds the low byte first but the name shows the high one first: high 0x01 and low
  // 0x2A append "012A".
  for (const int b : {high, low}) {
    text += kHex[(b >> 4) & 0xF];
    text += kHex[b & 0xF];
  }
  // The text is complete before this check, so a caller can name the operand in its message when
  // the check fails. Results other than kCompileFailed are accepted.
  const int checked = SymbolRangeCheck(st, text, el.bytes[1], el.bytes[2], el.bytes[3], el.bytes[4]);
  return checked == kCompileFailed ? kCompileFailed : 0;
}

namespace {
// The operand's text and memory kind; kCompileFailed after the memo line that names it.
int NamedOperand(CompileState& st, const CompileElement& el, int mode, int argIndex, const std::string& program,
                 std::string& text, int& kind) {
  if (OperandText(st, el, text, mode, argIndex) == kCompileFailed) {
    MemoKeyed(st, program + "  " + text, "CompileComment1");
    return kCompileFailed;
  }
  kind = MemoryKindOf(st, text);
  if (kind == kKindUndefined) {
    // Only the two-character prefix is named, since the kind is looked up by that alone.
    MemoKeyed(st, program + "  " + text.substr(0, 2), "CompileComment2");
    return kCompileFailed;
  }
  return 0;
}
}  // namespace

int RecordTimerPreset(CompileState& st, int kind, const std::string& operand) {
  if (kind != kPrmKindTS && kind != kPrmKindTR) return 0;
  // A short operand text or a missing relay table records no preset and is not an error.
  if (operand.size() < 6 || !st.tables.address.rly) return 0;
  const int index = static_cast<int>(HexValueFrom(operand, 5, 1));
  const PrmProc par(st.parPath.c_str());
  const std::vector<float>& values = kind == kPrmKindTS ? par.ts : par.tr;
  // A preset beyond the end of the parameter list counts as 0 seconds.
  const double seconds = static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : 0.0;
  // To thousandths first (a single-precision 0.29 is 0.28999...), then cut
  // to hundredths: 1.239 -> 123, 0.29 -> 29, 655.35 -> 65535.
  const double thousandths = std::round(seconds * 1000.0);
  // The negated comparison also refuses NaN. The upper test keeps the hundredths within 16 bits:
  // 655.359 s passes and is cut to 65535, 655.36 s is refused.
  if (!(thousandths >= 0) || thousandths / 10 >= 65536.0) {
    st.Memo(st.programName + "  " + operand + std::string(LookupMsgText("CompileComment35")));
    return kCompileFailed;
  }
  const long hundredths = static_cast<long>(thousandths) / 10;
  st.tables.address.rly->WriteString(kind == kPrmKindTS ? "TS_Buf" : "TR_Buf", std::to_string(index),
                                     std::to_string(hundredths));
  return 0;
}

int MakeOperandInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                           const std::string& program, int size, uint8_t* out) {
  uint8_t entry[10] = {};
  if (Begin(st, mnemonic, el, size, out, entry, 1) != 0) return kCompileFailed;
  // A record without operand (a plain invert) has nothing to allocate.
  if (el.length <= 4) return 0;
  std::string text;
  int kind = 0;
  if (NamedOperand(st, el, 1, 0, program, text, kind) != 0) return kCompileFailed;
  uint8_t alloc[10] = {};
  if (AllocateOperandAddress(st, text, alloc, kind, 0, nullptr, program) != 0) {
    MemoKeyed(st, program + "  " + text, "CompileComment16");
    return kCompileFailed;
  }
  if (RecordTimerPreset(st, kind, text) != 0) return kCompileFailed;
  // A four-byte instruction has no room for an operand, yet the allocation and the timer preset
  // above still run for it and can still fail the compile.
  if (size != 4) {
    Put(out, size, 1, alloc[0]);
    Put(out, size, 4, alloc[1]);
    Put(out, size, 5, alloc[2]);
  }
  return 0;
}

int MakeConnectorInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                             const std::string&, int size, uint8_t* out) {
  uint8_t entry[10] = {};
  if (const int r = Begin(st, mnemonic, el, size, out, entry, 1); r != 0) {
    st.MemoKey("CompileNoConnectorCode");
    return r;
  }
  if (size != 4) {
    // The two record bytes change places: byte 5 goes out before byte 4.
    Put(out, size, 4, el.bytes[5]);
    Put(out, size, 5, el.bytes[4]);
  }
  return 0;
}

int MakePlainInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                         const std::string&, int size, uint8_t* out) {
  uint8_t entry[10] = {};
  if (const int r = Begin(st, mnemonic, el, size, out, entry, 1); r != 0) {
    st.MemoKey("CompileNoBlockCode");
    return r;
  }
  // Instructions with opcode 0x43 carry the record's byte 3 in their second byte; for others that
  // byte is left as the buffer had it.
  if (entry[0] == 0x43) Put(out, size, 1, el.bytes[3]);
  return 0;
}

int MakeFunctionBlockCode(CompileState& st, const std::string& block, const CompileElement& el,
                          const std::string& program, int size, uint8_t* out) {
  uint8_t entry[10] = {};
  int returnBytes = 0;
  if (LookupInstructionCode(st, block, entry, 0, returnBytes) != 0) return kCompileFailed;
  // Clearing comes first because not every byte is written below, such as the one that may be
  // added to make the size even.
  std::fill(out, out + size, 0);
  Put(out, size, 0, 0x40);
  Put(out, size, 1, entry[0]);
  Put(out, size, 2, el.bytes[1]);
  Put(out, size, 3, el.bytes[2]);
  const int argumentCount = el.bytes[4];
  const BlockLayout lay = BlockLayout::Of(entry, returnBytes, argumentCount);
  int constantOffset = lay.constantOffset;
  // The arguments stand in the record; never read past it.
  const int recordEnd = std::min({4 * argumentCount + 11, el.length, CompileElement::kSize});

  // i is the place in the record, k the argument's number and j the relays met so far. Two
  // arguments end at byte 19, so the loop reads at 11 and 15; an argument cut off by the record's
  // end is not read.
  int i = 11, k = 0, j = 0;
  while (i + 4 <= recordEnd) {
    std::string text;
    int kind = 0;
    if (NamedOperand(st, el, 0, k, program, text, kind) != 0) return kCompileFailed;
    // The block's relay arguments follow its registers, one bit position
    // each, in order: a register there would put a word address where the
    // drive reads a relay address and its bit; a relay among the registers,
    // or one past the bit positions, would take the place of another relay
    // or have none. Each is refused, naming the argument.
    const bool relay = IsRelayText(text);
    // With 2 registers and 1 return byte, arguments 0 and 1 must be registers and argument 2 a
    // relay; a further relay has no bit position left.
    const char* misfit = nullptr;
    if (k >= lay.registers && k < lay.registers + returnBytes && !relay)
      misfit = "CompileComment36";
    else if (relay && k < lay.registers)
      misfit = "CompileComment37";
    else if (relay && j >= returnBytes)
      misfit = "CompileComment38";
    if (misfit) {
      // The place is made (a message lookup of its own) before the text is looked up.
      const std::string place = ElementPlace(program, st.circuitNo, el.bytes[1], el.bytes[2]);
      st.Memo(place + " " + block +
              FormatTextArgs(LookupMsgText(misfit), {TextArg::Number(k + 1), TextArg::Text(text.c_str()),
                                                     TextArg::Number(returnBytes)}));
      return kCompileFailed;
    }
    uint8_t alloc[10] = {};
    const int r = AllocateOperandAddress(st, text, alloc, kind, k, block.c_str(), program);
    if (r != 0) {
      const char* key = r == kOperandRestrictedIo          ? "CompileComment33"
                        : r == kOperandOutOfHighSpeedRange ? "CompileComment13"
                        : r == kOperandOutOfLowSpeedRange  ? "CompileComment14"
                                                           : "CompileComment16";
      MemoKeyed(st, program + "  " + block + " " + text, key);
      return kCompileFailed;
    }
    Put(out, size, 4 + 2 * k, alloc[1]);
    Put(out, size, 5 + 2 * k, alloc[2]);
    // A relay's bit position goes to the next of the block's bit places
    // (more relays than places were refused above).
    if (relay) {
      // The bit bytes follow all the address pairs: with 3 arguments the first relay's bit goes to
      // byte 10.
      Put(out, size, 2 * argumentCount + 4 + j, alloc[0]);
      ++j;
    }
    // Every argument record is four bytes; a constant group takes six (0x7F)
    // or four bytes of the code's constants.
    const int group = alloc[3] == 0x7F ? 6 : (alloc[3] >= 0x70 && alloc[3] <= 0x7E ? 4 : 0);
    if (group && lay.constants != 0)
      for (int g = 0; g < group; ++g) Put(out, size, constantOffset + g, alloc[3 + g]);
    // Groups lie one behind the other: after a 0x7F group at 14 the next one starts at 20.
    constantOffset += group;
    i += 4;
    ++k;
  }
  if (lay.scanOffset != 0) {
    const bool fast = st.ParentOf(program) == 0;
    // The cast keeps the low eight bits. A program whose parent is 0 gets the division count, any
    // other its period factor times 5, so a factor of 2 gives 10.
    Put(out, size, lay.scanOffset, static_cast<uint8_t>(fast ? st.plchDivisions : st.plclPeriodFactor * 5));
  }
  if (lay.units > 0) {
    kdtq::IniFile* reg = st.tables.address.reg.get();
    if (!reg) return kCompileFailed;
    // The stored count is the units of all blocks made so far, so the blocks' order decides their
    // addresses. From a count of 0, a block of 2 units gets 0x8A88 - 8 = 0x8A80, and a following
    // block of 1 unit gets 0x8A7C.
    const int count = reg->ReadInteger("MemoryAddress", "Count", 1) + lay.units;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(kWorkTop - 4 * count) & 0xFFFF);
    Put(out, size, lay.workOffset, HexPairToByteUpper(hex[0], hex[1]));
    Put(out, size, lay.workOffset + 1, HexPairToByteUpper(hex[2], hex[3]));
    reg->WriteString("MemoryAddress", "Count", std::to_string(count));
    const std::string used = reg->ReadString("UsedAdd", "used", "");
    // The list is separated by commas, so it has one entry more than commas; empty text must be
    // tested apart, or it would count as one.
    const int n = used.empty() ? 0 : static_cast<int>(std::count(used.begin(), used.end(), ',')) + 1;
    // Listed addresses take two bytes each and units four, from one shared space: 100 addresses
    // and 199 units make 996 and fit, one more unit does not.
    if (2 * n + 4 * count > kWorkLimit) {
      st.MemoKey("CompileComment17");
      st.MemoKey("CompileComment18");
      return kBlockWorkMemoryFull;
    }
  }
  return 0;
}

std::string MicrosecondText(uint64_t nanoseconds) {
  std::string t = std::to_string(nanoseconds);
  if (t.size() <= 3) return "." + t;
  // The point goes before the last three digits, without rounding: 1234567 gives "1234.567".
  t.insert(t.size() - 3, ".");
  return t;
}
