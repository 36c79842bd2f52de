// Monitor items of a circuit image and the power flow over its rungs.
#include "circuitfile/monitorflow.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <cstring>
#include <string>

#include "circuitfile/circuitimage.h"
#include "circuitfile/circuitengine.h"
#include "common/addresstables.h"
#include "common/monitoraddr.h"
#include "common/messages.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace circuit {
namespace {

// The element row of line k is image row 3k+1, with its text rows at 3k and 3k+2.
constexpr int kLines = 19;
// Power table: row 2k+1 holds line k, rows 2k and 2k+2 the vertical segments
// above and below it; entry 2s is slot s, entry 2s+1 the wire cell to its right.
constexpr int kPowerRows = 2 * kLines + 1;
// Slots 0 to 10 take two entries each, 0 to 21. Entry 21, the wire right of slot 10, finally holds
// the output's state.
constexpr int kPowerEntries = 22;

// Working state of one call. The pointers are borrowed from the caller and set again by each entry
// point before SlotBit reads through them.
struct MonitorState {
  S_ANALYS* engine = nullptr;
  MonitorItemRecord* items = nullptr;
  int* slotIndex = nullptr;
  char run = 0;
  int power[kPowerRows][kPowerEntries] = {};
  // Power that reached a closing connector, handed on to the opening connector of a rung evaluated
  // later.
  int blockJoin = 0;
};
MonitorState g_state;

bool IsContact(uint16_t c) {
  return c == kContactNO || c == kContactNC || c == kSetRelay || c == kResetRelay || c == kEdgeUp ||
         c == kEdgeDown;
}
bool IsQualifier(char q) { return q == 'X' || q == 'Y' || q == 'Z'; }
bool NameIs(const ImageView& img, int r, int c, const char* const* list, int n) {
  for (int i = 0; i < n; ++i)
    if (img.Byte(r, c) == list[i][0] && img.Byte(r, c + 1) == list[i][1]) return true;
  return false;
}
constexpr const char* kNoRung[] = {"EN", "RE", "IR", "PL"};

// The item with this address and bit, or the first free one (from item 1);
// -1 when the table is full.
int TakeItem(MonitorItemRecord* items, uint32_t address, uint32_t bit) {
  // The scan goes on past a free item because a match further along has to win; slots naming the
  // same relay then share one item. Item 0 is never handed out, which leaves index 0 free to mean
  // an unresolved name.
  int freeAt = -1;
  for (int i = 1; i < kMonitorItemCount; ++i) {
    if (items[i].inUse) {
      if (items[i].driveAddress == address && items[i].relayBit == bit) return i;
    } else if (freeAt < 0) {
      freeAt = i;
    }
  }
  if (freeAt < 0) return -1;
  items[freeAt].inUse = 1;
  items[freeAt].read = 1;
  items[freeAt].driveAddress = address;
  items[freeAt].relayBit = bit;
  return freeAt;
}

void ListRelay(const S_ANALYS& e, const ImageView& img, int nameRow, int nameCol, int slot,
               MonitorItemRecord* items, int* slotIndex, char* slotKind) {
  char name[16];
  ReadNameField(img, nameRow, nameCol, 6, name);
  int address = 0;
  if (!name[0] || !e.table || e.table->GetRelayMonitorAddress(name, &address) != 0) {
    // 0 marks a contact whose name is empty or unknown, as opposed to the -1 of a slot where
    // nothing was listed.
    slotIndex[slot] = 0;
    return;
  }
  // The bit number is the character code of the name's first letter; RelayBitOf reduces it modulo
  // 32.
  const uint32_t bit = static_cast<uint8_t>(name[0]);
  slotIndex[slot] = TakeItem(items, static_cast<uint32_t>(address), bit);
  slotKind[slot] = 'b';
}

// Address of a register operand from the register address file: the section
// of its kind, then [register] (the fixed registers of every kind); false
// after the box (or silently for an empty or over-long name).
bool RegisterAddress(const std::string& name, uint32_t* address) {
  if (name.empty() || name.size() > 6) return false;
  const char* section = RegisterKindSection(name[0]);
  kdtq::IniFile ini(AddressFilePath("RegAdd.INI"));
  int first = 0, addr = 0;
  // An entry in the section of the register's kind wins; the shared section is asked only when
  // that gives nothing.
  bool defined = section && ParseAddressDefinition(ini.ReadString(section, name, ""), &first, &addr);
  if (!defined) defined = ParseAddressDefinition(ini.ReadString("register", name, ""), &first, &addr);
  if (!defined && !section) {
    ShowMsgBox("MonRegUndefined", "Sym_Main", kdtq::kMbOk | kdtq::kMbIconWarning);
    return false;
  }
  if (!defined) {
    // The name takes the place of "%s" in the text (never used as a format).
    std::string text = LookupMsgText("MonRegNoAddress");
    if (!kdtq::cp932::ReplaceFirst(text, "%s", name)) text = name + text;
    kdtq::MessageBox(text, LookupMsgText("Sym_Main"), kdtq::kMbOk | kdtq::kMbIconWarning);
    return false;
  }
  *address = static_cast<uint32_t>(addr);
  return true;
}

// A slot without a usable item reads as 0, so a normally open contact there blocks power and a
// normally closed one passes it.
int SlotBit(int slot) {
  if (!g_state.slotIndex || !g_state.items || slot < 0 || slot >= kSlotCount) return 0;
  const int idx = g_state.slotIndex[slot];
  if (idx < 0 || idx >= kMonitorItemCount) return 0;
  return RelayBitOf(g_state.items[idx]);
}

bool IsComparison(uint16_t c) { return c == 0xEBB1 || c == 0xEBB2 || c == 0xEBB3; }
// Looks at the wire cells of slots 0 to 5 only (columns 6, 14 up to 46).
bool RowHasComparison(const ImageView& img, int r) {
  for (int c = 6; c <= 46; c += 8)
    if (IsComparison(img.Cell(r, c))) return true;
  return false;
}
bool AnyOf(uint16_t c, std::initializer_list<uint16_t> list) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

int& P(int line, int x) { return g_state.power[2 * line + 1][x]; }

// Slots must be the outer loop. Vertical wires can bring power to a line from above or below, and
// every line of the rung has to be settled at slot s before any line reads that result as its
// arrival at slot s+1. Entries that get no power keep the 0 kassen cleared them to.
void EvaluateRung(const ImageView& img, int top, int bottom) {
  for (int s = 0; s <= 10; ++s) {
    const int c = 8 * s + 2;
    for (int k = top; k <= bottom; ++k) {
      const int i = 3 * k + 1;
      const uint16_t mid = img.Cell(i, c);
      const uint16_t wire = img.Cell(i, c + 4);
      // Slot 0 stands at the left rail and is always fed; a later slot needs power in the wire
      // entry of the slot before, for example entry 5 for slot 3.
      const bool arrives = s == 0 || P(k, 2 * s - 1) == 1;
      if (arrives) {
        if (mid == kWireH) P(k, 2 * s) = 1;
        else if (mid == kContactNO) P(k, 2 * s) = SlotBit(SlotOf(k, s));
        else if (mid == kContactNC) P(k, 2 * s) = !SlotBit(SlotOf(k, s));
        else if (mid == kConnStart) P(k, 2 * s) = g_state.blockJoin;
      }
      // An inverter feeds the wire on its right exactly when its left side is dead, so it bypasses
      // the slot entry. The s > 0 test also keeps the index 2s-1 from going negative.
      if (mid == kNot && s > 0 && !RowHasComparison(img, i) && P(k, 2 * s - 1) == 0) P(k, 2 * s + 1) = 1;
      // Column 82 is slot 10 itself; what arrives there is entry 19, the wire right of slot 9.
      if (s == 10 && img.Cell(i, 82) == kConnEnd) {
        g_state.blockJoin = P(k, 19);
        P(k, 20) = g_state.blockJoin;
      }
      // A call passes on its own relay bit, whatever arrived from the left.
      if (mid == kBlockCall || mid == kProgCall) P(k, 2 * s) = SlotBit(SlotOf(k, s));
      // A comparison sits in the wire cell and takes its result from the relay listed for the
      // line's output, slot 11.
      if (IsComparison(wire)) P(k, 2 * s + 1) = SlotBit(SlotOf(k, 11));
      if (P(k, 2 * s) == 1 && AnyOf(wire, {kWireH, kCornerUL, kTeeLRU, kTeeUDL, kTeeLRD, kCross}))
        P(k, 2 * s + 1) = 1;
      if (P(k, 2 * s + 1) != 1) continue;
      const int x = 2 * s + 1;
      if (AnyOf(wire, {kTeeLRD, kTeeUDL, kCross})) {
        for (int k2 = k + 1; k2 < kLines; ++k2) {
          g_state.power[2 * k2][x] = 1;
          P(k2, x) = 1;
          if (AnyOf(img.Cell(3 * k2 + 1, c + 4), {kCornerUR, kCornerUL, kTeeLRU})) break;
        }
      }
      if (AnyOf(wire, {kCornerUL, kTeeLRU, kTeeUDL, kCross})) {
        for (int k2 = k - 1; k2 >= 0; --k2) {
          g_state.power[2 * k2 + 2][x] = 1;
          P(k2, x) = 1;
          if (AnyOf(img.Cell(3 * k2 + 1, c + 4), {kCornerUR, kTeeLRD})) break;
        }
      }
    }
  }
}

// The excluded output names only rule out a start by rail wire or output box; a connector starts a
// rung whatever the name is.
bool StartsRung(const ImageView& img, int i) {
  const bool named = NameIs(img, i, kOutputName, kNoRung, 4);
  if ((img.Cell(i, 0) == kWireH || img.Cell(i, kOutputColumn) == kOutput) && !named) return true;
  return img.Cell(i, 82) == kConnEnd || img.Cell(i, 2) == kConnStart;
}
bool JoinsBelow(const ImageView& img, int line) {
  for (int c = 6; c <= 46; c += 8)
    if (img.Cell(3 * line + 2, c) == kWireV) return true;
  return false;
}

// Positions outside the state table are dropped, so callers may pass computed rows and entries
// unchecked.
void Mark(int** cellState, int r, int entry, int value) {
  if (r >= 0 && r < kStateRows && entry >= 0 && entry < kStateEntries && cellState[r]) cellState[r][entry] = value;
}

// Keeps the tables for the relay bits and zeroes the cell states; false for a
// missing image or state row.
bool BeginMarking(S_ANALYS* engine, char** image, int** cellState, int* slotIndex, MonitorItemRecord* items) {
  if (!image || !cellState) return false;
  g_state.engine = engine;
  g_state.items = items;
  g_state.slotIndex = slotIndex;
  for (int r = 0; r < kStateRows; ++r) {
    // Rows before the missing one have already been zeroed by then.
    if (!cellState[r]) return false;
    std::fill(cellState[r], cellState[r] + kStateEntries, 0);
  }
  return true;
}

}  // namespace

