/*
 * Downloads a user-program image into the drive in two phases that share one BootWriteJob.
 * PrepareBootModeWrite loads and checks both images, patches the line rate into the control
 * program, opens the link and leaves its token in the job; RunBootModeWrite then builds a Download
 * on that token and runs its steps strictly in order, since each step relies on the state the
 * drive reached in the one before. Boxes, status, progress and the stop state go through the
 * BootWriterView. The flag g_leftInBootMode outlives the job, so the rest of the program can ask
 * whether the drive still waits in its boot loader.
 */
#include "app/drivelink/bootdownload.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#include "common/intformat.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

using namespace boot;

namespace {

constexpr int kHandshakeTries = 50;
// Each try can wait the 110 ms reading time of one byte, so a silent drive is given up after about
// 5.5 s.
constexpr int kPageReadTries = 50;
// A deadline for the second answer byte of a page, checked between reads, so the last read may run
// a little past it.
constexpr int kPageDoneWaitMs = 1000;

// A null key contributes no text, which lets the boxes below join an unused second part without a
// special case.
std::string Text(const char* key, const std::string& more) { return (key ? LookupMsgText(key) : "") + more; }

// Pads with zeros to the given width: 6 with two digits gives "06".
std::string Hex(unsigned value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*X", digits, value);
  return buf;
}

std::string ErrorCode(unsigned value, int digits) { return "\n" + Text("SHWriteErrorCode", Hex(value, digits)); }

// Accepts both kinds of separator. A path that ends in one gives an empty name, which
// FindFirmwareFile treats as nothing to look for.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name and the load base of the control program both hang on this one test; a machine
// number added in just one of them would load the file at the wrong base.
bool UsesFirstProgram(int machineNumber) { return machineNumber == 8 || machineNumber == 13 || machineNumber == 17; }

// Set while a download holds the drive in boot mode, cleared when the drive
// leaves it; a download that ended otherwise keeps it set.
std::atomic<bool> g_leftInBootMode{false};

std::string InfoIniPath() { return kdtq::path::FindCaseInsensitive(kdtq::DataHome() + "infomation.ini"); }

// Progress of a page loop: how far address is between the lowest and the
// highest offset, 0 to 100.
int PageProgress(const BootImage& image, uint32_t address) {
  // Avoids a division by zero when the image spans a single offset.
  if (image.highest <= image.lowest) return 100;
  const uint64_t done = address > image.lowest ? address - image.lowest : 0;
  // Computed in 64 bits so that the product cannot overflow. Callers pass the end of the page just
  // finished, which can lie past the highest offset: with lowest 0, highest 1008 and end 1024 the
  // result is 101, capped to 100 below.
  const uint64_t p = done * 100 / (image.highest - image.lowest);
  return p > 100 ? 100 : static_cast<int>(p);
}

// A download on the held link, step by step as its table says.
class Download {
 public:
  // The link copies the token here, so the job must already hold the token of an open link; job
  // and view are kept by reference and must outlive the download.
  Download(BootWriteJob& job, BootWriterView& view) : job_(job), view_(view), link_(job.token) {}

  BootWriteOutcome Run();

 private:
  BootWriteOutcome Steps();
  enum class Step { kGoOn, kEnd };
  enum class PageResult { kDone, kFailed };

  bool Synchronise();
  bool SendProgram(bool& stopped);
  bool WritePages(bool& stopped);
  PageResult WritePage(uint32_t address);
  bool ExpectBootReply(uint8_t expected, int waitMs, const char* key);
  // 'k' to '[' in up to 50 tries (rewriting off).
  bool StartVerify();
  // true when every page agreed; false after a difference or a broken reply
  // (broken: the download ends).
  bool VerifyPages(bool& broken);
  bool Leave(bool verifyFailed);

