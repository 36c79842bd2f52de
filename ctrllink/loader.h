#pragma once
// Loader commands over the installed link: the session bracket, the busy poll,
// the error report and the segmented block, file and user-file transfers.
#include <cstdint>

#include "ctrllink/loadercommands.h"
#include "platform/export.h"

class STRBuf;

namespace ctrllink {

// Request refused before anything was sent: no start address, bad digits, a block
// too large, or arguments that do not fit a packet.
inline constexpr int kLoaderBadRequest = 0xFD;
// Largest block of words a segmented transfer moves.
inline constexpr int kMaxBlockWords = 20000;
// Pause after a refused session begin.
inline constexpr int kSessionRetryPauseMs = 500;
inline constexpr int kSessionTries = 10;

// One command through the link. The reply is bounded by recvCapacity: a link that
// claims a longer reply gives kLoaderBadReply. No link: kLoaderLinkLost.
int LinkCommand(uint16_t command, const uint8_t* send, int32_t sendLen, uint8_t* recv, int32_t recvCapacity,
                int32_t* token, uint8_t* more = nullptr, uint8_t* seq = nullptr, int32_t* replyLen = nullptr);

// Packet numbers 1..255, then 1 again.
inline uint8_t NextSequence(uint8_t seq) {
  ++seq;
  if (seq == 0) ++seq;
  return seq;
}

// Text of a failed command ("" for success, busy and command 0) in a 500-byte
// library buffer; show: an error box. Result 0xFF closes the link.
const char* ReportLoaderError(int command, int result, bool show);
// 0x0500 (tried up to 10 times while refused with 0x23, 500 ms apart; the token
// is zeroed first), or any other session command sent once.
int RunLoaderSession(int command, int32_t* token);
// While the result says busy, poll with 0x0502. reportCommand >= 0: each busy
// result also goes to the error report and the progress callback (code 8).
int ApplyBusyRule(int result, int32_t* token, int reportCommand = -1);
// A command whose request is one word (length 0..2 bytes).
int SendLoaderCommand(uint16_t command, uint16_t word, int32_t* token, int length);

int SegmentedDownload(STRBuf& buffer);
int SegmentedUpload(STRBuf& buffer, uint16_t start, bool asWords);
int WriteUserFileInfo(uint16_t number, const uint16_t* words, int lengthBytes);
// 0x41 done, 0 refused by the controller, else the failing result.
int ClearUserFile(uint8_t number);

}  // namespace ctrllink

KDTQ_EXTERN_C_BEGIN
// File transfers over loader commands.
QVDLL_EXPORT int WideuseFileDownLoad(const char* fileName, const char* controllerName, const char* folder);
QVDLL_EXPORT int BinTextFileDownLoad(const char* file, int extra);
QVDLL_EXPORT int BinTextFileUpLoad(const char* file, int start);
KDTQ_EXTERN_C_END
