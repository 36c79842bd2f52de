#pragma once
// The project's lists among the system definition items: the project tree,
// the memory-move and trace-back tables, the register labels and the memory
// map, by the item's key in Print.ini [CheckListBox1].
#include <string>

class PrintDocument;

// Prints the list of an item key ("ProjectTree", "Memory", "Trace",
// "Register", "Boundary"); false for any other key.
bool PrintProjectListItem(PrintDocument& document, const std::string& itemKey);
