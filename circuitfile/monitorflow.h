#pragma once
// Monitor overlay of a circuit image: the relays and registers of the circuit
// on screen listed as monitor items with their drive addresses (rly_a_set), and
// the power flow of each rung computed from the values read into the items
// (kassen), giving a state per image cell. GUI thread only: the tables of the
// last call and the run flag are process-wide.
#include <cstdint>

#include "common/monitoritem.h"
#include "platform/export.h"

class S_ANALYS;

namespace circuit {

inline constexpr int kSlotCount = 231;      // 19 lines x 12 slots (11 element slots + the output)
inline constexpr int kStateRows = 57;       // cell-state rows (image rows 0..56)
inline constexpr int kStateEntries = 59;    // entry k: the cell at byte column 2k - 4
inline constexpr int kStateOn = 255;
inline constexpr int kStateUndetermined = 128;
// Slot of line k (0..18), element slot s (0..10) or the output (11).
inline constexpr int SlotOf(int line, int s) { return line * 12 + s; }
// Drive address of a subroutine call or program block at line k, slot s.
uint32_t CallRelayAddress(int station, int line, int s);
// The relay bit of an item: bit (relayBit mod 32) of word 0 shifted right by 8,
// sign kept.
int RelayBitOf(const MonitorItemRecord& item);

}  // namespace circuit

KDTQ_EXTERN_C_BEGIN
// Lists the circuit's relays and registers as items (at most 310; item 0 is
// never given out, so slot index 0 keeps meaning "address not defined"); the
// items of 32-bit and real operands (kinds w, v, r) get a byte count of 4: 0, or
// -1 after the box when a register has no monitor address or the arguments are
// missing. station: the circuit number the window shows (24 bits used).
NOLTFILE_EXPORT int rly_a_set(S_ANALYS* engine, char** image, MonitorItemRecord* items, int* slotIndex,
                          char* slotKind, int station);
// Power flow: fills the 57 cell-state rows of 59 entries (0, 255 energised,
// 128 undetermined) and sets the run flag. 0, or -1 for missing arguments.
NOLTFILE_EXPORT int kassen(S_ANALYS* engine, char** image, int** cellState, int* slotIndex,
                       MonitorItemRecord* items);
// Contact states only, without power flow.
NOLTFILE_EXPORT int setten(S_ANALYS* engine, char** image, int** cellState, int* slotIndex, int reserved,
                       MonitorItemRecord* items);
// 1 once kassen has run in this process, else 0.
NOLTFILE_EXPORT char HontaiRunStop();
KDTQ_EXTERN_C_END
