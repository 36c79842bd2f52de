#pragma once
// The register label lists on paper: the project's global labels, then the
// local labels of every program of the three program lists, as register:label
// in [RegComment] Count1 columns of Count2 percent a row, 40 rows a page.
#include <string>

class PrintDocument;

// Whether the project's register label file (main INI [ProjectFileList]
// RegLabel, in the work folder) exists.
bool RegisterLabelFileExists();
void PrintRegisterLists(PrintDocument& document);
