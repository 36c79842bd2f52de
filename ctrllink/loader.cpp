/*
 * Sends loader commands through the installed link and builds the block, file and user-file
 * transfers from them. A transfer first checks its input, then opens a session with
 * RunLoaderSession, passes one token through its commands and ends the session even when a command
 * in between failed. LinkCommand reduces the link's answer to a one-byte result, ApplyBusyRule
 * waits out busy results, and ReportLoaderError turns a failure into text. The functions that C
 * callers use add file handling and negative codes for file problems.
 */
#include "ctrllink/loader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "common/lebytes.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/linering.h"
#include "common/numbertext.h"
#include "ctrllink/linkask.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/progresstext.h"
#include "ctrllink/qvdll.h"
#include "ctrllink/segmentedsend.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/retry.h"
#include "platform/text.h"
#include "platform/diskname.h"

namespace ctrllink {
namespace {

// One buffer shared by the reports: a pointer returned by ReportLoaderError shows the new text
// after the next call, so a caller that keeps a text must copy it.
char g_report[500];

bool IsBusy(int r) { return r == kLoaderBusy || r == kLoaderBusy2; }

// The words of a hexadecimal block text: lines of 4, 9 or 14 characters hold 1, 2
// or 3 words; other lines are skipped. false on a digit that is not hexadecimal
// or more than kMaxBlockWords words.
bool CollectWords(const STRBuf& buffer, std::vector<uint16_t>& words) {
  for (int i = 0; i < buffer.Count(); ++i) {
    const char* line = buffer.Line(i);
    if (!line) continue;
    size_t len = std::strlen(line);
    if (len != 4 && len != 9 && len != 14) continue;
    // A step of 5 is four digits and one separator, which is not checked. A line of 9 characters
    // gives the words at 0 and 5, one of 14 also the word at 10.
    for (size_t at = 0; at < len; at += 5) {
      char field[5] = {line[at], line[at + 1], line[at + 2], line[at + 3], 0};
      uint16_t w = 0;
      if (ParseHexWord(field, &w) != 4) return false;
      // The limit is tested before the push, so a block of exactly kMaxBlockWords words still
      // passes.
      if (static_cast<int>(words.size()) >= kMaxBlockWords) return false;
      words.push_back(w);
    }
  }
  return true;
}

// Start address from the first line's second word; digit 3 of '2' or '6' marks an
// area whose address begins with 8 or 4.
bool StartAddress(const STRBuf& buffer, uint16_t& start) {
  const char* first = buffer.Line(0);
  if (!first || std::strlen(first) < 9) return false;
  char line[16] = {};
  // Works on a zero-filled copy, so the buffer's own line keeps its digits. For "0012 0100" the
  // '2' at index 3 changes the digit at index 5 to '8', and the start address becomes 0x8100.
  std::memcpy(line, first, std::min<size_t>(std::strlen(first), 15));
  if (line[3] == '2') line[5] = '8';
  if (line[3] == '6') line[5] = '4';
  char field[5] = {line[5], line[6], line[7], line[8], 0};
  return ParseHexWord(field, &start) == 4;
}

}  // namespace

int LinkCommand(uint16_t command, const uint8_t* send, int32_t sendLen, uint8_t* recv, int32_t recvCapacity,
                int32_t* token, uint8_t* more, uint8_t* seq, int32_t* replyLen) {
  PlcCommLink* link = Link();
  if (replyLen) *replyLen = 0;
  if (!link) return kLoaderLinkLost;
  if (!recv) recvCapacity = 0;
  int32_t len = send ? sendLen : 0;
  // len carries the request length in and the reply length out.
  int r = link->Transact(send, recv, recvCapacity, command, more, seq, &len, token);
  // The length is judged before the result, so a reply length out of range gives kLoaderBadReply
  // whatever the link returned, and replyLen stays 0. Without a receive buffer the length is
  // ignored.
  if (recv && (len < 0 || len > recvCapacity)) return kLoaderBadReply;
  if (replyLen) *replyLen = recv ? len : 0;
  return r & 0xFF;
}

// The text is cleared first, so the results that are no failure leave "" and not the text of an
// earlier one.
const char* ReportLoaderError(int command, int result, bool show) {
  std::memset(g_report, 0, sizeof g_report);
  int low = result & 0xFF;
  if (low == 0 || IsBusy(low) || command == 0) return g_report;
  char key[40];
  std::snprintf(key, sizeof key, "PLC_Loader_Command_0x%04X", command & 0xFFFF);
  std::string text = LookupMsgText(key);
  text += " failed! ";
  std::snprintf(key, sizeof key, "PLC_Error_Code%02X", low);
  text += LookupMsgText(key);
  // Copies at most 499 bytes; a longer text is cut and the last zero stays as the terminator.
  std::memcpy(g_report, text.data(), std::min(text.size(), sizeof g_report - 1));
  if (show) Notice(kLinkNoticeError, g_report, LookupMsgText("PLC_Error_Code_Title"));
  // Closing does not depend on show: a silent report of a lost link closes it too. Callers
  // therefore end their session before they report.
  if (low == kLoaderLinkLost && Link()) Link()->Close();
  return g_report;
}

int RunLoaderSession(int command, int32_t* token) {
  if (command != kCmdSessionBegin)
    return LinkCommand(static_cast<uint16_t>(command), nullptr, 0, nullptr, 0, token);
  if (token) *token = 0;
  // Only a refusal is tried again; another result, success or failure, goes back at once. A pause
  // follows each refusal, the last one included, so ten refusals ask for 5 seconds of waiting.
  for (int i = 0; i < kSessionTries; ++i) {
    int r = LinkCommand(kCmdSessionBegin, nullptr, 0, nullptr, 0, token);
    if (r != kLoaderSessionRefused) return r;
    kdtq::RetrySleep(kSessionRetryPauseMs);
  }
  return kLoaderSessionRefused;
}

// Ends with the first result that is not busy, which may be an error, so the caller must still
// check what comes back. A result that is not busy at the start is returned without a poll.
int ApplyBusyRule(int result, int32_t* token, int reportCommand) {
  while (IsBusy(result)) {
    if (reportCommand >= 0) Progress(ReportLoaderError(reportCommand, result, true), 8);
    result = LinkCommand(kCmdBusyPoll, nullptr, 0, nullptr, 0, token);
  }
  return result;
}

// One 2-byte buffer holds the request and then the reply, so a reply above 2 bytes gives
// kLoaderBadReply. Length 1 sends only the low byte of the word. Busy results are waited out
// before the report, which sees the final result.
int SendLoaderCommand(uint16_t command, uint16_t word, int32_t* token, int length) {
  uint8_t buf[2];
  PutLe16(buf, word);
  int r = LinkCommand(command, buf, std::clamp(length, 0, 2), buf, sizeof buf, token);
  r = ApplyBusyRule(r, token);
  Progress(ReportLoaderError(command, r, true), 1);
  return r;
}

int SegmentedDownload(STRBuf& buffer) {
  if (buffer.Count() == 0) return 0;
  std::vector<uint16_t> words;
  uint16_t start = 0;
  // The whole text is parsed before a session is opened, so a bad digit in the last line leaves
  // the controller untouched.
  if (!CollectWords(buffer, words) || !StartAddress(buffer, start)) {
    Progress(ReportLoaderError(kCmdWriteBlock, kLoaderBadRequest, true), 1);
    return kLoaderBadRequest;
  }
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  const int total = static_cast<int>(words.size());
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);

