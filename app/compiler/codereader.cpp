#include "app/compiler/codereader.h"

#include <algorithm>
#include <cstdio>

#include "app/compiler/carriedoperands.h"
#include "app/compiler/codegen.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/hexbytes.h"
#include "common/recordoperands.h"
#include "common/commalist.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

std::string Hex2(uint8_t b) {
  std::string s;
  AppendHexByte(s, b);
  return s;
}

// Address value of the register tables: "0x00,0xHH,0xLL".
std::string RegisterValue(uint8_t high, uint8_t low) { return "0x00,0x" + Hex2(high) + ",0x" + Hex2(low); }

// The four-digit number of an automatic or index register: "10" + the low seven
// bits for the second range (bit 7 set), "00" + the byte otherwise.
std::string RegisterDigits(uint8_t b) { return b >= 0x80 ? "10" + Hex2(b & 0x7F) : "00" + Hex2(b); }

std::vector<std::string> Fields(const std::string& text) { return SplitCommaList(text); }

int FieldInt(const std::vector<std::string>& f, size_t n1, int def) {
  return n1 >= 1 && n1 <= f.size() ? TableInt(f[n1 - 1], def) : def;
}

// Kind and number bytes of an operand name (two prefix characters, four digits).
int KindOfName(ReadBackRun& run, const std::string& name, uint8_t out[2]) {
  if (name.size() < 6) return -1;
  out[0] = HexDigitsToByte(name[2], name[3]);
  out[1] = HexDigitsToByte(name[4], name[5]);
  return MemoryKindOfName(run, name.substr(0, 2));
}

// The first key of the section whose value is value; empty when none.
std::string KeyOfValue(const kdtq::IniFile& file, const std::string& section, const std::string& value) {
  for (const auto& [key, v] : file.ReadSectionValues(section))
    if (v == value) return key;
  return {};
}

std::string ByteLine(const uint8_t* ins, int size, bool prefixed) {
  auto at = [&](int i) -> uint8_t { return i < size ? ins[i] : 0; };
  const std::string x = prefixed ? "0x" : "";
  return "OPCODE=" + x + Hex2(at(0)) + ",Bit=" + x + Hex2(at(1)) + ",Add_H=" + x +
         Hex2(prefixed ? at(2) : at(4)) + ",Add_L=" + x + Hex2(prefixed ? at(3) : at(5));
}

int RegisterWith(ReadBackRun& run, const char* usedSection, const char* poolSection, const std::string& section,
                 const std::string& name, const std::string& value) {
  kdtq::IniFile& reg = *run.tables.address.reg;
  for (const auto& [key, v] : reg.ReadSectionValues(poolSection)) {
    if ((v.empty() ? std::string("0") : v) != value) continue;
    // Only a value of the pool is recorded: a name never points outside it,
    // and a refused name leaves an earlier entry of that name as it was.
    reg.WriteString(section, name, value);
    const std::string used = reg.ReadString(usedSection, "used", "0");
    if (used.empty()) {
      reg.WriteString(usedSection, "used", key);
      return 0;
    }
    std::vector<std::string> list = Fields(used);
    if (std::find(list.begin(), list.end(), key) == list.end()) {
      list.push_back(key);
      std::sort(list.begin(), list.end());
      std::string joined;
      for (size_t i = 0; i < list.size(); ++i) joined += (i ? "," : "") + list[i];
      reg.WriteString(usedSection, "used", joined);
    }
    return 0;
  }
  return -1;
}

// Element codes whose blank form differs from a register operand's.
constexpr int kJumpCode = 98, kLabelCode = 99, kNamedJumpCode = 110;
// The area byte of an operand that names no area: drawn as an empty name.
constexpr uint8_t kNoArea = 0xFF;

// Opcodes of the fixed length table that are four bytes long.
bool InFourByteTable(int b0) {
  return b0 == 7 || b0 == 11 || (b0 >= 18 && b0 <= 29) || (b0 >= 34 && b0 <= 37) || (b0 >= 39 && b0 <= 45) ||
         (b0 >= 47 && b0 <= 52) || (b0 >= 65 && b0 <= 67);
}

// Element codes whose instruction carries operand bytes after its place: the
// operand and the connector instructions.
bool HasOperandBytes(int code) { return IsOperandInstructionCode(code) || IsConnectorInstructionCode(code); }

// The element code of opcode b0: CCODE.INI [OPCODE] of its first [code]
// mnemonic; -1 when either table lacks it.
int ElementCodeIn(const ReadBackTables& t, int b0) {
  auto it = t.firstMnemonic.find(b0);
  if (it == t.firstMnemonic.end()) return -1;
  if (!t.ccode->ValueExists("OPCODE", it->second)) return -1;
  return t.ccode->ReadInteger("OPCODE", it->second, -1);
}

