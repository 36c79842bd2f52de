#pragma once
// Cross reference and comments on paper.
//
// The cross reference of a program lists, key by key (main INI [MemMoveLabel],
// then Print.ini [ELSE]), each operand with its comment (or a constant's value)
// and the places (circuit-line) where it is used, four places a row in portrait
// and eight in landscape; a place where the operand is set is printed italic
// and underlined. Jumps, labels and sub-function calls are gathered by a scan
// of the program's circuits of their own and listed under a group title.
//
// The comments of a program list, for each operand kind of Print.ini
// [ContactList], every operand with a comment as "name:comment".
#include <string>
#include <vector>

#include "common/crossref.h"

class CSTBL;
class PrintDocument;

// Kind of a cross-reference key: 1 jump ("JP1", "JP2"), 2 label ("LABEL"),
// 3 sub-function ("Sb", "SB", "f" but not "fi"/"fr", "F" but not "FI"), 0 an
// operand kind for the ordinary search, -1 skipped (other "JP" keys).
int CrossKeyKind(const std::string& key);

// Fills `cross` in name mode with every jump, label or sub-function element of
// the program matching key (see CrossKeyKind), grouped by name in the order of
// first appearance and by line within a name, each group's first entry marked
// and the others nameless. The number of entries, or 0 after a store read
// error or a bad element record (a box names the circuit; nothing is listed).
// A table that fills (30000 entries) shows "cross_m[9]" once and keeps what it has.
int CollectJumps(CrossReference& cross, const CSTBL& table, const std::string& program, const std::string& key);
// The order of a gathered jump list (what CollectJumps applies).
void OrderJumpEntries(std::vector<CrossNameEntry>& entries);

void PrintProgramCrossReference(PrintDocument& document, const std::string& program);
void PrintProgramComments(PrintDocument& document, const std::string& program);

// The categories of a run: every chosen program, while the stop flag is clear.
void PrintCrossReference(PrintDocument& document);
void PrintComments(PrintDocument& document);
