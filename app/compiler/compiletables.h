#pragma once
// The installed tables a program's compile passes open at the first pass and
// release after the second: CCODE.INI and CS.CSV of the INI folder, SPBList.lst
// of the work folder, the instance's RlyAdd.INI and RegAdd.INI
// (CompileFolders::AddressFolder), opcode.INI and SPBcode.csv of cbEditor.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/inifile.h"

class CompileState;

// The object of an installed table file the runs only read (CCODE.INI,
// opcode.INI), kept between runs: it compares the file's stamp at each lookup
// and reads the file again when it changed. For the compile's thread.
std::shared_ptr<kdtq::IniFile> CompileTableFile(const std::string& path);

class CSTBL;
// The code table of a program (its store file smb), kept between runs while
// every file it was made from keeps the stamp it had then: the main INI file
// and the work folder's project entries, CCODE.INI and CS.CSV of the INI
// folder (the folders as the registry names them now). Each call compares the
// stamps once; any change, or a folder named otherwise, makes a new table.
// For the compile's thread.
std::shared_ptr<const CSTBL> KeptCodeTable(const std::string& smb);

// Checks the files in a fixed order and opens the set. The first missing file
// is named by its message (a plain box and a memo line): "CompileComment3"
// (no INI folder) to "CompileComment9"; a P_registerList.csv that cannot be
// copied into the work folder writes "CompileComment11" to the memo. true when
// all is open.
bool LoadCompileTables(CompileState& st);
// Releases the set, the program's code table, the circuit buffer; a second
// call does nothing.
void FreeCompileTables(CompileState& st);
// CCODE.INI [OPCODE] defines the mnemonic of CS.CSV line (record[3] + 1); else
// the box "CCODE.ini[OPCODE]に未定義" and false.
bool CheckOpcodeDefined(CompileState& st, const uint8_t* record);
// opcode.INI [SPBcode] (kind 0) or [code] (any other kind) entry of key,
// decoded into 10 bytes (see the .cpp); -12 after the box "SPBcode/codeが未定義。"
// when the entry has no opcode (entry untouched), else 0.
int LookupInstructionCode(CompileState& st, const std::string& key, uint8_t entry[10], int kind,
                          int& returnBytes);
// The decoding of one such entry's value; false (entry untouched) when its
// opcode field is empty.
bool DecodeInstructionEntry(const std::string& value, int kind, uint8_t entry[10], int& returnBytes);
// The number of text times factor, as text ("1.5", 4 -> "6").
std::string ScaledFieldValue(const std::string& text, int factor);

// The integer of a table field: decimal, or hexadecimal with "0x"; def when it
// is no number.
int TableInt(const std::string& text, int def);