  BootWriteJob& job_;
  BootWriterView& view_;
  BootLink link_;
};

// Sends the pair 0x00, 0x55 until 0xAA comes back. The answer to the first byte is read away so
// that it is not taken for the answer to the second.
bool Download::Synchronise() {
  for (int attempt = 1; attempt <= 5; ++attempt) {
    link_.WriteBootByte(kSync0);
    link_.ReadBootByte();  // the loader's answer to 0x00 tells nothing
    link_.WriteBootByte(kSync1);
    WaitTicks(30);
    if (attempt < 5 && link_.ReadBootByte() == kSyncReply) return true;
  }
  view_.WarningByKey("SHWriteCommentErr4");
  return false;
}

// Every byte goes out after the previous one has been echoed correctly, so a line fault ends the
// transfer at the byte it hit. The flag stopped tells the caller that a false result was the
// user's wish and not a failure.
bool Download::SendProgram(bool& stopped) {
  const uint32_t size = ProgramSize(job_.program);
  // The preparation has limited the size to 1 to 0xFFFF, so two bytes hold it. A program whose
  // highest offset is 0x7FF has 0x7F8 bytes to send, announced as 07 F8.
  const uint8_t sizeBytes[2] = {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)};
  link_.WriteBootBytes(sizeBytes, 2);
  uint8_t echo[2] = {};
  if (link_.ReadBootBytes(echo, 2) != 2 || echo[0] != sizeBytes[0] || echo[1] != sizeBytes[1]) {
    view_.WarningByKey("SHWriteCommentErr5");
    return false;
  }
  const BootImage& p = job_.program;
  // The bounds must match ProgramSize: from kProgramStart up to and including the highest offset
  // is exactly the number of bytes announced.
  for (uint32_t offset = kProgramStart; offset <= p.highest; ++offset) {
    const uint8_t b = p.bytes[offset];
    link_.WriteBootByte(b);
    if (link_.ReadBootByte() != b) {
      view_.WarningByKey("SHWriteCommentErr6");
      return false;
    }
    view_.SetProgress(static_cast<int>(uint64_t{offset} * 100 / p.highest));
    // Asked after the echo, so a stop falls between two bytes and leaves no answer pending.
    if (view_.Stopped()) {
      stopped = true;
      return false;
    }
  }
  WaitTicks(30);
  // After the echo of the last byte comes one more byte, sent when the control program has
  // started; from here on that program answers instead of the boot loader.
  if (link_.ReadBootByte() != kProgramRuns) {
    view_.WarningByKey("SHWriteCommentErr7");
    return false;
  }
  return true;
}

// Sends one page and sorts the answer: silence, refusal, acknowledgement followed by done, or an
// error code. Each failure shows its own message, worded for a blank or a full page, before
// returning; whether to try again is decided in WritePages.
Download::PageResult Download::WritePage(uint32_t address) {
  uint8_t request[kPageRequestSize];
  const size_t size = BuildPageRequest(job_.firmware, address, request);
  // The size returned is what tells which of the two request forms was built.
  const bool blank = size == kBlankPageRequestSize;
  link_.WriteBootBytes(request, size);
  WaitTicks(40);
  int reply = -1;
  // Ends at the first byte that arrives; a time-out gives -1 and counts as one try.
  for (int i = 0; i < kPageReadTries && reply < 0; ++i) reply = link_.ReadBootByte();
  if (reply < 0) {
    view_.WarningByKey(blank ? "SHWriteCommentErr12" : "SHWriteCommentErr10");
    return PageResult::kFailed;
  }
  if (reply == kPageRefused) {
    view_.WarningByKey(blank ? "SHWriteCommentErr13" : "SHWriteCommentErr11");
    return PageResult::kFailed;
  }
  int code = reply;  // any first byte but the acknowledgement is the page's error code
  if (reply == kPageAck) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPageDoneWaitMs);
    int next = -1;
    while (next < 0 && std::chrono::steady_clock::now() < until) next = link_.ReadBootByte();
    if (next == kPageDone) return PageResult::kDone;
    // When the second byte is missing, the acknowledgement itself is shown as the code: 06 and
    // then silence shows "06", while 06 followed by 15 shows "15".
    code = next < 0 ? kPageAck : next;
  }
  view_.ShowError(blank ? "SHWriteComment6" : "SHWriteComment5", ErrorCode(static_cast<unsigned>(code), 2));
  return PageResult::kFailed;
}