// Length of the instruction at b0 (b1 the block number of 0x40), -1 when it
// cannot be sized.
int InstructionLengthIn(const ReadBackTables& t, int b0, int b1) {
  switch (b0) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 16: case 17:
    case 30: case 31: case 32: case 33: case 38: case 46: case 68: case 69:
      return 6;
    case 64: {
      const std::vector<std::string> keys = t.opcode->ReadSection("SPBcode");
      if (b1 < 0 || b1 >= static_cast<int>(keys.size())) return -1;
      const std::vector<std::string> f = Fields(t.opcode->ReadString("SPBcode", keys[b1], ""));
      const int q = FieldInt(f, 2, 0), r = FieldInt(f, 6, 0);
      if (q < 0 || r < 0 || q > 32 || r > 32) return -1;
      int len = 2 * r + 3 * q + 4;
      if (FieldInt(f, 3, 0) != 0) len += 1;
      if (FieldInt(f, 5, 0) != 0) len += 2;
      return (len + 1) & ~1;
    }
    default:
      break;
  }
  if (InFourByteTable(b0)) return 4;
  // Any other instruction the compile wrote has the length its [code] entry
  // gives (the compile takes it from there too): without it a program with a
  // jump, a label, a block call or a real store would come back only up to
  // that instruction. An instruction without operand bytes (every element
  // but the operand and connector instructions) is its opcode, a byte and its
  // place in the drive: the image drops the zero words after them.
  auto it = t.firstMnemonic.find(b0);
  if (it == t.firstMnemonic.end()) return -1;
  const int len = FieldInt(Fields(t.opcode->ReadString("code", it->second, "")), 2, -1);
  if (len < 2 || len > 64 || len % 2 != 0) return -1;
  return HasOperandBytes(ElementCodeIn(t, b0)) ? len : std::min(len, 4);
}

// The element code of an instruction: the code byte of the instructions that
// carry it, the fixed codes of the index and connector forms, else by opcode.
int ElementCodeOfInstruction(const ReadBackTables& t, const uint8_t* ins) {
  switch (ins[0]) {
    case 0x43: return ins[1];
    case 0x44: return 14;
    case 0x45: return 16;
    case 0x33: return 107;
    case 0x34: return 108;
    case 0x31: return 104;
    case 0x32: return 105;
    default: return ElementCodeIn(t, ins[0]);
  }
}

// CS.CSV's record length of the last [code] mnemonic of opcode b0; -1 when none.
int ElementLengthIn(const ReadBackTables& t, int b0) {
  auto it = t.lastMnemonic.find(b0);
  if (it == t.lastMnemonic.end()) return -1;
  auto len = t.recordLength.find(it->second);
  return len == t.recordLength.end() ? -1 : len->second;
}

// Record length of the element of an instruction of opcode b0: blocks 11, the
// form that carries the element code 4, the index forms 8, else CS.CSV's.
int RecordLengthIn(const ReadBackTables& t, int b0) {
  if (b0 == 0x40) return 11;
  if (b0 == 0x43) return 4;
  if (b0 == 0x44 || b0 == 0x45) return 8;
  return ElementLengthIn(t, b0);
}

// The opcodes that several mnemonics share without a byte that tells them
// apart (0x43 carries the element code, 0x40 the block number).
const std::vector<std::string>* SharedMnemonics(const ReadBackTables& t, int b0) {
  if (b0 == 0x43 || b0 == 0x40) return nullptr;
  auto it = t.mnemonics.find(b0);
  return it != t.mnemonics.end() && it->second.size() > 1 ? &it->second : nullptr;
}

// The mnemonic of an element code (CS.CSV line code + 1 as the compile reads
// it; the first [code] mnemonic of the opcode when the code has none).
std::string MnemonicOf(const ReadBackTables& t, int code, int b0) {
  if (code >= 0 && static_cast<size_t>(code) < t.codeMnemonics.size() && !t.codeMnemonics[code].empty())
    return t.codeMnemonics[code];
  auto it = t.firstMnemonic.find(b0);
  return it == t.firstMnemonic.end() ? std::string() : it->second;
}

