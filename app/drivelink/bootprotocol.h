#pragma once
// The drive's boot loader and the write-control program that runs in its RAM
// talk single bytes and short binary requests on the drive link instead of the
// ASCII frames:
//
//   enter boot mode   the loader-entry word-write frame, 3 times     (nothing)
//   synchronise       0x00, 0x55                                      0xAA
//   program size      2 bytes, high first                             echoed
//   program bytes     each byte                                       echoed, then 0xAA
//   start writing     'Z'                                             'j'
//   page              'P' address(4) 128 bytes sum                    0x06 0x07 (0xD0 refused)
//   blank page        'Q' address(4) sum                              0x06 0x07 (0xD0 refused)
//   end of writing    'P' FF FF FF FF sum                             0x06
//   start verify      '['                                             'k'
//   read back         'R' 09 00 address(4) length(4) sum              'R' address(4) 128 bytes sum
//   leave boot mode   '\'                                             'l'
//
// Addresses and lengths go most significant byte first; the sum of every
// request is the byte that makes all its bytes add up to zero (modulo 256).
// Both the firmware writer and the program read-back build on these pieces.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/drivelink/drivelink.h"

struct BootImage;

namespace boot {

inline constexpr uint8_t kSync0 = 0x00, kSync1 = 0x55, kSyncReply = 0xAA, kProgramRuns = 0xAA;
inline constexpr uint8_t kStartWrite = 'Z', kStartWriteReply = 'j';
inline constexpr uint8_t kPage = 'P', kBlankPage = 'Q', kPageAck = 0x06, kPageDone = 0x07, kPageRefused = 0xD0;
inline constexpr uint8_t kStartVerify = '[', kStartVerifyReply = 'k';
inline constexpr uint8_t kReadBack = 'R';
inline constexpr uint8_t kLeave = '\\', kLeaveReply = 'l';

inline constexpr size_t kPageRequestSize = 134;
inline constexpr size_t kBlankPageRequestSize = 6;
inline constexpr size_t kEndRequestSize = 6;
inline constexpr size_t kReadBackRequestSize = 12;
inline constexpr size_t kReadBackReplySize = 134;
inline constexpr size_t kReadBackDataAt = 5;
// Where the write-control program carries the rate it switches the line to.
inline constexpr uint32_t kBaudOffset = 8;
// The program bytes sent start here (offsets 0 to 7 are not sent).
inline constexpr uint32_t kProgramStart = 8;

// The byte that makes the sum of bytes[0..size) and itself zero.
uint8_t RequestSum(const uint8_t* bytes, size_t size);
// The request for the page at address of image: the 6-byte blank-page request
// when all its 128 bytes are 0xFF, else the 134-byte page request. Its size.
size_t BuildPageRequest(const BootImage& image, uint32_t address, uint8_t out[kPageRequestSize]);
void BuildEndOfWriteRequest(uint8_t out[kEndRequestSize]);
void BuildReadBackRequest(uint32_t address, uint8_t out[kReadBackRequestSize]);
// The line rate, most significant byte first, into offsets 8 to 11.
void PutBaudRate(BootImage& program, uint32_t baud);
// The number of program bytes sent (offsets 8 up to the highest); 0 when the
// program ends before its rate bytes.
uint32_t ProgramSize(const BootImage& program);

// The word-write frame whose address and word the drive's running firmware takes
// as the command to restart in its boot loader.
struct LoaderEntry {
  uint32_t address = 0;
  uint16_t word = 0;
};

// ---- the writer's settings file ("ShQ2Usp.ini" in the program's data home) -------
std::string WriterSettingsPath();
// [Setting] "BootEntryAddress" (8 hex digits), "BootEntryWord" (4 hex digits) and
// "S04Value" (the four digits the user sets drive parameter S-04 to before a
// download). A missing key is written with its default; a value that is no
// such number counts as the default.
struct WriterDriveSettings {
  LoaderEntry entry;
  std::string s04Value;
};
WriterDriveSettings ReadWriterDriveSettings();
inline constexpr uint32_t kDefaultEntryAddress = 0x00008FFE;
inline constexpr uint16_t kDefaultEntryWord = 0x5AA5;
inline constexpr const char* kDefaultS04Value = "0100";

// ---- pauses ---------------------------------------------------------------------
// Every pause of the boot protocol: sleeps ms on the steady clock (never a busy
// loop). Tests shorten all of them at once.
void WaitTicks(int ms);
// Percent of each pause that is waited (100 normally).
void SetWaitScaleForTest(int percent);

// ---- bytes on the link ----------------------------------------------------------
// The link held by the download (its owner token), spoken byte by byte.
class BootLink {
 public:
  explicit BootLink(DriveLinkToken token) : token_(token) {}
  DriveLinkToken Token() const { return token_; }

  bool WriteBootByte(uint8_t byte);
  bool WriteBootBytes(const uint8_t* bytes, size_t size);
  // One byte under the link's time-outs: 0..255, or -1 when none arrived.
  int ReadBootByte();
  // Up to size bytes under the link's time-outs; the number that arrived.
  size_t ReadBootBytes(uint8_t* out, size_t size);
  // Writes the loader-entry frame three times, each followed by a 200 ms pause;
  // reads nothing (the drive restarts).
  bool SendLoaderEntryRequest(const LoaderEntry& entry);
  bool SetBaud(int baud);
  // Reads away whatever waits on the line (the bytes a drive may send as it
  // restarts) until nothing more comes; false when it never stops coming.
  bool DiscardInput();
  void Close();

 private:
  DriveLinkToken token_;
};

}  // namespace boot
