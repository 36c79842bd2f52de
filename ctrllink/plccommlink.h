#pragma once
// The link object under every loader command: the transport (serial line, modem,
// network or simulator) implements it and installs it with SetPlcCommLink. The
// library writes the route and size fields and reads the busy and simulation flags.
#include <cstdint>

// Connection kinds.
enum : uint8_t {
  kLinkDirect = 0x7A,    // no route
  kLinkCpuBus = 0x7B,    // another station on the CPU bus
  kLinkNetwork = 0x7C,   // through an opened network connection
};

// Results of a loader command (error byte).
enum : int {
  kLoaderOk = 0,
  kLoaderSessionRefused = 0x23,  // the session cannot begin yet
  kLoaderBusy = 0x28,            // controller busy: poll with 0x0502
  kLoaderBusy2 = 0x29,
  kLoaderAccepted = 0x41,        // clear command done
  kLoaderBadReply = 0xFE,        // a reply that does not fit the request or the buffer
  kLoaderLinkLost = 0xFF,
};

class PlcCommLink {
 public:
  virtual ~PlcCommLink() = default;

  // >= 0 when the link is usable; may be called while open.
  virtual int Open() = 0;
  virtual int Close() = 0;
  // Restarts the controller; error byte.
  virtual int Restart() = 0;
  // Drops a modem line.
  virtual int HangUp() = 0;

  // One loader command.
  //  send: request bytes or null; recv: reply buffer of recvCapacity bytes or null
  //  (may be send). more: in, 1 when further packets of a write follow; out, 1
  //  while further reply packets of a read follow. seq: packet number 1..255.
  //  len: in, request length in bytes; out, reply length in bytes, never above
  //  recvCapacity. token: the session token.
  virtual int Transact(const uint8_t* send, uint8_t* recv, int32_t recvCapacity, uint16_t command, uint8_t* more,
                       uint8_t* seq, int32_t* len, int32_t* token) = 0;

  // Raw block and serial transfers of other tools, passed through unchanged.
  virtual int BlockSend(const uint8_t* data, int32_t size, int32_t option) = 0;
  virtual int BlockRecv(uint8_t* data, int32_t capacity, int32_t option) = 0;
  virtual int SerialSend(const uint8_t* data, int32_t size, int32_t option) = 0;
  virtual int SerialRecv(uint8_t* data, int32_t capacity, int32_t option) = 0;

  // Packet limit in 16-bit words (at least 7).
  virtual int MaxLen() { return maxPacketWords; }

  int32_t timeouts[3] = {3000, 3000, 3000};  // ms
  int32_t maxPacketWords = 246;
  uint8_t busy = 0;
  uint8_t kind = kLinkDirect;
  uint16_t routeWord = 0;
  uint32_t routeTarget = 0;
  uint8_t connectionId = 0;
  int32_t openMode = 0;
  uint8_t simulation = 0;
};
