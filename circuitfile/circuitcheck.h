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

// The numbers CheckStructure gives (message key "Errchk[n]"); "above", "left"...
// name the neighbour cell.
namespace errchk {
enum : int {
  kTextAbove = 11,          // operand text above an element that allows none
  kOwnNameRefused = 15,     // a name of its own that is not accepted for the symbol
  kNotInInstructions = 40,  // symbol a block of instruction rows may not hold
  kOneLineVertical = 41,    // one-line block with a vertical connection
  kFirstLineUp = 42,        // the first line of a block connects up
  kDownUnanswered = 43,     // the line above connects down, this one not up
  kUpUnanswered = 44,       // this line connects up, the line above not down
  kNotInWireColumn = 60,
  kNotInGlyphColumn = 61,
  kInvertAtLineStart = 62,  // an invert glyph in the first glyph place
  kFourColumn = 63,         // symbol in a column that is a multiple of 4
  kLineStart = 64,          // line start neither blank nor a wire
  kUnknownSymbol = 70,      // symbol not in the check table (places and names)
  kNotInLadder = 71,        // symbol a block of ladder rows may not hold
  kInstructionRunStart = 73,  // run does not start with a start glyph
  kLadderRunStart = 74,
  kNoOutput = 75,           // instruction line reaches the output column without an output
  kInstructionRunEnd = 76,  // run does not end with an end glyph
  kLadderRunEnd = 77,
  kOpenJunction = 78,       // a run ends in a wire that stops short of the element right of it
  kUnknownInLine = 80,      // symbol not in the check table (connections in the line)
  kLeftMissing = 81,        // neighbour missing (odd) or not connecting back (even)
  kLeftNotBack = 82,
  kRightMissing = 83,
  kRightNotBack = 84,
  kUpMissing = 85,
  kUpNotBack = 86,
  kDownMissing = 87,
  kDownNotBack = 88,
  kUnknownOneLine = 90,     // symbol not in the check table (connections between lines)
  kUnknownFirstLine = 91,
  kUnknownAbove = 92,
  kUnknownBelow = 93,
};
}  // namespace errchk

// 0, or -12 after the box "Serr_mes[2]" with *row, *col at the first vertical
// wire of the rejected row.
int PreCheckImage(S_ANALYS& engine, int* row, int* col);
// 0, or the check number n with *row, *col at the cell reached.
int CheckStructure(S_ANALYS& engine, int* row, int* col);
