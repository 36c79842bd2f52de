#pragma once
// The instance's work folder and the names of a program's files in it.
// Every unit of every deliverable asks for the folder here; the one authority
// for it is the circuit library, which defines these functions (its instance
// number chooses the folder) in circuitfile/workfolder.cpp: the other
// deliverables call its exports.
#include "platform/export.h"

KDTQ_EXTERN_C_BEGIN
// The work folder of this instance (ends with '/'): registry "WorkDir" for
// instances 0 and 1; for instance n >= 2 that folder with n appended. Result: a
// 500-byte library buffer overwritten by each call; also copied to dest. From
// the library's initialisation on, the folder decided then is kept for the rest
// of the process: another instance with another data home that rewrites the
// shared registry value never moves it.
NOLTFILE_EXPORT char* ReadRegStringWorkDir(char* dest, const char* unused);
// Length + 1 of the path FileNameCreateCopy builds for the same arguments.
NOLTFILE_EXPORT int FileNameCreateSize(const char* name, const char* ext);
// work folder + file name part of name with its extension replaced by ext.
NOLTFILE_EXPORT void FileNameCreateCopy(char* dest, const char* name, const char* ext);
KDTQ_EXTERN_C_END
