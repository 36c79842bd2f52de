#pragma once
// One command whose data take several packets. The first packet carries the head
// and as many words as fit after it, each continuation carries words only; the
// "more" flag says whether another packet follows, and the packets are numbered
// 1, 2, ... 255, 1, ... A busy answer is polled out; the first failure ends the
// send and is its result. At least one packet goes, even with no words.
#include <cstdint>
#include <functional>
#include <vector>

namespace ctrllink {

// A packet limit (in words) below this holds no useful packet.
inline constexpr int kMinPacketWords = 7;

// One packet: before it goes (more as sent, seq its number) or after the
// controller answered (more and seq as the link left them, result after the
// busy rule).
struct SegmentStep {
  bool first = false;
  int64_t offset = 0;  // words sent before this packet
  int words = 0;       // words this packet carries
  uint8_t seq = 0;
  uint8_t more = 0;
  int result = 0;
};

// The progress text of most segmented writes (code 8): "分割" or "分割でない" for
// the first packet, "継続" or "最終" for the others.
void SplitProgress(const SegmentStep& step);

enum class SegmentReport {
  Once,        // the result, and a refused send, as error box and progress text (code 1)
  EachPacket,  // a packet that failed as error box; a refused send is not reported
  None,        // the caller reports
};

// How a send differs from the usual one.
struct SegmentOptions {
  SegmentReport report = SegmentReport::Once;
  // Each continuation carries no more words than the first packet (the
  // general-purpose file); otherwise as many as a packet holds.
  bool continuationsLikeFirst = false;
  std::function<void(const SegmentStep&)> beforeSend = SplitProgress;
  std::function<void(const SegmentStep&)> afterSend;
};

// Sends command with head (whole words) and count words, inside the caller's
// session; reportCommand names the command in busy and error reports. The
// link's packet limit is read once. No link: kLoaderLinkLost. kLoaderBadRequest
// with nothing sent: a limit below kMinPacketWords or not above the head, or no
// words where count asks for some.
int SendSegmented(uint16_t command, const std::vector<uint8_t>& head, const uint16_t* words, int64_t count,
                  int32_t* token, int reportCommand, const SegmentOptions& options = {});

}  // namespace ctrllink
