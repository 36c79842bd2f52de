#pragma once
// The program's serial link to the drive: one port for the whole program, opened
// for a sequence of exchanges and closed after it. Every tool that talks to the
// drive (circuit monitor start, trend, firmware writer, read-back, parameter
// console, drive monitor) goes through it.
//
// Discipline: the opener owns the link until it closes it; a second opener gets
// -5 and the port stays as it is. Tools test DriveLinkPort::Instance().IsOpen()
// before they start. The open state is atomic, each attempt of an exchange runs
// under the port's lock with its own buffers, so the GUI thread, the firmware
// writer's worker and the drive monitor never share a buffer or interleave
// bytes on the line.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

#include "common/driveframe.h"
#include "platform/serialport.h"

// Identifies one opening of the link; 0 is none. A token of an earlier opening
// no longer works once the link was closed (and perhaps opened by someone else).
using DriveLinkToken = uint64_t;

// Results of OpenDriveLink.
enum DriveLinkOpenResult : int {
  kLinkOpened = 0,
  kLinkCannotOpen = -1,        // port name missing, unknown or busy
  kLinkCannotReadSettings = -2,
  kLinkSettingsRefused = -3,
  kLinkTimeOutsRefused = -4,   // kept for the callers' texts; the time-outs are our own
  kLinkAlreadyOpen = -5,       // nothing changed
};

class DriveLinkPort {
 public:
  static DriveLinkPort& Instance();

  bool IsOpen() const { return owner_.load() != 0; }
  // The token of the open link; 0 when it is closed.
  DriveLinkToken Owner() const { return owner_.load(); }
  // Opens with the registry's settings (see ReadLinkSettings); 0 or a result above.
  // holder: the name of the tool that opens it (code page 932 text), which
  // Holder() tells the others while the link stays open.
  int Open(DriveLinkToken* token = nullptr, const std::string& holder = std::string());
  // The tool that holds the open link; empty when it is closed or the opener
  // gave no name.
  std::string Holder() const;
  // Closes the link when token is that of the open link; false otherwise.
  bool Close(DriveLinkToken token);

  // One attempt of an exchange: discards whatever waits on the line, writes
  // the request, reads until expect bytes arrived, the pause between two bytes
  // exceeded the time-out, or 10 ms per expected byte + 100 ms passed. got: the
  // bytes of this attempt (reply zeroed first). kFrameOk, or kFrameWriteFailed
  // when token is not the open link's or the request could not be written.
  int Transfer(DriveLinkToken token, const uint8_t* request, size_t size, uint8_t* reply, size_t expect,
               size_t* got);
  // Byte protocols (the boot loader's): the bytes go out and come in as they
  // are, nothing is discarded first. Send: true when all were written. Receive:
  // the bytes that arrived before size were read, a pause between two bytes
  // exceeded the time-out, or totalMs passed (0 when token is not the open
  // link's).
  bool Send(DriveLinkToken token, const uint8_t* bytes, size_t size);
  size_t Receive(DriveLinkToken token, uint8_t* out, size_t size, int totalMs);
  // Discards whatever waits on the line; false when token is not the open link's.
  bool Purge(DriveLinkToken token);
  // Changes the line rate of the open link (the firmware writer's download).
  bool SetBaud(DriveLinkToken token, int baud);
  int Baud() const;
  // The pause between two received bytes that ends a read, in ms.
  int TimeOutMs() const;

 private:
  DriveLinkPort() = default;

  mutable std::mutex mu_;
  kdtq::SerialPort port_;
  std::atomic<DriveLinkToken> owner_{0};
  DriveLinkToken lastToken_ = 0;
  std::string holder_;
  int timeOutMs_ = 100;
};

// How an exchange on the link forms its requests and judges its replies. The
// link's own reads and writes below use the defaults; the drive monitor's
// exchanges use rules of their own (app/monitor/monitorlink.h), on the same
// port and codec.
struct ExchangeRules {
  driveframe::AddressForm readAddress = driveframe::AddressForm::kPlain;
  driveframe::AddressForm writeAddress = driveframe::AddressForm::kWordAccess;
  int minCount = 1;                            // read counts minCount..maxCount
  int maxCount = driveframe::kMaxReadCount;    // at most driveframe::kMaxFrameCount
  // A full-length read reply that does not begin with STX is tried again like a
  // missing one; when the last attempt brought such a reply the result is 5.
  bool retryBadStart = false;
  // A refused write ends with 4 (kFrameNak) whatever its code; 'v' is still
  // tried again, and 4 is also the result when the last attempt was a 'v'.
  bool refusedWriteIsFour = false;
};

// One read exchange of count bytes at address on the link of token (up to 10
// attempts, each judged only by its own bytes). reply: room for
// driveframe::ReadReplySize(count) bytes; on 0 it holds the checked reply.
int ReadExchange(const ExchangeRules& rules, DriveLinkToken token, uint32_t address, int count, uint8_t* reply);
// One write exchange of a 16-bit word at address on the link of token.
int WriteExchange(const ExchangeRules& rules, DriveLinkToken token, uint32_t address, uint16_t word);

// The operations of the link, each on the open link whoever opened it. Results
// of the exchanges: driveframe::FrameResult (0 to 10), or for a write refused by
// the drive the value of its code character (118, 'v', after 10 refusals with
// 'v'). A count outside the limits below gives 2 without touching the line.

int OpenDriveLink();
// The same for a tool that names itself to the others (DriveLinkPort::Holder).
int OpenDriveLinkFor(const std::string& holder);
// Closes the open link; nothing when it is closed.
void CloseDriveLink();
// count 1..4: out is an int32_t receiving the bytes, lowest address most
// significant; count 5..191: out is a byte array of count bytes; count -1..-191:
// |count| bytes into a byte array.
int ReadDriveValue(int address, int count, void* out);
// The same on the link of token only: 2 without touching the line when token
// is not the open link's (a tool never reads over a link another one holds).
int ReadDriveValueOn(DriveLinkToken token, int address, int count, void* out);
// Reads |count| (1..191) bytes and stores the first (|count| + 1) / 2 of them.
int ReadDriveBytes(int address, int count, uint8_t* out);
// Word access: reads count (1..191) bytes and stores count / 2 words (0..65535).
int ReadDriveWords(int address, int count, int32_t* out);
// Reads count (1..15) bytes as characters: copied up to the first zero byte,
// the rest of the count positions zeroed; nothing is written past count.
int ReadDriveText(int address, int count, char* out);
// Word access: writes the low 16 bits of value.
int WriteDriveWord(int address, int value);

