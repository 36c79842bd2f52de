// Whole-project transfers: the IO assignment, every program's code and
// parameters, the task configuration and the project's own files (an archive
// kept in the controller's user files) go to the controller together and come
// back into the work folder. Local files are replaced only by complete ones.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "archive/qvdcl.h"
#include "common/messages.h"
#include "common/taskini.h"
#include "common/storefile.h"
#include "common/lebytes.h"
#include "ctrllink/linkask.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/noltcodeproc.h"
#include "ctrllink/progresstext.h"
#include "ctrllink/segmentedsend.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/cp932scan.h"

namespace ctrllink {
namespace {

// Words asked for in one reply of the IO and task configuration reads.
constexpr uint16_t kIOReadWords = 232;
constexpr uint16_t kTaskReadWords = 50;
// Task configuration record after its 4-word head {task, words, 0, 0}: task,
// level with the period flags, four reserved words, period, program count,
// then the program numbers.
constexpr int kTaskBodyWords = 8;
constexpr int kTaskFlagsAt = 1, kTaskPeriodAt = 6, kTaskCountAt = 7;
constexpr uint16_t kPeriodQuarter = 0x4000;  // 0.25 ms
constexpr uint16_t kPeriodHalf = 0x8000;     // the period less 0.5 ms
constexpr uint16_t kLevelMask = 0x0FFF;
// Clear of all program code (0x0112 {0x02, 0xFF}), as one little-endian word.
constexpr uint16_t kClearAllCode = 0xFF02;
// Page padding: a circuit page carries up to 4 zero bytes beyond the circuit.
constexpr size_t kPagePadding = 4;

std::string TaskSection(int task) { return "Task" + std::to_string(task); }

// A scan period in ms as the controller keeps it; false when it is neither
// 0.25 ms nor a positive multiple of 0.5 ms that fits the record.
bool EncodePeriod(double ms, uint16_t* flags, uint16_t* period) {
  // Handled first because 0.25 ms is not a whole number of half milliseconds and would fail the
  // test below.
  if (ms == 0.25) {
    *flags = kPeriodQuarter;
    *period = 0;
    return true;
  }
  const double halves = ms * 2;
  // Written as !(ms > 0) so that NaN is refused too. The upper bound keeps the rounded-up period
  // within 16 bits.
  if (!(ms > 0) || ms > 0xFFFF || halves != std::floor(halves)) return false;
  // Odd counts of halves round up and carry the half flag: 1.5 ms gives h = 3, period 2 with
  // kPeriodHalf, while 2 ms gives h = 4, period 2 without a flag.
  const long h = static_cast<long>(halves);
  *flags = h % 2 ? kPeriodHalf : 0;
  *period = static_cast<uint16_t>((h + 1) / 2);
  return true;
}

// Inverse of EncodePeriod. The quarter flag is tested first and the period word is then ignored;
// period 2 with the half flag gives 1.5 ms.
double DecodePeriod(uint16_t flags, uint16_t period) {
  if (flags & kPeriodQuarter) return 0.25;
  if (flags & kPeriodHalf) return period - 0.5;
  return period;
}

// One task's write request: head and body go to the controller through SendSegmented, while
// numbers is kept for the task ini once the transfer has succeeded.
struct TaskRecord {
  int task = 0;
  std::vector<uint8_t> head;
  std::vector<uint16_t> body;
  std::string numbers;  // comma list of the program numbers
};

// The task configuration of every task that has programs; false (after the
// message) when a task's scan period cannot be kept by the controller.
bool BuildTaskRecords(const ProjectLists& lists, std::vector<TaskRecord>& out) {
  const std::vector<std::string> all = lists.All();
  NoltTask ini;
  size_t first = lists.lists[0].size();  // numbers of task 1 follow the subroutines
  for (int t = 1; t <= kTasks; ++t) {
    const std::vector<std::string>& names = lists.lists[t];
    // Numbers run on through the tasks. With 3 subroutines and 2 programs in task 1, task 1 holds
    // numbers 4 and 5 and task 2 starts at 6.
    const size_t from = first;
    first += names.size();
    if (names.empty()) continue;
    const std::string section = TaskSection(t);
    uint16_t flags = 0, period = 0;
    // The default of -1 is refused by EncodePeriod, so a task that has programs must also have a
    // period configured.
    if (!EncodePeriod(ini.ReadFloat(section.c_str(), "Period", -1), &flags, &period)) {
      NoticeError("TaskPeriodErr");
      return false;
    }
    const int level = ini.ReadInteger(section.c_str(), "Level", t);
    TaskRecord r;
    r.task = t;
    // Must equal the final body length, since the head announces it: 3 programs give 8 + 3 = 11
    // words.
    const size_t words = kTaskBodyWords + names.size();
    r.head.assign(8, 0);
    PutLe16(&r.head[0], static_cast<uint16_t>(t));
    PutLe16(&r.head[2], static_cast<uint16_t>(words));
    r.body.assign(kTaskBodyWords, 0);
    r.body[0] = static_cast<uint16_t>(t);
    // The mask keeps an oversized level from spilling into the period flag bits, which share this
    // word.
    r.body[kTaskFlagsAt] = static_cast<uint16_t>((level & kLevelMask) | flags);
    r.body[kTaskPeriodAt] = period;
    r.body[kTaskCountAt] = static_cast<uint16_t>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      const uint16_t number = static_cast<uint16_t>(from + i + 1);
      r.body.push_back(number);
      r.numbers += (i ? "," : "") + std::to_string(number);
    }
    out.push_back(std::move(r));
  }
  return true;
}

struct TaskValues {
  int task;
  int count;
  int level;
  double period;
};

// Reads the configuration of each task that has programs, inside the caller's session. The
// controller is asked by level, not by task number, and that level comes from the local ini, so
// the project's ini must be in place before the call. The first failure ends the reading.
int ReadTasks(const ProjectLists& lists, int32_t* token, std::vector<TaskValues>& out) {
  NoltTask ini;
  const uint16_t want = static_cast<uint16_t>(std::min<int>(kTaskReadWords, Link()->MaxLen()));
  for (int t = 1; t <= kTasks; ++t) {
    if (lists.lists[t].empty()) continue;
    const int level = ini.ReadInteger(TaskSection(t).c_str(), "Level", t);
    std::vector<uint8_t> body;
    int r = ReadPagedIn(kCmdReadTask, {static_cast<uint16_t>(level), want}, 8, 2, body, nullptr, token);
    // The fixed fields are read by index below, so a body shorter than 16 bytes is turned into an
    // error first.
    if (r == 0 && body.size() < 2u * kTaskBodyWords) r = kLoaderBadReply;
    Progress(ReportLoaderError(kCmdReadTask, r, true), 1);
    if (r != 0) return r;
    const uint16_t flags = GetLe16(&body[2 * kTaskFlagsAt]);
    out.push_back({t, GetLe16(&body[2 * kTaskCountAt]), flags & kLevelMask,
                   DecodePeriod(flags, GetLe16(&body[2 * kTaskPeriodAt]))});
  }
  return 0;
}

// Packs bytes low byte first. An odd last byte gets a zero high byte: 01 02 03 becomes 0x0201,
// 0x0003.
std::vector<uint16_t> ToWords(const uint8_t* bytes, size_t size) {
  std::vector<uint16_t> words((size + 1) / 2, 0);
  for (size_t i = 0; i < size; ++i) words[i / 2] |= static_cast<uint16_t>(bytes[i] << (8 * (i % 2)));
  return words;
}

// An empty result means that no archive name is configured; the transfers then give up with -1.
std::string ArchivePath(const std::string& workDir) {
  const std::string name = MainIniString("ZipFileName", "ZipFileName", "");
  return name.empty() ? std::string() : workDir + kdtq::path::ToSlash(name);
}

// Only 0 counts as success. kLoaderAccepted does not pass, so a caller that may receive it has to
// handle it before going on.
bool Ok(int result) { return result == 0; }

// A program name that came from the controller names a file of the work folder
// and nothing else.
bool PlainProgramName(const std::string& name) {
  // Scanned by character: the trail byte 0x5C of a Japanese name is no separator.
  return !name.empty() && name.size() <= 200 && kdtq::cp932::IsValid(name) &&
         kdtq::cp932::FindAny(name, "/\\:") == kdtq::cp932::npos && name != "." && name != "..";
}

}  // namespace

