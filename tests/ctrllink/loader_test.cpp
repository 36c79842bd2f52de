/*
 * Runs the loader against a simulated carrier and checks both its results and the exact commands
 * it sends. A test sets limits or injects results in sim, calls a loader function, then reads the
 * transcript, the stored blocks, the protocol errors and the recorded message boxes. The
 * transcript grows until a test clears it, so counts and positions refer to the time since the
 * last clear. Retry waits go to a recorder instead of the clock, and a fake code engine stands in
 * where address and program lookups are tested.
 */
#include <cstring>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/linering.h"
#include "ctrllink/loader.h"
#include "platform/retry.h"
#include "tests/ctrllink/fixture.h"

namespace kdtq::test {
namespace {

using namespace ctrllink;

// At file level because the retry hook is a plain function and cannot carry a fixture pointer.
std::vector<int> g_sleeps;
void RecordSleep(int ms) { g_sleeps.push_back(ms); }

class LoaderTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    Install();
    // The list outlives a test, so it is emptied before the recorder is installed.
    g_sleeps.clear();
    SetRetrySleep(RecordSleep);
  }
  // Packets of one command in the transcript.
  std::vector<SimCommand> Packets(uint16_t command) const {
    // Returns copies in sending order, so a result stays usable after the transcript is cleared.
    std::vector<SimCommand> out;
    for (const auto& c : sim.transcript)
      if (c.command == command) out.push_back(c);
    return out;
  }
  // A block text of n words starting with the start-address line.
  static void FillBlock(STRBuf& b, int n, uint16_t start = 0x8100) {
    char line[20];
    std::snprintf(line, sizeof line, "0000 %04X", start);
    b.Add(line);
    for (int i = 2; i < n; ++i) {
      std::snprintf(line, sizeof line, "%04X", i);
      b.Add(line);
    }
  }
};

TEST_F(LoaderTest, DownloadSplitsPacketsAtTheLimit) {
  // Seven words are 14 bytes. The first packet spends 10 of them on its head and has room for 2
  // data words; later packets have no head and carry up to 7. Ten words therefore go as 2 + 7 + 1.
  sim.maxPacketWords = 7;
  struct Case {
    int words;
    std::vector<int> packetWords;  // data words per packet
  };
  const Case cases[] = {{2, {2}}, {3, {2, 1}}, {9, {2, 7}}, {10, {2, 7, 1}}};
  for (const Case& c : cases) {
    sim.transcript.clear();
    STRBuf b;
    FillBlock(b, c.words);
    ASSERT_EQ(SegmentedDownload(b), 0) << c.words;
    auto pk = Packets(kCmdWriteBlock);
    ASSERT_EQ(pk.size(), c.packetWords.size()) << c.words;
    for (size_t i = 0; i < pk.size(); ++i) {
      size_t head = i == 0 ? 10 : 0;
      EXPECT_EQ(pk[i].request.size(), head + 2 * c.packetWords[i]) << c.words << " packet " << i;
      // The flag stays 1 until the last packet, and numbering starts at 1, not 0. All packets of a
      // block share the token of their session.
      EXPECT_EQ(pk[i].more, i + 1 < pk.size() ? 1 : 0);
      EXPECT_EQ(pk[i].seq, i + 1);
      EXPECT_TRUE(pk[i].hadToken);
      EXPECT_EQ(pk[i].token, pk[0].token);
    }
    // Session bracket; the block is read back for its stamp before and after.
    auto cmds = sim.Commands();
    EXPECT_EQ(cmds.front(), kCmdSessionBegin);
    EXPECT_EQ(cmds[1], kCmdReadBlock);
    EXPECT_EQ(cmds[cmds.size() - 2], kCmdReadBlock);
    EXPECT_EQ(cmds.back(), kCmdSessionEnd);
    ASSERT_EQ(sim.blocks.count(0x8100), 1u);
    EXPECT_EQ(sim.blocks[0x8100].words.size(), static_cast<size_t>(c.words));
  }
  // The message after << is evaluated only when the check fails, so errors[0] is read only when
  // there is an entry.
  EXPECT_TRUE(sim.errors.empty()) << sim.errors[0];
}

TEST_F(LoaderTest, SequenceNumbersWrapFrom255To1) {
  sim.maxPacketWords = 7;
  STRBuf b;
  // The first packet takes 2 words and the other 259 take 7 each, 1815 words in all.
  FillBlock(b, 2 + 259 * 7);  // 260 packets
  ASSERT_EQ(SegmentedDownload(b), 0);
  auto pk = Packets(kCmdWriteBlock);
  ASSERT_EQ(pk.size(), 260u);
  // Index 254 is the 255th packet. The next one restarts at 1 because 0 is not used as a sequence
  // number, so the 260th carries 260 - 255 = 5.
  EXPECT_EQ(pk[254].seq, 255);
  EXPECT_EQ(pk[255].seq, 1);
  EXPECT_EQ(pk[259].seq, 5);
  EXPECT_TRUE(sim.errors.empty());
  for (auto& p : pk) EXPECT_NE(p.seq, 0);
}

