#pragma once
// The circuit engine of one program (S_ANALYS). It owns the program's code
// table, comments, parameters and function-block arguments, knows the
// program's four files in the work folder (.par, .smb, .msg, .cmt) and works on
// one circuit at a time in a circuit image the caller owns (circuitimage.h).
//
// Life: CircuitProcessingNew -> Circuitimbuf_set for rows 0..59 -> ImConv /
// edits / Scrct ... -> CircuitProcessingDelete. GUI thread only; the compile
// and undo state shared by all engines of the process means two engines must
// not store or undo at the same time.
//
// Layout of the model (public so that the drawing, checks, compile, editing
// and monitor code, all written as free functions over the engine, share it):
//   - compile work areas: line-start tables, network table, message and line
//     buffers, error code and cell, coil names met in the circuit;
//   - store bookkeeping: mode, area extent, current circuit, circuit count;
//   - the image rows, the circuit buffer (.smb record) and the text buffer
//     (.msg record) of the current circuit;
//   - the owned tables: CSTBL, comments, PrmProc, FunctionArgument;
//   - the drawing cursor (drawcircuit.h) and the editing state (undo kind, work
//     lines, line-drawing arguments, cursor cell class).
#include <cstdint>
#include <memory>
#include <string>

#include "common/commentfile.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/paramfile.h"
#include "platform/export.h"

class S_ANALYS {
 public:
  static constexpr int kBufferSize = 8192;    // circuit, text and message buffers
  static constexpr int kLineStarts = 85;      // entries of each line-start table
  static constexpr int kNetworks = 57;
  static constexpr int kCoilNames = 19;
  static constexpr int kWorkLine = 118;       // bytes of a work line (plus a zero)

  S_ANALYS() = default;
  S_ANALYS(const S_ANALYS&) = delete;
  S_ANALYS& operator=(const S_ANALYS&) = delete;

  // --- compile work areas (filled by the compile) ---
  uint8_t lineStart1[kLineStarts][2] = {};     // (row, column)
  uint8_t lineStart2[kLineStarts][2] = {};
  std::unique_ptr<char[]> msgBuf;              // double-coil report, kBufferSize bytes
  char lineBuf[256] = {};
  int32_t errCode = 0;                         // Serr_mes / Errchk number, 0 = none
  int32_t errRow = 0;
  int32_t errCol = 0;
  std::string errDetail;                       // what the error's text leaves out (a block's missing argument)
  int32_t doubleCoilFound = 0;
  char coilNames[kCoilNames][10] = {};
  int32_t cellRow = 0;                         // cell being compiled
  int32_t cellCol = 0;
  uint8_t networkRestart = 0;
  uint8_t networks[kNetworks][3] = {};         // kind, first row, last row

  // --- store bookkeeping ---
  int32_t mode = -1;                           // -1: no area-extent bookkeeping
  int32_t areaExtent = 0;                      // .smb index head word at offset 16
  char* image[60] = {};                        // the caller's rows, null until registered
  int32_t circuitNo = 0;                       // circuit in the image
  std::unique_ptr<unsigned char[]> circuitBuf;  // one .smb record (kBufferSize)
  std::unique_ptr<unsigned char[]> textBuf;     // one .msg record (kBufferSize)
  std::string parPath, smbPath, msgPath, cmtPath;
  int32_t circuitCount = 0;                    // highest circuit number at creation
  int32_t usedTextLength = 0;                  // after the last drawing

  // --- owned tables ---
  std::unique_ptr<CSTBL> table;
  std::unique_ptr<CommentProcess> comments;
  std::unique_ptr<PrmProc> params;
  std::unique_ptr<FunctionArgument> funcArgs;

  // --- drawing cursor (drawcircuit.h) ---
  int32_t curRow = 0, curCol = 0;
  int32_t prevRow = 0, prevCol = 0;
  int32_t prev2Row = 0, prev2Col = 0;
  int32_t prevCodeType = 0, prevCodeInf = 0;

  // --- editing state ---
  int32_t undoKind = 0;                        // 0 none, 118 line cleared, 119 line deleted
  char workLines[4][kWorkLine + 1] = {};       // [0] 118 spaces; [1..3] the saved line
  std::string undoImage;                       // the rows as the clear or delete left them
  int32_t storeCircuitNo = 0;                  // during a store, else 0
  uint8_t doubleCoilCheck = 0;
  int32_t lineX1 = 0, lineY1 = 0, lineX2 = 0, lineY2 = 0;
  uint8_t cellClass[3] = {};                   // row kind, column class, offset

  // The compile raises the area extent for each register it accepts: area 22
  // to 2 + 2 x (address / 32), areas 62 and 63 to 2 + (address & ~1).
  void RaiseAreaExtent(int area, int address);
  // Comment access (out7: 7 bytes).
  int GetComment(const char* reg, char* out7) const;
  int SetComment(const char* reg, const char* text, int mode) const;
};

// Tests may put another compile in place (null: CompileCircuit again).
using CircuitCompileFn = int (*)(S_ANALYS& engine);
void SetCircuitCompiler(CircuitCompileFn fn);

KDTQ_EXTERN_C_BEGIN
// Creates the engine for the program named by progPath (its file-name part is
// the program name; the files are in the work folder). circuitCount (may be
// null) gets the highest circuit number of the .smb file (-1 when none). Null
// when progPath is null or empty.
NOLTFILE_EXPORT S_ANALYS* CircuitProcessingNew(const char* progPath, int* circuitCount, int mode);
// Destroys *engine and clears the caller's pointer; returns null.
NOLTFILE_EXPORT S_ANALYS* CircuitProcessingDelete(S_ANALYS** engine);
// Registers row (150 bytes) as image row index (0..59); index, or -1 when
// refused (no engine, index out of range).
NOLTFILE_EXPORT int Circuitimbuf_set(S_ANALYS* engine, char* row, int index);
// True when a line operation can be undone.
NOLTFILE_EXPORT bool UndoEnable(S_ANALYS* engine);
// Checks, compiles and stores the image as circuit *circuitNo, then moves by
// key (33 next, 34 previous, others stay) and draws the circuit landed on.
// A ScrctResult: stored; not stored (error shown) or a new empty circuit
// appended; empty and the only circuit; the empty circuit was deleted.
// circuitCount may be null; otherwise it gets the highest circuit number
// afterwards.
enum ScrctResult { kScrctStored = 0, kScrctNotStored = -12, kScrctOnlyCircuitEmpty = -6, kScrctEmptyDeleted = -9 };
NOLTFILE_EXPORT int Scrct(S_ANALYS* engine, int key, int* row, int* col, int* circuitNo, int* circuitCount);
// Inserts an empty circuit after *circuitNo in the .smb and .msg files named by
// path (extension replaced), increments *circuitNo and blanks the image: 1, or
// 0 after the box "func_err[3]".
NOLTFILE_EXPORT int crct_ins_chk(const char* path, char** image, int* circuitNo);
KDTQ_EXTERN_C_END
