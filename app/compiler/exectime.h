#pragma once
// Execution time of every instruction, from CS.CSV of the INI folder (field 1
// the mnemonic, field 7 the time) joined with opcode.INI [code] of cbEditor
// (field 0 the instruction code), and of every function block from opcode.INI
// [SPBcode] (field 7, by the block's position).
class CompileState;

// 0 when both files were read without a fault, -12 otherwise; the tables are
// filled as far as the files allow also then.
int LoadExecTimeTables(CompileState& st);
// Releases the loader's files; the tables keep their values.
void FreeExecTimeTables(CompileState& st);
// kind 0: the time of instruction code 0..99; other kinds: of block 0..19; 0
// outside the table.
int ExecTimeOf(const CompileState& st, int code, int kind);
