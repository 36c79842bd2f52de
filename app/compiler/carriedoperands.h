#pragma once
// What the drive's code carries of a circuit element. The operand
// instructions carry their operand's address, the connectors their mark, a
// general function block its argument addresses; every other element compiles
// to its opcode and its place in the circuit only. Whatever such an element's
// record holds beyond its code (a register, a real constant, a jump target, a
// label, a fixed block's arguments, the program or block a call names) does not
// reach the drive: the compile names each such element in its memo, the
// firmware writer counts them in the image it sends, and a read-back brings
// them back with that part blank for the user to complete.
#include <string>

// Element codes by the way the compile makes their instruction.
bool IsOperandInstructionCode(int elementCode);    // 0..16, 28..31, 111, 135
bool IsConnectorInstructionCode(int elementCode);  // 76, 104..109
inline constexpr int kGeneralBlockCode = 128;

// The connectors (ends and starts of bit, integer and real networks): their
// mark is the one of their kind, which their opcode tells, so the code
// carries it although the instruction has no operand bytes.
bool IsConnectorCode(int elementCode);  // 104..109
// The mark record bytes (area, 0, address low, high) of a connector code.
std::string ConnectorMark(int elementCode);

// The one rule of what the drive's code carries, for the compile's message
// list, the firmware writer's count and the read-back's list alike: an
// element whose record is recordLength bytes long holds something beyond its
// code and place (a record of four bytes holds nothing more), and its
// instruction, instructionLength bytes long as the opcode table gives it,
// carries it only when the compile makes that instruction from the record
// (operand and connector instructions) and the instruction has room for
// operand bytes (more than four). A connector carries its mark by its opcode,
// a general function block its arguments in the code its block entry sizes.
bool OperandNotCarried(int elementCode, int recordLength, int instructionLength);

// What an element whose operand the code does not carry leaves the user to
// do after a read-back.
enum class MissingPart {
  kOperand,         // a register, a jump target or a label to type
  kBlockArguments,  // a fixed block's arguments and window values
  kCalledName,      // the program or block a call names
  kConstant,        // a real constant's value (comes back as 0)
};
MissingPart MissingPartOf(int elementCode);

// Where an element stands, as the compile's and the read-back's lines name
// it: the program, the language's circuit label ("  Page:") and the circuit
// number, then "[line][slot]" of its cell (three image rows a line, eight
// columns a slot). It looks the circuit label up in the message files: make
// it before looking up a text to go with it.
std::string ElementPlace(const std::string& program, int circuitNo, int row, int column);
