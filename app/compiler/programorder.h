#pragma once
// How the compiler finds the project's programs in the project tree, the range
// checks every memory operand passes, and the hexadecimal pair conversion.
//
// A task (the root's children 2 and 3: high-speed, low-speed) holds its scan
// time node and at most one program, its main program as the project model
// defines it (a name of the task's program list).
#include <cstdint>
#include <string>

class CompileState;
class ProjectModel;
struct ProjectNode;

// The main program node of task 0 (high-speed) or 1 (low-speed); null when the
// task holds none. count (when given) receives the number of programs the task holds.
const ProjectNode* TaskMainProgram(const ProjectModel& tree, int task, int* count = nullptr);

// Number of tasks holding a program (1 or 2); -12 after the box
// "ｺﾝﾊﾟｲﾙ前回路並び替えにおいて、TreeView異常。(PLCcompile)" when none does
// or a task holds more than one.
int CountCircuitGroups(CompileState& st);

// mode 1, 2: buffer := the path (work folder + name + ".smb") of the
// high-speed / low-speed program, 0. mode 3: the group (1 or 2) of the program
// named by buffer. mode 4: buffer := the project name, 0. mode 0 and any other:
// 1 when the high-speed task holds a program, else 2 when the low-speed does.
// -12 after the box "ｺﾝﾊﾟｲﾙ前回路並び替えにおいて、回路が認識されなかった。(PLCcompile)"
// when nothing is found.
int OrderCircuitsForCompile(CompileState& st, std::string& buffer, int mode);

// The check of one memory operand of an instruction at (row, column) of the
// circuit being compiled; a fault writes the memo line
// "[line][slot]operand:" + message and gives -12.
int SymbolRangeCheck(CompileState& st, const std::string& operand, int row, int column, int code, int operandByte);
// "r" and "g" areas: the value (as a signed 16-bit number) lies in the low or
// the high-speed local range of its area (0), else -1; other names 0.
int SmallAreaRangeCheck(const std::string& operand, int value);
// Two hexadecimal digits (upper case) to a byte.
uint8_t HexPairToByteUpper(char high, char low);
// The hexadecimal value of text from position `from` on, up to the first
// character that is no hexadecimal digit and at most `digits` digits; 0 when none.
unsigned HexValueFrom(const std::string& text, size_t from, int digits);
