#pragma once
// Online edits of the debugger: turning a contact from normally open to
// normally closed and back, changing an element's operand text, adding or
// removing a contact. Each edits the circuit image at the cursor, asks the user
// (caption "Debuger") and stores the circuit at once with Scrct (key 0).
#include "platform/export.h"

class S_ANALYS;

// Kinds of srh_contact.
inline constexpr int kContactOpen = 113;
inline constexpr int kContactClosed = 112;

KDTQ_EXTERN_C_BEGIN
// 113 normally open, 112 normally closed, 0 no contact at (row, col).
NOLTFILE_EXPORT int srh_contact(int row, int col, char** image);
// Flips the contact at the cell after the question "SettenMsg0"/"SettenMsg1";
// "No" puts the old contact back. 0, or -1 after "err_m[14]" (no contact).
NOLTFILE_EXPORT int contact_main(S_ANALYS* engine, int row, int col, int circuitNo, char** image);
// Writes text (6 characters, may be null) as the operand of the cell and
// stores the circuit: 0 stored, -1 declined or not stored, -12 cancelled.
NOLTFILE_EXPORT int imbuf_exchange(S_ANALYS* engine, const char* text, int row, int col, int circuitNo, char** image,
                               bool ask);
// Places symbol kind (0 blank, 1 normally open, 2 normally closed, 3 invert,
// 4 store-and-pass, 5 wire = removal) at the cell and stores the circuit:
// 0 stored, -1 refused / declined / not stored, -12 cancelled. A refused edit
// leaves the image unchanged.
NOLTFILE_EXPORT int SymbolAddition(S_ANALYS* engine, int kind, const char* name, int row, int col, int circuitNo,
                               char** image);
// Replaces the extension of the engine's element-store path (at most 4
// characters with the dot); a longer extension is refused (-1), else 0.
NOLTFILE_EXPORT int ChangeExtCodeEdit(S_ANALYS* engine, const char* extension);
KDTQ_EXTERN_C_END
