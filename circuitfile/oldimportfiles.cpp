// Parameter files of the older generations, store conversion and the import
// entry point.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include "circuitfile/enginestate.h"
#include "circuitfile/oldimport.h"
#include "circuitfile/oldsymbols.h"
#include "common/lebytes.h"
#include "common/workfolder.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

constexpr int kProgressCode = 15;
constexpr size_t kV1HeadSize = 1376;  // format-1 head; values follow
// Byte offsets of 16-bit fields in the format-1 head. The 13 counts start at 0x8A and take 26
// bytes, so they end at 0xA4, where the PI group sizes begin.
constexpr size_t kV1Counts = 0x8A, kV1PiSizes = 0xA4, kV1PrSizes = 0xB8;
constexpr size_t kPrmTags = 84, kPrmTagCount = 10, kPrmTagSize = 6;
// The timer block holds three tables of 256 two-byte values, 1536 bytes, so it ends at 512 + 1536
// = 2048, where the other values start.
constexpr size_t kPrmTimers = 512, kPrmValues = 2048;

// Reads little-endian values from a byte image; reads past its end give 0.
class Reader {
 public:
  // Keeps a reference to d, so the string must outlive the reader. A copy of a reader has its own
  // position and does not move the original.
  Reader(const std::string& d, size_t at) : d_(d), at_(at) {}
  uint32_t Bytes(int n) {
    uint32_t v = 0;
    // The position moves on past the end too, so once the image runs out every later read is zero
    // as well. The bytes 34 12 (hex) read with n = 2 give 0x1234.
    for (int k = 0; k < n; ++k, ++at_)
      if (at_ < d_.size()) v |= static_cast<uint32_t>(static_cast<uint8_t>(d_[at_])) << (8 * k);
    return v;
  }
  void Copy(uint8_t* out, size_t n) {
    for (size_t k = 0; k < n; ++k, ++at_) out[k] = at_ < d_.size() ? static_cast<uint8_t>(d_[at_]) : 0;
  }

 private:
  const std::string& d_;
  size_t at_;
};

// The timer values are tenths, the last 16 of each table hundredths.
float TimerValue(uint16_t raw, int index, int count) {
  // With count 256, raw 50 means 5.0 at index 239 and 0.5 at index 240. A table of 16 entries or
  // fewer is all hundredths.
  return index >= count - 16 ? raw / 100.0f : raw / 10.0f;
}

// Bytes that LoadValues takes for these counts: two for each timer, NP and ki entry, four for each
// kr entry, then the group entries. The two functions must stay in step, because
// ConvertParVersion1 uses this sum to refuse a file that is too short.
size_t ValueBytes(const PrmAreaTable& t) {
  size_t n = 2u * (t.TS + t.TR + t.NP) + 2u * t.ki + 4u * t.kr;
  for (int g = 0; g < kPrmGroups; ++g) n += kPrmPiEntry * size_t(t.piGroups[g]) + kPrmPrEntry * size_t(t.prGroups[g]);
  return n;
}

// Sizes prm for the counts and loads the values: the timer tables from
// timers, the rest from rest (in the order ki, kr, PI groups, PR groups).
void LoadValues(PrmProc& prm, const PrmAreaTable& counts, Reader timers, Reader rest) {
  PrmAreaTable t = counts;
  // The tables get their sizes before anything is stored, since the loops below index them without
  // a check of their own.
  prm.SetAreaTable(t);
  // The three timer loops share one reader, so their order is the file's order: TS, TR, NP. Only
  // TS and TR are scaled; NP keeps the raw number.
  for (int i = 0; i < counts.TS; ++i) prm.ts[i] = TimerValue(static_cast<uint16_t>(timers.Bytes(2)), i, counts.TS);
  for (int i = 0; i < counts.TR; ++i) prm.tr[i] = TimerValue(static_cast<uint16_t>(timers.Bytes(2)), i, counts.TR);
  for (int i = 0; i < counts.NP; ++i) prm.np[i] = static_cast<uint16_t>(timers.Bytes(2));
  for (int i = 0; i < counts.ki; ++i) prm.ki[i] = static_cast<int16_t>(rest.Bytes(2));
  for (int i = 0; i < counts.kr; ++i) {
    const uint32_t bits = rest.Bytes(4);
    // The four bytes are the bit pattern of a float, so they are copied as bits. An assignment
    // would convert the integer's numeric value instead.
    std::memcpy(&prm.kr[i], &bits, 4);
  }
  // All PI groups come before the first PR group, so the two loops cannot be merged.
  for (int g = 0; g < kPrmGroups; ++g) rest.Copy(prm.piGroup[g].data(), kPrmPiEntry * size_t(counts.piGroups[g]));
  for (int g = 0; g < kPrmGroups; ++g) rest.Copy(prm.prGroup[g].data(), kPrmPrEntry * size_t(counts.prGroups[g]));
}

