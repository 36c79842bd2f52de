/*
 * Builds S-record text for tests from raw bytes. SRecord encodes one line, S3Block cuts a block
 * into such lines, and the two file builders wrap blocks between a start and an end record.
 */
#include "tests/support/srecords.h"

#include <algorithm>
#include <cstdio>

namespace kdtq::test {

std::string SRecord(int type, uint32_t address, const std::vector<uint8_t>& data) {
  const int addressBytes = (type == 2 || type == 8) ? 3 : (type == 3 || type == 7) ? 4 : 2;
  std::vector<uint8_t> bytes;
  // Counts the address, the data and the checksum, so 16 data bytes in an S3 give 4 + 16 + 1 =
  // 0x15. It is one byte wide, which limits an S3 to 250 data bytes.
  bytes.push_back(static_cast<uint8_t>(addressBytes + data.size() + 1));
  for (int i = addressBytes - 1; i >= 0; --i) bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
  bytes.insert(bytes.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  // The complement of the low byte of the sum: an S7 at 0x1000 sums to 05 + 10 = 0x15 and ends in
  // EA.
  bytes.push_back(static_cast<uint8_t>(~sum));
  std::string line = "S" + std::to_string(type);
  char hex[3];
  for (uint8_t b : bytes) {
    std::snprintf(hex, sizeof hex, "%02X", b);
    line += hex;
  }
  return line;
}

std::string S3Block(uint32_t address, const std::vector<uint8_t>& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const size_t n = std::min<size_t>(16, bytes.size() - at);
    text += SRecord(3, address + static_cast<uint32_t>(at),
                    std::vector<uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + n))) +
            "\r\n";
  }
  return text;
}

std::string WriteControlProgramText(uint32_t base, uint32_t size) {
  std::vector<uint8_t> program(size);
  // The pattern repeats after 256 bytes, with no value twice in between.
  for (uint32_t i = 0; i < size; ++i) program[i] = static_cast<uint8_t>(i * 7 + 3);
  return SRecord(0, 0, {'U', 'S', 'P'}) + "\r\n" + S3Block(base, program) + SRecord(7, base, {}) + "\r\n";
}

std::string UserProgramImageText(std::vector<uint8_t>* bytes) {
  std::vector<uint8_t> image(0x8000, 0xFF);
  std::string text = SRecord(0, 0, {'T', 'E', 'S', 'T', '0', '1', 0, 0}) + "\r\n";
  // Writes to the image and the text together so that they agree. The data must end by 0x8000, the
  // image size.
  auto place = [&](uint32_t address, const std::vector<uint8_t>& data) {
    for (size_t i = 0; i < data.size(); ++i) image[address + i] = data[i];
    text += S3Block(address, data);
  };
  std::vector<uint8_t> code(128);
  for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(0x40 + i);
  // Fills 0x4000 to 0x407F. The next 128 bytes get no record and stay 0xFF.
  place(0x4000, code);
  std::vector<uint8_t> more(256);
  for (size_t i = 0; i < more.size(); ++i) more[i] = static_cast<uint8_t>(i ^ 0xA5);
  place(0x4100, more);
  // These 20 bytes end exactly at 0x7FFF.
  place(0x7FEC, {0, 0, 0x40, 0x00, 0, 0, 0x41, 0x00, 0, 0, 0x42, 0x00, 0, 3, 0, 10, 0x59, 0x8A, 0x62, 0x05});
  text += SRecord(7, 0x1000, {}) + "\r\n";
  if (bytes) *bytes = image;
  return text;
}

}  // namespace kdtq::test
