#pragma once
// First step of importing a program of the oldest generation: its circuits
// (".sym", 836-byte records in 256 slots) and circuit messages (".mes",
// 15-byte records) become store files of the previous generation, marked as
// old (index kind 1), which the import then brings into the current form.
#include <cstdint>
#include <string>

class CSTBL;

inline constexpr int kOldSymRecord = 836;   // one circuit record of a ".sym"
inline constexpr int kOldSymSlots = 256;
inline constexpr int kOldSymIndexBytes = 512;
inline constexpr int kOldSymDataStart = 0x200;
inline constexpr int kOldMesIndexBytes = 1024;
inline constexpr int kOldMesRecord = 15;

// Converts one 836-byte old circuit record into out (kSfileRecordMax bytes);
// the length written. table (may be null: then only the codes that need no
// length check are taken) supplies the element lengths of the new codes.
int ConvertOldSymRecord(const uint8_t* record, const CSTBL* table, uint8_t* out);

// Converts symPath's ".sym" and ".mes" (found beside it by base name, in any
// letter case) into outBase + ".smb" and outBase + ".msg" (replaced when present;
// nothing beside the source is written). 0, or -1 when an output could not be
// written. A file that exists with the required size but cannot be read shows
// the error box "Sym_Msg20" and converts as if missing.
int ConvertSymMesTo(const std::string& symPath, const std::string& outBase);
