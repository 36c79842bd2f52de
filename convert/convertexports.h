#pragma once
// The conversion library's C entry point.
#include "platform/export.h"

KDTQ_EXTERN_C_BEGIN

// Opens the old-series conversion window modally and frees it when it closes.
// The result carries nothing (always 0).
CONVERTTOTQ_EXPORT int CreateConvertForm(void);

KDTQ_EXTERN_C_END
