#pragma once
// The checks a circuit image passes before it is compiled and stored.
//
// PreCheckImage: an element row holding nothing but vertical wires is copied
// into the first blank line below it when its line holds no text, and rejected
// (box "Serr_mes[2]") when it does. Each line is looked at once; lines filled
// by such a copy are not looked at again.
//
// CheckStructure: splits the element rows into blocks (kind 0x40 ladder rows of
// contacts and coils, kind 0x20 instruction rows; at most 20 blocks), tidies
// the image (operand and output names stripped of spaces and their letters
// cased, full-width spaces made two spaces) and checks every block's glyph
// places, names and connections. The first failure gives its check number
// (message key "Errchk[n]") and the cell where it lies.
class S_ANALYS;

// 0, or -12 after the box "Serr_mes[2]" with *row, *col at the first vertical
// wire of the rejected row.
int PreCheckImage(S_ANALYS& engine, int* row, int* col);
// 0, or the check number n with *row, *col at the cell reached.
int CheckStructure(S_ANALYS& engine, int* row, int* col);
