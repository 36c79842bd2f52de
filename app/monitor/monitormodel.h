#pragma once
// Which drive the monitor serves and where that drive keeps its data: the model
// list positions, the ROM version word, the definition file kind, the addresses
// of the definition file, and the drive ratings. The window operations that use
// them (LoadModelDefinitions, ReadDriveRatings, ComputeDriveScaleFactors,
// UnsignedChannelValue, the model list and channel commands) are members of
// TKdMonitor (monitormodel.cpp).
#include <cstdint>
#include <string>
#include <string_view>

namespace kdmon {

// The codes the drive identification gives for a ROM name (IdentifyDriveModel).
enum DriveIdentity : int {
  kIdKdTqA = 0, kIdKdTqB = 1, kIdKdTqC = 2, kIdKdTqR = 3, kIdKdTqCH = 4, kIdKdTqSV = 5, kIdKdTqBTex = 6,
  kIdKdTqD = 7, kIdOrvel = 8, kIdKdTqG = 9, kIdKdTqBDCM = 10, kIdKdTqBEMS = 11, kIdDCPTq = 12,
  kIdKdTqSDS = 13, kIdKvTq = 14, kIdKdMvA = 15, kIdNPlx = 16, kIdNPlxR = 17, kIdKdPlx = 18, kIdNPlxCHD = 19,
  kIdNPlxCHU = 20,
  kIdUnknown = 255,             // the name matches no model
  kIdCapacityOutOfRange = -10,  // an A/B drive whose capacity code is 70 or more
  kIdReadFailed = -20,          // the capacity read of an A/B name failed
};

// The model words of a stored trace-back record (its byte 100): another
// numbering than DriveIdentity.
enum RecordModelWord : uint16_t {
  kRecKdTqC = 0x0002, kRecKdTqR = 0x0003, kRecKdTqCH = 0x0004, kRecKdTqSV = 0x0005, kRecKdTqBTex = 0x0006,
  kRecKdTqD = 0x0007, kRecOrvel = 0x0008, kRecKdTqG = 0x0009, kRecKdTqBDCM = 0x000A, kRecDCPTq = 0x000B,
  kRecKdTqSDS = 0x000C, kRecKdTqCAT = 0x000D, kRecKdMvA = 0x000E, kRecNPlx = 0x0100, kRecNPlxR = 0x0103,
  kRecNPlxCHd = 0x0104, kRecNPlxCHu = 0x0105, kRecKdPlx = 0x0200,
};

// Positions of the model list that the monitor relies on.
enum ModelPosition : int {
  kPosKdTqAB = 0, kPosKdTqC = 1, kPosKdTqR = 2, kPosKdTqCH1 = 3, kPosKdTqCH = 4, kPosKdTqSV = 5,
  kPosKdTqBTex = 6, kPosKdTqD = 7, kPosOrvel = 8, kPosKdTqG = 9, kPosKdTqBDCM = 10, kPosKdTqBEMS = 11,
  kPosDCPTq = 12, kPosKdTqSDS = 13, kPosKvTq = 14, kPosKdMvA = 15, kPosNPlx = 16, kPosNPlxR = 17,
  kPosKdPlx = 18, kPosNPlxCHd = 19, kPosNPlxCHu = 20, kPosKdTqR2 = 21,
  kServedPositions = 22,  // 22 and more are not served
};
// Positions 7 and 8 and 22 or more are not served (they fall back to 0).
bool IsServedPosition(int position);
// The CH family: poles from "A04ADRS", no speed scale code, factors from "CAPPOT".
bool IsChFamily(std::string_view modelText);

// Identifies the connected drive from its ROM name. On a failed capacity read
// inside the identification it shows message 24, closes the drive link and
// returns kIdReadFailed; otherwise the identification's code.
int IdentifyConnectedDrive(const char* romName);

// The ROM version of a 10-character name (characters 5, 6, 8, 9 as hex digits)
// and of a 12-character KdPlx name (characters 7, 9, 10, 11 as decimal digits,
// 6 not counted). At the first other character the notice is shown and the
// digits taken so far are the result. Both store the result in DriveRomVersion.
uint16_t ParseRomVersion(const char* romName);
uint16_t ParseLongRomVersion(const char* romName);
// 2 for a CH drive (code 4) with ROM 31-A0..31-AF (DefinitionFileName becomes
// "TraceBkTq_CHP.mes"), else 1.
uint16_t ChooseDefinitionKind(int code);
// 0 for a first-generation CH ROM ([ROM_VerCH] value 1 or 2), else 1. The key
// is text itself, or with versionPartOnly characters 5..9 of a ROM name.
int ChRomGeneration(bool versionPartOnly, const std::string& text);
// Sets DriveRomVersion and DefinitionKind for a drive's ROM name and code, as
// the record read and the acquisition start do.
void TakeDriveRom(int code, const char* romName);

class SettingsList;
// Reads definition file `file` (a name of the model list) from the program
// folder into definitions, named in the program's language: the file of the
// same name in the language's text folder (IniDir), when there is one, gives
// the names (NameDefinitionsInLanguage). path: the file read. false when the
// program folder's file is missing or cannot be read (definitions unchanged).
bool ReadDefinitionFile(const std::string& exeFolder, const std::string& file, SettingsList& definitions,
                        std::string& path);

// The address a definition key gives (bare hexadecimal digits); false when the
// key is missing or its value is not 1 to 8 hexadecimal digits.
bool DefinitionAddress(std::string_view key, uint32_t& address);
// A result beside the exchange results 0..10: the definition key that should
// give the address is missing or not hexadecimal (nothing was sent).
inline constexpr int kNoDefinitionAddress = 11;
// Reads count bytes (2 or 4) at the key's address with MonitorReadDrive into
// value: 0, an exchange result, or kNoDefinitionAddress.
int ReadDefinitionValue(std::string_view key, int count, int32_t& value);
// A decimal number of a comma list ("17.5", "-3", "100"); false when the text is
// empty or not a number.
bool ParseDecimalNumber(std::string_view text, double& value);

}  // namespace kdmon