TEST_F(LoaderTest, BlockTextRules) {
  // Start address from the first line: digit 3 of '2' gives an 8xxx address, '6' a 4xxx one.
  struct Start {
    const char* line;
    uint16_t first, start;
  };
  // The last digit of the first word supplies the top bits of the start address: 0123 becomes
  // 8123, 4123 or stays 0123. The words themselves are stored as written, so the second stays
  // 0x0123 in each case.
  const Start starts[] = {{"0002 0123", 0x0002, 0x8123}, {"0006 0123", 0x0006, 0x4123}, {"0001 0123", 0x0001, 0x0123}};
  for (auto& [line, firstWord, start] : starts) {
    sim.blocks.clear();
    STRBuf b;
    b.Add(line);
    b.Add("ABCD");
    b.Add("12345");           // 5 characters: skipped
    b.Add("0001 0002 0003");  // three words
    ASSERT_EQ(SegmentedDownload(b), 0) << line;
    ASSERT_EQ(sim.blocks.count(start), 1u) << line;
    // Six words arrive: two from the first line, one from ABCD, none from the five-character line
    // and three from the last.
    EXPECT_EQ(sim.blocks[start].words, (std::vector<uint16_t>{firstWord, 0x0123, 0xABCD, 1, 2, 3}));
  }
  // Refused before anything is sent: a short first line, a bad digit, too many words.
  auto refused = [&](STRBuf& b) {
    sim.transcript.clear();
    EXPECT_EQ(SegmentedDownload(b), kLoaderBadRequest);
    // An empty transcript shows that the text is checked in full before the session begins, so a
    // bad line cannot leave a block half written.
    EXPECT_TRUE(sim.transcript.empty());
  };
  STRBuf shortFirst;
  shortFirst.Add("0001");
  // This line would do as a first line, but the start address is not looked for beyond line one.
  shortFirst.Add("0002 0003");
  refused(shortFirst);
  STRBuf badDigit;
  badDigit.Add("0001 0002");
  badDigit.Add("00G1");
  refused(badDigit);
  STRBuf tooMany;
  tooMany.Add("0001 0002");
  // Makes 2 + 6700 * 3 = 20102 words.
  for (int i = 0; i < 6700; ++i) tooMany.Add("0001 0002 0003");
  refused(tooMany);
  // Nothing to send.
  STRBuf empty;
  // A text with no lines counts as success, unlike one whose first line is too short.
  EXPECT_EQ(SegmentedDownload(empty), 0);
}

TEST_F(LoaderTest, DownloadSkipsABlockTheControllerAlreadyHolds) {
  // The held words differ from the text's four on purpose: the decision to skip rests on the stamp
  // alone, not on comparing contents.
  sim.blocks[0x8100] = SimBlock{0x1234ABCD, 0, {1, 2}};
  STRBuf b;
  FillBlock(b, 4);
  b.stamp = 0x1234ABCD;
  EXPECT_EQ(SegmentedDownload(b), 0);
  EXPECT_EQ(sim.Commands(), (std::vector<uint16_t>{kCmdSessionBegin, kCmdReadBlock, kCmdSessionEnd}));
  // A stamp that differs by one is enough for the block to be written again, replacing the two old
  // words with four.
  b.stamp = 0x1234ABCE;
  EXPECT_EQ(SegmentedDownload(b), 0);
  EXPECT_EQ(sim.blocks[0x8100].words.size(), 4u);
}

TEST_F(LoaderTest, SessionBeginIsRetriedWhileRefused) {
  // A start value other than zero makes it visible that the token is cleared first and then filled
  // by the controller.
  int32_t token = 99;
  // Nine refusals leave the tenth and last try to succeed, with one wait of 500 after each
  // refusal.
  sim.Inject(kCmdSessionBegin, kLoaderSessionRefused, 9);
  EXPECT_EQ(RunLoaderSession(kCmdSessionBegin, &token), 0);
  EXPECT_EQ(sim.Count(kCmdSessionBegin), 10);
  EXPECT_EQ(g_sleeps, std::vector<int>(9, 500));
  EXPECT_NE(token, 99);
  EXPECT_EQ(sim.transcript[0].token, 0);  // zeroed before the first try

  sim.transcript.clear();
  g_sleeps.clear();
  sim.Inject(kCmdSessionBegin, kLoaderSessionRefused, 10);
  EXPECT_EQ(RunLoaderSession(kCmdSessionBegin, &token), kLoaderSessionRefused);
  EXPECT_EQ(sim.Count(kCmdSessionBegin), 10);
  // The wait also follows the last refusal, so ten failed tries give ten waits, not nine.
  EXPECT_EQ(g_sleeps, std::vector<int>(10, 500));

  // Any other result ends the tries at once; other session commands go once.
  sim.transcript.clear();
  sim.Inject(kCmdSessionBegin, 0x31, 1);
  EXPECT_EQ(RunLoaderSession(kCmdSessionBegin, &token), 0x31);
  sim.Inject(kCmdSessionEnd, kLoaderSessionRefused, 1);
  EXPECT_EQ(RunLoaderSession(kCmdSessionEnd, &token), kLoaderSessionRefused);
  // One begin and one end: neither was repeated, although the end met the same refusal that makes
  // a begin try again.
  EXPECT_EQ(sim.transcript.size(), 2u);
}