// The next instruction of code b (count bytes) from i: fillers (0xFF) and
// automatic breaks (41 EE) are stepped over. Its length, 0 at the end of the
// code, -1 when it cannot be sized or runs past the end (i stays on it).
int NextInstruction(const ReadBackTables& t, const uint8_t* b, int count, int& i) {
  while (i < count - 1) {
    if (b[i] == 0xFF) {
      i += 2;
      continue;
    }
    if (b[i] == 0x41 && b[i + 1] == 0xEE) {
      i += 4;
      continue;
    }
    const int len = InstructionLengthIn(t, b[i], b[i + 1]);
    return len < 0 || i + len > count ? -1 : len;
  }
  return 0;
}

// A register address of a fixed section (the P area, the named registers):
// the code lookups find it there, no pool entry is needed.
bool FixedRegisterAddress(ReadBackRun& run, const std::string& value) {
  const kdtq::IniFile& reg = *run.tables.address.reg;
  return !KeyOfValue(reg, "Parea", value).empty() || !KeyOfValue(reg, "register", value).empty();
}

}  // namespace

bool ReadBackTables::Open(const std::string& editorFolder, const std::string& iniDir,
                          const std::string& addressFolder) {
  if (!OpenCodeTables(editorFolder, iniDir)) return false;
  address = AddressFiles::Open(addressFolder);
  return address.IsOpen();
}

bool ReadBackTables::OpenCodeTables(const std::string& editorFolder, const std::string& iniDir) {
  namespace p = kdtq::path;
  const std::string opcodePath = p::FindCaseInsensitive(p::WithTrailingSep(editorFolder) + "opcode.INI");
  const std::string ccodePath = p::FindCaseInsensitive(p::WithTrailingSep(iniDir) + "CCODE.INI");
  const std::string csPath = p::FindCaseInsensitive(p::WithTrailingSep(iniDir) + "CS.CSV");
  if (!p::FileExists(opcodePath) || !p::FileExists(ccodePath) || !p::FileExists(csPath)) return false;
  opcode = std::make_unique<kdtq::IniFile>(opcodePath);
  ccode = std::make_unique<kdtq::IniFile>(ccodePath);
  firstMnemonic.clear();
  lastMnemonic.clear();
  mnemonics.clear();
  recordLength.clear();
  codeMnemonics.clear();
  for (const auto& [key, value] : opcode->ReadSectionValues("code")) {
    const std::vector<std::string> f = Fields(value);
    if (f.empty()) continue;
    const int code = TableInt(f[0], -1);
    if (code < 0) continue;
    firstMnemonic.emplace(code, key);
    lastMnemonic[code] = key;
    mnemonics[code].push_back(key);
  }
  std::string cs;
  if (!kdtq::ReadWholeFile(csPath, cs)) return false;
  size_t at = 0;
  int line = 0;
  while (at < cs.size()) {
    size_t end = cs.find('\n', at);
    if (end == std::string::npos) end = cs.size();
    const std::vector<std::string> f = Fields(cs.substr(at, end - at));
    at = end + 1;
    if (f.size() >= 4) recordLength[f[1]] = TableInt(f[3], -1);
    // Line k + 1 describes element code k (line 0 is the heading).
    if (line++ > 0 && f.size() >= 2 && codeMnemonics.size() < 256) codeMnemonics.push_back(f[1]);
  }
  return true;
}

uint8_t HexDigitsToByte(char high, char low) {
  auto v = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
  };
  return static_cast<uint8_t>(v(high) * 16 + v(low));
}

int InstructionLength(ReadBackRun& run, int b0, int b1) { return InstructionLengthIn(run.tables, b0, b1); }

int ElementCodeOfOpcode(ReadBackRun& run, int b0) { return ElementCodeIn(run.tables, b0); }

int ElementLengthOfOpcode(ReadBackRun& run, int b0) { return ElementLengthIn(run.tables, b0); }

int MemoryKindOfName(ReadBackRun& run, const std::string& prefix) {
  const char* section = IsRelayText(prefix) ? "RlyNAMTBL" : "RegNAMTBL";
  if (!run.tables.ccode->ValueExists(section, prefix)) return -1;
  return run.tables.ccode->ReadInteger(section, prefix, -1);
}

std::string SpbNameOfNumber(ReadBackRun& run, int number) {
  for (const auto& [key, value] : run.tables.opcode->ReadSectionValues("SPBcode")) {
    const std::vector<std::string> f = Fields(value);
    if (!f.empty() && TableInt(f[0], -1) == number) return key;
  }
  return "0";
}

int SpbOperandCounts(ReadBackRun& run, const std::string& name, int& q) {
  const std::string value = run.tables.opcode->ReadString("SPBcode", name, "0");
  if (value == "0") return -1;
  const std::vector<std::string> f = Fields(value);
  q = FieldInt(f, 2, 0);
  return FieldInt(f, 6, 0);
}

