#pragma once
// The two passes over one program's circuits. Both run the same element loop:
// every element of every stored circuit is checked against the code tables
// and turned into its instruction by the generators (codegen.h).
//
// Pass one adds up the execution times of the program (plchTimeSum or
// plclTimeSum) and throws the code away; it leaves the compile tables open for
// the scan division. Pass two writes the program's code file "<program>.mcf"
// beside it: one line per instruction, each byte as "%02X," and CR LF, with
// the place of its element in bytes 2 and 3 (LocationWord). For the
// high-speed program pass two cuts the code into slices of at most
// plchSliceLimit nanoseconds by PLCBRK lines (41 EE + location) and tops the
// breaks up to the slice count of the scan division.
#include <cstdint>
#include <string>

class CompileState;

// The place of an element as the drive code carries it (bytes 2, 3 of an
// instruction, big-endian): bits 15..13 the circuit number mod 8, 12..7 the
// image row, 6..0 the column.
uint16_t LocationWord(int circuitNo, int row, int column);

// group 1: the high-speed program, 2: the low-speed program. 0, or -12 after
// its messages: a missing store ("SMB File not found.") or parameter file
// ("PAR File not found."), tables that do not open ("Compile Error!"), an
// element the tables do not define, a PLCBRK in the low-speed program, or any
// element whose code could not be made (every element is still visited).
int CompilePassOne(CompileState& st, const std::string& programPath, int group);
// The same loop; needs the scan division of the same run. The code file is
// replaced only when the pass succeeds ("MCF File not found." when it cannot
// be written); a failed pass leaves the old file.
int CompilePassTwo(CompileState& st, const std::string& programPath, int group);
