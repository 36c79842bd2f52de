/*
 * Moves program pages, parameter images and I/O assignments between the project's files and the
 * controller, and translates register names into binary addresses and back. Init must come first,
 * since it sets the work folder in which program stores, parameter files and project lists are
 * found. Program numbers come from the store files and are cached by name, while the instance
 * records of one program at a time are cached for address lookups. Controller traffic runs between
 * a session begin and a session end that share one token. Long replies are collected packet by
 * packet in ReadPagedIn, and pages and I/O data go out through SendSegmented.
 */
#include "ctrllink/noltcodeproc.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/workfolder.h"
#include "common/commatext.h"
#include "common/messages.h"
#include "common/taskini.h"
#include "common/storefile.h"
#include "common/textlines.h"
#include "common/numbertext.h"
#include "common/textcopy.h"
#include "common/lebytes.h"
#include "ctrllink/linkask.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/progresstext.h"
#include "ctrllink/regareas.h"
#include "ctrllink/segmentedsend.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace ctrllink {
namespace {

// Program names are file names of the project; longer ones are refused.
constexpr size_t kMaxProgramName = 200;
// A program list file is a short list of names.
constexpr size_t kMaxListBytes = 1 << 20;

bool ValidProgramName(const char* name) { return name && name[0] && std::strlen(name) <= kMaxProgramName; }

int StoreProgramNumber(const std::string& storePath) {
  SfileIndex index;
  ReadIndex(storePath.c_str(), &index);  // zeroed when the file cannot be read
  return index.head.programNo;
}

// Words a circuit of `bytes` bytes takes as a page: whole 4-byte units and one more.
int PageWords(int bytes) {
  if (bytes < 0) bytes = 0;
  // Ten bytes give 10 / 4 * 4 = 8, plus 4 is 12, so 6 words; eight bytes also give 6. An empty
  // circuit still takes 2 words.
  return (bytes / 4 * 4 + 4) / 2;
}

}  // namespace

// Takes the local calendar fields and converts them as if they were UTC, so the stamp carries
// wall-clock time: second 0 in a zone nine hours ahead gives 32400. A time that cannot be
// converted gives 0.
uint32_t LocalStamp(int64_t unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm lt {};
  if (!localtime_r(&t, &lt)) return 0;
  return static_cast<uint32_t>(timegm(&lt));
}

uint32_t FileStamp(const std::string& path) {
  const int64_t seconds = kdtq::path::ModifiedTime(path);
  return seconds > 0 ? LocalStamp(seconds) : 0;
}

bool SetFileStamp(const std::string& path, uint32_t stamp) {
  // The stamp counts the local date and time fields as if they were UTC.
  time_t fields = static_cast<time_t>(stamp);
  struct tm t {};
  if (!gmtime_r(&fields, &t)) return false;
  // Lets mktime work out whether daylight saving applies on that date. gmtime_r leaves 0 here,
  // which would put summer times off by the daylight saving shift.
  t.tm_isdst = -1;
  const time_t when = mktime(&t);
  if (when == static_cast<time_t>(-1)) return false;
  return kdtq::path::SetModifiedTime(path, when);
}

uint32_t LocalStampNow() { return LocalStamp(static_cast<int64_t>(std::time(nullptr))); }

void NoltCodeProc::Init(CSTBL*, ProgressCallback) {
  workDir_ = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  // Numbers and instance records belong to the previous work folder and state, so they are dropped
  // even when the task file cannot be opened below.
  status_ = 0;
  numbers_.clear();
  instances_.clear();
  instanceProgram_ = 0;

  NoltTask task;
  if (task.Open() < 0 || !task.Ini()) return;
  kdtq::IniFile* ini = task.Ini();
  // The values are written as one batch, with a single Flush after the last key.
  ini->SetAutoFlush(false);
  ini->WriteInteger("Boundary", "TypeNum", 7);
  const std::string section = MainIniString("BoundaryDefault", "7", "");
  const kdtq::IniFile* mainIni = Lib().mainIni.get();
  if (!section.empty() && mainIni) {
    for (const std::string& key : mainIni->ReadSection(section))
      ini->WriteString("Boundary", key, mainIni->ReadString(section, key, "0"));
  }
  ini->Flush();
}

void NoltCodeProc::Release() {
  numbers_.clear();
  instances_.clear();
  instanceProgram_ = 0;
}

