/*
 * Turns an operand name into the address bytes for the code generators. AllocateOperandAddress
 * checks restricted block arguments, then finds the address text by memory kind; when a pooled
 * kind has none yet, TakePoolEntry assigns the next entry and records it, so a later request for
 * that name finds the same address. The text is then split by ParsedAddress and encoded, with
 * extra bytes for P-register arguments and a label record for some others. The address files are
 * shared through the compile state during a pass, and otherwise opened and flushed by the call
 * itself.
 */
#include "app/compiler/operandaddress.h"

#include <cstring>

#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/programorder.h"
#include "common/commatext.h"
#include "common/messages.h"
#include "common/pregisterlist.h"
#include "platform/text.h"

namespace {
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
// Compares three characters, so prefix must have that length; a plain instruction, with a null
// block, matches nothing.
bool BlockIs(const char* block, const char* prefix) { return block && std::strncmp(block, prefix, 3) == 0; }

// A message of the message files, with the place that found it.
void Plain(CompileState& st, const char* key, const char* where) {
  st.PlainBox(std::string(LookupMsgText(key)) + "\n" + where);
}
int Error(CompileState& st, const char* key) {
  st.ErrorBox(key);
  return kCompileFailed;
}

bool IsWordKind(int kind) {
  return kind == 27 || kind == 29 || kind == 33 || kind == 64 || kind == 93 || kind == 103 || kind == 104;
}

// Entries of a used list ("0,1,2": 3; empty: 0).
int UsedCount(const std::string& list) {
  if (kdtq::Trim(list).empty()) return 0;
  int n = 1;
  for (char c : list)
    if (c == ',') ++n;
  return n;
}

std::string UsedList(int last) {
  std::string s;
  for (int i = 0; i <= last; ++i) s += (i ? "," : "") + std::to_string(i);
  return s;
}

struct Pool {
  const char* section;  // the pool's entries "0", "1", ...
  const char* used;     // its used list
  int limit;
  const char* limitKey;
};

// Takes the next free entry of the pool for name and records it in section.
int TakePoolEntry(CompileState& st, kdtq::IniFile& f, const Pool& pool, const char* section,
                  const std::string& name, bool autoRegisters) {
  // The number of used entries doubles as the index of the next free one, which holds because
  // entries are taken in order and none is given back here. With "0,1,2" in use, n is 3, entry "3"
  // is read and the list becomes "0,1,2,3".
  const int n = UsedCount(f.ReadString(pool.used, "used", ""));
  if (n >= pool.limit) {
    if (autoRegisters) st.PlainBox(LookupMsgText("CompileRegistersFull"));
    return Error(st, pool.limitKey);
  }
  const std::string value = f.ReadString(pool.section, std::to_string(n), "");
  // Checked before either write, so a pool that lacks the entry leaves the used list as it was.
  if (value.empty()) return Error(st, "Serr_mes[24]");
  f.WriteString(pool.used, "used", UsedList(n));
  f.WriteString(section, name, value);
  return 0;
}

// Name characters 5 and 6 as a byte.
uint8_t NameNumber(const std::string& name) {
  // A name ending in "0012" after two letters gives 0x12; names under six characters give 0.
  return name.size() >= 6 ? HexPairToByteUpper(name[4], name[5]) : 0;
}

// The work folder's P-register list gets a line for a P register it lacks.
void NotePRegister(CompileState& st, const std::string& name) {
  const std::string path =
      st.tables.pRegisterListPath.empty() ? st.folders.workDir + pregs::kFileName : st.tables.pRegisterListPath;
  pregs::PRegisterList list;
  const int r = list.Load(path);
  if (r != pregs::kOk && r != pregs::kMissing) return;  // an unreadable list is left as it is
  if (list.Find(name) >= 0) return;
  std::unique_ptr<kdtq::IniFile> own;
  // Uses the SPB list already loaded for the run and opens the work folder's copy only when there
  // is none; own keeps that copy alive until the function ends.
  kdtq::IniFile* spbList = st.tables.spbList.get();
  if (!spbList) {
    own = std::make_unique<kdtq::IniFile>(st.folders.workDir + "SPBList.lst");
    spbList = own.get();
  }
  const std::string value = spbList->ReadString("Register", name, "");
  if (value.empty()) {
    std::vector<std::string> lines = list.Lines();
    lines.push_back(name);
    list.SetLines(std::move(lines));
  } else {
    // The value holds a four-character field, one separator and the remaining text; the separator
    // at index 4 is dropped.
    list.Append({name, value.substr(0, 4), value.size() > 5 ? value.substr(5) : std::string()});
  }
  list.Save(path);
}
}  // namespace

