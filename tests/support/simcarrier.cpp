/*
 * Answers link commands from in-memory maps and records what the caller did. Transact is the way
 * in: it copies the request into a record, takes an injected result or calls Handle, copies the
 * reply out and appends the record to the transcript. Handle answers from the maps, or passes on
 * to Segment, which joins a write sent in several packets, or to Paged, which hands out a read in
 * parts. Segment and Paged keep their position in members between calls, so the packets of a
 * transfer must follow one another.
 */
#include "tests/support/simcarrier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kdtq::test {
namespace {
// Low byte first. A field that does not lie wholly inside the vector reads as 0, so a short
// request acts as if its missing fields were zero.
uint16_t U16(const std::vector<uint8_t>& v, size_t at) {
  return at + 1 < v.size() ? static_cast<uint16_t>(v[at] | (v[at + 1] << 8)) : 0;
}
// Grows the vector when needed and zero-fills the gap: a write at 8 into an empty vector leaves
// ten bytes, the first eight zero.
void Put16(std::vector<uint8_t>& v, size_t at, uint16_t x) {
  if (v.size() < at + 2) v.resize(at + 2);
  v[at] = static_cast<uint8_t>(x);
  v[at + 1] = static_cast<uint8_t>(x >> 8);
}
// Low word first, so 0x20260001 is stored as 01 00 26 20.
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  Put16(v, at, static_cast<uint16_t>(x));
  Put16(v, at + 2, static_cast<uint16_t>(x >> 16));
}
std::string Fault(const char* fmt, int a, int b = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}
}  // namespace

SimCarrier::SimCarrier() { maxPacketWords = 246; }

// Queues one entry per time, first in, first out. Two kPass entries followed by one 0x51 let two
// commands through and fail the third.
void SimCarrier::Inject(uint16_t command, int result, int times) {
  for (int i = 0; i < times; ++i) injected_[command].push_back(result);
}

// The address wraps within 16 bits, so words past 0xFFFF go on at 0. The map key is ordered area,
// program, address, unlike the parameters.
void SimCarrier::SetWords(uint8_t area, uint16_t address, uint8_t program, const std::vector<uint16_t>& words) {
  for (size_t i = 0; i < words.size(); ++i) memory_[{area, program, static_cast<uint16_t>(address + i)}] = words[i];
}

uint16_t SimCarrier::Word(uint8_t area, uint16_t address, uint8_t program) const {
  auto it = memory_.find({area, program, address});
  return it == memory_.end() ? 0 : it->second;
}

int SimCarrier::Count(uint16_t command) const {
  return static_cast<int>(std::count_if(transcript.begin(), transcript.end(),
                                        [&](const SimCommand& c) { return c.command == command; }));
}

std::vector<uint16_t> SimCarrier::Commands() const {
  std::vector<uint16_t> out;
  for (const auto& c : transcript) out.push_back(c.command);
  return out;
}

int SimCarrier::Open() {
  ++opens;
  if (!openResults.empty()) {
    const int r = openResults.front();
    openResults.pop_front();
    return r;
  }
  return openResult;
}
int SimCarrier::Close() {
  ++closes;
  return 0;
}
int SimCarrier::Restart() {
  ++restarts;
  return 0;
}
int SimCarrier::HangUp() {
  ++hangups;
  return 0;
}

// The first number of a passThrough entry tells the four calls apart: 11 and 12 for block send and
// receive, 13 and 14 for serial. A block send reports the full size as taken.
int SimCarrier::BlockSend(const uint8_t*, int32_t size, int32_t option) {
  passThrough.emplace_back(11, size, option);
  return size;
}
int SimCarrier::BlockRecv(uint8_t*, int32_t capacity, int32_t option) {
  passThrough.emplace_back(12, capacity, option);
  return 0;
}
int SimCarrier::SerialSend(const uint8_t* data, int32_t size, int32_t option) {
  passThrough.emplace_back(13, size, option);
  // A new send drops whatever is left of the previous answer, so a receive never returns words of
  // an older request.
  serialReply_.clear();
  if (data && size > 0) serialRequests.emplace_back(data, data + size);
  // A monitor request record: byte 36 is 1, bytes 37..42 the address (area,
  // unused, word address low byte first, program); option the bytes wanted.
  if (data && size >= 43 && data[36] == 1 && option > 0) {
    const uint8_t area = data[37];
    const uint16_t address = static_cast<uint16_t>(data[39] | data[40] << 8);
    const uint8_t program = data[41];
    // Whole words are queued, so an odd option is rounded up: 5 bytes asked gives three words, 6
    // bytes.
    for (int32_t w = 0; 2 * w < option; ++w) {
      const uint16_t v = Word(area, static_cast<uint16_t>(address + w), program);
      serialReply_.push_back(static_cast<uint8_t>(v));
      serialReply_.push_back(static_cast<uint8_t>(v >> 8));
    }
  }
  return size;
}
int SimCarrier::SerialRecv(uint8_t* data, int32_t capacity, int32_t option) {
  passThrough.emplace_back(14, capacity, option);
  const size_t n = std::min<size_t>(serialReply_.size(), capacity > 0 ? static_cast<size_t>(capacity) : 0);
  // Returning here leaves the answer queued for a later receive. Once bytes have been copied, the
  // rest is discarded, even if the buffer took only a part.
  if (!data || n == 0) return 0;
  std::memcpy(data, serialReply_.data(), n);
  serialReply_.clear();
  return static_cast<int>(n);
}

