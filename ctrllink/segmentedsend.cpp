/*
 * Splits one command's words over numbered packets and sends them in turn through LinkCommand,
 * stopping at the first result that is not 0. Each pass fills a SegmentStep, hands it to
 * beforeSend, sends, and hands it to afterSend with the answer. The hooks see the step by const
 * reference, so they can watch a send but not steer it.
 */
#include "ctrllink/segmentedsend.h"

#include <algorithm>

#include "common/lebytes.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/progresstext.h"

namespace ctrllink {

void SplitProgress(const SegmentStep& step) {
  if (step.first)
    Progress(J(step.more ? "分割" : "分割でない").c_str(), 8);
  else
    Progress(J(step.more ? "継続" : "最終").c_str(), 8);
}

int SendSegmented(uint16_t command, const std::vector<uint8_t>& head, const uint16_t* words, int64_t count,
                  int32_t* token, int reportCommand, const SegmentOptions& options) {
  PlcCommLink* link = Link();
  if (!link) return kLoaderLinkLost;
  const int maxLen = link->MaxLen();
  const int headWords = static_cast<int>(head.size() / 2);
  if (maxLen < kMinPacketWords || maxLen <= headWords || count < 0 || (count > 0 && !words)) {
    if (options.report == SegmentReport::Once) Progress(ReportLoaderError(reportCommand, kLoaderBadRequest, true), 1);
    return kLoaderBadRequest;
  }
  // Both rooms are at least 1 after the check above, so a pass with words left always moves on.
  // With a limit of 10, a 3-word head and 20 words, the packets carry 7, 10 and 3 words, or 7, 7
  // and 6 with continuationsLikeFirst.
  const int firstRoom = maxLen - headWords;
  const int room = options.continuationsLikeFirst ? firstRoom : maxLen;
  std::vector<uint8_t> pkt;
  int64_t sent = 0;
  uint8_t seq = 0;
  int result = 0;
  bool first = true;
  while (first || sent < count) {
    SegmentStep step;
    step.first = first;
    step.offset = sent;
    step.words = static_cast<int>(std::min<int64_t>(first ? firstRoom : room, count - sent));
    const size_t at = first ? head.size() : 0;
    pkt.assign(at + 2 * static_cast<size_t>(step.words), 0);
    if (first) std::copy(head.begin(), head.end(), pkt.begin());
    for (int i = 0; i < step.words; ++i) PutLe16(&pkt[at + 2 * static_cast<size_t>(i)], words[sent + i]);
    uint8_t more = sent + step.words < count ? 1 : 0;
    seq = NextSequence(seq);
    step.seq = seq;
    step.more = more;
    if (options.beforeSend) options.beforeSend(step);
    // The next packet is numbered from the seq the link leaves here; the loop itself ends by sent,
    // not by more.
    result = LinkCommand(command, pkt.data(), static_cast<int32_t>(pkt.size()), nullptr, 0, token, &more, &seq);
    result = ApplyBusyRule(result, token, reportCommand);
    if (options.report == SegmentReport::EachPacket) ReportLoaderError(reportCommand, result, true);
    step.seq = seq;
    step.more = more;
    step.result = result;
    if (options.afterSend) options.afterSend(step);
    sent += step.words;
    first = false;
    if (result != 0) break;
  }
  if (options.report == SegmentReport::Once) Progress(ReportLoaderError(reportCommand, result, true), 1);
  return result;
}

}  // namespace ctrllink
