#pragma once
// Project archives: pack the work folder's files named by a main INI section,
// unpack all members, one member or the comment member, compare two archives,
// test an archive for the members a section names, and delete or add members.
// Folders may end with '/' or '\'; texts are CP932 bytes owned by the caller.
#include "platform/export.h"

// Log target of the pack and unpack calls: each log line goes to add(context, line).
// The call that receives it keeps it for later calls of the library.
struct ArchiveLog {
  void (*add)(void* context, const char* line);
  void* context;
};

// A work-folder file about to be written (name: its name in the folder, CP932;
// size bytes at data; modified: the time it will carry, seconds since 1970).
struct ArchiveHeldFile {
  const char* name;
  const char* data;
  unsigned int size;
  long long modified;
};
// Where an archive made in memory goes: take(context, bytes, size), once.
struct ArchiveBytes {
  void (*take)(void* context, const char* data, unsigned int size);
  void* context;
};

KDTQ_EXTERN_C_BEGIN
// Packs every work-folder file that a value of section names (file names or
// wildcard patterns) into the archive (null: work folder + [ZipFileName]
// ZipFileName; without extension ".zip" is added). The old archive is replaced
// only by a complete new one. 0 done (also when nothing matched), -1 main INI not
// found, -2 not enough free space, -3 the archive could not be written whole.
QVDCL_EXPORT int NoltZipArchive(ArchiveLog* log, const char* archivePath, const char* section,
                               const char* workFolder);
// Packs as NoltZipArchive does, into memory instead of the archive file: the
// files of held are packed from their bytes (and named by the section's values
// whether or not the folder holds them yet), the others read from the folder;
// the archive goes to out, the disk is left as it is (archivePath only names
// the archive, as NoltZipArchive's would be named). The same results; 0 with
// nothing handed to out when nothing matched. -3 also for a held file without
// a plain name or data.
QVDCL_EXPORT int NoltZipArchiveImage(ArchiveLog* log, const char* archivePath, const char* section,
                                    const char* workFolder, const ArchiveHeldFile* held, int heldCount,
                                    ArchiveBytes* out);
// Unpacks every member into folder (null: the work folder); overwrite 0 keeps
// existing files, all members or none. 0 done, -1 main INI not found, archive
// missing or a member that could not be unpacked (the folder is then as it was).
QVDCL_EXPORT int NoltUnZip(ArchiveLog* log, const char* archivePath, const char* folder, int overwrite);
// Unpacks one member of the work folder's archive into the work folder.
// 0 when exactly one member was unpacked, else -1.
QVDCL_EXPORT int NoltUnZipFile(ArchiveLog* unused, const char* memberName);
// Unpacks the member named like the archive with the extension ".msg". Result:
// the number of members unpacked, -1 main INI not found or archive missing.
QVDCL_EXPORT int NoltUnZip2(ArchiveLog* log, const char* archivePath, const char* folder, int overwrite);
// Unpacks an archive held in memory (size bytes at data) into folder, as the
// program's read-back takes the comment archive from a drive: every ".msg"
// member is written under the folder's own name, and a file that overwrite 0
// keeps is said so in a box. Names, sizes and CRCs are checked as by NoltUnZip.
// Result: the number of members written (0 when none or no archive).
QVDCL_EXPORT int NoltUnZipImage(const char* data, int size, const char* folder, int overwrite);
// 1 when either archive is missing or their members' compressed bytes differ, else 0.
QVDCL_EXPORT char ZipFileCompare(const char* archiveA, const char* archiveB);
// 1 when each of the first `maximum` values of section names a member, else 0.
QVDCL_EXPORT char CompressionExistCheck(const char* archivePath, const char* section, int maximum);
// Delete the members named by the section's values / add the files they name.
// 0 done, -1 main INI not found.
QVDCL_EXPORT int DeleteZip(const char* archivePath, const char* section);
QVDCL_EXPORT int AddZip(const char* archivePath, const char* section);
KDTQ_EXTERN_C_END
