#pragma once
// Operations on the open project's files in the instance's work folder: program
// names, the four files of a program (.par, .smb, .msg, .cmt), the change test
// against the saved project, and copying, inserting, deleting and moving ranges
// of circuits between programs. The work folder is the one computed when the
// library was initialised; before NOLTHFILEInit these operations do nothing.
#include <string>

#include "common/storefile.h"
#include "platform/export.h"

class S_ANALYS;

// The files of the program a circuit engine works on, and its element record
// reader. The circuit engine installs the resolver; without it (or for a null
// engine) the circuit operations fail.
struct CircuitFiles {
  std::string par, smb, msg;
  SfileRecordReader getcrec;
};
using CircuitFilesResolver = bool (*)(S_ANALYS* model, CircuitFiles* out);
void SetCircuitFilesResolver(CircuitFilesResolver resolver);

KDTQ_EXTERN_C_BEGIN
// 1 when name can name a program (a plain name without extension, comma, quote,
// blank, control character, ':', '*', '?' or ".."); else 0 after the
// "ProjectErr1" error box.
NOLTFILE_EXPORT int ProgNamePossible(const char* name);
// Deletes the work files (folder null: the work folder) that the values of the
// main INI section name or match.
NOLTFILE_EXPORT void DeleteWorkFile(const char* section, const char* folder);
// 1 when the work folder holds changes that the saved project (a ".zip" archive,
// or a project file with its project folder beside it) lacks; else 0.
NOLTFILE_EXPORT int ProjectUpdateCheck(const char* projectPath);
// The same, naming what differs: 1 with the name of the first work folder
// file found to differ in name (cut to nameSize bytes; the archive's own name
// when it cannot be read), else 0 with name empty. operandList (null: none) is
// the installed operand list the open merged into the work folder's list: the
// saved list is merged with it before the two are compared.
NOLTFILE_EXPORT int ProjectChangedFile(const char* projectPath, const char* operandList, char* name, int nameSize);
// 1 when a file is missing or the two differ, 0 when both are the same bytes.
NOLTFILE_EXPORT int FileCompar(const char* pathA, const char* pathB);
// Renames a program's files; a file of the new name is never replaced.
// 1 when .smb, .msg and .cmt were all renamed, else 0.
NOLTFILE_EXPORT int FileRename_PSMC(const char* oldName, const char* newName);
// Copies a program's files to a new name (dstName null: deletes the program's
// files). 1 when every copy (or deletion) succeeded, else 0.
NOLTFILE_EXPORT int FileCopy_PSMC(const char* srcName, const char* dstName);
// Copies between a project folder and the work folder: mode 1 / 2 a program's
// four files into / out of the work folder, mode 3 / 4 the single file name.
// 1 when every copy made succeeded (also when nothing was to be copied), else 0.
NOLTFILE_EXPORT int CopyProjectProgram(const char* projectFolder, const char* name, int mode);
// Circuit ranges (results: the engine program's highest circuit number).
// CrctCopy gives 0 when the circuits could not be copied.
NOLTFILE_EXPORT int CrctCopy(S_ANALYS* model, const char* targetName, int position, int from, int to, int after);
NOLTFILE_EXPORT int CrctInsertCopy(S_ANALYS* model, const char* sourceName, int position, int from, int to, int after);
NOLTFILE_EXPORT int CrctDelete(S_ANALYS* model, int from, int to);
NOLTFILE_EXPORT int CrctMove(S_ANALYS* model, int position, int from, int to);
KDTQ_EXTERN_C_END