int RegisterAutoAddress(ReadBackRun& run, const std::string& section, const std::string& name,
                        const std::string& value) {
  return RegisterWith(run, "UsedAdd", "Address", section, name, value);
}

int RegisterIndexAddress(ReadBackRun& run, const std::string& section, const std::string& name,
                         const std::string& value) {
  return RegisterWith(run, "ri_UsedAdd", "ri_temp", section, name, value);
}

int UnReferAddress_Reg(ReadBackRun& run, const uint8_t* ins, int size, uint8_t out[2]) {
  out[0] = out[1] = 0;
  const uint8_t b0 = ins[0];
  if (b0 == 0x32 || b0 == 0x34) return 93;
  if (size < 6) return -1;
  const std::string value = RegisterValue(ins[4], ins[5]);
  const kdtq::IniFile& reg = *run.tables.address.reg;
  for (const char* section : {"register", "ri_reg", "Parea", "P_reg", "AutoReg"}) {
    const std::string name = KeyOfValue(reg, section, value);
    if (!name.empty()) return KindOfName(run, name, out);
  }
  const std::string prefix = (b0 == 0x44 || b0 == 0x45) ? "WI" : "g0";
  if (MemoryKindOfName(run, prefix) == -1) {
    run.view->Box(std::string(LookupMsgText("UnLoadNoMemoryNumber")));
    return -1;
  }
  const std::string digits = RegisterDigits(ins[1]);
  std::string name = prefix + digits;
  const char* section = "AutoReg";
  if (RegisterAutoAddress(run, section, name, value) == -1) {
    name = "ri" + digits;
    section = "ri_reg";
    if (RegisterIndexAddress(run, section, name, value) == -1) {
      run.view->Box((std::string(LookupMsgText("UnLoadNoRegister")) + "\n") + name + ":" + value);
      return -1;
    }
  }
  const std::string found = KeyOfValue(reg, section, value);
  if (found.empty()) {
    run.view->Box(std::string(LookupMsgText("UnLoadOutOfRange")));
    return -1;
  }
  return KindOfName(run, found, out);
}

int UnReferAddress_Rly(ReadBackRun& run, const uint8_t* ins, int size, int code, uint8_t out[2], int mode) {
  out[0] = out[1] = 0;
  const uint8_t b0 = ins[0];
  if (b0 == 0x31 || b0 == 0x33) return 92;
  if (size < 6) return -1;
  const uint8_t mask = ins[1];
  int bit = -1;
  for (int k = 0; k < 8; ++k)
    if (mask == (1u << k)) bit = k;
  if (bit < 0) {
    run.view->Box(std::string(LookupMsgText("UnLoadBitUnknown")));
    return -1;
  }
  const std::string value = std::to_string(bit) + ",0x" + Hex2(ins[4]) + ",0x" + Hex2(ins[5]);
  kdtq::IniFile& rly = *run.tables.address.rly;
  const bool temp = code == 111;
  const std::string section = !temp ? "relay" : (mode == kReadBackFastCode ? "temp1" : "temp5");
  const std::string name = KeyOfValue(rly, section, value);
  if (!name.empty()) return KindOfName(run, name, out);
  if (!temp) return UnReferAddress_Rly(run, ins, size, 111, out, mode);
  const std::string usedSection = mode == kReadBackFastCode ? "Usedtemp1" : "Usedtemp5";
  const std::string pool = mode == kReadBackFastCode ? "temp1bitAdd" : "temp5bitAdd";
  const std::string used = rly.ReadString(usedSection, "used", "");
  const int n = used.empty() ? 0 : static_cast<int>(Fields(used).size());
  if (n >= 64) {
    run.view->Box(std::string(LookupMsgText("UnLoadTempRelays")));
    return -1;
  }
  const std::string a = rly.ReadString(pool, std::to_string(n), "");
  const std::vector<std::string> keys = rly.ReadSection(section);
  if (a.empty() || n >= static_cast<int>(keys.size())) {
    run.view->Box(std::string(LookupMsgText("UnLoadUndefinedOperand")));
    return -1;
  }
  std::string list;
  for (int k = 0; k <= n; ++k) list += (k ? "," : "") + std::to_string(k);
  rly.WriteString(usedSection, "used", list);
  rly.WriteString(section, keys[n], a);
  if (rly.ReadString(section, keys[n], "") != a) return -1;
  return KindOfName(run, keys[n], out);
}

