#pragma once
// Help text of the image cell under the mouse: a function block's argument
// list, an element's description, or the register help of an operand name.
#include "platform/export.h"

class S_ANALYS;

KDTQ_EXTERN_C_BEGIN
// Help text of cell `cell` (0..48, byte column 2 x cell) of image row `row`
// (0..57): a function block's arguments, an element's description, or the
// label or area help and address range of the operand name of the slot; null
// when there is none. The text stays valid until the next call; the same cell
// with the same contents (or the same operand name) asked again gives the kept
// text.
NOLTFILE_EXPORT const char* CrctHelpGet(S_ANALYS* engine, char** image, int row, int cell);
KDTQ_EXTERN_C_END
