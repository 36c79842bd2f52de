#pragma once
// The comment archive: the circuit comments of the compiled programs travel
// into the drive with the code. Each program's message store (".msg") is
// written out circuit by circuit as upper-case hexadecimal text, packed into a
// zip archive beside the image file, and read back from a drive into message
// stores again.
//
// Text bytes (before the hexadecimal form): for the first program, the record
// of each circuit 1..highest with the byte 0xFE before every circuit but the
// first; then 0xFF 0xFF; then, in a two-group project, the second program in
// the same form; then one 0xFF when the sizes of the two last records add up
// to an odd number.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/storefile.h"

class CompileOutputs;
class CompileSink;
namespace kdtq {
class IniFile;
}

// Where the archive of the project projectName lies in folder: its text is
// folder + projectName + ".msg" and its zip folder + projectName + ".zip", the
// same base as the image file (a dot in the project name is part of the name).
std::string CommentArchiveTextPath(const std::string& folder, const std::string& projectName);
std::string CommentArchiveZipPath(const std::string& folder, const std::string& projectName);

// Writes the archive text of the compiled programs and packs it with the
// files of the main INI's section [MsgCmtZipFile] (whose "FileName" is set to
// the text's name through mainIni). fastSmbPath / slowSmbPath: the symbol
// stores of the first and second program; groups: 1 or 2. 0 done; -12 after a
// message box of the sink: no usable store ("Compile Error!"), a second group
// without its store ("Make Zip file error2"), a program named like the project
// or the text not written; or after the archive library's box. With the run's
// output set the text and the zip wait there (the zip packed in memory with the
// text's bytes and the time the set gives it).
int ExportCommentArchive(const std::string& projectName, const std::string& fastSmbPath,
                         const std::string& slowSmbPath, int groups, kdtq::IniFile& mainIni, CompileSink& sink,
                         CompileOutputs* outputs = nullptr);

// The 1024 index entries of a store (mode -10: written from entries, with the
// kind and the registry "Version" in the head; any other mode: read). A
// missing or short store is given an empty index first; a store whose index
// cannot be read is left alone (-1, entries zeroed on a read). 0 done.
int ReadStoreIndexEntries(const std::string& storePath, int mode, SfileEntry* entries, int kind);
// Size of circuit circuitNo's record in entries, 0 when it has none.
int StoreRecordSize(const SfileEntry* entries, int circuitNo);

// Rebuilds the message stores of the programs present from the archive's
// bytes (the text already turned into bytes): the first part goes to the
// high-speed program when its code is present, else to the low-speed one; the
// next part to the low-speed program. Each store is folder + name + ".msg",
// replaced whole. A part that names more than 1024 circuits or a record over
// 8192 bytes keeps what fits, after a warning. Result: the number of stores
// written, -1 when a store could not be written (after a box).
int ImportCommentArchive(std::string_view bytes, const std::string& fastProgramName,
                         const std::string& slowProgramName, bool fastCodePresent, bool slowCodePresent,
                         const std::string& projectFolder);
