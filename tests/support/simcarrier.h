#pragma once
// A simulated controller behind the link interface: word memory keyed by binary
// address, sessions, busy polls, segmented writes reassembled and checked against
// the packet limit, block reads in pages, user files, status, routes, and a
// transcript of every command. Results can be injected per command.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "ctrllink/plccommlink.h"

namespace kdtq::test {

// Copies as much of a reply as the caller's buffer takes (nothing for an empty
// reply, a null buffer or no room).
void CopyReply(const std::vector<uint8_t>& reply, uint8_t* recv, int32_t recvCapacity);

struct SimCommand {
  uint16_t command = 0;
  std::vector<uint8_t> request;
  uint8_t more = 0;      // as the caller sent it
  uint8_t seq = 0;
  int32_t token = 0;
  bool hadToken = false;
  int result = 0;
  int32_t replyLen = 0;
  int32_t recvCapacity = 0;
};

// One completed segmented write: the first packet's header bytes and all data.
struct SimTransfer {
  uint16_t command = 0;
  std::vector<uint8_t> header;
  std::vector<uint8_t> data;
  int packets = 0;
};

struct SimBlock {
  uint32_t stamp = 0;
  uint16_t extra = 0;
  std::vector<uint16_t> words;
};

class SimCarrier : public PlcCommLink {
 public:
  SimCarrier();

  // --- set-up
  // The next `times` commands `command` answer `result` (in order of injection);
  // kPass lets a command through unchanged, so a later one can be made to fail.
  static constexpr int kPass = -1;
  void Inject(uint16_t command, int result, int times = 1);
  void SetWords(uint8_t area, uint16_t address, uint8_t program, const std::vector<uint16_t>& words);
  uint16_t Word(uint8_t area, uint16_t address, uint8_t program) const;
  std::map<uint16_t, SimBlock> blocks;   // by start address (0x0002 / 0x0102)
  std::map<std::pair<uint16_t, uint16_t>, SimBlock> pages;  // (program, page) (0x0017 / 0x0117)
  std::map<uint16_t, std::vector<uint16_t>> fbInstances;    // by program (0x000A)
  std::vector<uint8_t> status = std::vector<uint8_t>(16, 0);  // reply of 0x0301
  uint16_t routeConnectionId = 3;        // reply of 0x0802
  int openResult = 0;
  // Results of the next opens, in order, before openResult answers again.
  std::deque<int> openResults;
  // Task timings (0x0608): start cycle now, largest, smallest; execution time
  // now, largest, smallest. Each request takes the next set while more than
  // one is queued; the last set answers every later request.
  std::deque<std::vector<uint32_t>> taskTimes{std::vector<uint32_t>(6, 0)};
  // A broken carrier: replies this many bytes more than the caller's buffer holds.
  int overstateReply = 0;
  // Block reads: declare this total instead of the block's length (0 = real).
  int declareTotal = 0;

  // --- observation
  std::vector<SimCommand> transcript;
  std::vector<SimTransfer> transfers;
  std::vector<std::string> errors;  // protocol faults the caller made
  std::map<int, std::vector<uint8_t>> userFiles;  // 0x010C data by file number (size: 0x000C)
  std::vector<std::vector<uint8_t>> paramWrites;  // requests of 0x0119
  int opens = 0, closes = 0, hangups = 0, restarts = 0;
  bool inSession = false;
  int Count(uint16_t command) const;
  std::vector<uint16_t> Commands() const;

  // --- the link
  int Open() override;
  int Close() override;
  int Restart() override;
  int HangUp() override;
  int Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
               uint8_t* seq, int32_t* len, int32_t* token) override;
  int BlockSend(const uint8_t* data, int32_t size, int32_t option) override;
  int BlockRecv(uint8_t* data, int32_t capacity, int32_t option) override;
  int SerialSend(const uint8_t* data, int32_t size, int32_t option) override;
  int SerialRecv(uint8_t* data, int32_t capacity, int32_t option) override;
  std::vector<std::tuple<int, int32_t, int32_t>> passThrough;  // (which, size, option)
  // Serial pass-through: every request sent. A monitor request record (43
  // bytes or more, byte 36 = 1) is answered on the next receive with the words
  // of memory at its address, as many bytes as the send's option asked.
  std::vector<std::vector<uint8_t>> serialRequests;

 protected:
  // A reply read in pages: the header and the first words, then words only while
  // the caller asks on with the next packet number.
  int Paged(const std::string& key, const std::vector<uint8_t>& head, const std::vector<uint16_t>& words,
            uint16_t want, uint8_t seq, uint8_t* more, std::vector<uint8_t>& reply);

 private:
  int Handle(const std::vector<uint8_t>& req, std::vector<uint8_t>& reply, uint16_t command, uint8_t* more,
             uint8_t seq);
  int Segment(uint16_t command, const std::vector<uint8_t>& req, uint8_t more, uint8_t seq, size_t headerLen);

  std::map<uint16_t, std::deque<int>> injected_;
  std::map<std::tuple<uint8_t, uint8_t, uint16_t>, uint16_t> memory_;  // (area, program, address)
  int32_t nextToken_ = 0x51;
  // segmented write in progress
  bool segOpen_ = false;
  uint8_t segSeq_ = 0;
  SimTransfer seg_;
  std::vector<uint8_t> serialReply_;
  // paged read in progress
  std::string readKey_;
  size_t readPos_ = 0;
};

}  // namespace kdtq::test
