#include "app/drivelink/srecordimage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/drivelink/bootprotocol.h"
#include "tests/support/srecords.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

TEST(SRecordImage, DataRecordsLandAtTheirAddressMinusTheBase) {
  BootImage image;
  // Header, data and end records as the compiler writes them: only the data lands.
  const std::string file = "S00B000053414D504C453031D1\r\n" + SRecord(3, 0x4000, {1, 2, 3, 4}) +
                           "\r\n\r\nS30900007FEC000041004A\r\nS70500001000EA\r\n";
  ASSERT_EQ(LoadSRecordImage(0, file, image), kSRecordOk);
  EXPECT_EQ(Bytes(&image.bytes[0x4000], 5), (std::vector<uint8_t>{1, 2, 3, 4, 0xFF}));
  EXPECT_EQ(Bytes(&image.bytes[0x7FEC], 4), (std::vector<uint8_t>{0, 0, 0x41, 0x00}));
  size_t set = 0;
  for (uint8_t b : image.bytes) set += b != 0xFF;
  EXPECT_EQ(set, 8u);
  EXPECT_EQ(image.lowest, 0x4000u);
  EXPECT_EQ(image.highest, 0x7FEFu);
  EXPECT_EQ(image.FirstPage(), 0x4000u);

  // S2 at 000100 with count 06: two data bytes at 0x100 and 0x101; lower-case
  // hex digits are the same bytes.
  ASSERT_EQ(LoadSRecordImage(0, "S206000100abcd80\n", image), kSRecordOk);
  EXPECT_EQ(Bytes(&image.bytes[0xFF], 4), (std::vector<uint8_t>{0xFF, 0xAB, 0xCD, 0xFF}));
  EXPECT_EQ(image.lowest, 0x100u);
  EXPECT_EQ(image.highest, 0x101u);
  // A first page inside a page starts at the page start.
  ASSERT_EQ(LoadSRecordImage(0, SRecord(1, 0x40C5, {9}), image), kSRecordOk);
  EXPECT_EQ(image.FirstPage(), 0x4080u);

  // A write-control program at FFFFB000..FFFFB7FF loaded with base FFFFB000.
  ASSERT_EQ(LoadSRecordImage(0xFFFFB000, WriteControlProgramText(0xFFFFB000, 0x800), image), kSRecordOk);
  EXPECT_EQ(image.lowest, 0u);
  EXPECT_EQ(image.highest, 0x7FFu);
  EXPECT_EQ(image.bytes[0x7FF], static_cast<uint8_t>(0x7FF * 7 + 3));
  const uint32_t size = boot::ProgramSize(image);
  EXPECT_EQ(size, 0x7F8u);
  EXPECT_EQ(size >> 8, 0x07u);
  EXPECT_EQ(size & 0xFF, 0xF8u);
}

