#pragma once
// The files of one program (element and text stores, parameter and comment
// files, all in the work folder) put in place together: a store of a circuit
// or a renaming changes several of them, and a kill, a full disk or a failed
// write must leave all of them as they were or all as they are meant to be.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/storefile.h"

// A store file with records stored into it as sfilewriteset would store them.
struct ProgramStoreUpdate {
  std::string path;
  std::vector<SfileRecord> records;
  // Changes the index head of the new file (may be empty).
  std::function<void(SfileHead& head)> head;
};

// A whole file and the bytes it is to hold.
using ProgramFileBytes = std::pair<std::string, std::string>;

// Puts the new stores and files in place as one set. A file whose new bytes
// are those it holds already is not written, and when no file changes
// nothing is. A store another program changed after it was read is worked
// out again from the file as it is then. Returns 0, or -1 with *failedFile
// the file that could not be worked out, written or put in place (every file
// then keeps what it held). *written, when given, is how many files were
// written.
int CommitProgramFiles(const std::vector<ProgramStoreUpdate>& stores, const std::vector<ProgramFileBytes>& files,
                       std::string* failedFile, int* written = nullptr);