// Expects a one-byte answer. Anything else is shown as a four-digit code made of two bytes, and
// the link is closed at once.
bool Download::ExpectBootReply(uint8_t expected, int waitMs, const char* key) {
  WaitTicks(waitMs);
  const int first = link_.ReadBootByte();
  if (first == expected) return true;
  const int second = link_.ReadBootByte();
  // A missing byte is -1 and masks to FF, so a lone 0x15 shows as "15FF" and complete silence as
  // "FFFF".
  const unsigned code = (static_cast<unsigned>(first) & 0xFF) << 8 | (static_cast<unsigned>(second) & 0xFF);
  view_.ShowError(key, ErrorCode(code, 4));
  link_.Close();
  return false;
}

// Writes the whole image and leaves the control program in its verify state, as StartVerify does,
// so that VerifyPages and Leave can follow either one. After a failed page the user may repeat,
// which starts again with the handshake and the first page, not with the page that failed.
bool Download::WritePages(bool& stopped) {
  const BootImage& image = job_.firmware;
  for (;;) {
    view_.SetStatus("SHWriteComment4");
    view_.SetProgress(0);
    bool started = false;
    for (int attempt = 1; attempt <= kHandshakeTries && !started; ++attempt) {
      link_.WriteBootByte(kStartWrite);
      WaitTicks(20);
      // A time-out reads as -1, which differs from the expected reply, so silence simply leads to
      // the next try.
      if (attempt < kHandshakeTries) started = link_.ReadBootByte() == kStartWriteReply;
    }
    if (!started) {
      view_.WarningByKey("SHWriteCommentErr9");
      return false;
    }
    bool failed = false;
    for (uint32_t address = image.FirstPage(); address <= image.highest; address += kBootPageSize) {
      if (WritePage(address) == PageResult::kFailed) {
        failed = true;
        break;
      }
      view_.SetProgress(PageProgress(image, address + kBootPageSize));
    }
    if (!failed) break;
    if (!view_.AskOkCancel("SHWriteComment7", true)) {
      // Cancel is recorded in the view as well as in stopped, so it counts there like the Stop
      // command.
      view_.SetStopped();
      stopped = true;
      return false;
    }
  }
  // Reached once a pass has written all pages; the end request must be acknowledged before the
  // verify state can be asked for.
  uint8_t end[kEndRequestSize];
  BuildEndOfWriteRequest(end);
  link_.WriteBootBytes(end, sizeof end);
  if (!ExpectBootReply(kPageAck, 100, "SHWriteComment8")) return false;
  // Sent even when no read-back was chosen, because leaving boot mode follows from this state too.
  link_.WriteBootByte(kStartVerify);
  WaitTicks(20);
  if (link_.ReadBootByte() != kStartVerifyReply) {
    view_.WarningByKey("SHWriteCommentErr15");
    return false;
  }
  view_.SetStatus("SHWriteComment9");
  return true;
}

bool Download::StartVerify() {
  for (int attempt = 1; attempt <= kHandshakeTries; ++attempt) {
    link_.WriteBootByte(kStartVerify);
    WaitTicks(40);
    if (attempt < kHandshakeTries && link_.ReadBootByte() == kStartVerifyReply) return true;
  }
  view_.ShowError("SHWriteVerify1");
  return false;
}

