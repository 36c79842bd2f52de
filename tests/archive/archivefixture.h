#pragma once
// Fixture of the archive tests: a private program home with the standard
// registry, a message-box recorder, and helpers that make files, sections of
// the main INI file and hand-made archive images.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/zipformat.h"
#include "tests/support/testenv.h"

namespace archivetest {

// DCL implode of data (binary, 4096) / explode of a stream; explode result in *rc.
std::string Implode(const std::string& data);
std::string Explode(const std::string& stream, unsigned* rc);

// One member of a hand-made archive; the sizes and CRC are those of data unless overridden.
struct RawMember {
  std::string name;
  std::string data;
  long long crc = -1;
  long long uncompressed = -1;
  long long cutCompressed = 0;  // bytes cut from the end of the compressed stream
  uint16_t method = kdtq::zip::kMethodImplode;
};
// An archive in the system's layout (24-byte end record) of the members.
std::string MakeArchive(const std::vector<RawMember>& members, bool withComment = true);

struct Parsed {
  std::vector<kdtq::zip::LocalHeader> locals;
  std::vector<std::string> names;
  std::vector<std::string> streams;
  std::vector<size_t> localOffsets;
  std::vector<kdtq::zip::CentralEntry> central;
  kdtq::zip::EndRecord end{};
  bool ok = false;
};
// Reads an archive by its central directory (independently of the library's walk).
Parsed Parse(const std::string& image);

class ArchiveTest : public ::testing::Test {
 protected:
  ArchiveTest();
  ~ArchiveTest() override;
  std::string Work() const { return home.WorkDir(); }
  std::string Dir(const std::string& rel) const;  // a folder of the home, created
  void Put(const std::string& path, const std::string& data, long long mtime = 1700000000);
  // Replaces a section of the main INI file by key=value pairs (keys K1, K2, ... when not given).
  void SetSection(const std::string& section, const std::vector<std::string>& values);
  void SetIni(const std::string& section, const std::string& key, const std::string& value);
  int Pack(const std::string& archive, const std::vector<std::string>& files);
  std::vector<std::string> BoxTexts() const;

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

}  // namespace archivetest