// Returns 0 for an unusable name or a store without a number. A cached 0 is passed over in the
// search, so such a store is read again at the next call and a number it has gained since is
// found.
int NoltCodeProc::ProgramNumber(const char* name) {
  if (!ValidProgramName(name)) return 0;
  for (const auto& [n, v] : numbers_)
    if (n == name && v != 0) return v;
  // The name is appended without a separator, so workDir_ has to end with one.
  int number = StoreProgramNumber(workDir_ + name + ".smb");
  numbers_.emplace_back(name, number);
  return number;
}

std::vector<std::string> ProjectLists::All() const {
  // Subroutines first, then tasks 1 to 4.
  std::vector<std::string> names;
  for (const auto& l : lists) names.insert(names.end(), l.begin(), l.end());
  return names;
}

// The rows of kKeys match the indexes of ProjectLists::lists, subroutines at 0 and tasks from 1,
// so the table needs kTasks + 1 rows in that order. A list that is not named or cannot be read
// stays empty and the others still load.
ProjectLists NoltCodeProc::LoadProjectLists() const {
  static const char* const kKeys[][2] = {{"PrintIF3", "SubList.txt"},
                                         {"PrintIF1", "Tk1List.txt"},
                                         {"PrintIF2", "Tk2List.txt"},
                                         {"PrintIF4", "Tk3List.txt"},
                                         {"PrintIF5", "Tk4List.txt"}};
  ProjectLists out;
  for (int i = 0; i <= kTasks; ++i) {
    std::string file = MainIniString("ProjectFileList", kKeys[i][0], kKeys[i][1]);
    if (file.empty()) continue;
    std::vector<std::string> lines;
    if (!ReadTextLines(workDir_ + kdtq::path::ToSlash(file), lines, kMaxListBytes)) continue;
    for (std::string& l : lines) {
      std::string t = kdtq::Trim(l);
      if (!t.empty()) out.lists[i].push_back(t);
    }
  }
  return out;
}

// The result points to a static buffer that the next successful call overwrites, so copy it before
// asking again. If several programs carry the same number, the first one found wins.
const char* NoltCodeProc::ProgramName(int number) {
  static char name[kMaxProgramName + 1];
  // Number 0 stands for "no number" (a program whose store file gives none).
  if (number <= 0) return nullptr;
  for (const auto& [n, v] : numbers_)
    if (v == number) {
      CopyText(name, n.c_str(), sizeof name);
      return name;
    }
  // A miss may mean the cache is stale, so it is rebuilt from the project lists. The instance
  // records go too, because they are tied to a program number. The rebuild stops at the first
  // match, leaving later names to be cached when they are asked for.
  std::vector<std::string> names = LoadProjectLists().All();
  instances_.clear();
  instanceProgram_ = 0;
  numbers_.clear();
  for (const std::string& n : names) {
    if (ProgramNumber(n.c_str()) == number) {
      CopyText(name, n.c_str(), sizeof name);
      return name;
    }
  }
  return nullptr;
}