// Has no bounds check: callers first make sure that d holds at + 2 bytes.
uint16_t U16At(const std::string& d, size_t at) { return GetLe16(reinterpret_cast<const uint8_t*>(d.data()) + at); }

void BadParameterFileBox() { kdtq::MessageBox("Bad parametor file!", "", kdtq::kMbOk | kdtq::kMbIconInformation); }

std::string Ext(const std::string& path) {
  return kdtq::cp932::LowerAscii(kdtq::path::ExtOf(path));
}

}  // namespace

int ConvertParVersion1(PrmProc& prm, const char* path) {
  const std::string par = kdtq::path::FindCaseInsensitive(kdtq::path::ChangeExt(kdtq::path::ToSlash(path), ".par"));
  // A size of zero or less covers both a missing and an empty file. OldFileConversion answers -2
  // by trying the normal parameter reader.
  if (kdtq::path::FileSize(par) <= 0) return -2;
  std::string d;
  if (!kdtq::ReadWholeFile(par, d) || d.size() < 4) {
    BadParameterFileBox();
    return -1;
  }
  const uint16_t format = U16At(d, 2);
  if (format == 2) return -2;
  if (format != 1) return -1;
  if (d.size() < kV1HeadSize) {
    BadParameterFileBox();
    return -1;
  }
  PrmAreaTable t;
  // The order of these pointers is the order of the counts in the file; moving one would load a
  // count into the wrong field.
  int32_t* counts[] = {&t.B0, &t.LS, &t.US, &t.DS, &t.TS, &t.TR, &t.NP, &t.mi, &t.mr, &t.ki, &t.kr, &t.PI, &t.PR};
  for (size_t k = 0; k < 13; ++k) *counts[k] = U16At(d, kV1Counts + 2 * k);
  for (int g = 0; g < kPrmGroups; ++g) {
    t.piGroups[g] = U16At(d, kV1PiSizes + 2 * g);
    t.prGroups[g] = U16At(d, kV1PrSizes + 2 * g);
  }
  // The full length is checked before prm is touched, so a refused file leaves the caller's object
  // as it was.
  if (d.size() < kV1HeadSize + ValueBytes(t)) {
    BadParameterFileBox();
    return -1;
  }
  Reader values(d, kV1HeadSize);
  const size_t timerBytes = 2u * (t.TS + t.TR + t.NP);
  // The second reader starts right behind the timer tables. With 256 entries in each of TS, TR and
  // NP that is 1376 + 1536 = 2912.
  LoadValues(prm, t, values, Reader(d, kV1HeadSize + timerBytes));
  return 0;
}

int ConvertPrmFile(PrmProc& prm, const char* path) {
  std::string d;
  const std::string file = kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(path));
  // The whole tag table must be present, 84 + 10 * 6 = 144 bytes, which also keeps the U16At calls
  // below inside the data.
  if (!kdtq::ReadWholeFile(file, d) || d.size() < kPrmTags + kPrmTagCount * kPrmTagSize) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  PrmAreaTable t;
  // These sizes are fixed for this generation; the tag table supplies only ki, kr and the PI and
  // PR groups.
  t.B0 = t.LS = t.US = t.DS = t.TS = t.TR = t.NP = 256;
  t.mi = t.mr = 4096;
  for (size_t k = 0; k < kPrmTagCount; ++k) {
    const size_t at = kPrmTags + k * kPrmTagSize;
    const char a = d[at], b = d[at + 1];
    // A tag of two zero bytes ends the list early.
    if (a == 0 && b == 0) break;
    const int value = static_cast<int16_t>(U16At(d, at + 2));
    const int count = std::max(0, value);
    // For ki and kr the value is taken as a last index, so 9 gives 10 entries and -1 (0xFFFF)
    // gives none. For pi and pr it is the group's size itself, and groups fill in the order of
    // their tags; tags beyond kPrmGroups are ignored.
    if (a == 'k' && b == 'i') t.ki = std::max(0, value + 1);
    else if (a == 'k' && b == 'r') t.kr = std::max(0, value + 1);
    else if (a == 'p' && b == 'i' && t.PI < kPrmGroups) t.piGroups[t.PI++] = count;
    else if (a == 'p' && b == 'r' && t.PR < kPrmGroups) t.prGroups[t.PR++] = count;
  }
  // Values missing from a short file read as zero.
  LoadValues(prm, t, Reader(d, kPrmTimers), Reader(d, kPrmValues));
  return 0;
}

