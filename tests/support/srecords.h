#pragma once
// S-record lines and files for the boot-mode tests: records with their true
// checksums, a synthetic write-control program and a user-program image laid
// out as the compiler lays one out.
#include <cstdint>
#include <string>
#include <vector>

namespace kdtq::test {

// One record line (no line end): type 0 to 9, the address in 2 (S0, S1, S9), 3
// (S2, S8) or 4 (S3, S7) bytes, the data, the checksum.
std::string SRecord(int type, uint32_t address, const std::vector<uint8_t>& data);
// Records of 16 data bytes (S3) over bytes placed at address.
std::string S3Block(uint32_t address, const std::vector<uint8_t>& bytes);

// A write-control program of size bytes at base (FFFF8000 or FFFFB000) with S0
// and S7 records, CR LF line ends.
std::string WriteControlProgramText(uint32_t base, uint32_t size);
// A user-program image: code at 0x4000 (one page of data, one page left out,
// two pages of data), header words at 0x7FEC, S0/S7, CR LF. bytes: the image
// bytes from 0 to 0x7FFF (0xFF where nothing is written).
std::string UserProgramImageText(std::vector<uint8_t>* bytes = nullptr);

}  // namespace kdtq::test
