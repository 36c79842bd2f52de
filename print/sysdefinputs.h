#pragma once
// What a system-definition item reads before it can print: the project's data
// files in the work folder and the definition files in the INI folder. An item
// whose file is missing would print empty pages or zero values, so the dialog
// names the file instead and leaves the item out of the run.
#include <string>

// The first file the item (its text in the dialog's list) needs and does not
// find, as the configuration names it (CP932); empty when it can print or
// reads no file of its own.
std::string MissingSystemItemFile(const std::string& itemText);
