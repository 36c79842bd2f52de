#include "app/compiler/commentarchive.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <cstring>
#include <utility>
#include <vector>

#include "app/compiler/compileoutputs.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/hexbytes.h"
#include "archive/qvdcl.h"
#include "common/filehelpers.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/fileio.h"
#include "platform/diskname.h"
#include "platform/paths.h"

namespace {

constexpr int kReadMode = 1;
constexpr int kWriteMode = -10;
constexpr uint8_t kCircuitMark = 0xFE;
constexpr uint8_t kPartEnd = 0xFF;

// Appends one program's records (circuits 1..highest of its message store,
// 0xFE between them); the size of the last record.
int AppendProgram(const std::string& store, std::string& hex) {
  SfileEntry entries[kSfileEntryCount];
  ReadStoreIndexEntries(store, kReadMode, entries, 2);
  std::vector<uint8_t> record(kSfileRecordMax);
  int last = 0;
  const int highest = crctmax(store.c_str());
  for (int c = 1; c <= highest; ++c) {
    if (c > 1) AppendHexByte(hex, kCircuitMark);
    mfileread(store.c_str(), c, record.data());
    const int size = std::min(StoreRecordSize(entries, c), kSfileRecordMax);
    for (int i = 0; i < size; ++i) AppendHexByte(hex, record[static_cast<size_t>(i)]);
    last = size;
  }
  return last;
}

// One part of the archive's bytes as records of circuits 1, 2, ...
struct Part {
  std::vector<std::string> records{std::string()};
  size_t next = 0;        // where the next part starts
  bool overflow = false;  // circuits past 1024 or bytes past 8192 left out
};

// Reads the part that starts at start. endSeen: a part has ended on its
// record's last byte before 0xFF 0xFF (from then on only 0xFF 0xFF itself
// ends a part).
Part ReadPart(std::string_view b, size_t start, bool& endSeen) {
  Part p;
  const size_t n = b.size();
  auto at = [&](size_t i) { return i < n ? static_cast<int>(static_cast<uint8_t>(b[i])) : -1; };
  bool full = false;  // circuit 1024 reached: further circuits are left out
  size_t i = start;
  for (; i < n; ++i) {
    const int x = at(i);
    if (x == kPartEnd && at(i + 1) == kPartEnd) {
      p.next = i + 2;
      return p;
    }
    if (x == kCircuitMark) {
      if (at(i + 1) == kPartEnd && at(i + 2) == kPartEnd) {
        // The last circuit had no record: it gets no entry.
        endSeen = true;
        p.next = i + 3;
        return p;
      }
      if (p.records.size() >= static_cast<size_t>(kSfileMaxCircuit)) {
        full = p.overflow = true;
      } else if (!full) {
        p.records.emplace_back();
      }
      continue;
    }
    bool kept = false;
    if (!full) {
      if (p.records.back().size() < static_cast<size_t>(kSfileRecordMax)) {
        p.records.back() += static_cast<char>(x);
        kept = true;
      } else {
        p.overflow = true;
      }
    }
    if (!endSeen && at(i + 1) == kPartEnd && at(i + 2) == kPartEnd) {
      endSeen = true;
      p.next = i + 3;
      return p;
    }
    if (i == n - 1 && x == kPartEnd) {
      if (kept) p.records.back().pop_back();  // the padding byte
      break;
    }
  }
  p.next = n;
  return p;
}

// The store file of the records: its index (an empty head, one entry per
// circuit) and the records in circuit order.
std::string StoreBytes(const std::vector<std::string>& records) {
  SfileIndex index;
  std::memset(&index, 0, sizeof index);
  std::string data;
  for (size_t k = 0; k < records.size(); ++k) {
    index.entries[k].circuitNo = static_cast<uint16_t>(k + 1);
    index.entries[k].size = static_cast<uint16_t>(records[k].size());
    data += records[k];
  }
  std::string out(reinterpret_cast<const char*>(&index), sizeof index);
  return out + data;
}

// What the archive was last packed from in this process, and its bytes: a run
// whose inputs are all the same, with those bytes still on disk, would pack
// them again and leaves the archive as it is.
struct LastPack {
  std::string zip, text;  // the archive, the text's bytes
  std::time_t textTime = 0;
  std::vector<std::string> values;  // the section's values
  kdtq::io::FileStamp mainIni;
  std::vector<std::pair<std::string, kdtq::io::FileStamp>> members;  // the folder's other members
  std::string packed;