bool WriteReadBackFile(ReadBackRun& run, const std::string& path, const std::string& bytes) {
  if (kdtq::AtomicWriteFile(path, bytes)) return true;
  const std::string line = std::string(LookupMsgText("UnLoadWriteErr")) + path;
  run.view->Report(line);
  return false;
}

namespace {

// The element record of one instruction (ins, len bytes). false after its memo lines.
class CodeDecoder {
 public:
  CodeDecoder(ReadBackRun& run, int mode, const std::string& program) : run_(run), mode_(mode), program_(program) {}

  // Decodes the code; false after the messages of the failure. The store
  // bytes hold what was decoded.
  bool Decode(const uint8_t* b, int count);
  std::string Store() const;

 private:
  bool Fail(const std::string& line) {
    run_.view->MemoLine(line);
    return false;
  }
  bool Element(const uint8_t* ins, int len, std::string& record);
  bool Operand(const uint8_t* ins, int len, int code, std::string& record);
  bool Block(const uint8_t* ins, int len, std::string& record);
  void BlankOperand(int code, int n, std::string& record);
  // The code is not decoded from circuit on (undecodable: an instruction
  // cannot be turned back into an element, whose program and circuit are
  // named): notes that the program ends there. false.
  bool Ends(int circuit, bool undecodable = true);
  // Notes (and lists) what the element at ins leaves the user to do.
  void Note(ReadBackGap::Kind kind, const uint8_t* ins, int code, const std::string& sharedWith = {});

