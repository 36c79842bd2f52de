#pragma once
// The shared dialogs' C entry points. Each creates its form, shows it modally,
// copies the results back and deletes the form before it returns. Texts are
// zero-terminated code page 932 strings. All run on the caller's GUI thread;
// none is re-entrant.
#include <cstdint>

#include "common/monitoritem.h"
#include "platform/export.h"

// Size of every text buffer a caller hands to InputQueryJE/J/E and
// TreeAddDialog: the edit takes at most kDialogTextBytes - 1 bytes.
inline constexpr int kDialogTextBytes = 256;

KDTQ_EXTERN_C_BEGIN

// Environment colours of the views: one panel per main INI [Color] key, stored
// in the user INI [Save] when the dialog closes.
DIALOG_EXPORT void SettingDialog();
// Controller resource monitor: task timings and POU memory, polled through the
// controller link while the dialog is open.
DIALOG_EXPORT void ResourceDialog();
// Trend channel set-up on the caller's 16 records (0..7 registers, 8..15
// relays), edited in place. The text is kept by the form and never shown.
DIALOG_EXPORT void TrendSetDialog(const char* text, MonitorItemRecord* table);
// Second display settings command of the trend graph: does nothing.
DIALOG_EXPORT void TrendSetDialogRelay(const char* programName, MonitorItemRecord* table);
// Where a new program goes: 2 first task, 3 second task, 4 subroutine, 0
// cancelled (name untouched). kind 3 presets the second task, 4 the
// subroutine, anything else the first. name holds kDialogTextBytes bytes.
DIALOG_EXPORT int TreeAddDialog(int kind, char* name, const char* caption);
// Sample range of a trend CSV save: 1 with start and count set, 2 cancelled
// (both untouched); 0 samples gives 2 without a dialog.
DIALOG_EXPORT int TrendCsvDialog(int samples, int* start, int* count);
// Edits the bits first .. last - 1 of words (wordCount words) as toggle buttons.
DIALOG_EXPORT void BitPrmDialog(uint16_t* words, int wordCount, int unused, int first, int last, const char* caption,
                                const char* groupCaption, const char* label);
// Project compare of the open project (its files in the work folder, its name
// currentName) with a saved project file "<D><N>.kdpn" (its files in "<D><N>/"):
// the differences in a window, shown modally. Both texts are cut to the form's
// buffers (499 and 99 bytes).
DIALOG_EXPORT void CompareCheckGrid(const char* comparedFile, const char* currentName);
// Connection route to the controller; texts by caption number (5: the OK button
// reads "OK"). 1 after OK (route applied and stored), 2 cancelled.
DIALOG_EXPORT int KeiroSettei(int captionNumber);
// One-line input: value (kDialogTextBytes bytes) gets the edited text whatever
// closes the box; true for OK. Button texts from the message files ("FuncWin7",
// "FuncWin8"), fixed Japanese, or fixed English.
DIALOG_EXPORT bool InputQueryJE(const char* caption, const char* prompt, char* value);
DIALOG_EXPORT bool InputQueryJ(const char* caption, const char* prompt, char* value);
DIALOG_EXPORT bool InputQueryE(const char* caption, const char* prompt, char* value);

KDTQ_EXTERN_C_END