TEST_F(LoaderTest, BusyResultsArePolled) {
  sim.maxPacketWords = 7;
  sim.Inject(kCmdWriteBlock, kLoaderBusy, 1);
  // Both busy codes keep the polling going, so the poll is sent twice before the transfer moves
  // on.
  sim.Inject(kCmdBusyPoll, kLoaderBusy2, 1);  // still busy once, then done
  STRBuf b;
  // Three words make two packets (2 + 1). The two writes in the expected list are these two
  // packets; the one that was answered busy is not sent again after the polls.
  FillBlock(b, 3);
  EXPECT_EQ(SegmentedDownload(b), 0);
  auto cmds = sim.Commands();
  std::vector<uint16_t> expected = {kCmdSessionBegin, kCmdReadBlock, kCmdWriteBlock, kCmdBusyPoll, kCmdBusyPoll,
                                    kCmdWriteBlock,   kCmdReadBlock, kCmdSessionEnd};
  EXPECT_EQ(cmds, expected);
  for (auto& c : sim.transcript) {
    if (c.command == kCmdBusyPoll) {
      // Entry 2 is the first write, after the session begin and the stamp read. The polls must
      // carry the same token as the command they wait for.
      EXPECT_EQ(c.token, sim.transcript[2].token);
    }
  }
  EXPECT_TRUE(boxes.boxes().empty());  // a busy result is no error
  // A poll that ends in a failure ends the transfer.
  sim.transcript.clear();
  sim.Inject(kCmdWriteBlock, kLoaderBusy, 1);
  sim.Inject(kCmdBusyPoll, 0x52, 1);
  // The poll's result replaces the busy one as the result of the whole call. The second packet is
  // not sent, yet the session is closed.
  EXPECT_EQ(SegmentedDownload(b), 0x52);
  EXPECT_EQ(sim.Count(kCmdWriteBlock), 1);
  EXPECT_EQ(sim.Commands().back(), kCmdSessionEnd);

  // A one-word command follows the same rule and reports to the progress callback.
  sim.transcript.clear();
  ProgressLog::Lines().clear();
  int32_t token = 7;
  sim.Inject(kCmdClear, kLoaderBusy, 1);
  sim.Inject(kCmdBusyPoll, kLoaderAccepted, 1);
  // The caller gets the result of the poll, here kLoaderAccepted, and not the busy code that the
  // command itself returned.
  EXPECT_EQ(SendLoaderCommand(kCmdClear, 0xFF02, &token, 2), kLoaderAccepted);
  // The word goes out low byte first, so 0xFF02 becomes 02 FF.
  EXPECT_EQ(sim.transcript[0].request, (std::vector<uint8_t>{0x02, 0xFF}));
  EXPECT_EQ(sim.transcript[1].token, 7);
  ASSERT_EQ(ProgressLog::Texts(1).size(), 1u);
}

TEST_F(LoaderTest, ErrorReportTexts) {
  struct Case {
    int command, result;
    const char* text;
  };
  // Only the low byte of the result counts, so 0x123 reads like 0x23. A command without a text of
  // its own falls back to the numbered form. Results 0, 0x28 and 0x29 stay silent, as does command
  // 0 with the results tried here.
  const Case cases[] = {
      {0x0102, 0x23, "Writing a block failed! (23) The controller cannot begin a session now."},
      {0x0102, 0x123, "Writing a block failed! (23) The controller cannot begin a session now."},
      {0x0777, 0x99, "PLC_Loader_Command_0x0777 failed! PLC_Error_Code99"},
      {0x0102, 0, ""},
      {0x0102, 0x28, ""},
      {0x0102, 0x29, ""},
      {0, 0x31, ""},
      {0, 0xFF, ""},
  };
  for (const Case& c : cases) {
    boxes.Clear();
    EXPECT_EQ(std::string(ReportLoaderError(c.command, c.result, true)), c.text) << c.command << " " << c.result;
    if (*c.text) {
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, c.text);
      EXPECT_EQ(boxes.boxes()[0].caption, "Controller communication error");
      EXPECT_EQ(boxes.boxes()[0].flags, 0x10u);
    } else {
      EXPECT_TRUE(boxes.boxes().empty());
    }
  }
  EXPECT_EQ(sim.closes, 0);  // command 0 never closes the link
  boxes.Clear();
  // The last argument governs the box only: the text is still returned, and result 0xFF with a
  // real command closes the link once.
  EXPECT_STRNE(ReportLoaderError(0x0100, 0xFF, false), "");
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(sim.closes, 1);
}