  ReadBackRun& run_;
  int mode_;
  std::string program_;
  std::vector<std::string> circuits_;  // records of circuits 1..n
  int circuit_ = 0;
};

bool CodeDecoder::Decode(const uint8_t* b, int count) {
  int page = -1;
  int i = 0;
  for (;;) {
    const int len = NextInstruction(run_.tables, b, count, i);
    if (len == 0) return true;
    if (len < 0) {
      run_.view->Report(std::string(LookupMsgText("UnLoadOpcodeSize")));
      const std::string bytes = ByteLine(b + i, count - i, true);
      run_.view->SetArchiveLabel(bytes);
      run_.view->MemoLine(bytes);
      // The instruction belongs to the next circuit when its place says so.
      const bool next = circuit_ == 0 || (i + 2 < count && (b[i + 2] >> 5) != page);
      return Ends(circuit_ + (next ? 1 : 0));
    }
    const uint8_t* ins = b + i;
    const int p = ins[2] >> 5;
    if (p != page || circuit_ == 0) {
      if (circuit_ == kSfileMaxCircuit) {
        run_.view->MemoLine(LookupMsgText("UnLoadTooManyCircuits"));
        return Ends(circuit_ + 1, false);
      }
      page = p;
      ++circuit_;
      circuits_.emplace_back();
    }
    std::string record;
    if (!Element(ins, len, record)) return Ends(circuit_);
    std::string& c = circuits_.back();
    if (c.size() + record.size() > static_cast<size_t>(kSfileRecordMax)) return Ends(circuit_);
    c += record;
    run_.view->StepProgress(len);
    i += len;
  }
}

bool CodeDecoder::Ends(int circuit, bool undecodable) {
  if (undecodable) {
    // Each text is taken from the one message buffer before the next is looked up.
    std::string line = LookupMsgText("UnLoadBadProgram");
    line += " " + program_ + "  ";
    line += LookupMsgText("PlacePage");
    run_.view->MemoLine(line + std::to_string(circuit));
  }
  ReadBackGap gap;
  gap.kind = ReadBackGap::kProgramEnds;
  gap.program = program_;
  gap.circuit = circuit;
  run_.gaps.push_back(gap);
  return false;
}

std::string CodeDecoder::Store() const {
  std::string out(kSfileIndexSize, '\0');
  for (size_t k = 0; k < circuits_.size(); ++k) {
    const size_t at = kSfileHeadSize + 4 * k;
    const uint16_t no = static_cast<uint16_t>(k + 1), size = static_cast<uint16_t>(circuits_[k].size());
    out[at] = static_cast<char>(no & 0xFF);
    out[at + 1] = static_cast<char>(no >> 8);
    out[at + 2] = static_cast<char>(size & 0xFF);
    out[at + 3] = static_cast<char>(size >> 8);
    out += circuits_[k];
  }
  return out;
}

void CodeDecoder::Note(ReadBackGap::Kind kind, const uint8_t* ins, int code, const std::string& sharedWith) {
  ReadBackGap gap;
  gap.kind = kind;
  gap.program = program_;
  gap.circuit = circuit_;
  gap.row = ((ins[2] & 0x1F) << 1) | (ins[3] >> 7);
  gap.column = ins[3] & 0x7F;
  gap.code = code;
  gap.element = MnemonicOf(run_.tables, code, ins[0]);
  gap.sharedWith = sharedWith;
  run_.view->MemoLine(ReadBackGapLine(gap));
  run_.gaps.push_back(std::move(gap));
}

bool CodeDecoder::Element(const uint8_t* ins, int len, std::string& record) {
  const uint8_t b0 = ins[0];
  const int row = ((ins[2] & 0x1F) << 1) | (ins[3] >> 7), column = ins[3] & 0x7F;
  const int code = ElementCodeOfInstruction(run_.tables, ins);
  const int n = RecordLengthIn(run_.tables, b0);
  if (n < 4 || n > 64) return Fail(std::string(LookupMsgText("UnLoadCodeSize")));
  record = {'L', static_cast<char>(row), static_cast<char>(column), static_cast<char>(code < 0 ? 0xFF : code)};
  if (const std::vector<std::string>* shared = SharedMnemonics(run_.tables, b0)) {
    std::string names;
    for (const std::string& m : *shared) names += (names.empty() ? "" : ", ") + m;
    Note(ReadBackGap::kSharedOpcode, ins, code, names);
  }
  if (code == kGeneralBlockCode) return Block(ins, len, record);
  if (OperandNotCarried(code, n, len)) {
    // The code holds the element and its place, not what the element was
    // given: it comes back with that part blank, for the user to complete.
    BlankOperand(code, n, record);
    Note(ReadBackGap::kMissing, ins, code);
    return true;
  }
  if (n == 4) return true;
  if (IsConnectorCode(code)) {
    // The opcode names the connector's kind, and with it its mark.
    record += ConnectorMark(code);
  } else if (code == 76) {
    record += static_cast<char>(len >= 6 ? ins[5] : 0);
    record += static_cast<char>(len >= 6 ? ins[4] : 0);
    record += std::string(2, '\0');
  } else {
    if (code < 0) return Fail(std::string(LookupMsgText("UnLoadNoOpcode")));
    if (!HasOperandBytes(code)) return Fail(std::string(LookupMsgText("UnLoadUnknownSymbol")));
    if (!Operand(ins, len, code, record)) return false;
  }
  record.resize(static_cast<size_t>(n), '\xFF');
  return true;
}

void CodeDecoder::BlankOperand(int code, int n, std::string& record) {
  switch (MissingPartOf(code)) {
    case MissingPart::kBlockArguments:
      // No arguments; the name field of a fixed block is empty, as the editor
      // stores it.
      record += '\0';
      record += std::string(6, '\0');
      return;
    case MissingPart::kCalledName:
      // A call without arguments whose name is left blank, as the block tool
      // bar places one.
      record += '\0';
      record += std::string(6, ' ');
      return;
    case MissingPart::kConstant:
      record += std::string(static_cast<size_t>(n - 4), '\0');
      return;
    case MissingPart::kOperand:
      break;
  }
  if (code == kJumpCode) {
    // A jump to a numbered circuit keeps its kind; its circuit is shown blank.
    record += static_cast<char>(kNoJumpTarget & 0xFF);
    record += static_cast<char>(kNoJumpTarget >> 8);
    return;
  }
  if (code == kNamedJumpCode) {
    // A jump to a named circuit with a blank name.
    record += std::string(4, ' ');
    return;
  }
  if (code == kLabelCode) {
    record += std::string(static_cast<size_t>(n - 4), ' ');
    return;
  }
  // A register operand of no area: drawn as an empty name.
  record += static_cast<char>(kNoArea);
  record += std::string(static_cast<size_t>(n - 5), '\0');
}

bool CodeDecoder::Operand(const uint8_t* ins, int len, int code, std::string& record) {
  uint8_t out[2] = {0, 0};
  int kind;
  // Every operand instruction carries its operand's address: a relay's
  // (contacts, coils, set and reset, edges, branch points) with its bit, any
  // other a register's (word, unsigned and index-register loads and stores,
  // the exchange, the temporary registers).
  const bool relay = code < 8 || (code >= 28 && code <= 31) || code == 111;
  if (len < 6) {
    kind = 0;  // a 4-byte instruction carries no operand address
  } else if (relay) {
    kind = UnReferAddress_Rly(run_, ins, len, code, out, mode_);
  } else {
    kind = UnReferAddress_Reg(run_, ins, len, out);
  }
  if (kind == -1) {
    run_.view->MemoLine(ByteLine(ins, len, false));
    return Fail(std::string(LookupMsgText("UnLoadNoLabel")));
  }
  record += static_cast<char>(kind);
  record += '\0';
  record += static_cast<char>(out[1]);
  record += static_cast<char>(out[0]);
  return true;
}

bool CodeDecoder::Block(const uint8_t* ins, int len, std::string& record) {
  std::string name = SpbNameOfNumber(run_, ins[1]);
  if (name == "0") return Fail(std::string(LookupMsgText("UnLoadNoBlock")));
  if (name.size() > 6) name.resize(6);
  int q = 0;
  const int r = SpbOperandCounts(run_, name, q);
  std::string shown = name;
  shown.resize(4, ' ');
  record += static_cast<char>(r < 0 ? 0 : r + q);
  record += shown.substr(0, 3);
  record += shown[3];
  record += "  ";
  // Every block, ASR1 among them, comes back with the operands its code
  // carries: a record whose count names operands that do not follow it would
  // swallow the next elements of the circuit. A block without operands ends
  // after its name.
  if (r < 0) return Fail(std::string(LookupMsgText("UnLoadBlockInputs")));
  // Register addresses, relay addresses, then one bit mask per relay.
  if (4 + 2 * r + 3 * q > len) return Fail(std::string(LookupMsgText("UnLoadBlockInputs")));
  uint8_t copy[6];
  for (int j = 0; j < r; ++j) {
    std::copy(ins, ins + 4, copy);
    copy[4] = ins[4 + 2 * j];
    copy[5] = ins[5 + 2 * j];
    uint8_t out[2];
    const int kind = UnReferAddress_Reg(run_, copy, 6, out);
    if (kind == -1) return Fail(std::string(LookupMsgText("UnLoadBlockRegister")));
    record += {static_cast<char>(kind), '\0', static_cast<char>(out[1]), static_cast<char>(out[0])};
  }
  for (int j = 0; j < q; ++j) {
    std::copy(ins, ins + 4, copy);
    copy[1] = ins[4 + 2 * r + 2 * q + j];
    copy[4] = ins[4 + 2 * r + 2 * j];
    copy[5] = ins[5 + 2 * r + 2 * j];
    uint8_t out[2];
    const int kind = UnReferAddress_Rly(run_, copy, 6, 0, out, mode_);
    if (kind == -1) return Fail(std::string(LookupMsgText("UnLoadBlockRelay")));
    record += {static_cast<char>(kind), '\0', static_cast<char>(out[1]), static_cast<char>(out[0])};
  }
  return true;
}

}  // namespace

