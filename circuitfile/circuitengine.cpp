/*
 * Creates and destroys the engine of one program and takes the circuit in its image through to the
 * program's files. Scrct hands the work to StoreAndMove, which checks the rows, compiles them,
 * commits circuit, texts, parameters and comments as one set, then loads and draws the circuit the
 * key leads to. The rows must be registered through Circuitimbuf_set first, since the engine only
 * points at the caller's memory. Scrct itself deals with a circuit that turns out empty, deleting
 * it when others remain.
 */
#include "circuitfile/circuitengine.h"
#include "circuitfile/compile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "circuitfile/circuitcheck.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/editops.h"
#include "circuitfile/enginestate.h"
#include "common/workfolder.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/programfileset.h"
#include "common/storefile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

using namespace circuit;

namespace {

CircuitCompileFn g_compiler = nullptr;

std::string ProgramFile(const char* progPath, const char* ext) {
  std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(progPath, ext)) + 1);
  FileNameCreateCopy(buf.data(), progPath, ext);
  return buf.data();
}

}  // namespace

void SetCircuitCompiler(CircuitCompileFn fn) { g_compiler = fn; }


// Area 22 with address 100 gives 2 + 2 x 3 = 8; area 62 with address 7 gives 2 + 6 = 8. Other
// areas leave v at -1 and so raise nothing. The extent never shrinks here.
void S_ANALYS::RaiseAreaExtent(int area, int address) {
  int v = -1;
  if (area == 22) v = 2 + 2 * (address / 32);
  else if (area == 62 || area == 63) v = 2 + (address & ~1);
  if (v > areaExtent) areaExtent = v;
}

int S_ANALYS::GetComment(const char* reg, char* out7) const {
  // Emptied first, so the caller gets an empty text even when the engine has no comments.
  if (out7) out7[0] = 0;
  return comments ? comments->GetComment(reg, out7) : -1;
}

int S_ANALYS::SetComment(const char* reg, const char* text, int mode) const {
  return comments ? comments->SetComment(reg, text, mode) : -1;
}

// --- creation and destruction ---

S_ANALYS* CircuitProcessingNew(const char* progPath, int* circuitCount, int mode) {
  // Set before the path test, so a refused path reports -1 along with the null result.
  if (circuitCount) *circuitCount = -1;
  if (!progPath || !progPath[0]) return nullptr;
  auto* e = new S_ANALYS();
  e->parPath = ProgramFile(progPath, ".par");
  e->smbPath = ProgramFile(progPath, ".smb");
  e->msgPath = ProgramFile(progPath, ".msg");
  e->cmtPath = ProgramFile(progPath, ".cmt");
  e->circuitBuf = std::make_unique<unsigned char[]>(S_ANALYS::kBufferSize);
  e->textBuf = std::make_unique<unsigned char[]>(S_ANALYS::kBufferSize);
  e->circuitCount = crctmax(e->smbPath.c_str());
  e->table = std::make_unique<CSTBL>(progPath);
  e->params = std::make_unique<PrmProc>(progPath);
  // Takes a plain pointer to the table, so the table has to exist by now. S_ANALYS declares table
  // ahead of comments, which also destroys the comments first.
  e->comments = std::make_unique<CommentProcess>(progPath, e->table.get());
  e->funcArgs = std::make_unique<FunctionArgument>();
  e->msgBuf = std::make_unique<char[]>(S_ANALYS::kBufferSize);
  e->undoKind = 0;
  for (auto& line : e->workLines) {
    std::memset(line, ' ', S_ANALYS::kWorkLine);
    line[S_ANALYS::kWorkLine] = 0;
  }
  e->mode = mode;
  if (circuitCount) *circuitCount = e->circuitCount;
  return e;
}

// The image rows belong to the caller and are not freed. A null *engine is accepted, as deleting
// null does nothing.
S_ANALYS* CircuitProcessingDelete(S_ANALYS** engine) {
  if (engine) {
    delete *engine;
    *engine = nullptr;
  }
  return nullptr;
}

// Keeps the pointer, not a copy, so the row must outlive its use by the engine. A null row is
// accepted and unregisters that index.
int Circuitimbuf_set(S_ANALYS* e, char* row, int index) {
  if (!e || index < 0 || index >= kRows) return -1;
  e->image[index] = row;
  return index;
}

bool UndoEnable(S_ANALYS* e) { return e && circuit::LineUndoHolds(*e, e->image); }

// --- inserting a circuit ---