// Separates two kinds of failure: a short reply sets broken and ends the download, while a
// differing byte leaves the exchange intact, so boot mode can still be left in order.
bool Download::VerifyPages(bool& broken) {
  const BootImage& image = job_.firmware;
  view_.SetStatus("SHWriteVerify5");
  view_.SetProgress(0);
  for (uint32_t address = image.FirstPage(); address <= image.highest; address += kBootPageSize) {
    uint8_t request[kReadBackRequestSize];
    BuildReadBackRequest(address, request);
    link_.WriteBootBytes(request, sizeof request);
    WaitTicks(40);
    uint8_t reply[kReadBackReplySize] = {};
    const size_t got = link_.ReadBootBytes(reply, sizeof reply);
    if (got < sizeof reply) {
      // The buffer starts zeroed, so the code shown is the first byte received, or "00" when
      // nothing came.
      view_.ShowError("SHWriteVerify2", ErrorCode(reply[0], 2));
      broken = true;
      return false;
    }
    // In the reply the data follow the 'R' and the four address bytes, hence the offset
    // kReadBackDataAt.
    const uint8_t* page = image.Page(address);
    for (uint32_t i = 0; i < kBootPageSize; ++i)
      if (reply[kReadBackDataAt + i] != page[i]) {
        // Reports the first differing byte and stops there: in the page at 0x1000, index 0x1F
        // shows as 0000101F.
        view_.ShowError("SHWriteVerify3", "\n", "SHWriteVerify4", Hex(address + i, 8));
        return false;
      }
    view_.SetProgress(PageProgress(image, address + kBootPageSize));
  }
  view_.SetStatus("SHWriteVerify6");
  return true;
}

// Asks the control program to leave boot mode. It is also called after a verify difference, and
// then skips the success report.
bool Download::Leave(bool verifyFailed) {
  link_.WriteBootByte(kLeave);
  WaitTicks(40);
  if (link_.ReadBootByte() != kLeaveReply) {
    view_.WarningByKey("SHWriteCommentErr14");
    return false;
  }
  // Cleared just on the confirmed reply; Run reads the flag afterwards to decide on its warning.
  g_leftInBootMode = false;
  // After a verify difference the drive has left boot mode, but the download is
  // no success: its message was the verify's. The report says whether the
  // pages were read back.
  if (!verifyFailed)
    view_.ShowWarning("SHWriteComment10", "\n", job_.options.verify ? "SHWriteVerified" : "SHWriteNotVerified");
  return true;
}

// Sets the flag before the first byte is sent, so that each early return in Steps leaves it set
// and brings up the warning without code of its own.
BootWriteOutcome Download::Run() {
  g_leftInBootMode = true;
  const BootWriteOutcome outcome = Steps();
  if (g_leftInBootMode) view_.ShowWarning("SHWriteUnfinished");
  return outcome;
}

BootWriteOutcome Download::Steps() {
  view_.SetStatus("SHWriteComment3");
  // Whatever the drive sent while it restarted would be taken for its answers.
  link_.DiscardInput();
  if (!Synchronise()) return BootWriteOutcome::kFailed;
  bool stopped = false;
  if (!SendProgram(stopped)) return stopped ? BootWriteOutcome::kStopped : BootWriteOutcome::kFailed;
  // The image was loaded and checked by the preparation.
  WaitTicks(10);
  // The control program received its rate in its own bytes 8 to 11 and now uses it, so this side
  // must switch to the same options.baud before the next exchange.
  if (!link_.SetBaud(job_.options.baud)) {
    view_.WarningByKey("SHWriteCommentErr8");
    return BootWriteOutcome::kFailed;
  }
  WaitTicks(1000);
  // Without rewriting, the control program is taken straight to its verify state; both branches
  // end in that state.
  if (job_.options.rewriting) {
    if (!WritePages(stopped)) return stopped ? BootWriteOutcome::kStopped : BootWriteOutcome::kFailed;
  } else if (!StartVerify()) {
    return BootWriteOutcome::kFailed;
  }
  bool verifyFailed = false;
  if (job_.options.verify) {
    bool broken = false;
    verifyFailed = !VerifyPages(broken);
    // After a broken reply the leave command is not tried, and the drive stays marked as in boot
    // mode.
    if (broken) return BootWriteOutcome::kFailed;
  }
  if (!Leave(verifyFailed)) return BootWriteOutcome::kFailed;
  return verifyFailed ? BootWriteOutcome::kVerifyFailed : BootWriteOutcome::kWritten;
}

}  // namespace

