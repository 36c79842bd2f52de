#include "tests/support/simengine.h"

#include <algorithm>
#include <cstring>

namespace kdtq::test {
namespace {
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, static_cast<uint16_t>(v));
  Put16(p + 2, static_cast<uint16_t>(v >> 16));
}
}  // namespace

void SimEngine::SetPoint(const BinAddress& a, uint32_t value) {
  std::array<uint8_t, 4> v;
  Put32(v.data(), value);
  points[a] = v;
}

uint32_t SimEngine::Point(const BinAddress& a) const {
  auto it = points.find(a);
  if (it == points.end()) return 0;
  return U16(it->second.data()) | (static_cast<uint32_t>(U16(it->second.data() + 2)) << 16);
}

void SimEngine::SetInstances(uint16_t program, const std::vector<std::pair<uint32_t, uint32_t>>& records) {
  std::vector<uint16_t>& words = fbInstances[program];
  words.clear();
  for (auto& [key, base] : records)
    for (uint32_t v : {key, base}) {
      words.push_back(static_cast<uint16_t>(v));
      words.push_back(static_cast<uint16_t>(v >> 16));
    }
}

void SimEngine::SetPage(uint16_t program, uint16_t page, uint32_t stamp, const std::vector<uint8_t>& bytes) {
  SimBlock b;
  b.stamp = stamp;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) b.words.push_back(U16(&bytes[i]));
  pages[{program, page}] = b;
}

int SimEngine::Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                        uint8_t* seq, int32_t* len, int32_t* token) {
  if (command != 0x0200 && command != 0x0600)
    return SimCarrier::Transact(send, recv, recvCapacity, command, more, seq, len, token);
  // Injected results and the transcript come from the base; the reply from here.
  std::vector<uint8_t> request(send, send + (send && len ? std::max(*len, 0) : 0));
  int32_t requestLen = static_cast<int32_t>(request.size());
  int result = SimCarrier::Transact(request.data(), nullptr, 0, command, more, seq, &requestLen, token);
  std::vector<uint8_t> reply;
  if (result == 0) {
    if (command == 0x0200 && request.size() >= 8) {
      BinAddress a;
      std::memcpy(a.data(), &request[2], 6);
      reply = request;
      reply.resize(8);
      auto it = points.find(a);
      std::array<uint8_t, 4> v = it == points.end() ? std::array<uint8_t, 4>{} : it->second;
      std::memcpy(&reply[4], v.data(), 4);
    } else if (command == 0x0600 && request.size() >= 2) {
      std::vector<std::pair<BinAddress, uint32_t>> list;
      const uint16_t n = U16(request.data());
      for (size_t i = 0; i < n && 2 + 10 * i + 10 <= request.size(); ++i) {
        BinAddress a;
        std::memcpy(a.data(), &request[2 + 10 * i], 6);
        const uint8_t* v = &request[8 + 10 * i];
        uint32_t value = U16(v) | (static_cast<uint32_t>(U16(v + 2)) << 16);
        list.emplace_back(a, value);
        SetPoint(a, value);
      }
      writeLists.push_back(list);
    }
  }
  if (recv) std::memcpy(recv, reply.data(), std::min<size_t>(reply.size(), static_cast<size_t>(recvCapacity)));
  if (recv && reply.size() > static_cast<size_t>(recvCapacity)) errors.push_back("reply larger than the buffer");
  if (len) *len = static_cast<int32_t>(reply.size());
  transcript.back().replyLen = static_cast<int32_t>(reply.size());
  return result;
}

}  // namespace kdtq::test
