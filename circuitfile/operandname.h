#pragma once
// Operand names typed into the circuit image: normalised, written in their
// canonical form, and the cursor stepped on to the next field.
#include "platform/export.h"

class S_ANALYS;

KDTQ_EXTERN_C_BEGIN
// Normalises the operand name typed at the cursor (name: at least 7 bytes) and
// steps the cursor on; the column becomes the start of its slot. The result is
// 0 (cursor stays), 1 (cursor moved), or the check-table row or area the cursor
// now stands on (a preset or value field).
NOLTFILE_EXPORT int get_sym_mem(S_ANALYS* engine, char** image, char* name, int* row, int* col, unsigned kind);
KDTQ_EXTERN_C_END