int crct_ins_chk(const char* path, char** image, int* circuitNo) {
  if (!path || !circuitNo) return 0;
  const std::string smb = kdtq::path::ChangeExt(path, ".smb");
  const std::string msg = kdtq::path::ChangeExt(path, ".msg");
  const int n = *circuitNo;
  if (sfileins(smb.c_str(), n) == -1) {
    ShowErrorBox("func_err[3]");
    return 0;
  }
  // The texts must move with the circuits: a failed insert in the text store
  // takes the new circuit out of the element store again.
  if (sfileins(msg.c_str(), n) == -1) {
    // An insert after circuit 3 created number 4, so 4 is the one to take out.
    sfiledel(smb.c_str(), n + 1);
    ShowErrorBox("func_err[3]");
    return 0;
  }
  *circuitNo = n + 1;
  // Blanked only after both inserts succeeded; a failed one leaves the caller's image and number
  // as they were.
  ClearImage(image);
  return 1;
}

// --- storing and moving ---

namespace {

// Gives 0 when stored, -6 when the compile finds the circuit empty, and -12 otherwise. That -6
// comes back before any file is written or *row and *col are touched, leaving the decision to
// Scrct.
int StoreAndMove(S_ANALYS& e, int key, int* row, int* col, int* circuitNo) {
  // 1..3: checks.
  e.circuitNo = *circuitNo;
  // The checks write to locals, so the caller's cell changes only on a rejection.
  int r = 1, c = 0;
  if (PreCheckImage(e, &r, &c) != 0) {
    *row = r;
    *col = c;
    return -12;
  }
  r = 1;
  c = 0;
  // Must precede the compile, because it also tidies the names in the image that the compile
  // reads.
  const int n = CheckStructure(e, &r, &c);
  if (n != 0) {
    e.errCode = n;
    char key[32];
    std::snprintf(key, sizeof key, "Errchk[%d]", n);
    ShowErrorBox(key);
    *row = r;
    *col = c;
    return -12;
  }
  // 4..7: fresh buffers, parameters and limits, store bookkeeping.
  std::memset(e.circuitBuf.get(), 0, S_ANALYS::kBufferSize);
  std::memset(e.msgBuf.get(), 0, S_ANALYS::kBufferSize);
  if (e.params) e.params->Reload();
  if (e.mode != -1) {
    // The parameter area table stays as the parameter file gives it: the
    // limits below must accept the program's parameter registers.
    SfileIndex index;
    // The compile can only raise the extent, so it starts from the stored one. The cast reads the
    // signed head word as 0..65535: a stored -25536 means 40000.
    ReadIndex(e.smbPath.c_str(), &index);
    e.areaExtent = static_cast<uint16_t>(index.head.engineValue);
  }
  if (e.params && e.table) e.table->SetAreaLimits(e.params->AreaTable());
  std::memset(e.coilNames, 0, sizeof e.coilNames);
  e.doubleCoilFound = 0;
  e.errCode = 0;
  e.storeCircuitNo = *circuitNo;
  e.doubleCoilCheck = ReadRegInt("DoubleCoil", 0) != 0;
  // 8..10: compile.
  const int length = (g_compiler ? g_compiler : CompileCircuit)(e);
  // Nonzero only while the compile runs, so it is reset before any of the returns below.
  e.storeCircuitNo = 0;
  if (length == -6) return -6;
  if (length < 0) {
    *row = e.errRow;
    *col = e.errCol;
    // A double coil reported as -2 sends the cursor to the start of the circuit instead of the
    // error cell.
    if (e.doubleCoilFound && length == -2) {
      *row = 1;
      *col = 0;
    }
    if (e.errCode != 0) {
      char key[32];
      std::snprintf(key, sizeof key, "Serr_mes[%d]", e.errCode);
      if (e.errDetail.empty()) {
        ShowErrorBox(key);
      } else {
        // Each text copied before the next lookup: they share one buffer.
        const std::string text = std::string(LookupMsgText(key)) + "\n" + e.errDetail;
        const std::string caption = LookupMsgText("AboutMsg1");
        kdtq::MessageBox(text, caption, kdtq::kMbIconError);
      }
    }
    return -12;
  }
  // 11..14: the store files, parameters and comments, as one set; a file
  // whose bytes stay as they are is not written.
  std::vector<ProgramStoreUpdate> stores;
  stores.push_back({e.smbPath, {{*circuitNo, std::string(reinterpret_cast<const char*>(e.circuitBuf.get()),
                                                         static_cast<size_t>(std::min(length, S_ANALYS::kBufferSize)))}},
                    nullptr});
  // The index keeps the widest area extent the program's circuits reach.
  // (The change may be made again later, when the store's file waits for the
  // compile's set: it refers to nothing of this call.)
  auto raisedFrom = std::make_shared<int>(-1);
  if (e.mode != -1) {
    // The head is compared when the change is applied, not now, so a wider extent already in the
    // file stays. raisedFrom keeps -1 unless the head was really raised, which decides the
    // progress note after the commit.
    stores.back().head = [extent = e.areaExtent, raisedFrom](SfileHead& head) {
      if (static_cast<uint16_t>(head.engineValue) >= extent) return;
      *raisedFrom = static_cast<uint16_t>(head.engineValue);
      head.engineValue = static_cast<int16_t>(extent);
    };
  }
  const int textLength = UsedLength(e.textBuf.get(), S_ANALYS::kBufferSize);
  // An empty text record is still written when the last drawing had texts; otherwise the old texts
  // would stay in the store beside the new circuit.
  if (textLength > 0 || e.usedTextLength != 0)
    stores.push_back({e.msgPath,
                      {{*circuitNo, std::string(reinterpret_cast<const char*>(e.textBuf.get()),
                                                static_cast<size_t>(textLength))}},
                      nullptr});
  std::vector<ProgramFileBytes> files;
  if (e.params) files.emplace_back(e.params->ParPath(), e.params->FileBytes());
  if (e.comments)
    for (auto& f : e.comments->SaveFiles()) files.push_back(std::move(f));
  std::string failedFile;
  e.errCode = 0;
  *row = 1;
  *col = 0;
  // On failure the move is skipped, so *circuitNo and the drawn circuit stay.
  if (CommitProgramFiles(stores, files, &failedFile) != 0) {
    ShowErrorBox("Sym_Msg20");
    return -12;
  }
  if (*raisedFrom >= 0) {
    char text[64];
    std::snprintf(text, sizeof text, "si Max %d -> %d", *raisedFrom, e.areaExtent);
    NoltProgress(text, 8);
  }
  // 15..18: move and draw.
  if (key == 33) *circuitNo += 1;
  else if (key == 34 && *circuitNo > 1) *circuitNo -= 1;
  // Key 33 on the last circuit, say 5, asks for 6 and finds nothing to read. The number then goes
  // back to 5 and crct_ins_chk appends an empty 6. That path returns -12 too, but with *circuitNo
  // raised.
  if (sfileread(e.smbPath.c_str(), *circuitNo, e.circuitBuf.get()) >= 1) {
    mfileread(e.msgPath.c_str(), *circuitNo, e.textBuf.get());
    DrawCircuit(e, *circuitNo, e.circuitBuf.get(), e.textBuf.get());
    e.usedTextLength = UsedLength(e.textBuf.get(), S_ANALYS::kBufferSize);
  } else {
    *circuitNo -= 1;
    if (crct_ins_chk(e.smbPath.c_str(), e.image, circuitNo) == 1) {
      e.circuitNo = *circuitNo;
      // Matches the blanked image; with the used length at 0, a next store without texts leaves
      // the text store alone.
      std::memset(e.textBuf.get(), 0, S_ANALYS::kBufferSize);
      e.usedTextLength = 0;
      return -12;
    }
  }
  return 0;
}

}  // namespace

int Scrct(S_ANALYS* e, int key, int* row, int* col, int* circuitNo, int* circuitCount) {
  int r = 1, c = 0, n = 1;
  if (!row) row = &r;
  if (!col) col = &c;
  if (!circuitNo) circuitNo = &n;
  if (!e) return -12;
  int result = StoreAndMove(*e, key, row, col, circuitNo);
  // Without circuitCount the function ends here, so an empty circuit gives -6 and is not deleted.
  if (!circuitCount) return result;
  *circuitCount = crctmax(e->smbPath.c_str());
  if (result != -6) return result;
  // What would remain after a deletion; at 0 the only circuit is kept.
  const int count = *circuitCount - 1;
  if (count <= 0) return -6;
  sfiledel(e->smbPath.c_str(), *circuitNo);
  crct_del(e->msgPath.c_str(), *circuitNo);
  if (*circuitNo >= count) *circuitNo -= 1;
  *circuitCount = crctmax(e->smbPath.c_str());
  return -9;
}
