#pragma once
// Constants and parameters on paper: for each chosen program its integer and
// real constants (ki, kr), timer and counter set values (TS, TR, NP) as
// name:value lists, four columns a row in portrait and eight in landscape, and
// its pattern registers (pi, pr) pattern by pattern with their P and Q points.
// Rows are y = row x 2 + 14 in page percent, rows 0 to 39 a page; every group
// starts a page. Values are in decimal.
#include <string>

class PrintDocument;
class PrmProc;

// A name:value group of `kind` (13 TS, 15 TR, 18 NP, 70 ki, 71 kr): count items.
void PrintNameValueList(PrintDocument& document, PrmProc& params, int count, int kind, const std::string& program);
// A pattern group (72 pi, 82 pr): patterns 0..count - 1 (at most 10), ending at
// the first pattern without points.
void PrintPatternList(PrintDocument& document, PrmProc& params, int count, int kind, const std::string& program);

// The constants category of a run: every chosen program's groups with a count,
// in the order ki, kr, TS, TR, NP, pi, pr. Nothing unless the project's two
// task lists exist in the work folder.
void PrintConstants(PrintDocument& document);
