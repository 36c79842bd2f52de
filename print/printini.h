#pragma once
// Print.ini, the layout file of every printout, in the INI folder. The dialog
// opens it when it is created and closes it when it goes; a reader finding it
// closed opens it. Texts are CP932.
#include <string>
#include <utility>
#include <vector>

// INI folder + "Print.ini" (found whatever the case of its name).
std::string PrintIniPath();
bool PrintIniExists();
// Opens the file again (true when it exists); ClosePrintIni forgets it.
bool OpenPrintIni();
void ClosePrintIni();

// Value with an empty default.
std::string ReadPrintIni(const std::string& section, const std::string& key);
// Every key=value of a section, in file order.
std::vector<std::pair<std::string, std::string>> ReadPrintIniSection(const std::string& section);
// Integer with default 0.
int ReadPrintIniInt(const std::string& section, const std::string& key);
// [ZuwakuFile] Headder_X and Headder_Y into the print state: an empty (or
// unreadable) Headder_X is 1.5, an empty Headder_Y 0.
void ReadHeaderOffsets();

// A real number as the layout file writes it ("11.5", " 8 "); false when the
// text is not wholly one number.
bool ParsePrintReal(const std::string& text, double& value);
// A decimal integer with an optional sign, the whole text; false otherwise.
bool ParsePrintInt(const std::string& text, int& value);
