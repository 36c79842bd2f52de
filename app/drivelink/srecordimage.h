#pragma once
// Motorola S-record files loaded into the memory image that a boot-mode
// download sends: the write-control program that runs in the drive's RAM and
// the user-program image file that it writes into flash.
//
// A record line: 'S', the type digit, the count byte (the bytes that follow it:
// address, data, checksum), the address (S1 2 bytes, S2 3, S3 4), the data and
// the checksum (one's complement of the low byte of the sum of count, address
// and data bytes), each byte as two hex digits. Data records S1 to S3 land in
// the image at their address minus the load base; S0 (header) and S7 to S9 (end
// records) are checked and skipped; blank lines are skipped.
//
// A file the download could not use is refused as a whole, naming its line:
// a character that is no hex digit, a wrong checksum, a count below the address
// and checksum bytes or one that does not fit the line, data outside the image,
// a count record (S5, S6) or any other text, or no data at all.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The image of one download: 512 KiB of bytes (0xFF where nothing was loaded)
// and the lowest and highest offset a load wrote.
inline constexpr uint32_t kBootImageSize = 524288;
inline constexpr uint32_t kBootPageSize = 128;
inline constexpr uint32_t kNoOffset = 0xFFFFFFFFu;

struct BootImage {
  BootImage() : bytes(kBootImageSize, 0xFF) {}
  // Back to all 0xFF and no data.
  void Clear();
  bool HasData() const { return lowest != kNoOffset && lowest <= highest; }
  // The address of the first page to write: the lowest offset aligned down to
  // the page size.
  uint32_t FirstPage() const { return lowest & ~(kBootPageSize - 1); }
  // The 128 bytes of the page at address (a page inside the image).
  const uint8_t* Page(uint32_t address) const { return bytes.data() + address; }

  std::vector<uint8_t> bytes;
  uint32_t lowest = kNoOffset;
  uint32_t highest = 0;
};

// Results of a load. 0: the image holds the file's data records.
enum SRecordResult : int {
  kSRecordOk = 0,
  kSRecordBadHex = -1,       // a character that is no hex digit (or an odd number of them)
  kSRecordBadChecksum = -2,  // the checksum byte does not fit the record
  kSRecordShortCount = -3,   // count below the address and checksum bytes
  kSRecordBadLength = -4,    // the line is longer or shorter than its count says
  kSRecordOutside = -5,      // data below the base or past the end of the image
  kSRecordBadType = -6,      // S5, S6, another type or text that is no record
  kSRecordNoData = -7,       // the file holds no data byte
  kSRecordUnreadable = -8,   // the file is missing, unreadable or too large to be an image
};

// Where a load stopped: its result and the line (from 1; 0 for the whole file).
struct SRecordProblem {
  int result = kSRecordOk;
  int line = 0;
};

// Loads the records of text into image (cleared first), each data address
// taken minus base (32 bits, wrapping). On a refusal the image content is of no
// use and problem (when given) says why and where.
int LoadSRecordImage(uint32_t base, std::string_view text, BootImage& image, SRecordProblem* problem = nullptr);
// The same for a file (path as the system holds it); files larger than any
// image could need are refused unread.
int LoadSRecordFile(uint32_t base, const std::string& path, BootImage& image, SRecordProblem* problem = nullptr);

// The message for a refused file (CP932): file name, line and reason, worded by
// the message files.
std::string SRecordProblemText(const std::string& file, const SRecordProblem& problem);