void CopyReply(const std::vector<uint8_t>& reply, uint8_t* recv, int32_t recvCapacity) {
  // A negative capacity has to be turned into 0 before the cast, which would otherwise make it a
  // huge size.
  const size_t n = std::min<size_t>(reply.size(), recvCapacity > 0 ? static_cast<size_t>(recvCapacity) : 0);
  if (recv && n > 0) std::memcpy(recv, reply.data(), n);
}

// len and more work both ways: they bring in the request length and the caller's flag, and take
// back the reply length and whether more follows.
int SimCarrier::Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                         uint8_t* seq, int32_t* len, int32_t* token) {
  SimCommand rec;
  rec.command = command;
  int32_t reqLen = len ? *len : 0;
  if (send && reqLen > 0) rec.request.assign(send, send + reqLen);
  // Noted before Handle runs, because Handle overwrites the caller's flag.
  rec.more = more ? *more : 0;
  rec.seq = seq ? *seq : 0;
  rec.hadToken = token != nullptr;
  rec.token = token ? *token : 0;
  rec.recvCapacity = recvCapacity;

  std::vector<uint8_t> reply;
  int result = 0;
  auto& queue = injected_[command];
  bool injected = !queue.empty();
  if (injected) {
    result = queue.front();
    queue.pop_front();
    // kPass uses up its place in the queue, then the command runs as if nothing had been injected.
    if (result == kPass) injected = false;
  }
  // An injected busy result still runs the command, so its effects and reply exist although the
  // caller is told busy. Another injected result skips Handle: the maps stay as they were, the
  // reply is empty and the caller's more flag is not touched.
  bool busy = result == kLoaderBusy || result == kLoaderBusy2;
  if (!injected || busy) {
    int r = Handle(rec.request, reply, command, more, rec.seq);
    if (!injected) result = r;
  }
  // An injected 0 opens a session too. Tokens count up from 0x51, and one is used up only when the
  // caller passes a place for it.
  if (command == 0x0500 && result == 0) {
    inSession = true;
    if (token) *token = nextToken_++;
  }
  if (command == 0x0501) inSession = false;

  // Only the reported length is overstated. A 6-byte reply with overstateReply 10 copies 6 bytes
  // and reports 16.
  int32_t replyLen = static_cast<int32_t>(reply.size()) + overstateReply;
  CopyReply(reply, recv, recvCapacity);
  if (reply.size() > static_cast<size_t>(recvCapacity) && recv)
    errors.push_back(Fault("reply of %d bytes for a buffer of %d", static_cast<int>(reply.size()), recvCapacity));
  if (len) *len = replyLen;
  rec.result = result;
  rec.replyLen = replyLen;
  transcript.push_back(std::move(rec));
  return result;
}