bool ReadBackRun::Complete() const {
  return std::none_of(gaps.begin(), gaps.end(), [](const ReadBackGap& g) { return g.kind == ReadBackGap::kProgramEnds; });
}

std::string ReadBackGapLine(const ReadBackGap& gap) {
  if (gap.kind == ReadBackGap::kProgramEnds)
    return FormatTextArgs(LookupMsgText("UnLoadGapEnds"),
                          {TextArg::Text(gap.program.c_str()), TextArg::Number(gap.circuit)});
  const std::string head = ElementPlace(gap.program, gap.circuit, gap.row, gap.column) + " " + gap.element + ": ";
  if (gap.kind == ReadBackGap::kSharedOpcode)
    return head + FormatTextArgs(LookupMsgText("UnLoadGapShared"), {TextArg::Text(gap.sharedWith.c_str())});
  const char* key = "UnLoadGapOperand";
  switch (MissingPartOf(gap.code)) {
    case MissingPart::kBlockArguments: key = "UnLoadGapBlock"; break;
    case MissingPart::kCalledName: key = "UnLoadGapCall"; break;
    case MissingPart::kConstant: key = "UnLoadGapConstant"; break;
    case MissingPart::kOperand: break;
  }
  return head + LookupMsgText(key);
}

std::vector<std::string> ReadBackGapLines(const ReadBackRun& run) {
  std::vector<std::string> lines;
  // A program that ends early first: the rest is short of it anyway.
  for (const ReadBackGap& g : run.gaps)
    if (g.kind == ReadBackGap::kProgramEnds) lines.push_back(ReadBackGapLine(g));
  for (const ReadBackGap& g : run.gaps)
    if (g.kind != ReadBackGap::kProgramEnds) lines.push_back(ReadBackGapLine(g));
  return lines;
}

