// The frames of every command that goes out in packets (block download, user
// file information, circuit page, general-purpose file), byte for byte, with the
// progress texts and error boxes in the order they come: whole, with a busy
// continuation, with a failed continuation, and on a link whose packets are too
// short for the head.
#include <sys/stat.h>
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/linering.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/segmentedsend.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/ctrllink/enginefixture.h"

namespace kdtq::test {
namespace {

using namespace ctrllink;

// Frames, progress texts and boxes in one list, in the order they happened.
class Trace {
 public:
  explicit Trace(const SimCarrier& link) : link_(link), seen_(link.transcript.size()) {
    current_ = this;
    Lib().progress = &Trace::OnProgress;
    SetMessageBoxHandler(&Trace::OnBox);
  }
  ~Trace() {
    Lib().progress = nullptr;
    SetMessageBoxHandler(nullptr);
    current_ = nullptr;
  }
  std::vector<std::string> Lines() {
    Flush();
    return lines_;
  }

 private:
  void Flush() {
    for (; seen_ < link_.transcript.size(); ++seen_) {
      const SimCommand& c = link_.transcript[seen_];
      char head[64];
      std::snprintf(head, sizeof head, "%04X seq%d more%d", c.command, c.seq, c.more);
      std::string line = head;
      if (c.result != 0) {
        std::snprintf(head, sizeof head, " -> %02X", c.result);
        line += head;
      }
      if (!c.request.empty()) line += ":";
      for (size_t i = 0; i < c.request.size(); ++i) {
        std::snprintf(head, sizeof head, "%s%02X", i % 2 ? "" : " ", c.request[i]);
        line += head;
      }
      lines_.push_back(line);
    }
  }
  static void OnProgress(const char* text, int code) {
    current_->Flush();
    current_->lines_.push_back("progress " + std::to_string(code) + ": " + Cp932ToUtf8(text ? text : ""));
  }
  static int OnBox(const std::string& text, const std::string&, unsigned) {
    current_->Flush();
    current_->lines_.push_back("box: " + Cp932ToUtf8(text));
    return kIdOk;
  }

