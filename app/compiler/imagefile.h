#pragma once
// The user-program image file (".mot"): Motorola S-records, one a line ending
// with CR LF, that lay out at fixed addresses of the drive's user-program
// memory:
//   0x4000          the comment archive (zip bytes)
//   next even       the label comment block: the label comment file's bytes
//                   and the block's own start address (two bytes, high first)
//   CodeStart       the code image (even; must end by 0x7F2B)
//   0x7F2C, 0x7F4C  the timer presets "TS_Buf" and "TR_Buf" (16 words each)
//   0x7F6C          the function-block attribute table (100 bytes)
//   0x7FEC..0x7FFF  five header words: CodeStart, LowSpeedStart,
//                   SpbTableStart, ScanSetting, BuildStamp
// with an S0 header naming the file and the S7 end record for 0x1000.
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/shared/pareatable.h"

namespace kdtq {
class IniFile;
}

inline constexpr uint32_t kArchiveStart = 0x4000;
inline constexpr uint32_t kCodeEnd = 0x7F2B;  // the last address code may take
inline constexpr uint32_t kTsBufStart = 0x7F2C;
inline constexpr uint32_t kTrBufStart = 0x7F4C;
inline constexpr uint32_t kAttributeStart = 0x7F6C;
inline constexpr uint32_t kHeaderStart = 0x7FEC;
inline constexpr uint32_t kStampAddress = 0x7FFC;
inline constexpr const char* kImageEndRecord = "S70500001000EA";

// The value's hexadecimal text of at least four upper-case digits: the first
// two digits give out[0], the next two out[1] (high and low byte up to 0xFFFF).
void WordToBytePair(unsigned value, uint8_t out[2]);

// One record: "S", the type, count, address (2 bytes for S0, 4 otherwise),
// data and checksum in hexadecimal, then CR LF.
std::string SRecord(char type, uint32_t address, std::string_view data);
// A block's records from address: 16 bytes a record, a shorter last one;
// nothing for an empty block.
void AppendDataBlock(std::string& out, uint32_t address, std::string_view bytes);

// The four stamp bytes of a local time: the packed date (high, low), the time
// word's high byte, and ((minute AND 3) << 6) OR ((seconds / 2) >> 1).
std::array<uint8_t, 4> BuildStamp(const std::tm& local);
// The stamp as one number, first byte most significant (registry "MotVer").
uint32_t StampValue(const std::array<uint8_t, 4>& stamp);

// Where the label block and the code start behind an archive of archiveSize
// bytes and a label comment file of labelSize bytes.
struct ImageLayout {
  uint32_t labelStart = 0;
  uint32_t codeStart = 0;
};
ImageLayout LayOutImage(size_t archiveSize, size_t labelSize);
// True when a code image of codeSize bytes from codeStart ends by 0x7F2B.
bool CodeFits(uint32_t codeStart, size_t codeSize);

// The 16 words of a timer section of RlyAdd.INI (keys "0".."15", a missing key
// 0); false when the section has no key (the table is then not written).
bool ReadTimerTable(const kdtq::IniFile& rlyAdd, const char* section, std::array<uint16_t, 16>& words);

// Resets the attribute records (Dot 0, Drive 1, Unit 0, Keta 5) and sets the
// record of each operand group's number (below 100) from opcode.INI
// [CnvSPBcode], key = the group's kind (0..15), value "x,Drive,Unit,Dot,Keta"
// (default "0x70,1,0x00,0,5"; "0x" fields hexadecimal).
void FillAttributeTable(PAreaRecords& table, const std::vector<std::string>& groupLines,
                        const kdtq::IniFile* opcode);

// Everything the file is written from.
struct UserProgramImage {
  std::string fileName;        // the image file's name without folder (S0)
  std::string archive;         // the comment archive's bytes
  std::string labelComments;   // the label comment file's bytes
  std::vector<uint8_t> code;   // the code image
  int sizeH = 0, allowH = 0;   // high-speed code bytes and its operand-group room
  int sizeL = 0, allowL = 0;   // the same for the low-speed code
  bool hasTs = false, hasTr = false;
  std::array<uint16_t, 16> tsBuf{}, trBuf{};
  std::array<uint8_t, kPAreaCount> attributes{};
  int divisions = 1;     // slices of the high-speed program
  int periodFactor = 1;  // low-speed period in 5 ms units (1 or 2)
};
// The file's text up to and including the header word before the stamp; the
// stamp record and the end record follow (ImageTail). The code must fit.
std::string ImageText(const UserProgramImage& image);
std::string ImageTail(const std::array<uint8_t, 4>& stamp);