// Sends the request, splits headLen header bytes off the first reply and appends continuation data
// until the reply is complete. totalAt is the offset within the header of the data length in
// words. A reply no longer than the header leaves out and head empty with the command's own
// result. After a failed continuation, out keeps the partial data, so check the result before
// using it.
int ReadPagedIn(uint16_t command, const std::vector<uint16_t>& request, int headLen, int totalAt,
                std::vector<uint8_t>& out, std::vector<uint8_t>* head, int32_t* token, const char* seqProgress) {
  out.clear();
  if (head) head->clear();
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  const int maxLen = std::max(link->MaxLen(), kMinPacketWords);
  // One buffer serves both request and reply, so it must hold the whole request as well as the
  // largest packet with its header.
  std::vector<uint8_t> buf(2 * static_cast<size_t>(maxLen) + static_cast<size_t>(headLen) + 16, 0);
  const int reqLen = static_cast<int>(request.size()) * 2;
  // Each reply overwrites the request in buf, so this rebuilds it before every command and clears
  // the rest of the old reply.
  auto fill = [&] {
    std::fill(buf.begin(), buf.end(), 0);
    for (size_t i = 0; i < request.size(); ++i) PutLe16(&buf[2 * i], request[i]);
  };
  fill();
  uint8_t more = 0, seq = 1;
  int32_t got = 0;
  const int32_t cap = static_cast<int32_t>(buf.size());
  int result = LinkCommand(command, buf.data(), reqLen, buf.data(), cap, token, &more, &seq, &got);
  if (result == 0 && got > headLen) {
    // The header counts words: a value of 50 at totalAt means 100 data bytes after the header.
    const size_t total = 2u * GetLe16(&buf[static_cast<size_t>(totalAt)]);
    if (head) head->assign(buf.begin(), buf.begin() + headLen);
    out.assign(buf.begin() + headLen, buf.begin() + got);
    // Continuations: data only, until the controller says no more follow or the
    // declared total is reached.
    while (more && out.size() < total) {
      seq = NextSequence(seq);
      if (seqProgress) ProgressF(9, seqProgress, seq);
      fill();
      // Reset so that the flag of the previous packet cannot keep the loop going.
      more = 0;
      // A continuation that fails or brings nothing fails the read: the data
      // that did arrive is not the whole reply.
      const int r = LinkCommand(command, buf.data(), reqLen, buf.data(), cap, token, &more, &seq, &got);
      if (r != 0 || got <= 0) {
        result = r != 0 ? r : kLoaderBadReply;
        break;
      }
      out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    // The last packet may carry more than the declared length; the surplus is cut off.
    if (out.size() > total) out.resize(total);
  }
  return result;
}

// Wraps ReadPagedIn in a session of its own and reports its result as progress. The session is
// ended whether or not the read succeeded.
int NoltCodeProc::ReadPaged(uint16_t command, const std::vector<uint16_t>& request, int headerLen, int totalAt,
                            std::vector<uint8_t>& out, uint32_t* stamp) {
  if (!Link()) {
    out.clear();
    return kLoaderLinkLost;
  }
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  std::vector<uint8_t> head;
  const int result = ReadPagedIn(command, request, headerLen, totalAt, out, &head, &token);
  // The stamp stands in header bytes 8 to 11. A shorter header, such as the 8-byte one of the
  // instance read, or a failed first reply leaves the caller's value untouched, so set it
  // beforehand.
  if (stamp && head.size() >= 12) *stamp = GetLe32(&head[8]);
  RunLoaderSession(kCmdSessionEnd, &token);
  Progress(ReportLoaderError(command, result, true), 1);
  return result;
}

// The length word sent is 0 without a link, but ReadPaged then returns before sending anything.
int NoltCodeProc::FBInstanceRead(std::vector<uint8_t>& out, int program) {
  PlcCommLink* link = Link();
  const uint16_t maxLen = static_cast<uint16_t>(link ? link->MaxLen() : 0);
  return ReadPaged(kCmdReadInstances, {static_cast<uint16_t>(program), maxLen}, 8, 2, out, nullptr);
}

// The reply header has the same layout as the one PageSend builds: word count at offset 4, stamp
// at offset 8.
int NoltCodeProc::PageRead(std::vector<uint8_t>& out, int program, int page, uint32_t* stamp) {
  PlcCommLink* link = Link();
  const uint16_t maxLen = static_cast<uint16_t>(link ? link->MaxLen() : 0);
  return ReadPaged(kCmdReadPage, {static_cast<uint16_t>(program), static_cast<uint16_t>(page), maxLen},
                   kPageHeaderBytes, 4, out, stamp);
}

// Only a non-empty table counts as cached, so a program without instances is read again on each
// call.
bool NoltCodeProc::EnsureInstances(int program) {
  if (program == instanceProgram_ && !instances_.empty()) return true;
  if (Link()) Link()->Open();
  instances_.clear();
  std::vector<uint8_t> bytes;
  int r = FBInstanceRead(bytes, program);
  // Each record is two little-endian 32-bit values, key and base; a tail shorter than 8 bytes is
  // ignored.
  for (size_t at = 0; at + 8 <= bytes.size(); at += 8) instances_.push_back({GetLe32(&bytes[at]), GetLe32(&bytes[at + 4])});
  // A failed read keeps the records that arrived but stores 0 here, so the next request for a
  // program with a number reads them again.
  instanceProgram_ = r == 0 ? program : 0;
  Progress(J("回路FBｲﾝｽﾀﾝｽ読み出し").c_str(), 8);
  return r == 0;
}

// The key holds a from bit 20 up, b in bits 12 to 16 and c in bits 8 to 11; the other bits are not
// compared. Key 0x00203400 matches a = 2, b = 3, c = 4. The pointer refers into instances_ and is
// valid until that table is changed.
const InstanceRecord* NoltCodeProc::FindInstance(int a, int b, int c) const {
  for (const InstanceRecord& r : instances_) {
    if (static_cast<int>(r.key >> 20) == a && static_cast<int>((r.key >> 12) & 0x1F) == b &&
        static_cast<int>((r.key >> 8) & 0xF) == c)
      return &r;
  }
  return nullptr;
}

// Without a program name, program 1 is used. Only area, type and the two address bytes are
// written, so the caller must set the remaining fields of out.
bool NoltCodeProc::FBInstanceAddress(const char* program, const char* text, int a, int b, int c,
                                     IECBinAddress* out) {
  (void)text;
  if (!out) return false;
  const int p = program ? ProgramNumber(program) : 1;
  EnsureInstances(p);
  const InstanceRecord* r = FindInstance(a, b, c);
  if (!r) return false;
  out->area = 6;
  out->type = 9;
  out->addrLow = static_cast<uint8_t>(r->base);
  out->addrHigh = static_cast<uint8_t>(r->base >> 8);
  return true;
}

// A name is two letters followed by a hexadecimal address. Instance areas are resolved through the
// instance table and need the instance text; the others depend on the name and program alone. out
// is zeroed first and may be partly filled on failure, so use it only on true.
bool NoltCodeProc::LabToIECBin(const char* name, IECBinAddress* out, const char* program, const char* instance) {
  if (!out) return false;
  std::memset(out, 0, sizeof *out);
  if (!name || std::strlen(name) < 3 || std::strlen(name) > 50) return false;
  if (program && !ValidProgramName(program)) return false;
  const int p = program ? ProgramNumber(program) : 1;
  uint16_t address = 0;
  if (ParseHexWord(name + 2, &address) <= 0) return false;
  int row = -1;
  const char* letter = RegTypeLetter(name, &row);
  if (row < 0) return false;

  if (row == kAreaInstanceBits || row == kAreaInstanceWords || row == kAreaInstanceReals) {
    if (!instance) return false;
    CommaText fields(instance);
    // Exactly five comma-separated fields are required: the owning program comes first and the
    // last three select the instance record. The second field is not used.
    if (fields.Count() != 5) return false;
    const char* owner = fields.Get(0);
    const int a = fields.GetInt(2, 0), b = fields.GetInt(3, 0), c = fields.GetInt(4, 0);
    EnsureInstances(ValidProgramName(owner) ? ProgramNumber(owner) : 0);
    const InstanceRecord* r = FindInstance(a, b, c);
    if (!r) return false;
    uint32_t word;
    out->area = 6;
    if (row == kAreaInstanceBits) {
      out->type = 4;
      // Bit addresses count from the start of the instance. Address 0x25 is 37, so with base 0x100
      // the word is 0x102 and the bit is 5.
      word = address / 16 + r->base;
      out->bit = static_cast<uint8_t>(address % 16);
    } else {
      out->type = row == kAreaInstanceWords ? 0 : 10;
      word = r->base + address;
    }
    // The program field stays 0 for instance addresses, and sHAddrToNoltLab refuses such a result.
    out->addrLow = static_cast<uint8_t>(word);
    out->addrHigh = static_cast<uint8_t>(word >> 8);
    return true;
  }

  if (row < kBitAreaRows) {
    // The top bit is set for these areas, unlike the plain 6 of an instance; sHAddrToNoltLab masks
    // it off again. Bit address 0x1A3 is 419, which gives word 26 and bit 3.
    out->area = static_cast<uint8_t>(row | 0x80);
    out->type = 4;
    out->addrLow = static_cast<uint8_t>(address / 16);
    out->addrHigh = static_cast<uint8_t>((address / 16) >> 8);
    out->bit = static_cast<uint8_t>(address % 16);
  } else {
    // The unnamed row between the bit and word areas, and rows whose code would
    // not fit seven bits, have no binary address.
    if (row == kNoArea || row - kFirstWordArea > 0x7F) return false;
    uint8_t type;
    switch (letter[0]) {
      case 'I':
      case 'U': type = 0; break;
      case 'R': type = 10; break;
      case 'V':
      case 'W': type = 9; break;
      default: return false;
    }
    // Word areas are numbered from kFirstWordArea, so their codes overlap those of bit areas. The
    // type, 4 for bits, is what tells the two apart on the way back.
    out->area = static_cast<uint8_t>((row - kFirstWordArea) | 0x80);
    out->type = type;
    out->addrLow = static_cast<uint8_t>(address);
    out->addrHigh = static_cast<uint8_t>(address >> 8);
  }
  out->program = static_cast<uint8_t>(p);
  // The address itself is complete here, but without a program number the result is refused and
  // the reason goes to the progress text.
  if (p != 0) return true;
  ProgressF(8, "%s", (J("プログラム№取得エラー[") + (program ? program : "") + "]").c_str());
  return false;
}

int NoltCodeProc::ProgramSize(const char* storePath) {
  if (!storePath) return 0;
  SfileIndex index;
  ReadIndex(kdtq::path::ToSlash(storePath).c_str(), &index);
  long sum = 0;
  for (const SfileEntry& e : index.entries) sum += e.size;
  // Entry sizes are in bytes and the result is in words. An index that cannot be read has no sizes
  // to add and gives 0.
  return static_cast<int>(sum / 2);
}

// Returns 1 only when the page was read from both sides and matches. A missing circuit or a failed
// read gives 0 just as a difference does.
int NoltCodeProc::ComparePage(const char* programPath, const char*, int page) {
  if (!programPath) return 0;
  if (Link()) Link()->Open();
  // Here .smb is appended to the path, whereas PageDownload replaces the extension.
  const std::string store = kdtq::path::ToSlash(programPath) + ".smb";
  const int program = StoreProgramNumber(store);
  // Starts zeroed so that the padding compared beyond the circuit's own bytes has a defined value.
  std::vector<uint8_t> circuit(kPageBufferBytes, 0);
  const int size = sfileread(store.c_str(), page, circuit.data());
  if (size <= 0) return 0;
  std::vector<uint8_t> received;
  if (PageRead(received, program, page, nullptr) != 0) return 0;
  // The page as sent: the circuit rounded to whole 4-byte units and one more.
  // A page of another length is a different page.
  const size_t sent = 2u * static_cast<size_t>(PageWords(size));
  if (received.size() != sent) return 0;
  return std::equal(received.begin(), received.end(), circuit.begin()) ? 1 : 0;
}

int NoltCodeProc::PageSend(int program, int page, const uint16_t* words, int count, uint32_t stamp,
                           int32_t* token) {
  ProgressF(8, "csize%d Comm->MaxLen%d", count, Link() ? Link()->MaxLen() : 0);
  std::vector<uint8_t> header(kPageHeaderBytes, 0);
  PutLe16(&header[0], static_cast<uint16_t>(program));
  PutLe16(&header[2], static_cast<uint16_t>(page));
  PutLe16(&header[4], static_cast<uint16_t>(count));
  PutLe32(&header[8], stamp);
  // The header repeats the page's word count and the store's stamp; offsets 6 and 7 stay zero.
  return SendSegmented(kCmdWritePage, header, words, count, token, kCmdWriteBlock);
}

static std::vector<uint16_t> CircuitPage(const std::string& store, int circuit) {
  std::vector<uint8_t> buf(kPageBufferBytes, 0);
  // A circuit that is empty or cannot be read still yields a page of two words.
  const int n = PageWords(sfileread(store.c_str(), circuit, buf.data()));
  std::vector<uint16_t> words(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) words[static_cast<size_t>(i)] = GetLe16(&buf[2 * static_cast<size_t>(i)]);
  return words;
}

// Circuits are numbered from 1. The first failure ends the loop and is returned, leaving the
// remaining circuits unsent; a count of 0 returns 0. withSteps only adds a second progress text.
int NoltCodeProc::SendCircuits(const std::string& store, int program, const char* text, int count, uint32_t stamp,
                               int32_t* token, bool withSteps) {
  int result = 0;
  for (int c = 1; c <= count; ++c) {
    std::vector<uint16_t> words = CircuitPage(store, c);
    const int n = static_cast<int>(words.size());
    ProgressF(15, "Download Page(%d/%d) %s Size=%d", c, count, text, n);
    if (withSteps) ProgressF(8, "Download Page(%d/%d) %s Size=%d", c, count, text, n);
    result = PageSend(program, c, words.data(), n, stamp, token);
    if (result != 0) break;
  }
  return result;
}

// Page 0 sends all circuits of the store, any other number just that circuit. The program number
// comes from the store file, not from programText, which serves only for progress output.
int NoltCodeProc::PageDownload(const char* file, const char* programText, const char* ext, int page) {
  if (!file || !ext || page < 0 || page > kSfileMaxCircuit) return kLoaderBadRequest;
  if (!Link()) return kLoaderLinkLost;
  const std::string path = kdtq::path::ChangeExt(kdtq::path::ToSlash(file), ext);
  const int program = StoreProgramNumber(path);
  // Taken once, so all pages of one download carry the same stamp.
  const uint32_t stamp = FileStamp(path);
  const char* text = programText ? programText : "";
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  ProgressF(8, "%s %d %d ", file, program, page);

  int result;
  if (page != 0) {
    std::vector<uint16_t> words = CircuitPage(path, page);
    result = PageSend(program, page, words.data(), static_cast<int>(words.size()), stamp, &token);
  } else {
    result = SendCircuits(path, program, text, crctmax(path.c_str()), stamp, &token, false);
  }
  ApplyBusyRule(LinkCommand(kCmdActivate, nullptr, 0, nullptr, 0, &token), &token);
  RunLoaderSession(kCmdSessionEnd, &token);
  return result;
}

// Sends only the stretches in which now differs from before, in steps of 4 bytes. If bytes 5 and
// 10 are the only differences in two 20-byte images, the units at 4 and 8 join into one run of 8
// bytes from offset 4, sent in one write when a packet holds that much.
int NoltCodeProc::TransferImages(int program, const std::vector<uint8_t>& now, const std::vector<uint8_t>& before) {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  // A run longer than one packet holds goes in several writes.
  const int maxLen = link->MaxLen();
  // The payload bytes left in a packet after the header, rounded down to whole 4-byte units so
  // that a split run never cuts a unit.
  const int room = 2 * (maxLen - kPageHeaderBytes / 2) / 4 * 4;
  if (room < 4) return kLoaderBadRequest;
  const size_t chunk = static_cast<size_t>(room);
  auto unitEqual = [&](size_t at) {
    for (size_t i = at; i < at + 4; ++i) {
      const bool inNow = i < now.size(), inBefore = i < before.size();
      // A byte present in only one image counts as a difference, and one absent from both as
      // equal, so images of different length can be compared.
      if (inNow != inBefore) return false;
      if (inNow && now[i] != before[i]) return false;
    }
    return true;
  };
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  int result = 0;
  size_t pos = 0;
  const size_t end = std::max(now.size(), before.size());
  while (pos < end && result == 0) {
    if (unitEqual(pos)) {
      pos += 4;
      continue;
    }
    const size_t start = pos;
    do pos += 4;
    while (pos < now.size() && !unitEqual(pos));
    // Only bytes that now contains can be sent. Where before is longer, stop does not pass start
    // and the excess is stepped over without a write.
    const size_t stop = std::min(pos, now.size());
    for (size_t at = start; at < stop && result == 0; at += chunk) {
      const size_t k = std::min(chunk, stop - at);
      std::vector<uint8_t> pkt(kPageHeaderBytes + k, 0);
      PutLe16(&pkt[0], static_cast<uint16_t>(program));
      PutLe16(&pkt[4], static_cast<uint16_t>(k / 2));
      // The target is a word address, and the image starts kParImageBase bytes in, behind the
      // header that WriteParHeader sends to address 0.
      PutLe16(&pkt[6], static_cast<uint16_t>((at + kParImageBase) / 2));
      PutLe32(&pkt[8], LocalStampNow());
      std::memcpy(&pkt[kPageHeaderBytes], &now[at], k);
      result = LinkCommand(kCmdWriteParameters, pkt.data(), static_cast<int32_t>(pkt.size()), nullptr, 0, &token);
      result = ApplyBusyRule(result, &token, kCmdWriteParameters);
    }
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  Progress(ReportLoaderError(kCmdWriteParameters, result, true), 1);
  return result;
}

// The transfer comes first and activation follows in a session of its own. When all parameters
// arrived, the value returned is that of ending this second session.
int NoltCodeProc::ApplyParameters(PrmProc* now, PrmProc* before) {
  int result = TransferParameters(now, before);
  Progress(ReportLoaderError(kCmdApplyParameters, result, true), 1);
  // Parameters that did not all reach the controller are not activated.
  if (result != 0) return result;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  ApplyBusyRule(LinkCommand(kCmdActivate, nullptr, 0, nullptr, 0, &token), &token);
  return RunLoaderSession(kCmdSessionEnd, &token);
}

// Kind 4 switches the header off, any other kind switches it on. The flag command goes out first;
// then, if the program has a usable .par file, its header is changed on disk and sent as well.
// Without that file, the flag command's result is returned.
int NoltCodeProc::WriteParHeader(int kind, const char* program) {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  if (!ValidProgramName(program)) return kLoaderBadRequest;
  const int number = ProgramNumber(program);
  // busy stays set for the whole exchange and is cleared at the end, so a return added in between
  // must clear it too.
  link->busy = 1;
  link->Open();
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  uint8_t word[2];
  PutLe16(word, static_cast<uint16_t>(number));
  int result = LinkCommand(kind == 4 ? kCmdParHeaderOff : kCmdParHeaderOn, word, 2, nullptr, 0, &token);
  Progress(ReportLoaderError(kind == 4 ? kCmdParHeaderOff : kCmdParHeaderOn, result, true), 1);

  const std::string par = workDir_ + program + ".par";
  std::string data;
  if (kdtq::path::FileExists(par) && kdtq::ReadWholeFile(par, data) && data.size() >= 98) {
    // The word at offset 16 is the flag ReadParFlag looks at: 0 after kind 4, otherwise 1. The
    // changed copy in memory is what gets sent, even if writing the file fails.
    PutLe16(reinterpret_cast<uint8_t*>(&data[16]), kind == 4 ? 0 : 1);
    if (!kdtq::AtomicWriteFile(par, data)) NoticeError("Sym_Msg20");
    std::vector<uint8_t> pkt(kPageHeaderBytes + kParImageBase, 0);
    PutLe16(&pkt[0], static_cast<uint16_t>(number));
    PutLe16(&pkt[4], kParImageBase / 2);
    PutLe32(&pkt[8], LocalStampNow());
    // Copies the 98 bytes guaranteed by the size check above; kParImageBase must not be smaller,
    // or the copy would run past the packet.
    std::memcpy(&pkt[kPageHeaderBytes], data.data(), 98);
    result = LinkCommand(kCmdWriteParameters, pkt.data(), static_cast<int32_t>(pkt.size()), nullptr, 0, &token);
    result = ApplyBusyRule(result, &token, kCmdWriteParameters);
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  link->busy = 0;
  Progress(ReportLoaderError(kCmdWriteParameters, result, true), 1);
  return result;
}

// True means the flag word is 0. A bad name or a missing or short file also gives true, so that is
// the default state.
bool NoltCodeProc::ReadParFlag(const char* program) {
  if (!ValidProgramName(program)) return true;
  std::string data;
  const std::string par = workDir_ + program + ".par";
  if (!kdtq::ReadWholeFile(par, data) || data.size() < 98) return true;
  return GetLe16(reinterpret_cast<const uint8_t*>(&data[16])) == 0;
}

int NoltCodeProc::WriteIOFiles(int32_t* token) {
  std::string io, cpu;
  const std::string ioName = MainIniString("ProjectFileList", "IOFile", "");
  if (ioName.empty() || !kdtq::ReadWholeFile(workDir_ + kdtq::path::ToSlash(ioName), io)) {
    NoticeError("sHErrorMes1");
    return -1;
  }
  // Sent only after the I/O file has been read, so a missing file ends the call before the
  // controller gets any command.
  SendLoaderCommand(kCmdPrepareIO, 0xFFFF, token, 2);
  // The caller must keep from + n within bytes, since nothing is checked here.
  auto toWords = [](const std::string& bytes, size_t from, size_t n) {
    std::vector<uint16_t> w(n / 2);
    for (size_t i = 0; i < w.size(); ++i) w[i] = GetLe16(reinterpret_cast<const uint8_t*>(&bytes[from + 2 * i]));
    return w;
  };
  const std::vector<uint16_t> words = toWords(io, 0, io.size() & ~size_t{1});
  // The header stores this count plus 2 in 16 bits, so 0xFFFD words is the most that fits: 0xFFFD
  // + 2 = 0xFFFF.
  if (words.size() > 0xFFFD) return kLoaderBadRequest;
  std::vector<uint8_t> head(8, 0);
  PutLe16(&head[0], 1);
  PutLe16(&head[2], static_cast<uint16_t>(words.size() + 2));
  int result = SendSegmented(kCmdWriteIO, head, words.data(), static_cast<int64_t>(words.size()), token, kCmdWriteIO);
  if (result != 0) return result;

  const std::string cpuName = MainIniString("ProjectFileList", "sHCPUDef", "");
  if (cpuName.empty() || !kdtq::ReadWholeFile(workDir_ + kdtq::path::ToSlash(cpuName), cpu)) {
    NoticeError("sHErrorMes2");
    return -1;
  }
  // Records keep the number of their position in the file: one whose third word is 0 is skipped
  // without renumbering those after it. An incomplete record at the end of the file stops the
  // loop.
  for (int r = 0; r < kCpuDefRecords && result == 0; ++r) {
    const size_t at = static_cast<size_t>(r) * kCpuDefBytes;
    if (at + kCpuDefBytes > cpu.size()) break;
    const std::vector<uint16_t> rec = toWords(cpu, at, kCpuDefBytes);
    if (rec[2] == 0) continue;
    PutLe16(&head[0], static_cast<uint16_t>(kCpuDefFirst + r));
    PutLe16(&head[2], kCpuDefBytes);
    result = SendSegmented(kCmdWriteIO, head, rec.data(), static_cast<int64_t>(rec.size()), token, kCmdWriteIO);
  }
  return result;
}

// Restarts the controller only after both files were written, and after the session has been
// closed. A failed write returns earlier, so the controller is not restarted with a partial
// assignment.
int NoltCodeProc::WriteIOAssignment() {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  Progress(J("IO割付書き込み").c_str(), 8);
  const int result = WriteIOFiles(&token);
  if (result != 0) {
    RunLoaderSession(kCmdSessionEnd, &token);
    return result;
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  NoticeKey(kLinkNoticeInformation, "DownLoad3", "Title");
  const int restart = ApplyBusyRule(link->Restart(), &token);
  Progress(ReportLoaderError(kCmdRestart, restart, true), 1);
  ReadStatus();
  DownloadMessages();
  return restart;
}

int NoltCodeProc::DownloadMessages() {
  // Bit 4 takes precedence over bit 8: a status of 12 shows only the error.
  if (status_ & 4)
    NoticeError("DownLoadMsg0004");
  else if (status_ & 8)
    NoticeKey(kLinkNoticeWarning, "DownLoadMsg0008", "Title");
  else
    NoticeKey(kLinkNoticeInformation, "DownLoadMsg0000", "Title");
  return 0;
}

}  // namespace ctrllink

// Reverses LabToIECBin for addresses that carry a program number. name needs room for 8 bytes and
// program for kProgramNameBytes; both are emptied first, provided they are not null.
bool sHAddrToNoltLab(const IECBinAddress* address, char* name, char* program) {
  if (name) name[0] = 0;
  if (program) program[0] = 0;
  if (!address || !name || !program || address->program == 0) return false;
  const unsigned word = address->addrLow | (address->addrHigh << 8);
  int area;
  unsigned at;
  if (address->type == 4) {
    area = address->area & 0x7F;
    // Undoes the split into word and bit: word 26 and bit 3 give 26 * 16 + 3 = 419, which is
    // 0x1A3.
    at = word * 16 + address->bit;
  } else {
    area = (address->area & 0x7F) + ctrllink::kFirstWordArea;
    at = word;
  }
  if (!ctrllink::FormatRegName(area, at, name, 8)) return false;
  CodeProc* engine = ctrllink::Engine();
  const char* p = engine ? engine->ProgramName(address->program) : nullptr;
  if (!p) {
    // The register name was already formatted, so it is cleared again to keep a failed call from
    // leaving half a result.
    name[0] = 0;
    return false;
  }
  CopyText(program, p, kProgramNameBytes);
  return true;
}