int CheckBlockArgumentRange(const std::string& name, int parentKind) {
  if (StartsWith(name, "t0")) return 0;
  const unsigned n = HexValueFrom(name, 2, 4);
  const bool o = StartsWith(name, "o");
  // For parent 0 the number must lie in 0xFFF to 0x1127, though names starting with "o" have no
  // lower bound. Parent 1 takes numbers up to 0x127 and no "o" names. So 0x100 passes under parent
  // 1 and gives -1 under parent 0.
  if (parentKind == 0) return (n < 0xFFF && !o) || n > 0x1127 ? -1 : 0;
  if (parentKind == 1) return n > 0xFFF || o || n > 0x127 ? -2 : 0;
  return 0;
}

int IsLabelCommentCandidate(int argIndex, const std::string& name, const char* block) {
  if (!StartsWith(name, "p")) return 1;
  if ((BlockIs(block, "MCA") && argIndex == 2) || (BlockIs(block, "DSE") && argIndex == 7) ||
      (BlockIs(block, "FUN") && argIndex == 0) || (BlockIs(block, "FNC") && (argIndex == 0 || argIndex == 1)))
    return 0;
  return 1;
}

int LookupBlockArgumentCode(CompileState& st, int argIndex, uint8_t& code, const char* block) {
  std::string value;
  const auto& rows = st.tables.SpbCodeLines();
  CommaText row;
  // The search starts at the fourth row and ends at the first row for the block. Column 1 holds
  // the block name, so the argument columns begin at 2.
  for (size_t i = 3; block && i < rows.size(); ++i) {
    row.SetText(rows[i].c_str());
    if (!row.Is(1, block)) continue;
    const std::string field = row.Get(argIndex + 2);
    // 100 is an answer for the caller and not a key of CnvSPBcode, so it returns before the lookup
    // and leaves code untouched.
    if (!field.empty() && TableInt(field, -1) == 100) return 100;
    if (!field.empty() && st.tables.opcode) value = st.tables.opcode->ReadString("CnvSPBcode", field, "");
    break;
  }
  // A block without a row, or an argument without a code, has no encoding.
  if (value.empty()) {
    Plain(st, "CompileNoBlockArgCode", "CnvSPBcodeset()(PLCcompile)");
    return -1;
  }
  CommaText c(value.c_str());
  code = static_cast<uint8_t>(TableInt(c.Get(0), 0) & 0xFF);
  return 0;
}

namespace {
// An address table's value read as its K,H,L numbers, once per text and loaded
// tables: every operand of a program asks for one.
const AddressFields& ParsedAddress(CompileState& st, const std::string& address) {
  auto it = st.tables.addressFields.find(address);
  if (it == st.tables.addressFields.end()) {
    CommaText c(address.c_str());
    AddressFields f;
    f.count = c.Count();
    // A field that is no number is stored as kBad, so a faulty text is cached as well and the
    // caller has to test for it.
    f.k = TableInt(c.Get(0), AddressFields::kBad);
    f.h = TableInt(c.Get(1), AddressFields::kBad);
    f.l = TableInt(c.Get(2), AddressFields::kBad);
    it = st.tables.addressFields.emplace(address, f).first;
  }
  return it->second;
}
}  // namespace

