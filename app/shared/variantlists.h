#pragma once
// The standard lists of a drive variant: its address tables and its
// function-block operand list, as this program instance uses them.
#include <string>

// Makes drive variant 0 to 3 (its installed lists, else the "_original" ones)
// this instance's model: its register and relay address tables become the
// instance's (AddressFilePath), its operand list the one ModelOperandListPath
// gives. Nothing installed is written.
void CopyVariantAddFiles(int variant);
// The function-block operand list of this instance's model (the operand
// dialog's install copy, merged into a project's list at its opening): the
// variant's list chosen last, else the INI folder's "SPBList.lst".
std::string ModelOperandListPath();