// The first packet brings the header and the start of the data; later ones are data throughout.
// Packets return 0 until one arrives without more, and then the joined transfer is decoded by its
// command. Faults are noted as text and the transfer goes on, except when the first packet is
// shorter than its header.
int SimCarrier::Segment(uint16_t command, const std::vector<uint8_t>& req, uint8_t more, uint8_t seq,
                        size_t headerLen) {
  if (static_cast<int>(req.size()) > 2 * MaxLen())
    errors.push_back(Fault("packet of %d bytes above the limit of %d words", static_cast<int>(req.size()), MaxLen()));
  if (!segOpen_) {
    if (seq != 1) errors.push_back(Fault("first packet numbered %d", seq));
    if (req.size() < headerLen) {
      errors.push_back(Fault("first packet of %d bytes, header %d", static_cast<int>(req.size()),
                             static_cast<int>(headerLen)));
      return 0x51;
    }
    seg_ = SimTransfer{};
    seg_.command = command;
    seg_.header.assign(req.begin(), req.begin() + static_cast<long>(headerLen));
    seg_.data.assign(req.begin() + static_cast<long>(headerLen), req.end());
    segOpen_ = true;
  } else {
    // Packet numbers run 1 to 255 and then return to 1, since 0 is skipped.
    uint8_t expect = static_cast<uint8_t>(segSeq_ + 1);
    if (expect == 0) expect = 1;
    if (seq != expect) errors.push_back(Fault("packet numbered %d, expected %d", seq, expect));
    if (command != seg_.command) errors.push_back(Fault("command %04X inside a transfer of %04X", command, seg_.command));
    seg_.data.insert(seg_.data.end(), req.begin(), req.end());
  }
  // Takes the number received, not the one expected, so a gap such as 1, 2, 4, 5 is reported once.
  segSeq_ = seq;
  ++seg_.packets;
  if (more) return 0;
  segOpen_ = false;
  if (command == 0x0102) {
    uint16_t start = U16(seg_.header, 0), total = U16(seg_.header, 2);
    if (seg_.data.size() != 2u * total)
      errors.push_back(Fault("block of %d words declared %d", static_cast<int>(seg_.data.size() / 2), total));
    SimBlock b;
    b.stamp = static_cast<uint32_t>(U16(seg_.header, 4) | (U16(seg_.header, 6) << 16));
    // Grows with the number of finished transfers: 0x20260001 when none came before, 0x20260002
    // after one.
    if (b.stamp == 0) b.stamp = 0x20260001 + static_cast<uint32_t>(transfers.size());  // the controller stamps it
    b.extra = U16(seg_.header, 8);
    for (size_t i = 0; i + 1 < seg_.data.size(); i += 2) b.words.push_back(U16(seg_.data, i));
    blocks[start] = b;
  } else if (command == 0x0117) {
    // The header holds the program at 0, the page at 2, the word count at 4 and the stamp at 8,
    // the same places that the read 0x0017 fills.
    SimBlock p;
    p.stamp = static_cast<uint32_t>(U16(seg_.header, 8) | (U16(seg_.header, 10) << 16));
    for (size_t i = 0; i + 1 < seg_.data.size(); i += 2) p.words.push_back(U16(seg_.data, i));
    if (p.words.size() != U16(seg_.header, 4))
      errors.push_back(Fault("page of %d words declared %d", static_cast<int>(p.words.size()), U16(seg_.header, 4)));
    pages[{U16(seg_.header, 0), U16(seg_.header, 2)}] = p;
  } else if (command == 0x010C) {
    uint16_t number = U16(seg_.header, 0), total = U16(seg_.header, 2);
    if (seg_.data.size() != 2u * total)
      errors.push_back(Fault("user file of %d words declared %d", static_cast<int>(seg_.data.size() / 2), total));
    userFiles[number] = seg_.data;
  }
  // Kept for all four segmented commands. For 0x0113 this is the only trace, as no branch above
  // decodes it.
  transfers.push_back(seg_);
  return 0;
}

// Ten words read with want 4 come as 4, 4 and 2 words, with more set to 1, 1 and 0. Only the first
// part starts with the head.
int SimCarrier::Paged(const std::string& key, const std::vector<uint8_t>& head, const std::vector<uint16_t>& words,
                      uint16_t want, uint8_t seq, uint8_t* more, std::vector<uint8_t>& reply) {
  size_t at = 0;
  // A want of 0 asks for the head alone. Packet number 1 or another key starts afresh, so a read
  // left half done cannot run into the next one.
  if (want == 0 || seq <= 1 || readKey_ != key) {
    reply = head;
    at = head.size();
    readPos_ = 0;
    readKey_ = want ? key : std::string();
  }
  // The inner minimum keeps the subtraction from going below zero if the list became shorter
  // between two parts.
  size_t n = std::min<size_t>(want, words.size() - std::min(readPos_, words.size()));
  for (size_t i = 0; i < n; ++i) Put16(reply, at + 2 * i, words[readPos_ + i]);
  readPos_ += n;
  bool left = want != 0 && readPos_ < words.size();
  if (more) *more = left ? 1 : 0;
  if (!left) readKey_.clear();
  return 0;
}

