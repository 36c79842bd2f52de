#pragma once
// Address definitions of the relay and register address files ("first,high,low"):
// the drive address is written by the high part followed by the low part, either
// as two hexadecimal parts "0xHH,0xLL", or as one number formed by the high part
// and the first two characters of the low part (decimal, or hexadecimal after a
// leading '$'). The first item is a non-negative decimal (the relay's bit).
#include <string>

// false when the value does not have this form (out values then unchanged).
bool ParseAddressDefinition(const std::string& value, int* first, int* address);


// The section of the register address table that holds the registers whose
// name begins with `first` ('g' AutoReg; 'i', 'o', 't' register; 'p' Parea;
// 'r' ri_reg), or null for any other letter. A name that section does not
// define may still stand in [register], where the fixed registers of every
// kind (gr, xw, rr, ...) are.
const char* RegisterKindSection(char first);