uint32_t CallRelayAddress(int station, int line, int s) {
  return static_cast<uint32_t>(station & 0xFFFFFF) * 512u + static_cast<uint32_t>(line) * 16u +
         static_cast<uint32_t>(s) + 146800657u;
}

// The low eight bits of the value are dropped before the bit is picked. A relay whose name begins
// with M (code 77) reads bit 77 % 32 = 13.
int RelayBitOf(const MonitorItemRecord& item) {
  const int word = MonitorItemValue(item) >> 8;
  return (word >> (item.relayBit % 32)) & 1;
}

}  // namespace circuit

using namespace circuit;

// Builds the item and slot tables that kassen and setten later read, from scratch on each call:
// relays, calls and outputs in a first pass, register operands in a second. Returns -1 for a null
// argument or a register without an address.
int rly_a_set(S_ANALYS* engine, char** image, MonitorItemRecord* items, int* slotIndex, char* slotKind,
              int station) {
  if (!engine || !image || !items || !slotIndex || !slotKind) return -1;
  g_state.engine = engine;
  g_state.items = items;
  g_state.slotIndex = slotIndex;
  std::fill(slotIndex, slotIndex + kSlotCount, -1);
  std::memset(slotKind, 0, kSlotCount);
  std::memset(items, 0, sizeof(MonitorItemRecord) * kMonitorItemCount);
  std::memset(g_state.power, 0, sizeof g_state.power);
  const ImageView img(image);
  for (int line = 0; line < kLines; ++line) {
    const int r = 3 * line + 1;
    for (int s = 0; s <= 10; ++s) {
      const int c = 8 * s + 2;
      const uint16_t g = img.Cell(r, c);
      if (IsContact(g)) {
        // The operand name stands in the text row above, starting two bytes left of the glyph.
        ListRelay(*engine, img, r - 1, c - 2, SlotOf(line, s), items, slotIndex, slotKind);
      } else if (g == kBlockCall || g == kProgCall) {
        char name[8];
        img.Get(r - 1, c - 2, name, 6);
        static constexpr const char* kCalls[] = {"TSTD", "TRTC", "USUC", "DSDU"};
        // A program call always gets an item, a block call only when its name starts with one of
        // these four.
        bool call = g == kProgCall;
        for (const char* k : kCalls) call = call || std::strncmp(name, k, 4) == 0;
        if (call) {
          const int slot = SlotOf(line, s);
          slotIndex[slot] = TakeItem(items, CallRelayAddress(station, line, s), 0);
          slotKind[slot] = 'b';
        }
      }
    }
    if (img.Cell(r, kOutputColumn) == kOutput && std::strncmp(img.Row(r) + kOutputName, "PLC", 3) != 0)
      ListRelay(*engine, img, r, kOutputName, SlotOf(line, 11), items, slotIndex, slotKind);
  }
  // Register operands.
  for (int line = 0; line < kLines; ++line) {
    const int r = 3 * line + 1;
    for (int s = 0; s <= 10; ++s) {
      const int c = 8 * s + 2;
      const uint16_t g = img.Cell(r, c);
      if (!(g == kStore || g == kStoreJoined || g == kLoad || g == 0xEBD9)) continue;
      char field[8];
      ReadNameField(img, r - 1, c - 2, 6, field);
      std::string name(field);
      // This element closes its line, so the slots to its right are not looked at.
      const bool last = g == kStore;
      std::string lower = name;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      // Operands with x, y or z as third character, or starting with "indx" in either case, get no
      // item.
      const bool qualified = name.size() >= 3 && (name[2] == 'x' || name[2] == 'y' || name[2] == 'z');
      if (!qualified && lower.rfind("indx", 0) != 0) {
        if (!name.empty() && name[0] == 'k') {
          // A name starting with a small k needs no address; the six bytes under the element are
          // blanked in the caller's image instead.
          img.Put(r + 1, c - 2, "      ", 6);
        } else {
          uint32_t address = 0;
          // One unresolved register ends the whole call, and the items listed so far stay in the
          // tables.
          if (!RegisterAddress(name, &address)) return -1;
          const int slot = SlotOf(line, s);
          slotIndex[slot] = TakeItem(items, address, 0);
          const char* type = engine->table ? engine->table->RegTypeLetter(name.c_str()) : nullptr;
          slotKind[slot] = type && type[0] ? static_cast<char>(std::tolower(static_cast<unsigned char>(type[0]))) : 0;
          // 32-bit and real operands are read as four bytes.
          const int item = slotIndex[slot];
          // strchr also finds the terminating NUL, so kind 0 would match without the second test;
          // item > 0 keeps out the -1 of a full table.
          if (item > 0 && std::strchr("wvr", slotKind[slot]) && slotKind[slot] != 0) items[item].byteCount = 4;
        }
      }
      if (last) break;
    }
  }
  return 0;
}