std::string ReadBackEndText(const ReadBackRun& run, size_t maxLines) {
  const std::vector<std::string> lines = ReadBackGapLines(run);
  std::string text;
  if (!lines.empty()) {
    text = LookupMsgText(run.Complete() ? "UnLoadGapHead" : "UnLoadIncompleteHead");
    text += "\n";
    for (size_t k = 0; k < lines.size() && k < maxLines; ++k) text += "\n" + lines[k];
    if (lines.size() > maxLines)
      text += "\n" + FormatTextArgs(LookupMsgText("UnLoadGapMore"),
                                    {TextArg::Number(static_cast<int>(lines.size() - maxLines))});
  }
  if (run.commentsNotCarried) {
    if (!text.empty()) text += "\n\n";
    text += LookupMsgText("UnLoadNoComments");
  }
  return text;
}

int UncarriedElementsOfImage(ReadBackTables& tables, const uint8_t* memory, size_t size) {
  if (!memory || size < 0x8000 || !tables.opcode || !tables.ccode) return -1;
  auto word32 = [&](size_t a) {
    return static_cast<int>(static_cast<uint32_t>(memory[a]) << 24 | static_cast<uint32_t>(memory[a + 1]) << 16 |
                            static_cast<uint32_t>(memory[a + 2]) << 8 | memory[a + 3]);
  };
  const int a = word32(0x7FEC), b = word32(0x7FF0), c = word32(0x7FF4);
  if (a <= 0x4000 || !(a <= b && b <= c && c <= 0x7F2B) || ((a | b | c) & 1)) return -1;
  int count = 0;
  // Each task's code without its end word.
  for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, c}}) {
    const uint8_t* code = memory + from;
    const int n = to - from - 4;
    for (int i = 0, len; (len = NextInstruction(tables, code, n, i)) > 0; i += len)
      if (OperandNotCarried(ElementCodeOfInstruction(tables, code + i), RecordLengthIn(tables, code[i]), len)) ++count;
  }
  return count;
}

int RebuildSymbolFiles(ReadBackRun& run, int count, const uint8_t* bytes, int mode) {
  if ((mode == kReadBackFastCode || mode == kReadBackSlowCode) && count == 2) return 0;
  if (count < 0) count = 0;
  run.view->SetProgressRange(count);
  run.view->Report(std::to_string(mode) + LookupMsgText("UnLoadComment28"));
  const ReadBackProject& p = run.project;
  const std::string data(reinterpret_cast<const char*>(bytes), bytes ? static_cast<size_t>(count) : 0);
  if (mode == kReadBackArchive) return WriteReadBackFile(run, p.folder + p.name + ".zip", data) ? 0 : -1;
  if (mode == kReadBackConversion) return WriteReadBackFile(run, p.folder + p.name + ".cvb", data) ? 0 : -1;
  if (mode != kReadBackFastCode && mode != kReadBackSlowCode) return -1;
  const std::string program = mode == kReadBackFastCode ? p.fastProgramName : p.slowProgramName;
  CodeDecoder decoder(run, mode, program);
  const bool ok = decoder.Decode(bytes, bytes ? count : 0);
  const bool written = WriteReadBackFile(run, p.folder + program + ".smb", decoder.Store());
  if (!written && ok) {
    // Nothing of the program is in the project.
    ReadBackGap gap;
    gap.kind = ReadBackGap::kProgramEnds;
    gap.program = program;
    gap.circuit = 1;
    run.gaps.push_back(gap);
  }
  if (!run.tables.address.Flush()) {
    run.view->Report(std::string(LookupMsgText("UnLoadWriteErr")) + run.tables.address.reg->FileName());
    return -1;
  }
  return ok && written ? 0 : -1;
}

int RestoreAutoRegisterTable(ReadBackRun& run, const uint8_t* bytes, int count) {
  if (count % 4 != 0) count -= 2;
  for (int k = 0; k + 4 <= count; k += 4) {
    const uint8_t* e = bytes + k;
    const std::string digits = RegisterDigits(e[1]);
    const std::string value = RegisterValue(e[2], e[3]);
    const int r = e[0] == 0x40 ? RegisterIndexAddress(run, "ri_reg", "ri" + digits, value)
                               : RegisterAutoAddress(run, "AutoReg", "g0" + digits, value);
    if (r == -1 && !FixedRegisterAddress(run, value)) return -1;
  }
  return run.tables.address.Flush() ? 0 : -1;
}

int RestorePRegisterTable(ReadBackRun& run, const uint8_t* bytes, int count) {
  if (count % 4 != 0) count -= 2;
  for (int k = 0; k + 4 <= count; k += 4) {
    const uint8_t* e = bytes + k;
    const std::string value = RegisterValue(e[2], e[3]);
    if (RegisterAutoAddress(run, "P_reg", "p000" + Hex2(e[1]), value) == -1 && !FixedRegisterAddress(run, value))
      return -1;
  }
  return run.tables.address.Flush() ? 0 : -1;
}