  // The request is the start address and a word count of 0, 4 bytes in all; the reply overwrites
  // it in the same buffer.
  std::vector<uint8_t> pkt(16);
  PutLe16(&pkt[0], start);
  PutLe16(&pkt[2], 0);
  int32_t replyLen = 0;
  LinkCommand(kCmdReadBlock, pkt.data(), 4, pkt.data(), static_cast<int32_t>(pkt.size()), &token, nullptr, nullptr,
              &replyLen);
  // The block is skipped when the controller already holds the same stamp. A stamp of 0 is never
  // compared, so such a block is always sent, and the reply must reach 8 bytes before bytes 4 to 7
  // count as a stamp.
  if (buffer.stamp != 0 && replyLen >= 8 && GetLe32(&pkt[4]) == buffer.stamp) {
    RunLoaderSession(kCmdSessionEnd, &token);
    return 0;
  }
  ProgressF(8, "Isize%d Comm->MaxLen%d", total, link->MaxLen());

  // Header layout: start address at 0, word count at 2, stamp at 4, extra at 8, low byte first.
  // CollectWords limits the count to 20000, which fits its 16 bits; extra keeps only its low 16
  // bits.
  std::vector<uint8_t> head(10, 0);
  PutLe16(&head[0], start);
  PutLe16(&head[2], static_cast<uint16_t>(total));
  PutLe32(&head[4], buffer.stamp);
  PutLe16(&head[8], static_cast<uint16_t>(buffer.extra));
  SegmentOptions options;
  options.report = SegmentReport::None;  // reported below, after the block was read back
  int result = SendSegmented(kCmdWriteBlock, head, words.data(), total, &token, kCmdWriteBlock, options);
  // The block is read back after a good write, and the result of that read becomes the result of
  // the download. Only the code counts; the words are not compared.
  if (result == 0) {
    pkt.assign(16, 0);
    PutLe16(&pkt[0], start);
    result = LinkCommand(kCmdReadBlock, pkt.data(), 4, pkt.data(), static_cast<int32_t>(pkt.size()), &token);
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  Progress(ReportLoaderError(kCmdWriteBlock, result, true), 1);
  return result;
}

// The first reply starts with a 10-byte header that gives the word count, stamp and extra; later
// replies hold words only. Words are gathered in a vector and moved to the buffer at the end, as
// binary words or as one line of four hex digits each.
int SegmentedUpload(STRBuf& buffer, uint16_t start, bool asWords) {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);