// Replaces status_ only when the command succeeded and returned at least the 2 bytes of the status
// word; otherwise the previous value stays. DownloadAll decides from bit 0 whether to send the
// activate command.
int NoltCodeProc::ReadStatus() {
  uint8_t status[100] = {};
  int32_t got = 0;
  const int r = LinkCommand(kCmdStatus, nullptr, 0, status, sizeof status, nullptr, nullptr, nullptr, &got);
  Progress(ReportLoaderError(kCmdStatus, r, true), 1);
  if (r == 0 && got >= 2) status_ = GetLe16(status);
  return r;
}

// Sends page 0 (the 16-byte record followed by the parameter area) and then the circuits as pages
// 1 to count, all with the store file's time as their stamp. It needs the caller's open session.
// ReceiveProgram reads the same layout back, so both must change together.
int NoltCodeProc::SendProgram(int number, const std::string& name, int32_t* token) {
  const std::string store = workDir_ + name + ".smb";
  // The index as it is (zeroed when the file cannot be read): its highest
  // circuit number is the count; the local file is left untouched.
  SfileIndex index;
  // A negative result from ReadIndex becomes 0, and the program is then sent with a head page and
  // no circuits.
  const int count = std::max(ReadIndex(store.c_str(), &index), 0);
  std::vector<uint8_t> page(kHeadPageRecordBytes, 0);
  PutLe16(&page[0], static_cast<uint16_t>(count));
  PutLe16(&page[2], static_cast<uint16_t>(index.head.engineValue));
  PutLe16(&page[4], index.head.argCount);
  PutLe16(&page[6], index.head.outCount);
  PutLe16(&page[8], static_cast<uint16_t>(number));
  for (int i = 0; i < kHeadPageNameBytes; ++i)
    page[static_cast<size_t>(10 + i)] = static_cast<size_t>(i) < name.size() ? static_cast<uint8_t>(name[static_cast<size_t>(i)]) : ' ';
  // Without a readable parameter file the area is empty and page 0 ends after the 16-byte record;
  // ReceiveProgram takes that as a program without parameters.
  const std::vector<uint8_t> area = ParameterArea(name);
  page.insert(page.end(), area.begin(), area.end());
  const std::vector<uint16_t> words = ToWords(page.data(), page.size());
  if (words.size() > 0xFFFF) return kLoaderBadRequest;
  Progress((J("中間コード ") + name + " Size=" + std::to_string(words.size())).c_str(), 8);
  const uint32_t stamp = FileStamp(store);
  int result = PageSend(number, 0, words.data(), static_cast<int>(words.size()), stamp, token);
  if (Ok(result)) result = SendCircuits(store, number, name.c_str(), count, stamp, token, true);
  return result;
}