// Works in three passes: power through each rung, then the own state of contacts and outputs, then
// marking the cells. The second must not come earlier, because EvaluateRung would take an unfed
// closed contact for a powered one and feed the wire behind it.
int kassen(S_ANALYS* engine, char** image, int** cellState, int* slotIndex, MonitorItemRecord* items) {
  if (!BeginMarking(engine, image, cellState, slotIndex, items)) return -1;
  g_state.run = 1;
  std::memset(g_state.power, 0, sizeof g_state.power);
  const ImageView img(image);
  for (int k = 0; k < kLines;) {
    if (!StartsRung(img, 3 * k + 1)) {
      ++k;
      continue;
    }
    // The rung grows while a vertical wire leads down, and the search resumes below it, so no line
    // is evaluated as part of two rungs.
    int bottom = k;
    while (bottom + 1 < kLines && JoinsBelow(img, bottom)) ++bottom;
    EvaluateRung(img, k, bottom);
    k = bottom + 1;
  }
  // Own states.
  static constexpr const char* kOutputSkip[] = {"EN", "RE", "IR"};
  for (int k = 0; k < kLines; ++k) {
    const int i = 3 * k + 1;
    for (int s = 0; s <= 10; ++s) {
      const int c = 8 * s + 2;
      const uint16_t mid = img.Cell(i, c);
      if (!IsContact(mid)) continue;
      // Column c of the text row is the third character of the name; a qualifier there leaves the
      // state undetermined (-1).
      if (IsQualifier(img.Byte(i - 1, c))) {
        P(k, 2 * s) = -1;
      } else if (P(k, 2 * s) == 0) {
        const int bit = SlotBit(SlotOf(k, s));
        // A contact that no power reached still shows whether it is closed: normally closed with
        // bit 0 gives 1.
        P(k, 2 * s) = mid == kContactNC ? !bit : bit;
      }
    }
    if (img.Cell(i, kOutputColumn) == kOutput && !NameIs(img, i, kOutputName, kOutputSkip, 3)) {
      const bool jp = img.Byte(i, 88) == 'J' && img.Byte(i, 89) == 'P';
      // Replaces the wire power in entry 21, which is no longer needed once the rungs are done.
      P(k, 21) = IsQualifier(img.Byte(i, 90)) || jp ? -1 : SlotBit(SlotOf(k, 11));
    }
  }
  // Marking.
  auto state = [](int v) { return v == 1 ? kStateOn : (v == -1 ? kStateUndetermined : 0); };
  for (int k = 0; k < kLines; ++k) {
    const int i = 3 * k + 1;
    if (img.Cell(i, 0) == kWireH && !NameIs(img, i, kOutputName, kNoRung, 4)) Mark(cellState, i, 2, kStateOn);
    for (int s = 0; s <= 10; ++s) {
      const int c = 8 * s + 2;
      // A blank slot may hold power from a vertical run passing through its line, but has nothing
      // to mark.
      if (img.IsTwoSpaces(i, c) && img.IsTwoSpaces(i, c + 4)) continue;
      // Slot s has its glyph at state entry 4s+3 and its wire at 4s+4 to 4s+6: entries 11 and 12
      // to 14 for slot 2. Slot 10 runs on through the output box to entry 49.
      if (int v = state(P(k, 2 * s))) Mark(cellState, i, 4 * s + 3, v);
      if (int v = state(P(k, 2 * s + 1))) {
        if (s == 10)
          for (int e = 44; e <= 49; ++e) Mark(cellState, i, e, v);
        else
          for (int e = 4 * s + 4; e <= 4 * s + 6; ++e) Mark(cellState, i, e, v);
      }
      // Vertical segments are marked in the text rows above and below, at the middle entry of the
      // wire cell.
      if (g_state.power[2 * k][2 * s + 1] == 1) Mark(cellState, i - 1, 4 * s + 5, kStateOn);
      if (g_state.power[2 * k + 2][2 * s + 1] == 1) Mark(cellState, i + 1, 4 * s + 5, kStateOn);
    }
  }
  return 0;
}