  bool operator==(const LastPack&) const = default;
};

// The pack's inputs besides the text, as the disk has them now (stamps taken
// before the files are packed: a change while they are packed is packed again
// at the next run).
LastPack PackInputs(const std::string& zip, const std::string& folder, const std::string& textPath,
                    const std::string& text, std::time_t textTime, const kdtq::IniFile& mainIni) {
  LastPack in;
  in.zip = zip;
  in.text = text;
  in.textTime = textTime;
  ReadIniSectionValues(&mainIni, in.values, "MsgCmtZipFile");
  in.mainIni = kdtq::io::StampInRun(kdtq::disk::Name(MainIniFiles().mainIni));
  for (const std::string& name : FindFilesMatchingAny(folder, in.values)) {
    const std::string path = folder + name;
    if (path == textPath ||
        std::any_of(in.members.begin(), in.members.end(), [&](const auto& m) { return m.first == path; }))
      continue;
    in.members.emplace_back(path, kdtq::io::StampInRun(kdtq::disk::Name(path)));
  }
  return in;
}

// The archive on disk holds the bytes last packed.
bool ArchiveOnDiskIs(const std::string& zip, const std::string& packed) {
  const kdtq::io::FileStamp stamp = kdtq::io::StampInRun(kdtq::disk::Name(zip));
  std::string bytes;
  return stamp.valid && stamp.size == static_cast<int64_t>(packed.size()) && kdtq::ReadWholeFile(zip, bytes) &&
         bytes == packed;
}

}  // namespace

std::string CommentArchiveTextPath(const std::string& folder, const std::string& projectName) {
  return kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)) + projectName + ".msg";
}

std::string CommentArchiveZipPath(const std::string& folder, const std::string& projectName) {
  return kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder)) + projectName + ".zip";
}

int ReadStoreIndexEntries(const std::string& storePath, int mode, SfileEntry* entries, int kind) {
  if (!entries) return -1;
  const int r = sfileindx(storePath.c_str(), mode == kWriteMode ? kSfileWrite : kSfileRead, entries, kind);
  if (r != 0 && mode != kWriteMode) std::memset(entries, 0, sizeof(SfileEntry) * kSfileEntryCount);
  return r == 0 ? 0 : -1;
}

int StoreRecordSize(const SfileEntry* entries, int circuitNo) { return entries ? sfilesize(entries, circuitNo) : 0; }