TEST_F(LoaderTest, UploadRoundTripAndFailures) {
  sim.maxPacketWords = 7;
  std::vector<uint16_t> words;
  for (int i = 0; i < 20; ++i) words.push_back(static_cast<uint16_t>(0x1000 + i));
  // Twenty words at seven to a page need three reads. The stamp and the extra value travel in the
  // head of the first reply and end up in the buffer's own fields.
  sim.blocks[0x8100] = SimBlock{0xCAFE0001, 0x55, words};

  STRBuf asWords;
  EXPECT_EQ(SegmentedUpload(asWords, 0x8100, true), 0);
  EXPECT_EQ(asWords.Words(), words);
  EXPECT_EQ(asWords.stamp, 0xCAFE0001u);
  EXPECT_EQ(asWords.extra, 0x55u);
  EXPECT_EQ(sim.Count(kCmdReadBlock), 3);  // 7 + 7 + 6 words
  STRBuf asLines;
  EXPECT_EQ(SegmentedUpload(asLines, 0x8100, false), 0);
  ASSERT_EQ(asLines.Count(), 20);
  // In line form each word becomes four hex digits on a line of its own; the last is 0x1000 + 19 =
  // 0x1013.
  EXPECT_STREQ(asLines.Line(19), "1013");

  // A first reply without its header.
  sim.Inject(kCmdReadBlock, kLoaderOk, 1);
  STRBuf headless;
  EXPECT_EQ(SegmentedUpload(headless, 0x8100, true), kLoaderBadReply);
  EXPECT_TRUE(headless.Words().empty());

  // A block that declares more words than it sends, or more than a buffer holds.
  sim.declareTotal = 30;
  STRBuf longer;
  EXPECT_EQ(SegmentedUpload(longer, 0x8100, true), kLoaderBadReply);
  EXPECT_EQ(longer.Words().size(), 20u);
  sim.declareTotal = 9000;
  STRBuf huge;
  EXPECT_EQ(SegmentedUpload(huge, 0x8100, true), kLoaderBadReply);
  EXPECT_TRUE(huge.Words().empty());
  sim.declareTotal = 5;  // fewer than the first page already carries
  STRBuf fewer;
  EXPECT_EQ(SegmentedUpload(fewer, 0x8100, true), kLoaderBadReply);
  EXPECT_TRUE(fewer.Words().empty());
  // The override lasts until it is put back, and left at 5 it would make the next case fail for
  // the wrong reason.
  sim.declareTotal = 0;

  // A link that claims a longer reply than the buffer it was given.
  sim.overstateReply = 4;
  STRBuf over;
  EXPECT_EQ(SegmentedUpload(over, 0x8100, true), kLoaderBadReply);
  sim.overstateReply = 0;
  // Every command ended its session.
  EXPECT_EQ(sim.Count(kCmdSessionBegin), sim.Count(kCmdSessionEnd));
}

TEST_F(LoaderTest, FailedContinuationKeepsOnlyWordsReceived) {
  sim.maxPacketWords = 7;
  std::vector<uint16_t> words;
  for (int i = 0; i < 20; ++i) words.push_back(static_cast<uint16_t>(i + 1));
  sim.blocks[0x8100] = SimBlock{1, 0, words};
  // The first two pages arrive, the third is refused.
  sim.Inject(kCmdReadBlock, SimCarrier::kPass, 2);
  sim.Inject(kCmdReadBlock, 0x44, 1);
  STRBuf b;
  EXPECT_EQ(SegmentedUpload(b, 0x8100, true), 0x44);
  // Two full pages of 7 words give 14. The buffer must end there, with no zeros standing in for
  // the missing 6.
  EXPECT_EQ(b.Words(), std::vector<uint16_t>(words.begin(), words.begin() + 14));
  EXPECT_EQ(sim.Commands().back(), kCmdSessionEnd);
}

TEST_F(LoaderTest, BinTextFilesWriteOnlyACompleteUpload) {
  const std::string file = home.Path("block.txt");
  WriteFile(file, "keep me\n");
  sim.blocks[0x8100] = SimBlock{0xAB, 3, {0x0002, 0x8100, 0xBEEF}};
  // The first upload fails at its first read, and the old file must survive it, so the file may be
  // replaced only once all words are in.
  sim.Inject(kCmdReadBlock, 0x44, 1);
  EXPECT_EQ(BinTextFileUpLoad(file.c_str(), 0x8100), 0x44);
  EXPECT_EQ(ReadFile(file), "keep me\n");
  EXPECT_EQ(BinTextFileUpLoad(file.c_str(), 0x8100), 0);
  EXPECT_EQ(ReadFile(file), "0002\n8100\nBEEF\n");
  ASSERT_FALSE(boxes.boxes().empty());
  // The box shows the block's stamp, 0xAB in hex, and its extra value 3.
  EXPECT_EQ(boxes.boxes().back().text, "Time AB TempSize 3");

  // Down: the words of the file, the caller's extra field.
  sim.blocks.clear();
  // Here the first two words share a line, which the start address needs: digit 2 with 8100 gives
  // block 0x8100. CR LF line ends are accepted.
  WriteFile(file, "0002 8100\r\nBEEF\r\n");
  EXPECT_EQ(BinTextFileDownLoad(file.c_str(), 9), 0);
  ASSERT_EQ(sim.blocks.count(0x8100), 1u);
  EXPECT_EQ(sim.blocks[0x8100].words, (std::vector<uint16_t>{0x0002, 0x8100, 0xBEEF}));
  EXPECT_EQ(sim.blocks[0x8100].extra, 9);
  // The one-word lines give no start address: refused, nothing sent.
  sim.transcript.clear();
  // This is the layout that BinTextFileUpLoad writes, so an uploaded file cannot go down again
  // until its first two words are joined on one line.
  WriteFile(file, "0002\n8100\n");
  EXPECT_EQ(BinTextFileDownLoad(file.c_str(), 0), kLoaderBadRequest);
  EXPECT_TRUE(sim.transcript.empty());
  // A file that cannot be read gives -1, distinct from the bad request for unusable text.
  EXPECT_EQ(BinTextFileDownLoad(home.Path("missing.txt").c_str(), 0), -1);
}

