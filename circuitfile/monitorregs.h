#pragma once
// Monitor services of the register list and trend windows: code tables of a
// program, register name checks and drive addresses, item lists, value texts,
// comments, the trend and trace channel file and saved display lists.
#include "common/monitoritem.h"
#include "platform/export.h"

class CSTBL;
class CommentProcess;

namespace circuit {
inline constexpr int kMonitorNames = 57;       // names of a register or trend list
inline constexpr int kMonitorNameBytes = 10;   // bytes of one name buffer
inline constexpr int kChannels = 16;           // trend / trace channels (8 register, 8 relay)
inline constexpr int kValueBytes = 32;         // value area of an item
}  // namespace circuit

KDTQ_EXTERN_C_BEGIN
// Code table (area limits from the program's parameter file) and, with
// comments not null, the program's comments sharing it: 0, or -1.
NOLTFILE_EXPORT int MonitorProcessingNew(const char* progPath, CSTBL** table, CommentProcess** comments);
// Deletes what New made and clears the caller's pointers.
NOLTFILE_EXPORT void MonitorProcessingDelete(CSTBL** table, CommentProcess** comments);
// The register's comment into out (7 bytes): the comment unit's result, -1 for
// missing arguments.
NOLTFILE_EXPORT int CmtGet(CommentProcess* comments, const char* name, char* out);
// Relay list of 57 names (10-byte buffers): slotOfName gets the item of each
// name (-1 none), addresses (231) the drive addresses. Returns 57.
NOLTFILE_EXPORT int r_set(CSTBL* table, char** names, int* slotOfName, int* addresses, MonitorItemRecord* items);
// Trend registers: for each of the 57 names, item i gets the byte count to read
// (at most the 32-byte value area), counts the registers to the end of the area
// (at most 16) and codes the register code (-1 for a bad name). Returns 0.
NOLTFILE_EXPORT int d_set(CSTBL* table, char** names, int* counts, int* codes, MonitorItemRecord* items);
NOLTFILE_EXPORT int resis_adr(CSTBL* table, const char* name, int* address);
NOLTFILE_EXPORT int resis_max(CSTBL* table, char* name);
// Register name checks: 0 with the name rewritten canonically (or empty), -1 for
// a bad name, -2 (name_check3) for an address outside the area.
NOLTFILE_EXPORT int name_check1(CSTBL* table, char* name, int* code);
NOLTFILE_EXPORT int name_check2(CSTBL* table, char* name, int* code);
NOLTFILE_EXPORT int name_check3(CSTBL* table, char* name, int* code);
// Value text of word `word` of item `item` (out: at least 12 bytes): 0, or -1
// for an item or word outside the value area.
NOLTFILE_EXPORT int GetRegStr(int format, int flags, int item, int word, char* out, MonitorItemRecord* items);
// Trend (kind 0) or trace (kind 1) channel file of the program: 16 channels.
// 0, or -1 (fwrite_name: the file could not be written).
NOLTFILE_EXPORT int fread_name(CSTBL* table, int kind, MonitorItemRecord* channels);
NOLTFILE_EXPORT int fwrite_name(CSTBL* table, int kind, MonitorItemRecord* channels);
// Display lists in the user INI ([Save] prefix + suffix): rows are 57 buffers
// of 10 bytes. Return the number of rows read / written.
NOLTFILE_EXPORT int GetDisplayBefore(const char* prefix, const char* suffix, char** rows);
NOLTFILE_EXPORT int SetDisplayNow(const char* prefix, const char* suffix, char** rows);
KDTQ_EXTERN_C_END
