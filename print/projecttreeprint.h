#pragma once
// The project tree on paper: the tree file of the project down to its third
// level (the project, its parts, their programs), indented five percent a
// level, with the scan period of each task after its scan-time line. 40 lines
// a column; in landscape three columns a page.
#include <string>

class PrintDocument;

// The text of a tree line (without its tabs) as printed: a scan-time line right
// after a task line gets the task's period and the unit; other lines stay.
std::string ProjectTreeLineText(const std::string& line, const std::string& previous, int task1Period,
                                int task2Period);
void PrintProjectTree(PrintDocument& document);
