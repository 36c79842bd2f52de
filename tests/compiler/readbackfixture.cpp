/*
 * Sets up a read-back run for the tests and turns its results into values they can compare. The
 * constructor attaches the recording view, opens the tables and names the project; decoding then
 * works on that shared run, and the store helpers reread the project folder's files on each call.
 */
#include "tests/compiler/readbackfixture.h"

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace readbacktest {

std::string J(const char* utf8) { return kdtq::Utf8ToCp932(utf8); }

bool RecordingView::MemoHas(const std::string& line) const {
  for (const std::string& l : memo)
    if (l == line) return true;
  return false;
}

ReadBackTest::ReadBackTest() {
  run.view = &view;
  OpenTables();
  run.project.folder = home.Dir() + "rb/Pump/";
  kdtq::path::MakeDirs(run.project.folder);
  run.project.name = "Pump";
  run.project.filePath = home.Dir() + "rb/Pump.kdpn";
  run.project.fileName = "Pump.kdpn";
  run.project.fastProgramName = "Pump_H";
  run.project.slowProgramName = "Pump_L";
}

void ReadBackTest::OpenTables() {
  // Starts from empty tables, so nothing of an earlier opening is carried over.
  run.tables = {};
  EXPECT_TRUE(run.tables.Open(st->folders.editorFolder, st->folders.iniDir, st->folders.AddressFolder()));
}

std::string ReadBackTest::FileOf(const std::string& name) const {
  std::string s;
  // A missing file and an empty one give the same result.
  if (!kdtq::ReadWholeFile(Folder() + name, s)) return "";
  return s;
}

int ReadBackTest::Decode(const std::string& hex, int mode) {
  const std::string b = imagetest::Bytes(hex);
  return RebuildSymbolFiles(run, static_cast<int>(b.size()), reinterpret_cast<const uint8_t*>(b.data()), mode);
}

std::vector<std::pair<int, int>> ReadBackTest::Entries(const std::string& store) const {
  const std::string s = FileOf(store);
  std::vector<std::pair<int, int>> out;
  // The bounds check stops at the last whole entry of a short file.
  for (int k = 0; k < 1024 && 32 + 4 * k + 4 <= static_cast<int>(s.size()); ++k) {
    const auto* e = reinterpret_cast<const uint8_t*>(s.data() + 32 + 4 * k);
    // Both numbers are little-endian: bytes 02 00 10 00 give circuit 2, size 16.
    const int no = e[0] | e[1] << 8, size = e[2] | e[3] << 8;
    if (no != 0) out.emplace_back(no, size);
  }
  return out;
}

std::string ReadBackTest::Records(const std::string& store) const {
  const std::string s = FileOf(store);
  // Records follow the 32-byte head and 1024 index entries of 4 bytes: 32 + 4096 = 4128.
  return s.size() > 4128 ? imagetest::Hex(s.substr(4128)) : std::string();
}

std::string ReadBackTest::Reg(const std::string& section, const std::string& key) const {
  return run.tables.address.reg->ReadString(section, key, "");
}
std::string ReadBackTest::Rly(const std::string& section, const std::string& key) const {
  return run.tables.address.rly->ReadString(section, key, "");
}

}  // namespace readbacktest
