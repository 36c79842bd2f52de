#pragma once
// Drawing a stored circuit into the engine's image, redrawing its numbers, and
// collecting the free texts of an edited image back into a text record.
//
// Stored circuit (.smb record, at most 8192 bytes): element records packed one
// after the other, ended by the first byte that is not 'L':
//   'L', row (i8, element rows 3k+1), column (i8), code (u8), operands;
//   the length is the instruction's opl (plus 4 per argument for blocks).
//   8-byte register elements: area (u8), qualifier (u8, 0 or X/Y/Z = 1..3),
//   address (u16 little-endian); constants keep an i16 or a real in bytes 4..7;
//   areas 92..94 are wiring marks. 11-byte blocks: count (low 4 bits) and a
//   second count (high 4 bits), a 6-character name, then 4 bytes per argument.
// Circuit texts (.msg record): entries row (u8), column (u8), text, zero byte;
// the run ends at a zero 16-bit word.
//
// Wires are not stored: the drawing rebuilds them from the order and places of
// the elements with the cursor kept in the engine (current, previous and
// before-previous element cell, previous CodeType and CodeInf).
//
// A record is walked only within its buffer: an element that would run past the
// buffer, or a text entry without its closing zero inside the buffer, ends the
// walk; what came before stays drawn and the engine reports the damaged record
// through the progress callback (code 15).
#include "platform/export.h"

class S_ANALYS;

// Draws circuit circuitNo from record (kBufferSize bytes) and texts (kBufferSize
// bytes) into the engine's image. 0, or 1 when the record or the texts were
// damaged (drawn as far as they were valid).
int DrawCircuit(S_ANALYS& engine, int circuitNo, const unsigned char* record, const unsigned char* texts);
// Draws the element at record[pos]; its length, or 0 when it cannot be drawn
// (unknown code, or the element would run past limit).
int DrawElement(S_ANALYS& engine, const unsigned char* record, int pos, int limit);
// Draws the contact comments below the contacts of the image.
void DrawContactComments(S_ANALYS& engine);
// Refills engine.textBuf from the image (the .msg record of the image) and
// stores the comments typed below contacts and beside outputs. Returns the
// record length (index after the last non-zero byte).
int CollectTexts(S_ANALYS& engine);
// Class of the text below the slot starting at byte p of element row j - 1:
// 0 plain text, 1 a contact comment, 2 a value drawn from the element.
int ClassifyTextBelow(S_ANALYS& engine, int j, int p);
// Index after the last non-zero byte of buf (size bytes).
int UsedLength(const unsigned char* buf, int size);

KDTQ_EXTERN_C_BEGIN
// Blanks the image and draws circuit circuitNo from the store files. Returns
// the engine's circuit count, or 1 when that is 0 or less.
NOLTFILE_EXPORT int ImConv(S_ANALYS* engine, int circuitNo);
// ImConv, then dechex with radix.
NOLTFILE_EXPORT int ImConvdh(S_ANALYS* engine, int circuitNo, int radix);
// Redraws the NP / ki values and integer constants of the image in decimal
// (radix 10) or hexadecimal (any other radix). 0.
NOLTFILE_EXPORT int dechex(S_ANALYS* engine, int radix);
KDTQ_EXTERN_C_END