int ConvertStores(const CSTBL& table, const FunctionArgument& args, const PrmProc& prm, const std::string& srcBase,
                  const std::string& dstBase, std::vector<int>* leftOut) {
  const std::string srcSmb = kdtq::path::FindCaseInsensitive(srcBase + ".smb");
  const std::string srcMsg = kdtq::path::FindCaseInsensitive(srcBase + ".msg");
  const std::string dstSmb = dstBase + ".smb", dstMsg = dstBase + ".msg";
  SfileIndex index;
  const int highest = ReadIndex(srcSmb.c_str(), &index);
  if (highest < 0) return kOldConvNoStore;
  // Only a store of kind 1 needs conversion; records of another kind are copied unchanged.
  const bool old = index.head.kind == 1;
  kdtq::path::RemoveFile(dstSmb);
  kdtq::path::RemoveFile(dstMsg);
  // One state runs through all circuits in ascending number, so what one circuit leaves in the
  // working tables is there for the next. Changing the loop order could change the result.
  OldConvState state = MakeOldConvState(prm);
  std::vector<uint8_t> buf(kSfileRecordMax);
  char text[64];
  int rc = 0;
  for (int i = 1; i <= highest; ++i) {
    std::snprintf(text, sizeof text, "u-NoltH->uNoltVH %d/%d", i, highest);
    NoltProgress(text, kProgressCode);
    int len = sfileread(srcSmb.c_str(), i, buf.data());
    if (len > 0 && old) {
      len = ConvertCircuitRecord(table, args, buf.data(), state);
      // A refused circuit is listed and not written, but the loop goes on and its messages are
      // still carried over.
      if (len <= 0 && leftOut) leftOut->push_back(i);
    }
    if (len > 0 && sfilewrite(dstSmb.c_str(), i, len, buf.data(), 0) != 0) rc = kOldConvWriteFailed;
    // The circuit must be written by now, because the message record reuses the same buffer.
    int mlen = mfileread(srcMsg.c_str(), i, buf.data());
    if (mlen > 0 && old) mlen = ConvertMessageTexts(buf.data());
    if (mlen > 0 && sfilewrite(dstMsg.c_str(), i, mlen, buf.data(), 0) != 0) rc = kOldConvWriteFailed;
  }
  NoltProgress("", kProgressCode);
  return rc;
}

namespace {

constexpr const char* kProgramExts[] = {".par", ".smb", ".msg", ".cmt"};

// The files of one import in the work folder's scratch folder: the first
// step's store files of an oldest-generation program, and the new program's
// files, which replace the program's files only once all of them are written.
// So the source (which may be the program itself) is only read, and a failed
// import leaves the work folder as it was.
class ScratchFiles {
 public:
  // The folder name is appended directly, so workDir must end with a separator. The members are
  // initialised in declaration order, and step_ and out_ need dir_ first.
  ScratchFiles(const std::string& workDir, const std::string& name)
      : dir_(workDir + "oldconv.tmp/"), step_(dir_ + "step/"), out_(dir_ + "new/"), name_(name) {
    // Leftovers of an interrupted run must go first: PutInPlace takes any file it finds under the
    // new names as written by this import.
    RemoveOurs();
    ok_ = kdtq::path::MakeDirs(step_) && kdtq::path::MakeDirs(out_);
  }
  ~ScratchFiles() {
    // Runs on every return once the object exists, so failed imports are tidied too. Files go
    // first, then the inner folders, then their parent.
    RemoveOurs();
    kdtq::path::RemoveDir(step_);
    kdtq::path::RemoveDir(out_);
    kdtq::path::RemoveDir(dir_);
  }
  // A copy's destructor would delete the files while the original still needs them.
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  bool Ok() const { return ok_; }
  std::string StepBase() const { return step_ + name_; }
  std::string OutBase() const { return out_ + name_; }

