#pragma once
// The element context of a circuit cell: what the function-block services, the
// parameter window and the cell painting need to know about the element or
// block drawn at an image cell (the record itself is common/blockrecord.h).
// And the check table's view of an element: where its code stands in the
// table and what that entry says about the element's operand.
#include <cstdint>
#include <string>

#include "common/blockrecord.h"

class CSTBL;
struct Chk;

// Sets the context's model, circuit number, element row (3 x (row div 3) + 1),
// element byte column (8 x (2 x column div 8) + 2), the symbol code there,
// the operand label (the six bytes of the row above from two bytes before the
// glyph, then four zero bytes), the number base, the two texts when given, and
// clears the argument and output counts. Every other field keeps its value.
// rows: the 60 image rows of 150 bytes; row 0..59, column 0..58 (a cell
// outside gives the element slot of the nearest cell inside).
void InitElementContext(S_ANALYS* model, ElementContext& context, int circuitNo, int row, int column,
                        char** rows, int numberBase, const char* programName, const char* subDisplay);

// What an element's check-table entry says of its operand.
enum class OperandKind { kNone, kRelay, kRegister };

// The entry's position in the check table (its entry count when the code is
// not there).
int CheckPositionOf(const CSTBL& table, uint16_t code);
// The element is a function block with a parameter window.
bool HasParameterWindow(const Chk& entry);
// A block call (in line or at the line end) that takes its block from the name
// above it.
bool IsNamedBlockCall(uint16_t code);
// Whether the glyph is a fixed block (block kinds 113 to 126).
bool IsFixedBlock(uint16_t code);
OperandKind OperandKindOf(const Chk& entry);

// A fixed block (element codes 113..126) is known by its instruction's
// mnemonic, the name of its parameter window. The glyph of the fixed block of
// that name (0 when the name is none), and the name of a fixed block's glyph
// (empty for any other code).
uint16_t FixedBlockGlyph(const CSTBL& table, const std::string& name);
std::string FixedBlockName(const CSTBL& table, uint16_t code);
// A fixed block drawn from a stored circuit has no label above it: its context
// takes the block's name as its label, so its parameter window is found.
void NameFixedBlock(const CSTBL& table, ElementContext& context);

// Check-table positions of the elements whose operand a double click chooses.
inline constexpr int kRelayOperandPositions[] = {12, 13, 14, 15};     // OUT, C_UP, C_NO, C_NC
inline constexpr int kRegisterOperandPositions[] = {52, 53, 54, 91};  // LD, ST, ST_J, XCH
