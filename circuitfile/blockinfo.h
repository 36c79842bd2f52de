#pragma once
// The function-block exports of the circuit library: one flat record about a
// block for the circuit window, its parameter window and the printing, and the
// way edited arguments come back. The model handle of the record reaches the
// program's instruction table, parameters and argument table.
#include <cstdint>

#include "common/blockrecord.h"
#include "platform/export.h"

KDTQ_EXTERN_C_BEGIN
// Fills out for the instance with that index of the model's argument table:
// 1, or 0 for a bad index, a free entry (row and column left as the caller set
// them), an entry without arguments or one whose place is off the image (row and
// column written, so a caller stepping the index goes on).
NOLTFILE_EXPORT int FuncInfGetIndex(int index, FuncInfRecord* out, S_ANALYS* model, char** imageRows, int radix,
                                const char* text1, const char* text2);
// The record filled for the block at its row and column.
NOLTFILE_EXPORT FuncInfRecord FuncInfGet(FuncInfRecord rec);
// Argument count of the block (flag 0: 16 for a program call).
NOLTFILE_EXPORT int FuncParaCheck(FuncInfRecord rec, int flag);
// 1 when every argument the block needs is set.
NOLTFILE_EXPORT int FuncParaExist(FuncInfRecord rec);
// Stores the n arguments named in the record: -1, or the index of the first
// argument whose area does not fit its type (it is stored all the same).
NOLTFILE_EXPORT int FuncParaSet(FuncInfRecord rec, int n);
// Description of argument index of a program call; a 100-byte buffer of the
// library that the next call overwrites.
NOLTFILE_EXPORT const char* StackRegName(FuncInfRecord rec, const char* regName, int index);
// Full path of the block's icon file; a buffer of the library.
NOLTFILE_EXPORT const char* SymbolToIcon(uint16_t code);
KDTQ_EXTERN_C_END
