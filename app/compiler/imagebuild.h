#pragma once
// The last step of a compile: both programs' code files are converted into
// the drive's code layout (rewritten in place), assembled into one code image
// and written, with the comment archive, the label comments, the timer
// presets, the function-block attributes and the header words, as the
// user-program image file "<folder of the programs><project>.mot" that the
// firmware writer downloads. Its path and build stamp go to the registry
// ("MOTpath", "MotVer") and its files' names to the main INI's
// [ProjectFileList].
//
// The image replaces the old one only when it is complete: a build that fails
// keeps the old image, "MOTpath" and "MotVer".
#include <memory>
#include <string>

#include "app/compiler/codeconvert.h"
#include "app/compiler/compilestate.h"
#include "app/shared/pareatable.h"

class CompileSink;
namespace kdtq {
class IniFile;
}

// What the build needs of its surroundings.
class CompileOutputs;

struct ImageBuildEnv {
  CompileSink& sink;          // message boxes
  CompileFolders folders;     // cbEditor: opcode.INI, LabelComment.lct; AddressFolder: RlyAdd.INI
  kdtq::IniFile& mainIni;     // the main window's INI object
  PAreaRecords& attributes;   // the start menu's P-area table, filled by the build
  CompileOutputs* outputs = nullptr;  // the run's output set: the code files are read from and written to it
  // RlyAdd.INI's folder as the run made it ready (CompileState::AddressFolder);
  // empty: folders.AddressFolder().
  std::string addressFolder;
};

struct ImageBuildRequest {
  std::string projectName;  // the image file's base name
  std::string plchPath;     // the high-speed program's store (may be empty)
  std::string plclPath;     // the low-speed program's store (may be empty)
  int groups = 2;           // 1: a one-group project
  int divisions = 1;        // slices of the high-speed program (scan division)
  int periodFactor = 1;     // the low-speed period in 5 ms units (1 or 2)
};

// 0 done; -12 after a box: neither program exists ("Not found Circuit file."),
// a converted line is no hexadecimal code ("MOT読込みエラー\na=<field>\nb=<line>";
// the code files are converted already), the code does not fit its memory
// ("CompileError2"), or the image could not be written (the store's file box).
// With the registry "Debug" 1 the code files are first copied to ".debug".
int BuildUserProgramImage(ImageBuildEnv& env, const ImageBuildRequest& request);

// The editor folder's opcode.INI as the build reads it, with the places of the
// blocks' constants worked out from it: kept while the file keeps its stamp
// (compared at each call); a missing file is read again each time.
struct OpcodeTable {
  std::shared_ptr<const kdtq::IniFile> file;
  BlockConstantPlaces places;
};
std::shared_ptr<const OpcodeTable> KeptOpcodeTable(const std::string& path);