// Works in stages that each run only while result is 0: IO files, code clear and programs in one
// session, system clear and task records in a second, then the archive, the status and, if asked
// for, activation. Nothing is rolled back, so a failure leaves the controller with the stages
// already done.
int NoltCodeProc::DownloadAll() {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  const ProjectLists lists = LoadProjectLists();
  const std::vector<std::string> names = lists.All();
  // Program numbers travel as one byte in binary addresses.
  if (names.size() > 0xFF) return kLoaderBadRequest;
  // The task configuration is checked before anything in the controller changes.
  std::vector<TaskRecord> tasks;
  if (!BuildTaskRecords(lists, tasks)) return kLoaderBadRequest;

  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  Progress(J("IO割付書き込み").c_str(), 8);
  int result = WriteIOFiles(&token);
  if (Ok(result)) {
    Progress(J("CCODEクリア 全CCODE指定").c_str(), 8);
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    result = ApplyBusyRule(LinkCommand(kCmdApplyParameters, all, sizeof all, nullptr, 0, &token), &token);
    Progress(ReportLoaderError(kCmdApplyParameters, result, true), 1);
  }
  // Position i + 1 in lists.All() is the program number, the same numbering BuildTaskRecords puts
  // into the task records.
  for (size_t i = 0; i < names.size() && Ok(result); ++i) result = SendProgram(static_cast<int>(i + 1), names[i], &token);
  // Reached after a failure as well, so the session is closed on every path.
  RunLoaderSession(kCmdSessionEnd, &token);

  if (Ok(result)) {
    Progress(J("システム管理情報クリア　全タスク構成").c_str(), 8);
    RunLoaderSession(kCmdSessionBegin, &token);
    uint8_t clear[2];
    PutLe16(clear, kClearAllCode);
    result = ApplyBusyRule(LinkCommand(kCmdClear, clear, sizeof clear, nullptr, 0, &token), &token);
    // The later steps go on only at 0, so an accepted clear is mapped to it here.
    if (result == kLoaderAccepted) result = 0;
    Progress(ReportLoaderError(kCmdClear, result, true), 1);
    for (const TaskRecord& t : tasks) {
      if (!Ok(result)) break;
      result = SendSegmented(kCmdWriteTask, t.head, t.body.data(), static_cast<int64_t>(t.body.size()), &token,
                             kCmdWriteTask);
    }
    RunLoaderSession(kCmdSessionEnd, &token);
    if (Ok(result)) {
      NoltTask ini;
      // Written only after the controller has taken all task records, so a failed transfer leaves
      // these ini entries as they were.
      for (const TaskRecord& t : tasks) {
        const std::string section = TaskSection(t.task);
        ini.WriteInteger(section.c_str(), "PGNum", t.body[kTaskCountAt]);
        ini.WriteString(section.c_str(), "PG", t.numbers.c_str());
      }
    }
  }
  if (Ok(result)) result = DownloadUserZips();
  if (Ok(result)) result = ReadStatus();
  if (Ok(result) && (status_ & 1)) {
    RunLoaderSession(kCmdSessionBegin, &token);
    result = ApplyBusyRule(LinkCommand(kCmdActivate, nullptr, 0, nullptr, 0, &token), &token);
    RunLoaderSession(kCmdSessionEnd, &token);
    Progress(ReportLoaderError(kCmdActivate, result, true), 1);
  }
  // Read again so that status_ shows the state after a possible activation.
  if (Ok(result)) result = ReadStatus();
  Progress("", 15);
  return result;
}

