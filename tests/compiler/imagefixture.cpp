/*
 * Turns hexadecimal text into bytes and back, opens the main INI file for the fixture, and writes
 * message store files as one fixed-size index followed by the record bytes end to end.
 */
#include "tests/compiler/imagefixture.h"

#include "common/programsettings.h"
#include "common/storefile.h"
#include "platform/paths.h"

namespace imagetest {

std::string Bytes(const std::string& hex) {
  std::string digits, out;
  for (char c : hex)
    if (c != ' ') digits += c;
  // Digits are taken in pairs, so an odd one at the end is dropped: "01 F" gives the single byte
  // 01.
  for (size_t i = 0; i + 1 < digits.size(); i += 2) out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

ImageTest::ImageTest() {
  kdtq::path::MakeDirs(Work());
  mainIni = std::make_unique<kdtq::IniFile>(
      kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, ""))));
}

std::string ImageTest::Dir(const std::string& rel) const {
  std::string d = home.Path(rel);
  kdtq::path::MakeDirs(d);
  return kdtq::path::WithTrailingSep(d);
}

void ImageTest::MakeStore(const std::string& path, const std::vector<std::string>& records) {
  SfileIndex index{};
  std::string data;
  for (size_t k = 0; k < records.size(); ++k) {
    // Circuit numbers start at 1 while the index starts at 0. There must be no more records than
    // index entries.
    index.entries[k].circuitNo = static_cast<uint16_t>(k + 1);
    index.entries[k].size = static_cast<uint16_t>(records[k].size());
    data += records[k];
  }
  kdtq::test::WriteFile(path, std::string(reinterpret_cast<const char*>(&index), sizeof index) + data);
}

}  // namespace imagetest
