#pragma once
// Process-wide state of the archive library: the log target and the trace
// callback. The trace callback is the program's progress callback as published
// in the process, taken whenever a call picks it up.
#include <cstdint>
#include <string>

#include "archive/qvdcl.h"

void SetArchiveLog(ArchiveLog* log);
void ArchiveLogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Takes the progress callback published in the process.
void TakeArchiveTrace();
void ArchiveTrace(const char* text, int code);

// Boxes of the archive library (captions as the callers know them).
void ArchiveErrorBox(const char* caption, const std::string& text);
void ArchivePlainBox(const std::string& text);
inline constexpr const char* kCaptionPack = "QVDCL.DLL";
inline constexpr const char* kCaptionUnpack = "QvDCL.DLL";

// Free bytes of the file system holding folder (-1 when unknown); tests replace it.
using FreeSpaceFn = int64_t (*)(const std::string& folder);
void SetFreeSpaceQueryForTest(FreeSpaceFn fn);
int64_t FreeSpaceOf(const std::string& folder);

void ResetArchiveStateForTest();