TEST(SRecordImage, AnUnusableFileIsRefusedNamingItsLine) {
  TestHome home;
  home.WriteStandardRegistry(true);
  const std::string good = SRecord(3, 0x4000, {1, 2}) + "\n";
  std::string badSum = SRecord(3, 0x4000, {1, 2});
  badSum.back() = badSum.back() == '0' ? '1' : '0';
  std::string longer = SRecord(3, 0x4000, {1, 2});
  longer.insert(12, "00");
  struct Case {
    std::string second;  // the line after a good one
    int result;
    int line;
  } cases[] = {
      {"S3070000400G0102A8", kSRecordBadHex, 2},
      {"S30700004000010", kSRecordBadLength, 2},  // an odd number of digits
      {badSum, kSRecordBadChecksum, 2},
      {"S1020000FD", kSRecordShortCount, 2},       // count 2: no room for a 2-byte address and the checksum
      {"S304000040BB", kSRecordShortCount, 2},  // S3 needs 4 address bytes and the checksum
      {longer, kSRecordBadLength, 2},
      {SRecord(3, 0x80000, {1}), kSRecordOutside, 2},
      {SRecord(3, 0x7FFFF, {1, 2}), kSRecordOutside, 2},  // runs over the end
      {SRecord(5, 0x0001, {}), kSRecordBadType, 2},
      {SRecord(6, 0x0001, {}), kSRecordBadType, 2},
      {SRecord(4, 0x0001, {1}), kSRecordBadType, 2},
      {"hello", kSRecordBadType, 2},
      {"\x1A", kSRecordBadType, 2},
  };
  for (const Case& c : cases) {
    BootImage image;
    SRecordProblem problem;
    EXPECT_EQ(LoadSRecordImage(0, good + "\r\n" + c.second + "\r\n" + good, image, &problem), c.result) << c.second;
    EXPECT_EQ(problem.result, c.result) << c.second;
    EXPECT_EQ(problem.line, c.line + 1) << c.second;  // the blank line counts
  }
  // Below the base: the address wraps far past the image.
  BootImage image;
  SRecordProblem problem;
  EXPECT_EQ(LoadSRecordImage(0xFFFF8000, SRecord(3, 0xFFFF7FFF, {1}), image, &problem), kSRecordOutside);
  EXPECT_EQ(problem.line, 1);
  // Nothing to write: only header and end records, or nothing at all.
  for (const std::string& text : {std::string("S00600004844521B\r\nS9030000FC\r\n"), std::string(), std::string("\r\n\r\n")}) {
    EXPECT_EQ(LoadSRecordImage(0, text, image, &problem), kSRecordNoData);
    EXPECT_FALSE(image.HasData());
  }
  // The end of the image is still inside: the last byte at 0x7FFFF.
  EXPECT_EQ(LoadSRecordImage(0, SRecord(3, 0x7FFFE, {1, 2}), image), kSRecordOk);
  EXPECT_EQ(image.highest, 0x7FFFFu);
  // A missing file.
  EXPECT_EQ(LoadSRecordFile(0, home.Path("none.mot"), image, &problem), kSRecordUnreadable);

  // The messages name the file and the line.
  EXPECT_EQ(SRecordProblemText("A.mot", {kSRecordBadChecksum, 7}),
            "A.mot, line 7: the checksum is wrong. The file cannot be written.");
  EXPECT_EQ(SRecordProblemText("A.mot", {kSRecordNoData, 0}), "A.mot holds no data to write.");
  for (int r = kSRecordBadHex; r >= kSRecordUnreadable; --r) {
    const std::string text = SRecordProblemText("A.mot", {r, 3});
    EXPECT_EQ(text.find("SHWrite"), std::string::npos) << r;
    EXPECT_NE(text.find("A.mot"), std::string::npos) << r;
  }
}

TEST(BootRequests, BytesOnTheWire) {
  uint8_t end[boot::kEndRequestSize];
  boot::BuildEndOfWriteRequest(end);
  EXPECT_EQ(Bytes(end, sizeof end), (std::vector<uint8_t>{0x50, 0xFF, 0xFF, 0xFF, 0xFF, 0xB4}));
  uint8_t readBack[boot::kReadBackRequestSize];
  boot::BuildReadBackRequest(0, readBack);
  EXPECT_EQ(Bytes(readBack, sizeof readBack),
            (std::vector<uint8_t>{0x52, 0x09, 0x00, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x80, 0x25}));

  BootImage image;
  ASSERT_EQ(LoadSRecordImage(0, SRecord(3, 0x4000, {0x11}) + "\n" + SRecord(3, 0x4100, {0x22}), image), kSRecordOk);
  uint8_t page[boot::kPageRequestSize];
  // A page of all 0xFF goes as the 6-byte blank-page request.
  ASSERT_EQ(boot::BuildPageRequest(image, 0x4080, page), boot::kBlankPageRequestSize);
  EXPECT_EQ(Bytes(page, 6), (std::vector<uint8_t>{0x51, 0x00, 0x00, 0x40, 0x80, static_cast<uint8_t>(-(0x51 + 0x40 + 0x80))}));
  // Otherwise 'P', the address, the 128 bytes and the sum that makes all zero.
  ASSERT_EQ(boot::BuildPageRequest(image, 0x4000, page), boot::kPageRequestSize);
  EXPECT_EQ(Bytes(page, 6), (std::vector<uint8_t>{0x50, 0x00, 0x00, 0x40, 0x00, 0x11}));
  EXPECT_EQ(page[6], 0xFF);
  unsigned sum = 0;
  for (uint8_t b : page) sum += b;
  EXPECT_EQ(sum % 256, 0u);

  // The rate goes into offsets 8 to 11, most significant byte first.
  BootImage program;
  ASSERT_EQ(LoadSRecordImage(0xFFFF8000, WriteControlProgramText(0xFFFF8000, 64), program), kSRecordOk);
  boot::PutBaudRate(program, 38400);
  EXPECT_EQ(Bytes(&program.bytes[8], 4), (std::vector<uint8_t>{0x00, 0x00, 0x96, 0x00}));
  // A program that ends before its rate bytes has nothing to send.
  ASSERT_EQ(LoadSRecordImage(0xFFFF8000, WriteControlProgramText(0xFFFF8000, 8), program), kSRecordOk);
  EXPECT_EQ(boot::ProgramSize(program), 0u);
}

}  // namespace
}  // namespace kdtq::test