int AllocateOperandAddress(CompileState& st, std::string& name, uint8_t out[10], int kind, int argIndex,
                           const char* block, const std::string& program) {
  // The bytes are gathered in r and copied out only on success; every refusal leaves out all zero.
  uint8_t r[10] = {};
  std::memset(out, 0, 10);
  if (kind == kKindUndefined) return Error(st, "Serr_mes[24]");
  const int parent = st.ParentOf(program);
  if ((BlockIs(block, "MCA") && argIndex == 2) || (BlockIs(block, "FUN") && argIndex == 0) ||
      (BlockIs(block, "FNC") && argIndex == 1)) {
    if (StartsWith(name, "i") || StartsWith(name, "p")) {
      Error(st, "Serr_mes[41]");
      return kOperandRestrictedIo;
    }
    const int range = CheckBlockArgumentRange(name, parent);
    if (range == -1) return kOperandOutOfHighSpeedRange;
    if (range == -2) return kOperandOutOfLowSpeedRange;
  }
  // These kinds are refused without a box, unlike kKindUndefined above.
  if (kind > kKindLastRegister || kind < 0) return kCompileFailed;

  // Outside a pass (no tables open) the allocation holds the files itself and
  // writes what it changed before it returns.
  struct Holder {
    // The flush sits in the destructor because there are many returns: a pool entry taken before a
    // later refusal is written as well. During a pass own is false and the files are left to their
    // holder.
    AddressFiles files;
    bool own;
    ~Holder() {
      if (own) files.Flush();
    }
  } holder{st.tables.address.IsOpen() ? st.tables.address : AddressFiles::Open(st.folders.AddressFolder()),
           !st.tables.address.IsOpen()};
  AddressFiles& files = holder.files;
  kdtq::IniFile& reg = *files.reg;
  kdtq::IniFile& rly = *files.rly;
  std::string address;

  auto group = [&]() {
    std::string buffer = program;
    return OrderCircuitsForCompile(st, buffer, 3);
  };

  if (kind == kKindTempRelay) {
    const int g = group();
    const char *relays = "", *poolSection = "", *used = "", *slots = "";
    if (g == 1) {
      // The group digit is set before the slot search, so the slot table stores and compares the
      // rewritten name.
      if (name.size() >= 3) name[2] = '1';
      relays = "temp1", poolSection = "temp1bitAdd", used = "Usedtemp1", slots = "TempChange1";
    } else if (g == 2) {
      relays = "temp5", poolSection = "temp5bitAdd", used = "Usedtemp5", slots = "TempChange5";
    }
    // The operand's slot: the one it holds, else the first free one while
    // the last is free.
    std::string slot, last = "0";
    const std::vector<std::string> keys = *slots ? rly.ReadSection(slots) : std::vector<std::string>();
    for (const std::string& key : keys) {
      last = rly.ReadString(slots, key, "");
      if (last == name) {
        slot = key;
        break;
      }
    }
    // After an unsuccessful search last holds the value of the final key. If that slot is taken,
    // the operand gets no slot and goes on under its own name.
    if (slot.empty() && last.empty()) {
      for (const std::string& key : keys)
        if (rly.ReadString(slots, key, "").empty()) {
          slot = key;
          rly.WriteString(slots, key, name);
          break;
        }
    }
    // From here the slot's name stands for the operand: the address is looked up and recorded
    // under it, and the caller gets it back through name.
    if (!slot.empty()) name = slot.substr(0, 6);
    address = rly.ReadString(relays, name, "");
    if (address.empty()) {
      if (TakePoolEntry(st, rly, {poolSection, used, kTempRelayLimit, "CompileError3"}, relays, name, false))
        return kCompileFailed;
      address = rly.ReadString(relays, name, "");
    }
  } else if (kind == kKindTempRegister) {
    // The digit gives group 1 an entry of its own in the table and later adds 0x80 to the first
    // result byte.
    if (group() == 1 && name.size() >= 3) name[2] = '1';
    address = reg.ReadString("temp", name, "");
    if (address.empty()) {
      // This pool is also used by the P and automatic registers below. The limit is compared with
      // all entries taken from it, so temporary registers are refused once 128 are in use,
      // whichever kind took them.
      if (TakePoolEntry(st, reg, {"Address", "UsedAdd", kTempRegisterLimit, "CompileError4"}, "temp", name, false))
        return kCompileFailed;
      address = reg.ReadString("temp", name, "");
    }
  } else if (kind <= kKindLastFixedRelay) {
    // Fixed relays have no pool, so a name the table lacks is an error at once.
    address = rly.ReadString("relay", name, "");
    if (address.empty()) return Error(st, "Serr_mes[24]");
  } else {
    if (kind == kKindPRegister) {
      if (!block) {
        address = reg.ReadString("Parea", name, "");
      } else {
        uint8_t code = 0;
        if (LookupBlockArgumentCode(st, argIndex, code, block) == 100) {
          address = reg.ReadString("Parea", name, "");
          // From here the operand is handled as an automatic register: it gets no argument code in
          // bytes 3 to 8, but may enter the label table.
          kind = kKindAutoRegister;
        } else {
          address = reg.ReadString("P_reg", name, "");
        }
      }
      NotePRegister(st, name);
    } else if (kind == kKindAutoRegister) {
      address = reg.ReadString("AutoReg", name, "");
    }
    if (kind == kKindPRegister || kind == kKindAutoRegister) {
      if (address.empty()) {
        const char* section = kind == kKindPRegister ? "P_reg" : "AutoReg";
        if (TakePoolEntry(st, reg, {"Address", "UsedAdd", kAutoRegisterLimit, "CompileError5"}, section, name, true))
          return kCompileFailed;
        address = reg.ReadString(section, name, "");
      }
    } else if (kind == kKindIndexRegister) {
      address = reg.ReadString("ri_reg", name, "");
      if (address.empty()) {
        if (TakePoolEntry(st, reg, {"ri_temp", "ri_UsedAdd", kIndexRegisterLimit, "CompileError6"}, "ri_reg", name,
                          false))
          return kCompileFailed;
        address = reg.ReadString("ri_reg", name, "");
      }
    } else {
      address = reg.ReadString("register", name, "");
    }
    if (address.empty()) {
      Plain(st, "CompileAddressIncomplete", "addressget()(PLCcompile)");
      return kCompileFailed;
    }
  }

  // K,H,L: all three numbers; K a bit number 0..7 for a bit kind.
  const AddressFields& fields = ParsedAddress(st, address);
  const int bad = AddressFields::kBad;
  const int k = fields.k, h = fields.h, l = fields.l;
  const bool word = IsWordKind(kind);
  // K is used as a shift for bit kinds, so it must stay within one byte. Word kinds do not use K,
  // but it still has to be a number that is not negative.
  if (fields.count < 3 || k == bad || h == bad || l == bad || k < 0 || (!word && k > 7))
    return Error(st, "CompileError7");
  // A word operand whose name ends in "12" gives 0x12, or 0x92 when its third character is '1'. A
  // bit operand with K = 3 gives 0x08.
  r[0] = word ? static_cast<uint8_t>(NameNumber(name) + (name.size() >= 3 && name[2] == '1' ? 0x80 : 0))
              : static_cast<uint8_t>(1u << k);
  r[1] = static_cast<uint8_t>(h & 0xFF);
  r[2] = static_cast<uint8_t>(l & 0xFF);

  if (block) {
    if (kind == kKindPRegister) {
      uint8_t code = 0;
      if (LookupBlockArgumentCode(st, argIndex, code, block) == -1) return kCompileFailed;
      r[3] = code;
      // Code 0x7F has a longer layout: the code is repeated in bytes 4 and 5, byte 6 is zero and
      // the address moves to 7 and 8. Other codes put the name's number in byte 4 and the address
      // in 5 and 6.
      if (code == 0x7F) {
        r[4] = r[5] = code;
        r[6] = 0;
        r[7] = r[1];
        r[8] = r[2];
      } else {
        r[4] = NameNumber(name);
        r[5] = r[1];
        r[6] = r[2];
      }
    } else if (kind == kKindAutoRegister || kind == kKindIndexRegister) {
      // The four bytes match the record size LabelCommentFile writes. Contains keeps a register
      // used several times to one record, and a full table only brings a message: the operand is
      // still allocated.
      const uint8_t record[4] = {static_cast<uint8_t>(kind), r[0], r[1], r[2]};
      if (IsLabelCommentCandidate(argIndex, name, block) && !st.labels.Contains(record) &&
          !st.labels.Append(record))
        st.MemoKey("LabelCommentFull");
    }
  }
  std::memcpy(out, r, 10);
  return 0;
}
