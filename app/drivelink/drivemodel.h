#pragma once
// Which drive is connected, from the ROM name it reports at 0x8024: the ROM-name
// code of the parameter console and the drive monitor (an enumeration of its
// own, not the Machine code of the model information file), the ROM version the
// name carries, and the ROM-version table a name belongs to. Nothing here opens
// or closes the drive link: the caller holds it open. No windows are involved.
#include <string>

// ROM-name codes 0..20 name the models of DriveModelName; besides them:
inline constexpr int kRomNameUnknown = 255;       // no test matched
inline constexpr int kCapacityOutOfRange = -10;   // a KdTqA/KdTqB drive with capacity code 70 or more
inline constexpr int kIdentifyReadFailed = -20;   // the capacity read of a KdTqA/KdTqB name failed

// Drive memory of the parameter exchange.
inline constexpr int kBlock1BaseAddress = 0x8014;  // 32 bits, most significant byte first
inline constexpr int kBlock2BaseAddress = 0x8018;
inline constexpr int kPAreaAttributeAddress = 0x7F6C;  // one byte per P-area parameter 0..99
inline constexpr int kRomNameLength = 10;
inline constexpr int kKdPlxRomNameLength = 12;

// The ROM-name code of a name (at least 10 characters; a shorter one counts as
// padded with zero bytes). For the KdTqA/KdTqB family the drive's capacity code
// decides (ClassifyByCapacity, which reads the drive); linkResult, when given,
// receives that read's link result (0 when there was none or it worked).
int IdentifyDriveModel(const char* romName, int* linkResult = nullptr);
// 1 KdTqB (capacity code 43 or less), 0 KdTqA (44 to 69), kCapacityOutOfRange
// (70 or more), or kIdentifyReadFailed when the block-1 base or the capacity
// word (block-1 parameter 341) cannot be read (its link result in linkResult).
int ClassifyByCapacity(int* linkResult = nullptr);

// The model name the drive read assigns to a ROM-name code 0..20; nullptr for
// any other code.
const char* DriveModelName(int code);

// Whether a name is a KdPlx drive's (12 characters, version in 6..11).
bool IsKdPlxRomName(const std::string& romName);
// The ROM version the name carries: characters 6 to 11 of a KdPlx name,
// otherwise 5 to 9 (shorter when the name is).
std::string RomVersionOfName(const std::string& romName);
// The ROM-version table ([ROM_Ver...] of the model information file) a name
// belongs to; for the KdTq names with 0, 3 or 4 at position 5 the capacity code
// chooses (43 or less ROM_VerB, 44 to 69 ROM_VerA, otherwise none). "" when no
// table applies.
std::string RomVersionTableOf(const std::string& romName, int capacityCode);