// ---- the plain view ------------------------------------------------------------------

void BootWriterView::ShowError(const char* key, const std::string& more, const char* key2, const std::string& more2) {
  kdtq::MessageBox(Text(key, more) + Text(key2, more2), Text("WriterError", {}), kdtq::kMbOk | kdtq::kMbIconError);
}

void BootWriterView::ShowWarning(const char* key, const std::string& more, const char* key2, const std::string& more2) {
  kdtq::MessageBox(Text(key, more) + Text(key2, more2), Text("WriterWarning", {}), kdtq::kMbOk | kdtq::kMbIconWarning);
}

void BootWriterView::WarningByKey(const char* key) { ShowMsgBox(key, "AboutMsg1", kdtq::kMbIconWarning); }

// The error flag picks icon and caption together. Any result other than OK counts as Cancel.
bool BootWriterView::AskOkCancel(const char* key, bool error, const std::string& more) {
  const unsigned flags = kdtq::kMbOkCancel | (error ? kdtq::kMbIconError : kdtq::kMbIconWarning);
  return kdtq::MessageBox(Text(key, more), Text(error ? "WriterError" : "WriterWarning", {}), flags) == kdtq::kIdOk;
}

// ---- files -----------------------------------------------------------------------------

std::string WriteControlProgramPath(int machineNumber) {
  return kdtq::path::FindCaseInsensitive(kdtq::DataHome() +
                                         (UsesFirstProgram(machineNumber) ? "UspQ1Mot.mot" : "UspQ2Mot.mot"));
}

uint32_t WriteControlProgramBase(int machineNumber) {
  return UsesFirstProgram(machineNumber) ? 0xFFFFB000u : 0xFFFF8000u;
}

// With nothing stored the result is -1, which UsesFirstProgram rejects, so the second control
// program and its base are used.
int StoredMachineNumber() {
  const kdtq::IniFile ini(InfoIniPath());
  return ini.ReadInteger("blk_info", "ma", -1);
}

void StoreMachineNumber(int machineNumber) {
  kdtq::IniFile ini(InfoIniPath());
  ini.WriteInteger("blk_info", "ma", machineNumber);
}

// An existing registered path wins, even when its file name differs from shownName.
std::string FindFirmwareFile(const std::string& shownName) {
  char buf[500];
  const std::string registered = ReadRegString("MOTpath", buf, "");
  if (kdtq::path::FileExists(registered)) return registered;
  const std::string name = NamePart(shownName);
  if (name.empty()) return {};
  // No separator is inserted, so the work folder text has to end with one.
  const std::string inWork = std::string(ReadRegStringWorkDir(nullptr, "")) + name;
  return kdtq::path::FileExists(inWork) ? inWork : std::string();
}

// ---- preparation and download --------------------------------------------------------

