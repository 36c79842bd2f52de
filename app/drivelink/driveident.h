#pragma once
// What the drive tools learn about the connected drive and how they word the
// link's results:
//  - the machine number of the connected drive, from the ROM name it reports
//    and the patterns of "infomation.ini" [MaNo];
//  - the model master entry ([ma_mas]) that fits a Machine code and ROM version;
//  - the texts of the link's results from "ConIndicateMsg.smg" [ErrorMsg] in the
//    INI folder.
// Model table values are comma texts ("pattern,number,number"); a ROM name is
// at most 14 characters (the drive's are 10, or 12 for "KdPlx" drives).
#include <cstddef>
#include <string>

// Where the drive keeps its ROM name.
inline constexpr int kRomNameAddress = 0x8024;
// Size of the callers' buffers of the error texts.
inline constexpr size_t kDriveErrorTextSize = 1000;

// Reads the connected drive's ROM name and returns field 1 (field 0) or field 2
// (field 1) of the last [MaNo] entry whose pattern matches it; 0 when none does.
// Opens and closes the link itself. When another user holds the link it reads
// nothing and returns 0, leaving that user's link open.
int MatchMachineNumber(int field);
// The matching alone, for a ROM name already read.
int MachineNumberOfRomName(const char* romName, int field);

// Field 0 of the [ma_mas] entry for the Machine code whose version pattern (field
// 1, characters 6 to 10) fits the first five characters of romText best; ties
// go to the later entry. Selector 1 is the only one: any other gives "" without
// reading the file. "-1" when the section is empty or nothing has the Machine
// code and entry "0" is missing; "" when an entry is malformed (fewer than six
// fields, or field 5 no number): the callers report that as a failure.
std::string LookupModelMaster(int selector, int machineCode, const char* romText);
// The parameter console's form: mode, Machine code, three integers it does not
// use, ROM version text.
std::string LookupModelMaster(int mode, int machineCode, int, int, int, const char* romText);

// Fills text (kDriveErrorTextSize bytes, always zero-terminated) with the
// [ErrorMsg] value of the key written as the number itself: the open results
// -1 to -5 and the callers' own numbers. "ErrMessage=-1" when there is none.
void LookupDriveError(int number, char* text);
// Fills text with the [ErrorMsg] text of an exchange result (1 to 10: keys "0"
// to "9") or a refusal code ('C' "23", 'E' "24", 'W' "25", 'e' "26", 'v' "27",
// 'w' "28"); empty for any other code. "ErrMessage=-1" past the section's end.
void LookupDriveErrorText(int code, char* text);
// The [ErrorMsg] key of an exchange result or refusal code; -1 when it has none.
int DriveErrorTextKey(int code);

// The text of any result a drive exchange or check reports, from the one lookup
// that has it: exchange results 1 to 10 and the drive's refusal codes through
// LookupDriveErrorText, the open results, the check results and the callers'
// own numbers (-5 to -1, 18 to 21, 30 to 32) through LookupDriveError.
// A result of the port (not opened, no reply, request not sent) adds a line
// naming the port of the communication settings.
std::string DriveResultText(int result);
