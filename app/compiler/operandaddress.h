#pragma once
// The drive address of one operand: its fixed address from the address tables,
// or the next free entry of its pool (recorded in the tables, so both passes
// and the read-back agree), encoded into the bytes the code generators put
// into an instruction.
//
// Result bytes (10, zero unless set): 0 word kinds: the name's fifth and sixth
// characters as a hexadecimal byte, + 0x80 when its third is '1'; bit kinds:
// 1 << bit number. 1, 2: address high, low. 3..8: a P register argument of a
// function block (argument code, number, address).
#include <cstdint>
#include <string>

class CompileState;

// Memory kinds with a meaning of their own.
enum MemoryKind : int {
  kKindLastFixedRelay = 25,
  kKindAutoRegister = 27,
  kKindIndexRegister = 64,
  kKindTempRelay = 92,
  kKindTempRegister = 93,
  kKindPRegister = 103,
  kKindLastRegister = 138,
  kKindUndefined = 999,
};

// Shared pool limits.
inline constexpr int kAutoRegisterLimit = 498;
inline constexpr int kTempRegisterLimit = 128;
inline constexpr int kIndexRegisterLimit = 30;
inline constexpr int kTempRelayLimit = 64;

// name: the six-character operand name, rewritten for temporary relays (their
// slot) and registers (the group digit). argIndex: position among the block's
// arguments (0 for a plain instruction); block: the block's name, or null.
// An OperandAddressResult: allocated; refused (message shown, or none for
// kinds 139 and above); a restricted argument that names an "i" or "p"
// operand; a restricted argument out of range in the high-speed / low-speed
// program.
enum OperandAddressResult {
  kOperandAllocated = 0,
  kOperandRefused = -12,
  kOperandRestrictedIo = -13,
  kOperandOutOfHighSpeedRange = -14,
  kOperandOutOfLowSpeedRange = -15,
};
int AllocateOperandAddress(CompileState& st, std::string& name, uint8_t out[10], int kind, int argIndex,
                           const char* block, const std::string& program);
// The range of a restricted block argument: 0, -1 (parent 0) or -2 (parent 1).
int CheckBlockArgumentRange(const std::string& name, int parentKind);
// 0 for the P-register arguments that hold a constant group (no label comment), else 1.
int IsLabelCommentCandidate(int argIndex, const std::string& name, const char* block);
// SPBcode.csv row of the block, field argIndex + 2: 100 (a P register read at
// its fixed address), or 0 with code set from opcode.INI [CnvSPBcode]; -1
// after the box "CnvSPBcodeがNULL。..." when the block has no row or the code no entry.
int LookupBlockArgumentCode(CompileState& st, int argIndex, uint8_t& code, const char* block);
