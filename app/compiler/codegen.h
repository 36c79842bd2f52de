#pragma once
// The code of one circuit element: the generators that both compile passes
// call, chosen by the element's instruction code. A generator fills an
// instruction buffer of the size the tables give (opcode, the element's raw
// row and column, operand addresses from the allocation) and writes nothing
// beyond it. Failures are listed in the message list with the program name,
// so one pass reports every faulty element.
#include <cstdint>
#include <string>

#include "app/compiler/codeconvert.h"

class CompileState;
namespace kdtq {
class IniFile;
}

// One element of a stored circuit as the code table's record reader gives it:
// byte 0 'L', 1 row, 2 column, 3 instruction code, 4.. operand; `length` is
// the element's length in the circuit (at most the buffer).
struct CompileElement {
  static constexpr int kSize = 100;
  uint8_t bytes[kSize] = {};
  int length = 0;
  int Code() const { return bytes[3]; }
};

// How a function block's code is laid out, from its [SPBcode] entry and the
// element's argument count: the size of the code and the places of the scan
// byte, the work-memory address and the inline constants.
struct BlockLayout {
  int returnBytes = 0;  // bit positions of relay arguments
  int scanOffset = 0;   // 0: no scan byte
  int workOffset = 0;
  int units = 0;        // work-memory units (4 bytes each); 0 or below: none
  int constants = 0;    // inline constant bytes
  int registers = 0;
  int pad = 0;          // 1 when the block has a scan byte
  int extra = 0;        // 2 when it has a work address
  int size = 0;         // the whole code, even
  int constantOffset = 0;
  static BlockLayout Of(const uint8_t entry[10], int returnBytes, int argumentCount);
};

// The constant places of every block of opcode.INI [SPBcode], by block opcode:
// what the image build needs to tell a constant group from an address byte.
BlockConstantPlaces ReadBlockConstantPlaces(const kdtq::IniFile& opcode);

// An operand text that names a relay: an upper-case area name other than the
// temporary registers' "WI" (the memory kind lookup's rule: such names are
// looked up in [RlyNAMTBL], the others in [RegNAMTBL]).
bool IsRelayText(const std::string& text);

// Memory kind of an operand text: [RlyNAMTBL] for a name beginning with an
// upper-case letter other than "WI", else [RegNAMTBL], by its first two
// characters; 999 when the table has no such key.
int MemoryKindOf(CompileState& st, const std::string& operand);

// The operand of an element as text ("MR0012"): mode 0 the block argument
// `argIndex`, other modes the operand of an operand instruction. The text is
// range-checked as an operand of the element; -12 after the check's message
// (text still given) or the box "mm_nmにﾒﾓﾘ名定義されていない。" for an area
// the code table does not name.
int OperandText(CompileState& st, const CompileElement& el, std::string& text, int mode, int argIndex);

// Element codes 0..16, 28..31, 111, 135. 0 or -12.
int MakeOperandInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                           const std::string& program, int size, uint8_t* out);
// Codes 76 and 104..108. 0 or the lookup's -12.
int MakeConnectorInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                             const std::string& program, int size, uint8_t* out);
// Every other code except 128. 0 or the lookup's -12.
int MakePlainInstruction(CompileState& st, const std::string& mnemonic, const CompileElement& el,
                         const std::string& program, int size, uint8_t* out);
// Code 128: a BlockCodeResult (done; failed after its message; the blocks' work
// memory used up).
enum BlockCodeResult { kBlockCodeDone = 0, kBlockCodeFailed = -12, kBlockWorkMemoryFull = -13 };
int MakeFunctionBlockCode(CompileState& st, const std::string& block, const CompileElement& el,
                          const std::string& program, int size, uint8_t* out);

// A timer's preset (kind 13: TS, 15: TR) in hundredths of a second into
// RlyAdd.INI [TS_Buf] / [TR_Buf] under the timer's number (the operand text's
// sixth character). The value is taken to thousandths and then cut to
// hundredths (1.239 s -> 123); a preset above 655.35 s does not fit the word
// the drive reads: a message line and -12. Other kinds: 0.
int RecordTimerPreset(CompileState& st, int kind, const std::string& operand);

// Decimal nanoseconds shown as microseconds: "." before the last three
// digits ("250000" -> "250.000", "500" -> ".500", "0" -> ".0").
std::string MicrosecondText(uint64_t nanoseconds);
