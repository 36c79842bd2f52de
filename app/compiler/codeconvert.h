#pragma once
// The code files of the compiler (".mcf": one instruction a line, each byte as
// two upper-case hexadecimal digits and a comma) turned into the drive's code
// layout: a stream of 16-bit words, one a line, with the function-block
// operand groups (inline constants, first byte 0x70 + kind) kept once for the
// whole project, and the end word "42,00,00,00," last; then the lines of both
// programs assembled into one byte image with the operand groups at its end.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

inline constexpr const char* kEndWordLine = "42,00,00,00,";

// The operand groups met in one build, in the order they were first met.
struct OperandGroupList {
  std::vector<std::string> lines;  // "70,03,00,10,"
  std::set<std::string> seen;      // their bytes' texts joined: "70030010"
};

// A line split at its commas: a line of n bytes that ends with a comma gives
// n + 1 fields, the last one empty.
std::vector<std::string> SplitCodeLine(const std::string& line);
// The lines of a text file (CR LF or LF; a final line end adds no line).
std::vector<std::string> SplitTextLines(const std::string& text);

// Where the inline constants of a function block's code stand, by the block's
// opcode (the second byte of its code): the first constant byte and how many
// bytes the block's layout gives them (0: the block carries none).
struct BlockConstantPlace {
  int offset = 0;
  int bytes = 0;
};
using BlockConstantPlaces = std::map<uint8_t, BlockConstantPlace>;

// Converts a code file's lines: every instruction becomes word lines (a zero
// word and a single 0xFF at a word start are dropped, except in instructions
// of code 0x26), the operand groups of a function-block instruction (code
// 0x40) become one line each the first time they are met and are left out
// afterwards, and the end word follows the last line. A kind 0x7F group takes
// six bytes, the others four. An operand group is read only where the block's
// layout puts its constants (places); a byte 0x70..0x7F anywhere else (an
// argument or work-memory address) is code.
std::vector<std::string> ConvertCodeLines(const std::vector<std::string>& lines, OperandGroupList& groups,
                                          const BlockConstantPlaces& places);

// Bytes of code lines whose every line ends with a comma (field count - 1 per
// line), and of a file of such lines (0 when the file does not exist).
int CountCodeLineBytes(const std::vector<std::string>& lines);
int CountCodeBytes(const std::string& path);
// Room the operand groups of converted lines take at the image's end: 4 for a
// line of four bytes of kinds 0x70..0x7E, 6 for a line of six bytes of 0x7F.
int OperandGroupAllowance(const std::vector<std::string>& lines);

// The code image of the converted line list: size bytes filled with 0xFF,
// code bytes from the start, the operand group bytes just before its last two
// bytes. False when a field is no hexadecimal byte or the bytes do not fit
// (fieldIndex and lineIndex then name the field, both from 0).
bool AssembleCodeImage(const std::vector<std::string>& lines, size_t size, std::vector<uint8_t>& image,
                       int* fieldIndex, int* lineIndex);