bool PrepareBootModeWrite(BootWriteJob& job, BootWriterView& view) {
  view.ClearStopped();
  view.SetProgress(0);
  // Zero stands for no link held, until Open fills in the token.
  job.token = 0;
  // Both files are found, loaded and checked before the link is opened, so a
  // missing or unusable file never leaves the drive in boot mode.
  job.firmwarePath = FindFirmwareFile(job.options.firmwareName);
  if (job.firmwarePath.empty()) {
    view.ShowError("SHWriteComment2", "\n" + job.options.firmwareName);
    return false;
  }
  const int machine = StoredMachineNumber();
  job.programPath = WriteControlProgramPath(machine);
  if (!kdtq::path::FileExists(job.programPath)) {
    view.ShowError(nullptr, FormatTextArgs(LookupMsgText("SHWriteNoProgram"), {TextArg::Text(job.programPath.c_str())}));
    return false;
  }
  SRecordProblem problem;
  if (LoadSRecordFile(WriteControlProgramBase(machine), job.programPath, job.program, &problem) != kSRecordOk) {
    if (problem.result == kSRecordUnreadable)
      view.ShowError("SHWriteComment2", "\n" + job.programPath);
    else
      view.ShowError(nullptr, SRecordProblemText(job.programPath, problem));
    return false;
  }
  // Zero means that the program ends before its rate bytes, which PutBaudRate is about to
  // overwrite; more than 0xFFFF would not fit the two size bytes of SendProgram.
  const uint32_t programSize = ProgramSize(job.program);
  if (programSize == 0 || programSize > 0xFFFF) {
    view.ShowError(nullptr, FormatTextArgs(LookupMsgText("SHWriteProgramSize"), {TextArg::Text(job.programPath.c_str())}));
    return false;
  }
  if (LoadSRecordFile(0, job.firmwarePath, job.firmware, &problem) != kSRecordOk) {
    if (problem.result == kSRecordUnreadable) {
      view.ShowError("SHWriteComment2", "\n" + job.firmwarePath);
      view.WarningByKey("SHWriteCommentErr16");
    } else {
      view.ShowError(nullptr, SRecordProblemText(job.firmwarePath, problem));
    }
    return false;
  }
  // Replaces the rate loaded from the file, so it must come after loading and before sending:
  // 38400 becomes 00 00 96 00.
  PutBaudRate(job.program, static_cast<uint32_t>(job.options.baud));

  DriveLinkPort& port = DriveLinkPort::Instance();
  // A link that is already open belongs to another user of the port, so the download refuses to
  // start instead of sharing it.
  if (port.IsOpen()) {
    view.WarningByKey("SHWriteCommentErr1");
    return false;
  }
  if (port.Open(&job.token) != kLinkOpened) {
    job.token = 0;
    view.WarningByKey("SHWriteCommentErr2");
    return false;
  }
  BootLink link(job.token);
  // What the image does not carry to the drive is said before anything is sent.
  const int uncarried = job.options.uncarriedElements ? job.options.uncarriedElements(job.firmware) : -1;
  // Both -1 (cannot tell) and 0 leave this text empty, and the question then carries no such
  // notice.
  const std::string notCarried =
      uncarried > 0 ? "\n\n" + FormatTextArgs(LookupMsgText("SHWriteUncarried"), {TextArg::Number(uncarried)})
                    : std::string();
  // True means the user cancelled; the link is then closed and the token cleared, so the job holds
  // nothing that needs releasing.
  auto cancelled = [&](const char* key) {
    if (view.AskOkCancel(key, false, notCarried)) return false;
    link.Close();
    job.token = 0;
    return true;
  };
  if (job.options.switchByCommunication) {
    // The restart request goes out after OK, so a Cancel leaves the drive running as it was.
    if (cancelled("SHWriteComment1")) return false;
    link.SendLoaderEntryRequest(job.drive.entry);
  } else if (!notCarried.empty()) {
    // The switch is the user's: the same question, before it.
    if (cancelled("SHWriteCommentErr3")) return false;
  } else {
    // With nothing to report this is a plain notice without Cancel, and the preparation goes on
    // once it is closed.
    view.WarningByKey("SHWriteCommentErr3");
  }
  return true;
}

// Runs to its end on the calling thread, so a caller with a window should use a worker thread.
BootWriteOutcome RunBootModeWrite(BootWriteJob& job, BootWriterView& view) { return Download(job, view).Run(); }

bool DriveLeftInBootMode() { return g_leftInBootMode; }

// To be called when the drive answers again; otherwise the flag stays set until a later download
// leaves boot mode.
void ForgetDriveLeftInBootMode() { g_leftInBootMode = false; }

std::string DriveLeftInBootModeText() { return LookupMsgText("SHWriteUnfinished"); }