  std::vector<uint16_t> words;
  int total = 0;
  uint8_t seq = 1;
  uint8_t more = 0;
  // Asks for the next packet. start is not advanced between packets; the loop moves on through
  // seq. The reply has room for the header and maxLen words, 210 bytes for a MaxLen of 100, and
  // the lower limit of 1 keeps it large enough for the 4 request bytes.
  auto request = [&](int32_t& replyLen, std::vector<uint8_t>& reply) {
    int maxLen = std::max(link->MaxLen(), 1);
    uint8_t req[4];
    PutLe16(req, start);
    PutLe16(req + 2, static_cast<uint16_t>(maxLen));
    reply.assign(2 * maxLen + 10, 0);
    std::memcpy(reply.data(), req, 4);
    return LinkCommand(kCmdReadBlock, reply.data(), 4, reply.data(), static_cast<int32_t>(reply.size()), &token,
                       &more, &seq, &replyLen);
  };

  std::vector<uint8_t> reply;
  int32_t replyLen = 0;
  int result = request(replyLen, reply);
  // Kept apart from result, which a later packet may change: the words received before such a
  // failure still reach the buffer.
  const bool firstOk = result == 0;
  if (firstOk) {
    if (replyLen < 10) {
      result = kLoaderBadReply;
    } else {
      total = GetLe16(&reply[2]);
      // Stamp and extra are stored before the size check, so the buffer has them even when the
      // block is then refused.
      buffer.stamp = GetLe32(&reply[4]);
      buffer.extra = GetLe16(&reply[8]);
      // A block the buffer cannot hold whole, or a reply longer than the block it
      // declares, is refused rather than cut or overrun.
      int capacity = std::min<int>(kMaxBlockWords, static_cast<int>(buffer.Mask()));
      // A reply of 30 bytes holds (30 - 10) / 2 = 10 words; an odd last byte is dropped.
      int got = (replyLen - 10) / 2;
      if (total > capacity || got > total) {
        result = kLoaderBadReply;
        total = 0;
      } else {
        for (int i = 0; i < got; ++i) words.push_back(GetLe16(&reply[10 + 2 * i]));
      }
    }
    while (result == 0 && more) {
      seq = NextSequence(seq);
      int r = request(replyLen, reply);
      if (r != 0) {
        result = r;
        break;
      }
      int got = replyLen / 2;
      // An empty packet is refused because it would bring the loop no nearer to its end while more
      // stays set. With total 100 and 90 words held, a packet of 11 is refused too.
      if (got == 0 || static_cast<int>(words.size()) + got > total) {
        result = kLoaderBadReply;
        break;
      }
      for (int i = 0; i < got; ++i) words.push_back(GetLe16(&reply[2 * i]));
    }
    // Catches a transfer that ends early, with more cleared before the declared number of words
    // arrived.
    if (result == 0 && static_cast<int>(words.size()) != total) result = kLoaderBadReply;
    // Only the words that arrived are handed on.
    for (uint16_t w : words) {
      if (asWords) {
        buffer.PushWord(w);
      } else {
        char line[8];
        std::snprintf(line, sizeof line, "%04X", w);
        buffer.Add(line);
      }
    }
  }
  RunLoaderSession(kCmdSessionEnd, &token);
  Progress(ReportLoaderError(kCmdReadBlock, result, true), 1);
  return result;
}

