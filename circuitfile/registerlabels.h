#pragma once
// Register labels: free texts a user gives registers, kept per project in the
// label file of the work folder. Registers of project-global areas have one
// label for the project (section "GLOBAL"), registers of program-local areas
// one per program (section "LOCAL" + program name).
#include "platform/export.h"

class S_ANALYS;
class CSTBL;

KDTQ_EXTERN_C_BEGIN
// Copies the register's label into dest (at most destSize bytes with the
// terminator) when it has one; dest is otherwise left as it was. The table of
// model is used when model is given, else table. progPath, when given, makes
// its program current for the table's later label operations.
// 1 when a label was copied, 0 when there is none, -1 for bad arguments.
NOLTFILE_EXPORT int GetRegLabel(S_ANALYS* model, CSTBL* table, const char* regName, char* dest, int destSize,
                            const char* progPath);
// Stores, replaces or (for an empty label) removes the register's label.
// 0 done or nothing to do (a register without label section), -1 refused (a
// line break in the label or a name that is no plain key) or not written.
NOLTFILE_EXPORT int AddRegLabel(S_ANALYS* model, CSTBL* table, const char* regName, const char* label);
KDTQ_EXTERN_C_END
