#pragma once
// The drive monitor's exchanges with the drive: a read of up to 255 bytes of
// drive memory and a write of one 16-bit word, on the program's drive link
// (OpenDriveLink .. CloseDriveLink, opened by the caller) with the link's frame
// codec. They differ from the link's own reads and writes only by their rules:
//   - the port is purged before every attempt (as every exchange of the link);
//   - a full-length read reply that does not begin with STX is tried again, and
//     gives 5 when the tenth attempt brought one;
//   - the address goes out as given (no word-access mark);
//   - a refused write gives 4 whatever its code ('v' is tried again, 4 after ten).
// Every exchange has its own request and reply buffers, so the GUI thread and a
// sampling worker never share them; the link's port lock keeps their bytes from
// interleaving on the line.
#include <cstddef>
#include <cstdint>

#include "app/drivelink/drivelink.h"
#include "common/driveframe.h"

namespace kdmon {

// Result of one exchange: 0 success, else 1..10 as driveframe::FrameResult:
// 1 no usable reply in 10 attempts, 2 the request could not be written (link
// closed), 3 a refusal out of form, 4 refused, 5 read: the last of 10 full
// replies without STX / write: a full reply without ACK, 6 second byte not a
// blank, 7 no LF, 8 no CR, 9 echo differs, 10 checksum wrong.
using MonitorExchangeResult = int;

// The largest count of one read (the count field's two digits).
inline constexpr int kMonitorMaxReadCount = driveframe::kMaxFrameCount;

// Reads |count| bytes at address. 0 < count <= 4: the bytes, first byte most
// significant, as an unsigned number stored as an int32_t at destination.
// count > 4, or count < 0: |count| bytes copied in order to destination. count
// 0: a read of no bytes; 0 is stored as an int32_t. |count| above 255 gives 2
// without touching the line. destination is written only on success.
MonitorExchangeResult MonitorReadDrive(uint32_t address, int count, void* destination);
// Writes one 16-bit word at address.
MonitorExchangeResult MonitorWriteDrive(uint32_t address, uint16_t value);
// The same on the opening of the link that link names (an acquisition worker's
// link): 2 without touching the line once that opening was closed.
MonitorExchangeResult MonitorReadDrive(DriveLinkToken link, uint32_t address, int count, void* destination);
MonitorExchangeResult MonitorWriteDrive(DriveLinkToken link, uint32_t address, uint16_t value);

// The frame codec's digit writer and digit-pair reader (ToHexDigits,
// HexPairToByte): the low 4 x digits bits of value as upper-case hex digits,
// most significant first; and the byte of two hex characters (either case).
void FormatHexDigits(int value, char* destination, int digits);
uint8_t ParseHexByte(const char* twoCharacters);

// The drive's ROM name: 12 characters at 0x8024 read with ReadDriveText into a
// zeroed 13-byte buffer, so the name is always terminated (a 10-character name
// ends at its first zero byte). 0 or the link's result 1..10.
inline constexpr uint32_t kRomNameAddress = 0x8024;
inline constexpr int kRomNameReadLength = 12;
inline constexpr size_t kRomNameBufferSize = kRomNameReadLength + 1;
int ReadRomName(char (&name)[kRomNameBufferSize]);

}  // namespace kdmon