int SimCarrier::Handle(const std::vector<uint8_t>& req, std::vector<uint8_t>& reply, uint16_t command, uint8_t* more,
                       uint8_t seq) {
  // Segment needs the flag as the caller sent it, while the answer defaults to nothing more; Paged
  // alone sets it again.
  uint8_t moreIn = more ? *more : 0;
  if (more) *more = 0;
  switch (command) {
    case 0x0000:
    case 0x0100: {
      if (req.size() < 6) return 0x51;
      uint8_t area = req[0], program = req[3];
      uint16_t addr = static_cast<uint16_t>(req[1] | (req[2] << 8));
      uint16_t n = U16(req, 4);
      if (command == 0x0100) {
        if (req.size() < 6u + 2u * n) return 0x51;
        for (uint16_t i = 0; i < n; ++i) memory_[{area, program, static_cast<uint16_t>(addr + i)}] = U16(req, 6 + 2 * i);
      }
      reply = req;
      reply.resize(6 + 2u * n);
      // The words are read back from memory, so a write is answered with what was stored.
      for (uint16_t i = 0; i < n; ++i) Put16(reply, 6 + 2 * i, Word(area, static_cast<uint16_t>(addr + i), program));
      return 0;
    }
    case 0x0002: {
      uint16_t start = U16(req, 0), want = U16(req, 2);
      auto it = blocks.find(start);
      if (it == blocks.end()) {
        // Forgets the read in progress, so the next request starts at its head again.
        readKey_.clear();
        return 0x31;
      }
      const SimBlock& b = it->second;
      std::vector<uint8_t> head(10);
      Put16(head, 0, start);
      // declareTotal changes the count in the head only; the words handed out are still those of
      // the block.
      Put16(head, 2, static_cast<uint16_t>(declareTotal ? declareTotal : static_cast<int>(b.words.size())));
      Put32(head, 4, b.stamp);
      Put16(head, 8, b.extra);
      return Paged("block" + std::to_string(start), head, b.words, want, seq, more, reply);
    }
    case 0x0017: {
      uint16_t program = U16(req, 0), page = U16(req, 2), want = U16(req, 4);
      auto it = pages.find({program, page});
      if (it == pages.end()) return 0x31;
      std::vector<uint8_t> head(12);
      Put16(head, 0, program);
      Put16(head, 2, page);
      Put16(head, 4, static_cast<uint16_t>(it->second.words.size()));
      Put32(head, 8, it->second.stamp);
      // The slash keeps program 1, page 12 apart from program 11, page 2.
      return Paged("page" + std::to_string(program) + "/" + std::to_string(page), head, it->second.words, want, seq,
                   more, reply);
    }
    case 0x000A: {
      uint16_t program = U16(req, 0), want = U16(req, 2);
      // An unknown program gets an empty list, so it answers a head with 0 words and not 0x31.
      const std::vector<uint16_t>& words = fbInstances[program];
      std::vector<uint8_t> head(8);
      Put16(head, 0, program);
      Put16(head, 2, static_cast<uint16_t>(words.size()));
      return Paged("fb" + std::to_string(program), head, words, want, seq, more, reply);
    }
    case 0x000C: {
      uint16_t number = U16(req, 0);
      auto it = userFiles.find(number);
      reply.assign(8, 0);
      Put16(reply, 0, number);
      // The size is given in words, rounded up: 5 bytes are 3 words, and an unknown file is 0.
      Put16(reply, 2, static_cast<uint16_t>(it == userFiles.end() ? 0 : (it->second.size() + 1) / 2));
      return 0;
    }
    case 0x0119:
      paramWrites.push_back(req);
      return 0;
    case 0x0102:
      return Segment(command, req, moreIn, seq, 10);
    case 0x010C:
      return Segment(command, req, moreIn, seq, 8);
    case 0x0113:
      // The header length depends on the first word of the first packet. On later packets that
      // word is data, so it must not be read as a length.
      return Segment(command, req, moreIn, seq, segOpen_ ? 0 : 12u + U16(req, 0));
    case 0x0117:
      return Segment(command, req, moreIn, seq, 12);
    case 0x0112:
      if (req.size() >= 2 && req[0] == 0x0C) userFiles.erase(req[1]);
      return kLoaderAccepted;
    case 0x0301:
      reply = status;
      return 0;
    case 0x0606:  // task measurement start, stop and reset: no data
    case 0x0607:
    case 0x0609:
      return 0;
    case 0x0608: {
      // In: the task level (16 bits). Out: the level, then six u32 timings.
      if (req.size() < 2) return 0x51;
      // A copy, because pop_front destroys the front entry before its values are written to the
      // reply.
      const std::vector<uint32_t> times = taskTimes.empty() ? std::vector<uint32_t>(6, 0) : taskTimes.front();
      if (taskTimes.size() > 1) taskTimes.pop_front();
      reply.assign(26, 0);
      reply[0] = req[0];
      reply[1] = req[1];
      for (size_t i = 0; i < 6 && i < times.size(); ++i) Put32(reply, 2 + 4 * i, times[i]);
      return 0;
    }
    case 0x0802:
      reply = req;
      reply.resize(12);
      Put16(reply, 10, routeConnectionId);
      return 0;
    default:
      return 0;
  }
}

}  // namespace kdtq::test