int WriteUserFileInfo(uint16_t number, const uint16_t* words, int lengthBytes) {
  // The upper limit of 131070 bytes is 65535 words, the largest count the 16-bit header field can
  // hold.
  if (lengthBytes < 0 || lengthBytes > 2 * 0xFFFF || (lengthBytes > 0 && !words)) return kLoaderBadRequest;
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  // An odd length is rounded up: 5 bytes go out as 3 words, so words must hold that many, while
  // the header also carries the exact 5.
  const int total = (lengthBytes + 1) / 2;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  std::vector<uint8_t> head(8, 0);
  PutLe16(&head[0], number);
  PutLe16(&head[2], static_cast<uint16_t>(total));
  PutLe32(&head[4], static_cast<uint32_t>(lengthBytes));
  SegmentOptions options;
  options.report = SegmentReport::EachPacket;
  options.beforeSend = [](const SegmentStep& step) {
    std::string fmt = J(step.first ? "ユーザーファイル情報書込み　コマンド分割最初 off%d len%d seq%03d end%d"
                                   : "ユーザーファイル情報書込み　コマンド分割中間 off%d len%d seq%03d end%d");
    char text[200];
    std::snprintf(text, sizeof text, fmt.c_str(), static_cast<int>(step.offset), step.words, step.seq, step.more);
    Progress(text, 8);
  };
  const int result =
      SendSegmented(kCmdWriteUserFileInfo, head, words, total, &token, kCmdWriteUserFileInfo, options);
  RunLoaderSession(kCmdSessionEnd, &token);
  return result;
}

int ClearUserFile(uint8_t number) {
  if (!Link()) return kLoaderLinkLost;
  uint8_t status[100] = {};
  int r = LinkCommand(kCmdStatus, nullptr, 0, status, sizeof status, nullptr);
  ReportLoaderError(kCmdStatus, r, true);
  // Bit 0 of the first status byte means refusal: 0 is returned before a session is opened.
  if (status[0] & 1) return 0;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  uint8_t req[2] = {0x0C, number};
  r = LinkCommand(kCmdClear, req, 2, nullptr, 0, &token);
  r = ApplyBusyRule(r, &token);
  // Success here is kLoaderAccepted, not 0. ReportLoaderError takes a nonzero result that is not
  // busy for a failure, so the accepted case must not reach it.
  if (r != kLoaderAccepted) ReportLoaderError(kCmdClear, r, true);
  RunLoaderSession(kCmdSessionEnd, &token);
  return r;
}

}  // namespace ctrllink

using namespace ctrllink;

// The link is tested before the file, so without a link a missing file gives kLoaderLinkLost and
// not -1. extra travels in the block header.
int BinTextFileDownLoad(const char* file, int extra) {
  if (!Link()) return kLoaderLinkLost;
  if (!file || !kdtq::path::FileExists(kdtq::path::ToSlash(file))) return -1;
  STRBuf buffer;
  buffer.LoadFresh(kdtq::path::ToSlash(file));
  buffer.extra = static_cast<uint32_t>(extra);
  int r = SegmentedDownload(buffer);
  ReportLoaderError(kCmdWriteBlock, r, true);
  return r;
}

// Only the low 16 bits of start are used. -1 stands for a missing file name as well as for a
// complete block that could not be saved.
int BinTextFileUpLoad(const char* file, int start) {
  if (!Link()) return kLoaderLinkLost;
  if (!file || !*file) return -1;
  STRBuf buffer;
  int r = SegmentedUpload(buffer, static_cast<uint16_t>(start), false);
  ReportLoaderError(kCmdReadBlock, r, true);
  // The user's file is replaced only by a complete block.
  if (r == 0 && !buffer.SaveToFile(kdtq::path::ToSlash(file))) r = -1;
  ShowPlainMessageF("Time %X TempSize %d", buffer.stamp, static_cast<int>(buffer.extra));
  return r;
}

