#pragma once
// The read-back's reader of the comment archive that comes from a drive: the
// archive's members go into the new project's folder, its ".msg" member under
// the folder's own name. The archive library does the work (one decoder in the
// system); these are the program's entry points.
#include <string>

// -1 when zipPath names no file (or one too large to be an archive from a
// drive); otherwise the whole file goes through ExtractDclZip with owner null.
int ExtractDclZipFile(const std::string& zipPath, const std::string& destFolder, int overwrite);

// Unpacks the archive of size bytes at data into destFolder (ends with '/' or
// '\'). overwrite 0 keeps an existing file after a box. Members with an unsafe
// name, a damaged stream or a wrong CRC are reported and not written. Result:
// the number of members written. owner and the reserved arguments are unused.
int ExtractDclZip(void* owner, const char* data, int size, int reserved, const std::string& destFolder, int overwrite,
                  int reserved2);
