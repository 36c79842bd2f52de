/*
 * Plays the controller's side of a transfer from maps held in memory. Transact is the entry: it
 * passes a command to the base carrier first, so that injected results and the transcript keep
 * working, and for the commands handled here it then builds the reply itself. Written packets are
 * gathered in pending_ until the last one arrives and then stored; read commands turn the stored
 * bytes into words and hand them out in pages. Points are shared by the setters, the single read
 * and the write list, so a value written one way is seen by the others.
 */
#include "tests/support/simengine.h"

#include <algorithm>
#include <cstring>

namespace kdtq::test {
namespace {
// Low byte first: the bytes 34 12 give 0x1234.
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

// A point that was never set reads as 0, the same as one set to 0.
uint32_t SimEngine::Point(const BinAddress& a) const {
  auto it = points.find(a);
  if (it == points.end()) return 0;
  return U16(it->second.data()) | (static_cast<uint32_t>(U16(it->second.data() + 2)) << 16);
}

void SimEngine::SetInstances(uint16_t program, const std::vector<std::pair<uint32_t, uint32_t>>& records) {
  std::vector<uint16_t>& words = fbInstances[program];
  words.clear();
  // Four words per record, the low word of each value first: key 0x00012345 with base 0x10 gives
  // 2345 0001 0010 0000.
  for (auto& [key, base] : records)
    for (uint32_t v : {key, base}) {
      words.push_back(static_cast<uint16_t>(v));
      words.push_back(static_cast<uint16_t>(v >> 16));
    }
}

void SimEngine::SetPage(uint16_t program, uint16_t page, uint32_t stamp, const std::vector<uint8_t>& bytes) {
  SimBlock b;
  b.stamp = stamp;
  // An odd last byte is dropped here, whereas Words keeps it. Writing the test as i + 1 < size
  // also keeps an empty vector from wrapping below zero.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) b.words.push_back(U16(&bytes[i]));
  pages[{program, page}] = b;
}

namespace {
// An odd last byte becomes the low half of a final word: 01 02 03 gives 0x0201 0x0003.
std::vector<uint16_t> Words(const std::vector<uint8_t>& bytes) {
  std::vector<uint16_t> w;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) w.push_back(U16(&bytes[i]));
  if (bytes.size() % 2) w.push_back(bytes.back());
  return w;
}

// The 8-byte reply head: two words and a double word, which stays 0 unless given.
std::vector<uint8_t> Head(uint16_t a, uint16_t b, uint32_t c = 0) {
  std::vector<uint8_t> h(8, 0);
  Put16(&h[0], a);
  Put16(&h[2], b);
  Put32(&h[4], c);
  return h;
}

}  // namespace

// Gathers one written record over several packets. Packet 1 starts it afresh and carries the
// 8-byte head; later packets are data from their first byte. Nothing is stored while more is set,
// so a reader sees the previous record until the last packet is in. Progress is kept per command,
// so two records of the same command can't be interleaved.
int SimEngine::Record(uint16_t command, const std::vector<uint8_t>& request, uint8_t more, uint8_t seq) {
  Pending& p = pending_[command];
  if (seq == 1) {
    if (request.size() < 8) return 0x51;
    p.head.assign(request.begin(), request.begin() + 8);
    p.data.assign(request.begin() + 8, request.end());
  } else {
    p.data.insert(p.data.end(), request.begin(), request.end());
  }
  if (more) return 0;
  if (command == 0x0106) {
    ioRecords[U16(&p.head[0])] = p.data;
  } else {
    std::vector<uint16_t> body = Words(p.data);
    // The number to store under is in the second word, so a shorter body is refused.
    if (body.size() < 2) return 0x51;
    // Only the low 12 bits number the entry: a second word of 0x1003 is stored under 3. The stored
    // words keep the upper bits.
    tasks[body[1] & 0x0FFF] = body;
  }
  return 0;
}

std::vector<uint8_t> SimEngine::Reply(uint16_t command, const std::vector<uint8_t>& request, uint8_t seq,
                                      uint8_t* more, int* result) {
  std::vector<uint8_t> reply;
  // A request too short for a field reads it as 0.
  const uint16_t key = request.size() >= 2 ? U16(request.data()) : 0;
  const uint16_t want = request.size() >= 4 ? U16(&request[2]) : 0;
  // The command is in decimal, so 0x0006 with key 80 gives 6/80. Reads of different commands or
  // keys get different names.
  const std::string name = std::to_string(command) + "/" + std::to_string(key);
  if (command == 0x0006) {
    auto it = ioRecords.find(key);
    if (it == ioRecords.end()) {
      *result = 0x31;
      return reply;
    }
    const std::vector<uint16_t> w = Words(it->second);
    *result = Paged(name, Head(key, static_cast<uint16_t>(w.size())), w, want, seq, more, reply);
  } else if (command == 0x0011) {
    // The map is ordered, so the numbers come out ascending. Record 1 is left out of the list.
    std::vector<uint16_t> present;
    for (const auto& [record, data] : ioRecords)
      if (record != 1) present.push_back(record);
    *result = Paged(name, Head(key, static_cast<uint16_t>(present.size())), present, want, seq, more, reply);
  } else if (command == 0x0007) {
    auto it = tasks.find(key);
    if (it == tasks.end()) {
      *result = 0x31;
      return reply;
    }
    *result = Paged(name, Head(key, static_cast<uint16_t>(it->second.size())), it->second, want, seq, more, reply);
  } else {  // 0x000C: the size, or the file in packets
    // A file that isn't there is no error, unlike the records above: it answers with zero words
    // and length 0.
    auto it = userFiles.find(key);
    const std::vector<uint16_t> w = it == userFiles.end() ? std::vector<uint16_t>{} : Words(it->second);
    const uint32_t length = it == userFiles.end() ? 0 : userFileLength[key];
    const std::vector<uint8_t> head = Head(key, static_cast<uint16_t>(w.size()), length);
    // Without a second word the request names no page, so the head alone answers it with the size.
    if (request.size() < 4) {
      reply = head;
      *result = 0;
    } else {
      *result = Paged(name, head, w, want, seq, more, reply);
    }
  }
  return reply;
}

int SimEngine::Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                        uint8_t* seq, int32_t* len, int32_t* token) {
  const bool written = command == 0x0106 || command == 0x0107;
  const bool read = command == 0x0006 || command == 0x0011 || command == 0x0007 || command == 0x000C;
  // Only the byte length is picked up from the first packet; the command itself still goes on to
  // the base below. The length is needed because the word count in a read head can't show an odd
  // size.
  if (command == 0x010C && seq && *seq == 1 && send && len && *len >= 8)
    userFileLength[U16(send)] = U16(send + 4) | (static_cast<uint32_t>(U16(send + 6)) << 16);
  if (written || read) {
    // A null buffer, a null length or a negative length all give an empty request.
    std::vector<uint8_t> request(send, send + (send && len ? std::max(*len, 0) : 0));
    // Copied before the base call, which gets both pointers and could change what they hold.
    const uint8_t moreIn = more ? *more : 0;
    const uint8_t seqIn = seq ? *seq : 0;
    int32_t requestLen = static_cast<int32_t>(request.size());
    // The base gets no receive buffer and a length of its own, so recv and len are left for the
    // reply built below. A nonzero result from it skips both Record and Reply, leaving the stored
    // records as they were.
    int result = SimCarrier::Transact(request.data(), nullptr, 0, command, more, seq, &requestLen, token);
    std::vector<uint8_t> reply;
    if (result == 0 && written) {
      result = Record(command, request, moreIn, seqIn);
    } else if (result == 0) {
      reply = Reply(command, request, seqIn, more, &result);
    }
    CopyReply(reply, recv, recvCapacity);
    if (recv && reply.size() > static_cast<size_t>(recvCapacity)) errors.push_back("reply larger than the buffer");
    if (len) *len = static_cast<int32_t>(reply.size());
    // The last transcript entry is the one the base made for this call. It is brought up to date
    // with the reply length and a result that Record or Reply may have changed, such as 0x31.
    transcript.back().replyLen = static_cast<int32_t>(reply.size());
    transcript.back().result = result;
    return result;
  }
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
      // The reply repeats the first four request bytes; the value then takes bytes 4 to 7, over
      // part of the echoed address.
      reply = request;
      reply.resize(8);
      auto it = points.find(a);
      std::array<uint8_t, 4> v = it == points.end() ? std::array<uint8_t, 4>{} : it->second;
      std::memcpy(&reply[4], v.data(), 4);
    } else if (command == 0x0600 && request.size() >= 2) {
      std::vector<std::pair<BinAddress, uint32_t>> list;
      const uint16_t n = U16(request.data());
      // Entries are 10 bytes, 6 of address and 4 of value, after the count word. Both the count
      // and the real length bound the loop: a count of 3 in 22 bytes yields two entries.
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
  CopyReply(reply, recv, recvCapacity);
  if (recv && reply.size() > static_cast<size_t>(recvCapacity)) errors.push_back("reply larger than the buffer");
  if (len) *len = static_cast<int32_t>(reply.size());
  // The result needs no update here, as it is still the one the base returned.
  transcript.back().replyLen = static_cast<int32_t>(reply.size());
  return result;
}

}  // namespace kdtq::test
