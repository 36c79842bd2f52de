#pragma once
// The reset of the automatic address tables RegAdd.INI and RlyAdd.INI: every
// assignment the compiler or the read-back recorded is emptied, so a run
// starts from free pools. The installed tables (fixed registers and relays,
// the P area, the pools and the slot names) are not written; the keys of the
// assignment sections stay (with empty values) except those of "temp".
#include <string>

// folder: the address tables' folder (CompileFolders::AddressFolder, ends
// with a separator). keepPRegisters not 0 keeps the values of "P_reg". false
// when a file could not be written (the file on disk is then as it was).
bool UpdateAutoAddressTables(const std::string& folder, int keepPRegisters);
