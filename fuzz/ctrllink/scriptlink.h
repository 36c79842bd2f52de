#pragma once
// The controller behind the link, answering from the fuzzer's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ctrllink/plccommlink.h"

namespace kdtq::fuzz {

// A link whose replies come from the fuzzer: per command a length byte, a
// continuation byte and that many reply bytes (cut to the caller's buffer only
// by the claim of the length, which the library must check).
class ScriptLink : public PlcCommLink {
 public:
  ScriptLink(const uint8_t* d, size_t n) : data_(d), size_(n) { maxPacketWords = 7; }
  int Open() override { return 0; }
  int Close() override { return 0; }
  int Restart() override { return 0; }
  int HangUp() override { return 0; }
  int Transact(const uint8_t*, uint8_t* recv, int32_t cap, uint16_t, uint8_t* more, uint8_t*, int32_t* len,
               int32_t*) override {
    if (pos_ + 3 > size_ || ++calls_ > 64) {
      if (len) *len = 0;
      return 0xFF;
    }
    int result = data_[pos_] & 0x0F ? 0 : data_[pos_];
    size_t claim = data_[pos_ + 1];
    if (more) *more = data_[pos_ + 2] & 1;
    pos_ += 3;
    size_t avail = std::min(claim, size_ - pos_);
    if (recv) std::memcpy(recv, data_ + pos_, std::min<size_t>(avail, static_cast<size_t>(std::max(cap, 0))));
    pos_ += avail;
    if (len) *len = static_cast<int32_t>(claim);
    return result;
  }
  int BlockSend(const uint8_t*, int32_t, int32_t) override { return 0; }
  int BlockRecv(uint8_t*, int32_t, int32_t) override { return 0; }
  int SerialSend(const uint8_t*, int32_t, int32_t) override { return 0; }
  int SerialRecv(uint8_t*, int32_t, int32_t) override { return 0; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  int calls_ = 0;
};

}  // namespace kdtq::fuzz