  static inline Trace* current_ = nullptr;
  const SimCarrier& link_;
  size_t seen_;
  std::vector<std::string> lines_;
};

std::vector<uint16_t> CountingWords(int n) {
  std::vector<uint16_t> w;
  for (int i = 0; i < n; ++i) w.push_back(static_cast<uint16_t>(0x1101 * (i + 1)));
  return w;
}

class SegmentedSendTest : public EngineTest {
 protected:
  // A send runs four times: whole; with its second packet answered busy once
  // (polled, then the send goes on); with its second packet failing (0x52); and
  // on a link whose packets are too short.
  struct Runs {
    uint16_t command;
    int packetWords, shortPacketWords;
    std::vector<std::string> opening;         // everything before the second packet
    std::string second, secondData;           // the second packet: "<command> seq2 more1", ": <bytes>"
    std::vector<std::string> rest;            // after the second packet went through
    std::vector<std::string> afterFailure;    // after the second packet failed
    std::vector<std::string> tooShort;
  };
  static std::vector<std::string> Cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
  }
  void Check(const Runs& runs, const std::function<int()>& send, const std::vector<int>& results) {
    struct Run {
      const char* name;
      int injected;  // on the second packet; 0: none
      std::vector<std::string> expected;
    };
    const Run all[] = {
        {"whole", 0, Cat({runs.opening, {runs.second + runs.secondData}, runs.rest})},
        {"busy continuation", kLoaderBusy,
         Cat({runs.opening, {runs.second + " -> 28" + runs.secondData, "progress 8: ", "0502 seq0 more0"}, runs.rest})},
        {"failed continuation", 0x52,
         Cat({runs.opening, {runs.second + " -> 52" + runs.secondData}, runs.afterFailure})},
        {"packets too short", 0, runs.tooShort},
    };
    ASSERT_EQ(results.size(), std::size(all));
    for (size_t i = 0; i < std::size(all); ++i) {
      const Run& r = all[i];
      SCOPED_TRACE(r.name);
      eng.transcript.clear();
      eng.maxPacketWords = i == 3 ? runs.shortPacketWords : runs.packetWords;
      if (r.injected) {
        eng.Inject(runs.command, SimCarrier::kPass, 1);
        eng.Inject(runs.command, r.injected, 1);
      }
      Trace trace(eng);
      EXPECT_EQ(send(), results[i]);
      EXPECT_EQ(trace.Lines(), r.expected);
    }
  }
};

TEST_F(SegmentedSendTest, BlockDownloadFrames) {
  const Runs runs = {
      kCmdWriteBlock, 7, 6,
      {"0500 seq0 more0", "0002 seq0 more0 -> 31: 0081 0000", "progress 8: Isize10 Comm->MaxLen7",
       "progress 8: 分割", "0102 seq1 more1: 0081 0A00 1122 3344 0706 0200 0001", "progress 8: 継続"},
      "0102 seq2 more1", ": 0303 0404 0505 0606 0707 0808 0909",
      {"progress 8: 最終", "0102 seq3 more0: 0A0A", "0002 seq0 more0: 0081 0000", "0501 seq0 more0",
       "progress 1: "},
      {"0501 seq0 more0", "box: Writing a block failed! PLC_Error_Code52",
       "progress 1: Writing a block failed! PLC_Error_Code52"},
      {"0500 seq0 more0", "0002 seq0 more0 -> 31: 0081 0000", "progress 8: Isize10 Comm->MaxLen6",
       "0501 seq0 more0",
       "box: Writing a block failed! (FD) The data cannot be sent: no start address, a digit that is not "
       "hexadecimal, or a block or name too large for the transfer.",
       "progress 1: Writing a block failed! (FD) The data cannot be sent: no start address, a digit that is not "
       "hexadecimal, or a block or name too large for the transfer."},
  };
  Check(runs,
        [&] {
          eng.blocks.clear();  // nothing the controller holds already
          STRBuf b;
          b.Add("0002 0100 0303");
          b.Add("0404 0505 0606");
          b.Add("0707 0808 0909");
          b.Add("0A0A");
          b.stamp = 0x44332211;
          b.extra = 0x0607;
          return SegmentedDownload(b);
        },
        {0, 0, 0x52, kLoaderBadRequest});
}

TEST_F(SegmentedSendTest, UserFileInformationFrames) {
  const std::vector<uint16_t> words = CountingWords(12);
  const Runs runs = {
      kCmdWriteUserFileInfo, 7, 6,
      {"0500 seq0 more0", "progress 8: ユーザーファイル情報書込み　コマンド分割最初 off0 len3 seq001 end1",
       "010C seq1 more1: 0300 0C00 1700 0000 0111 0222 0333",
       "progress 8: ユーザーファイル情報書込み　コマンド分割中間 off3 len7 seq002 end1"},
      "010C seq2 more1", ": 0444 0555 0666 0777 0888 0999 0AAA",
      {"progress 8: ユーザーファイル情報書込み　コマンド分割中間 off10 len2 seq003 end0", "010C seq3 more0: 0BBB 0CCC",
       "0501 seq0 more0"},
      {"box: Writing user file information failed! PLC_Error_Code52", "0501 seq0 more0"},
      {"0500 seq0 more0", "0501 seq0 more0"},
  };
  Check(runs, [&] { return WriteUserFileInfo(3, words.data(), 23); }, {0, 0, 0x52, kLoaderBadRequest});
}

TEST_F(SegmentedSendTest, CircuitPageFrames) {
  const std::vector<uint16_t> words = CountingWords(9);
  const Runs runs = {
      kCmdWritePage, 7, 6,
      {"0500 seq0 more0", "progress 8: csize9 Comm->MaxLen7", "progress 8: 分割",
       "0117 seq1 more1: 0500 0200 0900 0000 1122 3344 0111", "progress 8: 継続"},
      "0117 seq2 more1", ": 0222 0333 0444 0555 0666 0777 0888",
      {"progress 8: 最終", "0117 seq3 more0: 0999", "progress 1: ", "0501 seq0 more0"},
      {"box: Writing a block failed! PLC_Error_Code52", "progress 1: Writing a block failed! PLC_Error_Code52",
       "0501 seq0 more0"},
      {"0500 seq0 more0", "progress 8: csize9 Comm->MaxLen6",
       "box: Writing a block failed! (FD) The data cannot be sent: no start address, a digit that is not "
       "hexadecimal, or a block or name too large for the transfer.",
       "progress 1: Writing a block failed! (FD) The data cannot be sent: no start address, a digit that is not "
       "hexadecimal, or a block or name too large for the transfer.",
       "0501 seq0 more0"},
  };
  Check(runs,
        [&] {
          int32_t token = 0;
          RunLoaderSession(kCmdSessionBegin, &token);
          const int r = Engine().PageSend(5, 2, words.data(), static_cast<int>(words.size()), 0x44332211, &token);
          RunLoaderSession(kCmdSessionEnd, &token);
          return r;
        },
        {0, 0, 0x52, kLoaderBadRequest});
}

TEST_F(SegmentedSendTest, GeneralPurposeFileFrames) {
  const std::string folder = home.Path("files/");
  WriteFile(folder + "f.bin", "ABCDEFGHIJKLMNO");  // 15 bytes: 8 words, the last padded
  std::tm tm{};
  tm.tm_year = 2026 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 4;
  tm.tm_hour = 5;
  tm.tm_min = 6;
  tm.tm_sec = 8;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  const utimbuf times{t, t};
  ASSERT_EQ(::utime((folder + "f.bin").c_str(), &times), 0);
  // Name "F1": head of 14 bytes; 10-word packets carry 3 words, and so does each
  // continuation. The text after a continuation gives the "more" flag as the link
  // left it.
  const std::vector<std::string> named = {"progress 8: 汎用ファイル Sor PLC", "progress 8: f.bin", "progress 8: F1"};
  const Runs runs = {
      kCmdWriteFile, 10, 7,
      Cat({named,
           {"0500 seq0 more0", "progress 8: 汎用ファイル情報書込み　Isize8 len3 MaxLen10 NameSize2",
            "0113 seq1 more1: 0200 4631 2000 645C C428 0F00 0000 4142 4344 4546"}}),
      "0113 seq2 more1", ": 4748 494A 4B4C",
      {"progress 8: 汎用ファイル情報書込み　コマンド分割 seq002 end0 off3 len3", "0113 seq3 more0: 4D4E 4F00",
       "progress 8: 汎用ファイル情報書込み　コマンド分割 seq003 end0 off6 len2", "0501 seq0 more0"},
      {"box: Writing a general-purpose file failed! PLC_Error_Code52",
       "progress 8: 汎用ファイル情報書込み　コマンド分割 seq002 end1 off3 len3", "0501 seq0 more0"},
      named,
  };
  Check(runs, [&] { return WideuseFileDownLoad("f.bin", "F1", folder.c_str()); }, {0, 0, 0x52, -3});
}

// The helper's own limits: a send with no words is one head-only packet; a head
// that leaves no room, a link below the least limit or missing words refuse the
// send with nothing sent.
TEST_F(SegmentedSendTest, HeadOnlyPacketAndRefusals) {
  const std::vector<uint8_t> head = {1, 2, 3, 4};
  const uint16_t one = 0xBEEF;
  struct Refusal {
    const char* name;
    int packetWords;
    std::vector<uint8_t> head;
    const uint16_t* words;
    int64_t count;
  };
  const Refusal refusals[] = {
      {"below the least limit", kMinPacketWords - 1, head, &one, 1},
      {"head fills the packet", 8, std::vector<uint8_t>(16, 0), &one, 1},
      {"words missing", 8, head, nullptr, 1},
      {"negative count", 8, head, &one, -1},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    eng.transcript.clear();
    eng.maxPacketWords = r.packetWords;
    int32_t token = 0;
    EXPECT_EQ(SendSegmented(kCmdWriteIO, r.head, r.words, r.count, &token, kCmdWriteIO), kLoaderBadRequest);
    EXPECT_TRUE(eng.transcript.empty());
  }
  eng.transcript.clear();
  eng.maxPacketWords = 7;
  Trace trace(eng);
  int32_t token = 0;
  const std::vector<uint8_t> pageHead = {1, 0, 2, 0, 0, 0, 0, 0, 4, 3, 2, 1};
  EXPECT_EQ(SendSegmented(kCmdWritePage, pageHead, nullptr, 0, &token, kCmdWriteBlock), 0);
  EXPECT_EQ(trace.Lines(), (std::vector<std::string>{"progress 8: 分割でない",
                                                     "0117 seq1 more0: 0100 0200 0000 0000 0403 0201",
                                                     "progress 1: "}));
}

}  // namespace
}  // namespace kdtq::test
