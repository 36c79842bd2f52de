#pragma once
// Import of a program of an older generation into the open project: its
// parameter file, circuits and circuit texts become the program's current files
// in the work folder. Intermediate files go to a scratch folder inside the work
// folder; nothing beside the source is written or removed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/export.h"

class CSTBL;
class FunctionArgument;
class PrmProc;

// Results of OldFileConversion.
inline constexpr int kOldConvOk = 0;
inline constexpr int kOldConvBadArgs = -1;       // no source, a bad program name or an unknown extension
inline constexpr int kOldConvBadParams = -2;     // the old parameter file was refused (circuits converted)
inline constexpr int kOldConvWriteFailed = -3;   // a new file could not be written
inline constexpr int kOldConvLeftOut = -4;       // some circuits could not be converted and were left out

KDTQ_EXTERN_C_BEGIN
// Converts the old program of which source is any file into program name of
// the work folder; one of the codes above.
NOLTFILE_EXPORT int OldFileConversion(const char* source, const char* name);
KDTQ_EXTERN_C_END

// State of one circuit conversion run: the running value and the working
// tables that loads and stores of the old form follow.
struct OldConvState {
  float accumulator = 0;
  std::vector<int16_t> mi;
  std::vector<float> mr;
  std::vector<int16_t> ki;
  std::vector<float> kr;
};
// Fresh state sized from a parameter object (zeroed working tables, its constants).
OldConvState MakeOldConvState(const PrmProc& prm);

// Results of ConvertCircuitRecord besides a length.
inline constexpr int kOldRecordBad = 0;        // no "L" at the start, an unknown code or a cut element
inline constexpr int kOldRecordTooLong = -1;   // the converted record would pass 8192 bytes

// Converts one record of the previous form (kSfileRecordMax bytes, in place).
// The new length, or one of the two results above (record unchanged then).
int ConvertCircuitRecord(const CSTBL& table, const FunctionArgument& args, uint8_t* record, OldConvState& state);

// Raises every text column of 64 or more by 32; the record's new length.
int ConvertMessageTexts(uint8_t* record);

// Loads a format-1 parameter file (path's extension becomes ".par"): 0, -2 for
// a current-format, missing or empty file, -1 for a refused one (after a box).
int ConvertParVersion1(PrmProc& prm, const char* path);
// Loads an oldest-generation ".prm": 0, or -1 after the error box "Sym_Msg20".
int ConvertPrmFile(PrmProc& prm, const char* path);

// Converts srcBase + ".smb"/".msg" into dstBase + ".smb"/".msg" (both removed
// first). leftOut gets the circuits that could not be converted. 0,
// kOldConvWriteFailed, or kOldConvNoStore when srcBase + ".smb" has no readable
// index (nothing done).
inline constexpr int kOldConvNoStore = 1;
int ConvertStores(const CSTBL& table, const FunctionArgument& args, const PrmProc& prm, const std::string& srcBase,
                  const std::string& dstBase, std::vector<int>* leftOut);
