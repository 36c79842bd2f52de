#pragma once
// The printing library's C entry points. GUI thread only; not re-entrant.
#include "platform/export.h"

KDTQ_EXTERN_C_BEGIN

// The print dialog, modal; without Print.ini in the INI folder an error box in
// the program's language instead.
QVPRINT_EXPORT void QvPrintMain();
// Takes the figure frame's title and drawing number from the open print
// dialog for the run (blanks become "_", in the dialog too); they are drawn in
// lines 20 and 21 of the frame. Nothing without a dialog or a frame file; the
// frame file is never written.
QVPRINT_EXPORT void QvPrintFigureFrame();

KDTQ_EXTERN_C_END