TEST_F(LoaderTest, GeneralPurposeFileDownload) {
  // Twenty words are 40 bytes per packet, the figure used in the sum below.
  sim.maxPacketWords = 20;
  const std::string folder = home.Path("files/");
  std::string data;
  for (int i = 0; i < 61; ++i) data += static_cast<char>('A' + i % 26);
  WriteFile(folder + "data.bin", data);
  // Name "DATA.BIN" (8): room = (40 - 8 - 12) / 2 = 10 words per packet; 31 words.
  EXPECT_EQ(WideuseFileDownLoad("data.bin", "DATA.BIN", folder.c_str()), 0);
  auto pk = Packets(kCmdWriteFile);
  // The 61 bytes round up to 31 words, sent as 10 + 10 + 10 + 1. Packets after the first keep to
  // 10 words although they have no head.
  ASSERT_EQ(pk.size(), 4u);
  EXPECT_EQ(pk[0].request.size(), 8u + 12u + 20u);
  EXPECT_EQ(pk[0].request[0], 8);
  EXPECT_EQ(std::string(pk[0].request.begin() + 2, pk[0].request.begin() + 10), "DATA.BIN");
  // The file size is stored low byte first after the name. The top byte is widened before the
  // shift, because shifting it as an int could run into the sign bit.
  uint32_t size = pk[0].request[16] | (pk[0].request[17] << 8) | (pk[0].request[18] << 16) |
                  (static_cast<uint32_t>(pk[0].request[19]) << 24);
  EXPECT_EQ(size, 61u);
  EXPECT_EQ(pk[3].request.size(), 2u);  // the last word, padded
  EXPECT_EQ(pk[3].more, 0);
  ASSERT_EQ(sim.transfers.size(), 1u);
  // Compared over 61 bytes only, since the padding of the last word is stored as well.
  EXPECT_EQ(std::string(sim.transfers[0].data.begin(), sim.transfers[0].data.begin() + 61), data);
  EXPECT_TRUE(sim.errors.empty());

  // An odd-length name is padded to even.
  sim.transcript.clear();
  EXPECT_EQ(WideuseFileDownLoad("data.bin", "ABC", folder.c_str()), 0);
  EXPECT_EQ(Packets(kCmdWriteFile)[0].request[0], 4);

  // A name that leaves no room for data is refused instead of looping.
  sim.transcript.clear();
  // The name alone leaves 40 - 30 - 12 = -2 bytes for data, so no packet could make progress. The
  // refusal comes before any file packet is sent.
  std::string longName(30, 'N');
  EXPECT_EQ(WideuseFileDownLoad("data.bin", longName.c_str(), folder.c_str()), -3);
  EXPECT_EQ(sim.Count(kCmdWriteFile), 0);
  EXPECT_EQ(WideuseFileDownLoad("none.bin", "X", folder.c_str()), -1);
  WriteFile(folder + "empty.bin", "");
  EXPECT_EQ(WideuseFileDownLoad("empty.bin", "X", folder.c_str()), -2);

  // A failing packet ends the transfer; the session is still ended.
  sim.transcript.clear();
  boxes.Clear();
  // The first packet is accepted and the second fails, so two of the four packets are seen.
  sim.Inject(kCmdWriteFile, 0, 1);
  sim.Inject(kCmdWriteFile, 0x61, 1);
  EXPECT_EQ(WideuseFileDownLoad("data.bin", "DATA.BIN", folder.c_str()), 0x61);
  EXPECT_EQ(sim.Count(kCmdWriteFile), 2);
  EXPECT_EQ(sim.Commands().back(), kCmdSessionEnd);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(LoaderTest, UserFiles) {
  sim.maxPacketWords = 7;
  std::vector<uint16_t> words = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // An odd length of 19 bytes rounds up to 10 words. The 8-byte head leaves (14 - 8) / 2 = 3 words
  // in the first packet, and the other 7 fill the second.
  EXPECT_EQ(WriteUserFileInfo(4, words.data(), 19), 0);  // 10 words: 3 + 7
  auto pk = Packets(kCmdWriteUserFileInfo);
  ASSERT_EQ(pk.size(), 2u);
  EXPECT_EQ(pk[0].request.size(), 8u + 6u);
  EXPECT_EQ(pk[0].request[6 - 4], 10);  // total words
  EXPECT_EQ(pk[0].request[4], 19);      // length in bytes
  EXPECT_EQ(pk[1].request.size(), 14u);
  // The controller holds whole words, 20 bytes; the true length of 19 is known only from the head.
  EXPECT_EQ(sim.userFiles[4].size(), 20u);
  EXPECT_TRUE(sim.errors.empty());

  // Clearing: refused by the controller's status, or done in a session.
  sim.transcript.clear();
  sim.status[0] = 1;
  // A return of 0 means here that nothing was cleared: only the status was asked. A clear that
  // went through returns kLoaderAccepted, so callers must not take 0 for success.
  EXPECT_EQ(ClearUserFile(4), 0);
  EXPECT_EQ(sim.Commands(), std::vector<uint16_t>{kCmdStatus});
  sim.status[0] = 0;
  sim.transcript.clear();
  EXPECT_EQ(ClearUserFile(4), kLoaderAccepted);
  EXPECT_EQ(sim.Commands(), (std::vector<uint16_t>{kCmdStatus, kCmdSessionBegin, kCmdClear, kCmdSessionEnd}));
  EXPECT_EQ(sim.transcript[2].request, (std::vector<uint8_t>{0x0C, 4}));
  EXPECT_EQ(sim.userFiles.count(4), 0u);
  boxes.Clear();
  sim.Inject(kCmdClear, 0x62, 1);
  EXPECT_EQ(ClearUserFile(4), 0x62);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

TEST_F(LoaderTest, WordsAtABinaryAddress) {
  // The address is word 0x1234 in program 3, low byte first. Three words fill consecutive
  // addresses, so the second value lands at 0x1235.
  IECBinAddress a{0x85, 0, 0x34, 0x12, 3, 0};
  uint16_t in[3] = {0x1111, 0x2222, 0x3333};
  EXPECT_EQ(AdrWriteNum(&a, 3, in), 0);
  EXPECT_EQ(sim.Commands(), (std::vector<uint16_t>{kCmdSessionBegin, kCmdWriteWords, kCmdSessionEnd}));
  // Six bytes of head plus three words of two bytes.
  EXPECT_EQ(sim.transcript[1].request.size(), 12u);
  EXPECT_EQ(sim.Word(0x85, 0x1235, 3), 0x2222);
  uint16_t out[3] = {};
  EXPECT_EQ(AdrReadNum(&a, 3, out), 0);
  EXPECT_EQ(out[2], 0x3333);
  // The read is itself the last command, so unlike the write it is not followed by a session end.
  // The type and bit bytes of the address are not sent.
  EXPECT_EQ(sim.transcript.back().request, (std::vector<uint8_t>{0x85, 0x34, 0x12, 3, 3, 0}));
  // The session ends even when the write fails; a failure shows no box.
  sim.transcript.clear();
  sim.Inject(kCmdWriteWords, 0x31, 1);
  EXPECT_EQ(AdrWriteNum(&a, 3, in), 0x31);
  EXPECT_EQ(sim.Commands().back(), kCmdSessionEnd);
  EXPECT_TRUE(boxes.boxes().empty());
  // A count of zero and a null address are both refused as bad requests.
  EXPECT_EQ(AdrReadNum(&a, 0, out), kLoaderBadRequest);
  EXPECT_EQ(AdrReadNum(nullptr, 1, out), kLoaderBadRequest);
}

TEST_F(LoaderTest, RawCommandsAreBoundByTheReceiveBuffer) {
  uint8_t buf[8] = {};
  int32_t len = 0;
  // Eight bytes fill the buffer exactly and must still be accepted.
  sim.status = std::vector<uint8_t>(8, 0x5A);
  EXPECT_EQ(Snd_Cmd(nullptr, buf, sizeof buf, kCmdStatus, nullptr, nullptr, &len, nullptr), 0);
  EXPECT_EQ(len, 8);
  sim.status = std::vector<uint8_t>(12, 0x5A);
  std::memset(buf, 0, sizeof buf);
  // Twelve bytes do not fit in eight. The call fails and sets the length to 0, so a caller cannot
  // use a stale or oversized count.
  EXPECT_EQ(Snd_Cmd(nullptr, buf, sizeof buf, kCmdStatus, nullptr, nullptr, &len, nullptr), kLoaderBadReply);
  EXPECT_EQ(len, 0);
}

TEST_F(LoaderTest, RouteSetUpAndReset) {
  SetSetsuzokuID(5, 2, 0x01020304, 0);
  ASSERT_EQ(sim.Commands(), std::vector<uint16_t>{kCmdRouteOpen});
  const auto& req = sim.transcript[0].request;
  // The target goes out low byte first, as 04 03 02 01 from the seventh byte on.
  EXPECT_EQ(req, (std::vector<uint8_t>{1, 0, 2, 0, 0, 0, 4, 3, 2, 1, 0, 0}));
  EXPECT_EQ(sim.kind, kLinkNetwork);
  // The connection number is packed above the low 12 bits: 3 * 4096 + 5 = 0x3005. The number
  // itself comes from the controller's reply, so the route word can be set only after the open.
  EXPECT_EQ(sim.routeWord, 5 + 3 * 4096);
  EXPECT_EQ(sim.connectionId, 3);
  EXPECT_EQ(sim.routeTarget, 0x01020304u);
  EXPECT_EQ(sim.maxPacketWords, 100);  // KeiroCommMaxLen 200 bytes only lowers it
  EXPECT_EQ(sim.timeouts[0], 3000);

  // Back to a direct connection: the network connection is closed first.
  sim.transcript.clear();
  SetSetsuzokuID(0, 0, 0, 500);
  ASSERT_EQ(sim.Commands(), std::vector<uint16_t>{kCmdRouteClose});
  // The close names connection 3, so it must be sent before the stored connection id is reset to
  // 0.
  EXPECT_EQ(sim.transcript[0].request, (std::vector<uint8_t>{3, 0}));
  EXPECT_EQ(sim.kind, kLinkDirect);
  EXPECT_EQ(sim.routeWord, 0);
  EXPECT_EQ(sim.connectionId, 0);
  EXPECT_EQ(sim.maxPacketWords, 246);  // DataSize 492 bytes
  // A last argument other than zero sets the timeouts, while the 0 passed above gave 3000.
  EXPECT_EQ(sim.timeouts[0], 500);
  EXPECT_EQ(sim.timeouts[2], 500);

  // CPU bus: no command, nothing to close.
  sim.transcript.clear();
  SetSetsuzokuID(7, 1, 0, 0);
  EXPECT_TRUE(sim.transcript.empty());
  EXPECT_EQ(sim.kind, kLinkCpuBus);
  EXPECT_EQ(sim.routeWord, 7);

  // A failed route open is reported; the route fields come from the zeroed reply.
  sim.Inject(kCmdRouteOpen, 0x71, 1);
  SetSetsuzokuID(5, 2, 9, 0);
  // The link kind changes to network even though the open failed; the caller learns of the failure
  // through the box.
  EXPECT_EQ(sim.kind, kLinkNetwork);
  EXPECT_EQ(boxes.boxes().size(), 1u);
  // A link that cannot open sends nothing.
  sim.transcript.clear();
  sim.openResult = -2;
  SetSetsuzokuID(5, 2, 9, 0);
  EXPECT_TRUE(sim.transcript.empty());
}

// The library owns the engine it gets from the factory, so the test watches it through static
// members: how many are alive, the arguments of the last call and the table passed to Init.
struct FakeEngine : CodeProc {
  static int alive;
  static std::vector<int> fbArgs;
  static std::string lastName;
  static CSTBL* table;
  void Init(CSTBL* t, ProgressCallback) override { table = t; }
  bool LabToIECBin(const char* name, IECBinAddress* out, const char*, const char*) override {
    lastName = name;
    out->type = 9;
    return true;
  }
  FakeEngine() { ++alive; }
  ~FakeEngine() override { --alive; }
  bool FBInstanceAddress(const char*, const char*, int a, int b, int c, IECBinAddress* out) override {
    fbArgs = {a, b, c};
    out->area = 6;
    return true;
  }
  const char* ProgramName(int n) override { return n == 1 ? "MAIN" : nullptr; }
  int ProgramSize(const char* path) override { return std::string(path).ends_with("/P1.smb") ? 321 : -1; }
};
int FakeEngine::alive = 0;
std::vector<int> FakeEngine::fbArgs;
std::string FakeEngine::lastName;
CSTBL* FakeEngine::table = nullptr;
std::unique_ptr<CodeProc> MakeFake() { return std::make_unique<FakeEngine>(); }

TEST_F(LoaderTest, EngineAndConnection) {
  SetCodeEngineFactory(MakeFake);
  sim.openResult = 2;
  EXPECT_EQ(PLCCommOpenR(3), 2);
  EXPECT_EQ(sim.openMode, 3);
  EXPECT_EQ(PLCCommOpenR(4), 2);
  EXPECT_EQ(FakeEngine::alive, 1);  // the replaced engine is freed
  EXPECT_STREQ(GetProgName(1), "MAIN");
  // The fake gives 321 only for a path ending in /P1.smb, so this proves that the extension .par
  // was exchanged for .smb before the engine was asked.
  EXPECT_EQ(SmdToIcodeMain("/w/P1.par"), 321);
  IECBinAddress a{};
  // Area 140 is split into three fields: 11 bits from bit 9, 5 bits from bit 4 and the low 4 bits.
  // They must reach FBInstanceAddress in that order.
  const int packed = (140 << 20) | (0x55 << 9) | (0x13 << 4) | 0x9;
  EXPECT_TRUE(PLCAdrConv(packed, &a, nullptr, "FB"));
  EXPECT_EQ(FakeEngine::fbArgs, (std::vector<int>{0x55, 0x13, 0x9}));
  // Other areas: the register name of the area row and offset goes to the engine.
  ASSERT_NE(FakeEngine::table, nullptr);
  ASSERT_GT(FakeEngine::table->MmNmCount(), 3);
  const std::string row3 = FakeEngine::table->MmNmAt(3)->m_nm;
  // Area codes start at 1, so code 4 means row 3. The offset follows the row's name as four hex
  // digits.
  EXPECT_TRUE(PLCAdrConv((4 << 20) | 0x2A1C, &a, "P1", ""));
  char expected[24];
  std::snprintf(expected, sizeof expected, "%2s2A1C", row3.c_str());
  EXPECT_EQ(FakeEngine::lastName, expected);
  // Area 0, an area beyond the table and negative codes give zeros and false.
  const int beyond = (FakeEngine::table->MmNmCount() + 2) << 20;  // past the rows and area 140
  for (int bad : {0x1234, beyond | 5, -(3 << 20)}) {
    // Filled with 0xEE so that zeros afterwards prove the failed call wrote them.
    std::memset(&a, 0xEE, sizeof a);
    EXPECT_FALSE(PLCAdrConv(bad, &a, "P", "")) << bad << " rows " << FakeEngine::table->MmNmCount();
    // The OR of the six bytes is zero only if each of them is.
    EXPECT_EQ(a.area | a.type | a.addrLow | a.addrHigh | a.program | a.bit, 0);
  }
  QVDLLShut();
  EXPECT_EQ(FakeEngine::alive, 0);

  // Busy: pass-through transfers return 0 without calling the link.
  uint8_t data[4] = {};
  sim.busy = 1;
  EXPECT_EQ(PLCBlockDataSend(data, 4, 1), 0);
  EXPECT_EQ(Communicating(), 1);
  sim.busy = 0;
  EXPECT_EQ(PLCBlockDataSend(data, 4, 1), 4);
  EXPECT_EQ(PLCSerialDataRecv(data, 4, 2), 0);
  // One send and one receive. The send tried while busy left no trace.
  EXPECT_EQ(sim.passThrough.size(), 2u);
  EXPECT_EQ(ModemDrop(), 0);
  EXPECT_EQ(sim.hangups, 1);
}

// The simulated controller keeps what the code transfer engine writes: a page
// sent in two packets reads back in pages of the asked size.
TEST_F(LoaderTest, SimulatedControllerKeepsPages) {
  sim.maxPacketWords = 7;
  uint8_t more = 1, seq = 1;
  int32_t len = 12 + 2, token = 0;
  // Twelve bytes of head and one data word. Byte 4 gives 3 words for the whole page, bytes 8 to 11
  // hold 0x12345678 low byte first, and the other two words follow in the second packet.
  uint8_t first[14] = {3, 0, 2, 0, 3, 0, 0, 0, 0x78, 0x56, 0x34, 0x12, 0xAA, 0x00};
  EXPECT_EQ(Snd_Cmd(first, nullptr, 0, 0x0117, &more, &seq, &len, &token), 0);
  uint8_t rest[4] = {0xBB, 0, 0xCC, 0};
  more = 0;
  seq = 2;
  len = 4;
  EXPECT_EQ(Snd_Cmd(rest, nullptr, 0, 0x0117, &more, &seq, &len, &token), 0);
  ASSERT_TRUE(sim.errors.empty()) << sim.errors[0];
  // The fifth byte now asks for 2 words at a time, so the three stored words come back as 2 + 1,
  // although they were sent as 1 + 2.
  uint8_t req[6] = {3, 0, 2, 0, 2, 0};
  uint8_t reply[20] = {};
  seq = 1;
  // The length works both ways: it gives the request's size on entry and the reply's size on
  // return, so it is set again before each call.
  len = 6;
  EXPECT_EQ(Snd_Cmd(req, reply, sizeof reply, 0x0017, &more, &seq, &len, &token), 0);
  // A head of 12 bytes plus two words.
  EXPECT_EQ(len, 16);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(reply[4], 3);  // words in the page
  // Checks the lowest and the highest byte of the stored 0x12345678.
  EXPECT_EQ(reply[8] | (reply[11] << 24), 0x12000078);
  EXPECT_EQ(reply[14], 0xBB);
  seq = 2;
  len = 6;
  // Request and reply share one buffer here, so the request is copied in first; the reply then
  // overwrites it. The second page has no head and its word starts at byte 0.
  std::memcpy(reply, req, 6);
  EXPECT_EQ(Snd_Cmd(reply, reply, sizeof reply, 0x0017, &more, &seq, &len, &token), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(more, 0);
  EXPECT_EQ(reply[0], 0xCC);
}

TEST_F(LoaderTest, ShutClosesAnOpenNetworkRoute) {
  SetSetsuzokuID(5, 2, 7, 0);
  sim.transcript.clear();
  // TearDown shuts the library once more after this. The connection id is already 0 by then, as
  // after a route that was closed normally.
  QVDLLShut();
  EXPECT_EQ(sim.Commands(), std::vector<uint16_t>{kCmdRouteClose});
  EXPECT_EQ(sim.connectionId, 0);
}

}  // namespace
}  // namespace kdtq::test