// Returns -1 for a file that is missing or cannot be read, -2 for an empty one and -3 for sizes
// that do not fit. These checks come before the session, so such a file causes no traffic;
// otherwise the result of the transfer is returned.
int WideuseFileDownLoad(const char* fileName, const char* controllerName, const char* folder) {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  const char* name = fileName ? fileName : "";
  const char* ctrlName = controllerName ? controllerName : "";
  Progress(J("汎用ファイル Sor PLC").c_str(), 8);
  Progress(name, 8);
  Progress(ctrlName, 8);
  std::string path = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(folder ? folder : "")) + kdtq::path::ToSlash(name);
  std::string data;
  if (!kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, data)) {
    Progress(J("汎用ファイル情報書き込み　書き込むファイルは存在しません。").c_str(), 8);
    Progress(path.c_str(), 8);
    return -1;
  }
  if (data.empty()) {
    Progress(J("汎用ファイル情報書き込み　ファイルサイズが０です。").c_str(), 8);
    Progress(path.c_str(), 8);
    return -2;
  }
  const int nameLen = static_cast<int>(std::strlen(ctrlName));
  // The name is padded to an even length, which keeps the header fields behind it on even offsets.
  const int L = (nameLen + 1) & ~1;
  const int maxLen = link->MaxLen();
  // Words left for data in a packet after the 12 fixed header bytes and the name. With MaxLen 100
  // and a name of 5 characters, L is 6 and k is (200 - 6 - 12) / 2 = 91.
  const int k = (2 * maxLen - L - 12) / 2;
  const int64_t total64 = (static_cast<int64_t>(data.size()) + 1) / 2;
  // A name that leaves no room for data in a packet, or a file that the header's
  // size field cannot describe, is refused rather than sent in an endless loop.
  if (k <= 0 || data.size() > 0xFFFFFFFFu) return -3;
  const int64_t total = total64;
  const uint32_t fileSize = static_cast<uint32_t>(data.size());
  // Padded only after fileSize was taken, so the header keeps the true length. The loop that
  // builds the words reads two bytes at a time and needs the extra one.
  if (data.size() % 2) data.push_back('\0');

  struct stat st {};
  ::stat(kdtq::disk::Name(path).c_str(), &st);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  // Packed as the common 16-bit file date and time: years from 1980, seconds / 2.
  int year = std::clamp(tm.tm_year + 1900 - 1980, 0, 127);
  // 15 March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639, or 0x586F. The clamp above keeps the year
  // within its 7 bits.
  uint16_t date = static_cast<uint16_t>(year * 512 + (tm.tm_mon + 1) * 32 + tm.tm_mday);
  uint16_t time = static_cast<uint16_t>(tm.tm_hour * 2048 + tm.tm_min * 32 + tm.tm_sec / 2);

  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  {
    std::string fmt = J("汎用ファイル情報書込み　Isize%d len%d MaxLen%d NameSize%d");
    char text[200];
    std::snprintf(text, sizeof text, fmt.c_str(), static_cast<int>(total), k, maxLen, L);
    Progress(text, 8);
  }
  // Header layout: padded name length at 0, name from 2, attributes at 2 + L, date at 4 + L, time
  // at 6 + L, file size at 8 + L. The zero fill supplies the name's padding and the unused byte at
  // 3 + L.
  std::vector<uint8_t> head(12 + static_cast<size_t>(L), 0);
  PutLe16(&head[0], static_cast<uint16_t>(L));
  std::memcpy(&head[2], ctrlName, nameLen);
  // File attributes as the controller knows them: archive, plus read-only.
  head[2 + L] = static_cast<uint8_t>(0x20 | ((st.st_mode & S_IWUSR) ? 0 : 0x01));
  PutLe16(&head[4 + L], date);
  PutLe16(&head[6 + L], time);
  PutLe32(&head[8 + L], fileSize);
  std::vector<uint16_t> words(static_cast<size_t>(total));
  for (size_t i = 0; i < words.size(); ++i) words[i] = GetLe16(reinterpret_cast<const uint8_t*>(&data[2 * i]));
  SegmentOptions options;
  options.report = SegmentReport::EachPacket;
  options.continuationsLikeFirst = true;
  options.beforeSend = nullptr;
  options.afterSend = [](const SegmentStep& step) {
    // The first packet gets no line of its own; the sizes were already reported before the
    // transfer began.
    if (step.first) return;
    std::string fmt = J("汎用ファイル情報書込み　コマンド分割 seq%03d end%d off%d len%d");
    char text[200];
    std::snprintf(text, sizeof text, fmt.c_str(), step.seq, step.more, static_cast<int>(step.offset), step.words);
    Progress(text, 8);
  };
  const int result = SendSegmented(kCmdWriteFile, head, words.data(), total, &token, kCmdWriteFile, options);
  RunLoaderSession(kCmdSessionEnd, &token);
  return result;
}
