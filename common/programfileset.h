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

// While one lives (on the thread that stores), a CommitProgramFiles that
// changes store files only keeps their new bytes here instead of writing them:
// the store functions read them from here, a commit of more files (the compile
// the store starts) takes them into its own set, and what no set took is put
// in place by Settle or at the end. A write to a held store settles first.
class HeldProgramFiles {
 public:
  HeldProgramFiles();
  ~HeldProgramFiles();
  HeldProgramFiles(const HeldProgramFiles&) = delete;
  HeldProgramFiles& operator=(const HeldProgramFiles&) = delete;

  // The one of the thread that takes stores now, or null.
  static HeldProgramFiles* Current();
  // Keeps the new bytes of stores (each with the version of the file they
  // were worked out from); their head changes must not refer to the caller's
  // variables.
  void Keep(const std::vector<ProgramStoreUpdate>& stores,
            std::vector<std::pair<ProgramFileBytes, kdtq::io::FileStamp>> bytes);
  // The held files for a set of the caller's, while none of them changed on
  // disk since it was worked out (else none: Settle works them out again).
  // The caller tells Placed whether its set put them in place.
  std::vector<ProgramFileBytes> Take() const;
  void Placed(bool placed);
  // Puts the files still held in place as one set, worked out again from a
  // store another program changed meanwhile. false, with the file, when they
  // could not be (every file then keeps what it held).
  bool Settle(std::string* failedFile = nullptr);

 private:
  std::vector<ProgramStoreUpdate> stores_;
  std::vector<std::pair<ProgramFileBytes, kdtq::io::FileStamp>> files_;
  HeldProgramFiles* outer_ = nullptr;
};