// Packs the work folder into the archive, cuts it into parts of 65536 bytes, one per user file,
// and clears the user files that are left over. UploadUserZips joins the parts in the same order.
// Returns -1 for local failures and the loader's code for transfer failures.
int NoltCodeProc::DownloadUserZips() {
  if (!Link()) return kLoaderLinkLost;
  const std::string archive = ArchivePath(workDir_);
  if (archive.empty()) return -1;
  // A stale archive must never stand in for the project's files.
  kdtq::path::RemoveFile(archive);
  if (NoltZipArchive(nullptr, archive.c_str(), "sHZipFile", workDir_.c_str()) != 0) return -1;
  std::string data;
  if (!kdtq::ReadWholeFile(archive, data) || data.empty()) return -1;
  // The four user files hold 4 * 65536 = 262144 bytes together; a larger archive is refused before
  // anything is sent.
  if (data.size() > static_cast<size_t>(kUserFiles) * kUserFileBytes) {
    Progress("zip size error!", 8);
    return -1;
  }
  // Rounds up: 65536 bytes need one user file, 65537 need two.
  const int used = static_cast<int>((data.size() + kUserFileBytes - 1) / kUserFileBytes);
  for (int n = 0; n < used; ++n) {
    const size_t from = static_cast<size_t>(n) * kUserFileBytes;
    const size_t size = std::min<size_t>(kUserFileBytes, data.size() - from);
    const std::vector<uint16_t> words = ToWords(reinterpret_cast<const uint8_t*>(data.data()) + from, size);
    for (;;) {
      // The length is passed in bytes although the data is packed in words, so a last part of odd
      // length keeps its true size.
      const int r = WriteUserFileInfo(static_cast<uint16_t>(n), words.data(), static_cast<int>(size));
      if (Ok(r)) break;
      // The same part is sent again for as long as the user agrees. On refusal its error is
      // returned, and the parts written before it stay in the controller.
      if (!Ask(kLinkAskTransmitAgain, "ReTransmit", "Title")) return r;
    }
  }
  // Parts of an earlier, larger archive are cleared. A controller that refuses
  // clearing for now (0) keeps them; a failed clear fails the download.
  static const char* const kClearTexts[] = {"", "ユーザーファイル２クリア", "ユーザーファイル３クリア",
                                            "ユーザーファイル４クリア"};
  // With two parts in use, files 2 and 3 are cleared. File 0 is never cleared, because an archive
  // has at least one part.
  for (int n = std::max(used, 1); n < kUserFiles; ++n) {
    Progress(J(kClearTexts[n]).c_str(), 8);
    const int r = ClearUserFile(static_cast<uint8_t>(n));
    if (r != kLoaderAccepted && r != 0) return r;
  }
  return 0;
}

