#pragma once
// The circuit step of the project compare: a program's circuits element by
// element, the texts attached to its circuits and its register comments. A
// differing element is shown as a few lines of circuit text in which symbol
// codes stand for the ladder glyphs, for the result grid to draw.
#include <string>
#include <vector>

#include "dialogs/comparecolumns.h"

class CSTBL;

// Circuits, texts and comments of program name in both projects. When nothing
// of them differs, the program's row (p.programRow) says so.
void CompareCircuitFiles(CompareCheckParametor p, const std::string& name);
// The comments of two comment files, address by address; true when any differ.
bool CompareComments(CompareCheckParametor p, const std::string& current, const std::string& compared,
                     CSTBL& table);
// Two stored circuits (kCircuitSize bytes each), element by element.
bool CompareCircuitElements(CompareCheckParametor p, const CSTBL& table, const unsigned char* current,
                            const unsigned char* compared);
// Two circuits' text records of size bytes each (read within their sizes).
bool CompareCircuitMessages(CompareCheckParametor p, const unsigned char* current, int currentSize,
                            const unsigned char* compared, int comparedSize);

// The lines of one element record (as getcrec gave it, length bytes) appended
// to lines; each returns the number of lines it added.
int FormatBareElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec);
int FormatJumpElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec);
int FormatLabelElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec);
int FormatOperandElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec);
int FormatBlockElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec, int length);
// The formatter the record's length and code choose (none: no line).
int FormatElement(std::vector<std::string>& lines, const CSTBL& table, const unsigned char* rec, int length);