// Marks each contact and output from its own relay bit alone, without following power along the
// rungs; the power table and the run flag stay untouched.
int setten(S_ANALYS* engine, char** image, int** cellState, int* slotIndex, int /*reserved*/,
           MonitorItemRecord* items) {
  if (!BeginMarking(engine, image, cellState, slotIndex, items)) return -1;
  const ImageView img(image);
  for (int k = 0; k < kLines; ++k) {
    const int i = 3 * k + 1;
    for (int s = 0; s <= 10; ++s) {
      const uint16_t mid = img.Cell(i, 8 * s + 2);
      if (!IsContact(mid)) continue;
      const int bit = SlotBit(SlotOf(k, s));
      // A normally closed contact counts as on while its bit is 0, the other kinds while it is 1.
      if ((mid == kContactNC) ? bit == 0 : bit == 1) Mark(cellState, i, 4 * s + 3, kStateOn);
    }
    // An energised output marks its box.
    if (img.Cell(i, kOutputColumn) == kOutput && SlotBit(SlotOf(k, 11)) == 1)
      for (int e = 44; e <= 49; ++e) Mark(cellState, i, e, kStateOn);
  }
  return 0;
}

// Gives 1 once a kassen call has got past its argument check, 0 before that.
char HontaiRunStop() { return g_state.run; }