int ExportCommentArchive(const std::string& projectName, const std::string& fastSmbPath,
                         const std::string& slowSmbPath, int groups, kdtq::IniFile& mainIni, CompileSink& sink,
                         CompileOutputs* outputs) {
  const std::string fast = kdtq::path::ToSlash(fastSmbPath), slow = kdtq::path::ToSlash(slowSmbPath);
  std::string base;
  if (!fast.empty() && kdtq::path::FileExists(fast)) {
    base = fast;
  } else if (groups == 1 && !slow.empty()) {
    base = slow;
  } else {
    sink.PlainBox(LookupMsgText("CompileFailedBox"));
    return kCompileFailed;
  }
  const std::string folder = kdtq::path::DirOf(base);
  const std::string textPath = CommentArchiveTextPath(folder, projectName);
  const std::string firstStore = kdtq::path::ChangeExt(base, ".msg");
  const std::string secondStore = groups == 2 ? kdtq::path::ChangeExt(slow, ".msg") : std::string();
  // A program named like the project: its comment store would be replaced by the text.
  if (textPath == firstStore || textPath == secondStore) {
    sink.ErrorBox("CmtArchiveErr2");
    return kCompileFailed;
  }

  std::string hex;
  const int last1 = AppendProgram(firstStore, hex);
  AppendHexByte(hex, kPartEnd);
  AppendHexByte(hex, kPartEnd);
  int last2 = 0;
  if (groups == 2) {
    if (slow.empty() || !kdtq::path::FileExists(slow)) {
      sink.PlainBox(LookupMsgText("CompileArchiveFailed"));
      return kCompileFailed;
    }
    last2 = AppendProgram(secondStore, hex);
  }
  if ((last1 + last2) % 2 != 0) AppendHexByte(hex, kPartEnd);
  const std::string zip = CommentArchiveZipPath(folder, projectName);
  if (!outputs) {
    if (!kdtq::AtomicWriteFile(textPath, hex)) {
      sink.ErrorBox("CmtArchiveErr1");
      return kCompileFailed;
    }
    mainIni.WriteString("MsgCmtZipFile", "FileName", kdtq::path::FileNameOf(textPath));
    return NoltZipArchive(nullptr, zip.c_str(), "MsgCmtZipFile", folder.c_str()) < 0 ? kCompileFailed : 0;
  }
  // The text and the archive packed from it wait in the run's set: the archive
  // takes the text's bytes and the time the set gives it. A text on disk that
  // holds these bytes already keeps its time: the archive packed with that time
  // is the one on disk too, and neither is written again.
  std::time_t now = std::time(nullptr);
  bool kept = false;
  {
    std::string old;
    const kdtq::io::FileStamp stamp = kdtq::io::StampInRun(kdtq::disk::Name(textPath));
    if (stamp.valid && stamp.size == static_cast<int64_t>(hex.size()) && kdtq::ReadWholeFile(textPath, old) &&
        old == hex) {
      now = static_cast<std::time_t>(stamp.mtimeNs / 1000000000);
      kept = true;
    }
  }
  const std::string textName = kdtq::path::FileNameOf(textPath);
  mainIni.WriteString("MsgCmtZipFile", "FileName", textName);
  static LastPack last;
  LastPack inputs = PackInputs(zip, kdtq::path::WithTrailingSep(folder), textPath, hex, now, mainIni);
  inputs.packed = last.packed;
  if (kept && inputs == last && !last.packed.empty() && ArchiveOnDiskIs(zip, last.packed)) {
    // Neither the text nor any other member changed since the archive on
    // disk was packed: both stay as they are (each was just found to hold
    // these bytes; the image takes the archive's from here).
    outputs->Known(zip, last.packed);
    return 0;
  }
  last = {};
  const ArchiveHeldFile held{textName.c_str(), hex.data(), static_cast<unsigned int>(hex.size()), now};
  std::string packed;
  ArchiveBytes out{[](void* context, const char* data, unsigned int size) {
                     static_cast<std::string*>(context)->assign(data, size);
                   },
                   &packed};
  const int made = hex.size() > UINT_MAX
                       ? -3
                       : NoltZipArchiveImage(nullptr, zip.c_str(), "MsgCmtZipFile", folder.c_str(), &held, 1, &out);
  if (kept)
    outputs->Put(textPath, std::move(hex));
  else
    outputs->Put(textPath, std::move(hex), now);
  if (made < 0) return kCompileFailed;
  // Nothing to pack leaves the old archive, as the library does.
  if (packed.empty()) return 0;
  inputs.packed = packed;
  last = std::move(inputs);
  outputs->Put(zip, std::move(packed));
  return 0;
}

int ImportCommentArchive(std::string_view bytes, const std::string& fastProgramName,
                         const std::string& slowProgramName, bool fastCodePresent, bool slowCodePresent,
                         const std::string& projectFolder) {
  std::vector<std::string> names;
  if (fastCodePresent) names.push_back(fastProgramName);
  if (slowCodePresent) names.push_back(slowProgramName);
  const std::string folder = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(projectFolder));
  size_t start = 0;
  bool endSeen = false, warned = false;
  int written = 0;
  for (const std::string& name : names) {
    Part part = ReadPart(bytes, start, endSeen);
    start = part.next;
    if (part.overflow && !warned) {
      warned = true;
      ShowMsgBox("CmtArchiveErr3", "AboutMsg1", kdtq::kMbIconWarning);
    }
    if (!kdtq::AtomicWriteFile(folder + name + ".msg", StoreBytes(part.records))) {
      ShowErrorBox("Sym_Msg20");
      return -1;
    }
    ++written;
  }
  return written;
}