// Works in two passes: a short request per user file gets its size in words, then the files that
// are not empty are read in packets within one session. The local archive is replaced only after
// all parts have arrived.
int NoltCodeProc::UploadUserZips() {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  uint16_t words[kUserFiles] = {};
  for (int n = 0; n < kUserFiles; ++n) {
    uint8_t reply[16] = {};
    // The buffer serves as request and reply: the file number goes out in its first two bytes, and
    // the answer then overwrites it.
    PutLe16(reply, static_cast<uint16_t>(n));
    int32_t got = 0;
    int r = LinkCommand(kCmdReadUserFile, reply, 2, reply, sizeof reply, nullptr, nullptr, nullptr, &got);
    if (Ok(r) && got < 4) r = kLoaderBadReply;
    Progress(ReportLoaderError(kCmdReadUserFile, r, true), 1);
    if (!Ok(r)) return r;
    words[n] = GetLe16(&reply[2]);
  }
  ProgressF(8, "Upload zip1=%d zip2=%d zip3=%d zip4=%d", words[0], words[1], words[2], words[3]);
  // Four empty files mean that the controller holds no archive; this ends the upload before a
  // session is opened.
  if (std::all_of(std::begin(words), std::end(words), [](uint16_t w) { return w == 0; })) return -1;

  std::string archive;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  int result = 0;
  const std::string seqText = J("ユーザーファイル情報読出し　コマンド分割 seq%03d");
  for (int n = 0; n < kUserFiles && Ok(result); ++n) {
    if (words[n] == 0) continue;
    std::vector<uint8_t> data, head;
    result = ReadPagedIn(kCmdReadUserFile, {static_cast<uint16_t>(n), static_cast<uint16_t>(link->MaxLen())}, 8, 2,
                         data, &head, &token, seqText.c_str());
    if (!Ok(result)) break;
    // The file's length in bytes; a reply that falls short of it is refused.
    const size_t length = head.size() >= 8 ? GetLe32(&head[4]) : 0;
    if (length > data.size() || length > kUserFileBytes) {
      result = kLoaderBadReply;
      break;
    }
    archive.append(reinterpret_cast<const char*>(data.data()), length);
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  Progress(ReportLoaderError(kCmdReadUserFile, result, true), 1);
  if (!Ok(result)) return result;
  const std::string path = ArchivePath(workDir_);
  return !path.empty() && kdtq::AtomicWriteFile(path, archive) ? 0 : -1;
}

// Fetches the IO file, then the list of record numbers the controller holds, then each listed CPU
// definition record. io and cpu may be partly filled when an error is returned, so callers should
// use them only at 0.
int NoltCodeProc::ReadIOFiles(int32_t* token, std::string& io, std::string& cpu) {
  const uint16_t want = static_cast<uint16_t>(std::min<int>(kIOReadWords, Link()->MaxLen()));
  auto read = [&](uint16_t command, uint16_t record, std::vector<uint8_t>& out) {
    int r = ReadPagedIn(command, {record, want}, 8, 2, out, nullptr, token);
    Progress(ReportLoaderError(command, r, true), 1);
    return r;
  };
  std::vector<uint8_t> data;
  int r = read(kCmdReadIO, kIOFileRecord, data);
  if (!Ok(r)) return r;
  io.assign(data.begin(), data.end());
  std::vector<uint8_t> present;
  r = read(kCmdReadCpuList, 0xFFFF, present);
  if (!Ok(r)) return r;
  cpu.assign(static_cast<size_t>(kCpuDefRecords) * kCpuDefBytes, '\0');
  for (size_t i = 0; i + 1 < present.size(); i += 2) {
    const int record = GetLe16(&present[i]);
    // Keeps the copy below inside the 480 bytes: only records 80 to 89 have a slot, and record 82
    // goes to offset 2 * 48 = 96.
    if (record < kCpuDefFirst || record >= kCpuDefFirst + kCpuDefRecords) continue;
    r = read(kCmdReadIO, static_cast<uint16_t>(record), data);
    if (!Ok(r)) return r;
    // A longer record is cut to its slot, and a shorter one leaves the rest of the slot zero.
    std::memcpy(&cpu[static_cast<size_t>(record - kCpuDefFirst) * kCpuDefBytes], data.data(),
                std::min<size_t>(data.size(), kCpuDefBytes));
  }
  return 0;
}

// Collects the head page and all circuits in memory before it touches the work folder, so a broken
// transfer leaves the old files as they are. The name becomes part of a path, so the caller must
// have checked it with PlainProgramName.
int NoltCodeProc::ReceiveProgram(int number, const std::string& name) {
  std::vector<uint8_t> head;
  uint32_t stamp = 0;
  int r = PageRead(head, number, 0, &stamp);
  if (!Ok(r)) return r;
  if (head.size() < static_cast<size_t>(kHeadPageRecordBytes)) return kLoaderBadReply;
  const int count = GetLe16(&head[0]);
  // Checked before the count sizes the vector and drives the page reads.
  if (count > kSfileMaxCircuit) return kLoaderBadReply;
  std::string par;
  if (head.size() > static_cast<size_t>(kHeadPageRecordBytes)) {
    par = ParameterFileFromArea(&head[kHeadPageRecordBytes], head.size() - kHeadPageRecordBytes);
    // Bytes after the record must form a complete parameter area; otherwise the whole program is
    // refused rather than stored without its parameters.
    if (par.empty()) return kLoaderBadReply;
  }
  std::vector<std::vector<uint8_t>> circuits(static_cast<size_t>(count));
  for (int c = 1; c <= count; ++c) {
    std::vector<uint8_t>& page = circuits[static_cast<size_t>(c - 1)];
    r = PageRead(page, number, c, nullptr);
    if (!Ok(r)) return r;
    const int words = static_cast<int>(page.size() / 2);
    ProgressF(15, "Upload Page(%d/%d) %s Size=%d", c, count, name.c_str(), words);
    ProgressF(8, "Upload Page(%d/%d) %s Size=%d", c, count, name.c_str(), words);
    // The page is the circuit and its padding of up to 4 zero bytes.
    for (size_t k = 0; k < kPagePadding && !page.empty() && page.back() == 0; ++k) page.pop_back();
    if (page.size() > static_cast<size_t>(kSfileRecordMax)) return kLoaderBadReply;
  }

  // Everything has arrived: the store file is built beside the old one and
  // replaces it whole.
  const std::string store = workDir_ + name + ".smb";
  const std::string part = store + ".tmp";
  // A leftover from an interrupted run would mix its circuits with the new ones, since sfilewrite
  // adds them one by one to the same file.
  kdtq::path::RemoveFile(part);
  bool ok = true;
  for (int c = 1; c <= count && ok; ++c) {
    const std::vector<uint8_t>& page = circuits[static_cast<size_t>(c - 1)];
    // A page left empty after the padding is removed is not written, but the circuits after it
    // keep their numbers.
    if (!page.empty()) ok = sfilewrite(part.c_str(), c, static_cast<int>(page.size()), page.data(), 0) == 0;
  }
  SfileIndex index;
  if (ok) {
    // Read after the circuits are written, so that WriteIndex puts back their entries along with
    // the changed head fields.
    ReadIndex(part.c_str(), &index);  // zeroed for a program without circuits
    index.head.engineValue = static_cast<int16_t>(GetLe16(&head[2]));
    index.head.argCount = GetLe16(&head[4]);
    index.head.outCount = GetLe16(&head[6]);
    index.head.programNo = static_cast<int16_t>(GetLe16(&head[8]));
    ok = WriteIndex(part.c_str(), &index) == 0;
  }
  std::string bytes;
  ok = ok && kdtq::ReadWholeFile(part, bytes) && kdtq::AtomicWriteFile(store, bytes);
  kdtq::path::RemoveFile(part);
  // Written only once the store file is in place. A program without a parameter area leaves an
  // existing .par file untouched.
  if (ok && !par.empty()) ok = kdtq::AtomicWriteFile(workDir_ + name + ".par", par);
  if (!ok) return -1;
  // Must follow the write, which gives the file a new time. SendProgram takes its page stamp from
  // this file time.
  SetFileStamp(store, stamp);
  // The cached numbers come from the store files, and this one may now carry a different program
  // number.
  numbers_.clear();
  return 0;
}

// The archive comes first because unpacking it supplies the program lists, and with them the names
// and numbers for everything read afterwards. IO files and task values follow in one session, then
// the programs one at a time.
int NoltCodeProc::UploadAll() {
  if (!Link()) return kLoaderLinkLost;
  int result = UploadUserZips();
  if (!Ok(result)) return result;
  if (NoltUnZip(nullptr, ArchivePath(workDir_).c_str(), workDir_.c_str(), 1) != 0) return -1;
  const ProjectLists lists = LoadProjectLists();

  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  std::string io, cpu;
  std::vector<TaskValues> tasks;
  result = ReadIOFiles(&token, io, cpu);
  if (Ok(result)) result = ReadTasks(lists, &token, tasks);
  RunLoaderSession(kCmdSessionEnd, &token);
  const std::string ioName = MainIniString("ProjectFileList", "IOFile", "");
  const std::string cpuName = MainIniString("ProjectFileList", "sHCPUDef", "");
  // Both names must be configured before either file is written. The writes run in order, so the
  // IO file may already be replaced when the CPU definition file fails.
  if (Ok(result) && (ioName.empty() || cpuName.empty() ||
                     !kdtq::AtomicWriteFile(workDir_ + kdtq::path::ToSlash(ioName), io) ||
                     !kdtq::AtomicWriteFile(workDir_ + kdtq::path::ToSlash(cpuName), cpu)))
    result = -1;
  if (!Ok(result)) {
    NoticeError("UpLoadErr2");
    return result;
  }
  NoltTask ini;
  for (const TaskValues& t : tasks) {
    const std::string section = TaskSection(t.task);
    ini.WriteInteger(section.c_str(), "Num", t.count);
    ini.WriteInteger(section.c_str(), "Level", t.level);
    ini.WriteFloat(section.c_str(), "Period", t.period);
  }

  // The instance table read earlier belongs to the old code; program 0 marks that none is loaded.
  instances_.clear();
  instanceProgram_ = 0;
  const std::vector<std::string> names = lists.All();
  for (size_t i = 0; i < names.size(); ++i) {
    // The name is checked before ReceiveProgram builds file paths from it; a bad one counts as a
    // failed program.
    const int r = PlainProgramName(names[i]) ? ReceiveProgram(static_cast<int>(i + 1), names[i]) : kLoaderBadReply;
    if (Ok(r)) continue;
    // The first failure is kept as the result even when later programs succeed. The loop goes on
    // to the next program unless the user chooses to stop.
    if (Ok(result)) result = r;
    if (Ask(kLinkAskStopUpload, "DownLoadMsg30", "Title")) break;
  }
  Progress("", 15);
  return result;
}

}  // namespace ctrllink