  // Moves the new files over the program's files (dstBase + extension). With
  // replaceStores the program's store files are replaced together (one the
  // import did not write is removed); a file the import did not write stays
  // otherwise.
  bool PutInPlace(const std::string& dstBase, bool replaceStores) const {
    bool ok = true;
    for (const char* ext : kProgramExts) {
      const std::string from = OutBase() + ext, to = dstBase + ext;
      if (kdtq::path::FileExists(from)) {
        if (!kdtq::path::Rename(from, to)) ok = false;
      } else if (replaceStores && (std::strcmp(ext, ".smb") == 0 || std::strcmp(ext, ".msg") == 0)) {
        // Without this, messages of the replaced program would stay beside new circuits that have
        // none.
        kdtq::path::RemoveFile(to);
      }
    }
    return ok;
  }

 private:
  void RemoveOurs() const {
    for (const char* ext : kProgramExts) {
      kdtq::path::RemoveFile(StepBase() + ext);
      kdtq::path::RemoveFile(OutBase() + ext);
    }
  }

  std::string dir_, step_, out_, name_;
  bool ok_ = false;
};

}  // namespace

// The extension of source picks the generation, and its base name finds the sibling files.
// Parameters are loaded first because the store conversion sizes its working tables from them.
// Everything is written to the scratch folder and moved over the program's files at the end.
int OldFileConversion(const char* source, const char* name) {
  if (!source || !*source || !name || !FunctionArgument::IsPlainName(name)) return kOldConvBadArgs;
  const std::string src = kdtq::path::ToSlash(source);
  const std::string ext = Ext(src);
  const bool previous = ext == ".par" || ext == ".smb" || ext == ".msg" || ext == ".cmt";
  const bool oldest = ext == ".prm" || ext == ".sym" || ext == ".mes" || ext == ".ccm";
  if (!previous && !oldest) return kOldConvBadArgs;

  const std::string workDir = ReadRegStringWorkDir(nullptr, nullptr);
  const std::string dstBase = workDir + name;
  const std::string srcBase = src.substr(0, src.size() - ext.size());
  ScratchFiles scratch(workDir, name);
  if (!scratch.Ok()) return kOldConvWriteFailed;
  const std::string outBase = scratch.OutBase();
  int rc = kOldConvOk;

  PrmProc prm((dstBase + ".par").c_str());
  CSTBL table((dstBase + ".smb").c_str());
  FunctionArgument args;
  std::vector<int> leftOut;
  bool replaceStores = false;
  if (previous) {
    const int r = ConvertParVersion1(prm, srcBase.c_str());
    if (r == -2) prm.ReadFile((srcBase + ".par").c_str());
    // A refused parameter file does not stop the import; the circuits are still converted and the
    // code is reported at the end.
    if (r == -1) rc = kOldConvBadParams;
    const int s = ConvertStores(table, args, prm, srcBase, outBase, &leftOut);
    if (s == kOldConvWriteFailed) rc = s;
    // With no readable source store, the target program keeps its own circuits and messages.
    replaceStores = s != kOldConvNoStore;
    const std::string cmt = kdtq::path::FindCaseInsensitive(srcBase + ".cmt");
    if (kdtq::path::FileExists(cmt) && !kdtq::path::CopyFile(cmt, outBase + ".cmt", true)) rc = kOldConvWriteFailed;
  } else {
    if (ConvertPrmFile(prm, (srcBase + ".prm").c_str()) != 0) rc = kOldConvBadParams;
    const std::string step = scratch.StepBase();
    if (ConvertSymMesTo(srcBase + ".sym", step) != 0) rc = kOldConvWriteFailed;
    const int s = ConvertStores(table, args, prm, step, outBase, &leftOut);
    if (s == kOldConvWriteFailed) rc = s;
    replaceStores = s != kOldConvNoStore;
  }
  if (prm.WriteFile((outBase + ".par").c_str()) != 0) rc = kOldConvWriteFailed;
  // Returning before PutInPlace leaves the program's files alone, and the scratch destructor drops
  // what was written. kOldConvBadParams does not stop here.
  if (rc == kOldConvWriteFailed) return rc;
  if (!scratch.PutInPlace(dstBase, replaceStores)) return kOldConvWriteFailed;
  if (!leftOut.empty()) {
    std::string list;
    // Builds a list such as "3, 7, 12" for the message box.
    for (int n : leftOut) list += (list.empty() ? "" : ", ") + std::to_string(n);
    std::string msg = GetMsgPtr("OldConv_Msg1");
    kdtq::cp932::ReplaceFirst(msg, "%s", list);
    kdtq::MessageBox(msg, GetMsgPtr("OldConv_Msg2"), kdtq::kMbOk | kdtq::kMbIconWarning);
    // An earlier kOldConvBadParams is kept; the box has already named the circuits left out.
    if (rc == kOldConvOk) rc = kOldConvLeftOut;
  }
  return rc;
}
