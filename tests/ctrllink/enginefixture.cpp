/*
 * Builds what the engine's tests stand on: an area table with known rows, a library wired to the
 * simulated engine link, and store and list files in the work folder. The set-up runs the base's
 * first, and the file helpers write under the home prepared there. Tear-down goes the other way:
 * the area rows are put back to null before the base shuts the library down.
 */
#include "tests/ctrllink/enginefixture.h"

#include <cstring>

#include "common/storefile.h"

namespace kdtq::test {

const std::vector<ctrllink::AreaRow>& EngineAreaRows() {
  static const std::vector<ctrllink::AreaRow> rows = [] {
    std::vector<ctrllink::AreaRow> r(139);
    for (size_t i = 0; i < r.size(); ++i) {
      // Fillers get distinct names: row 30 is '$' (30 / 26 = 1) and 'e' (30 % 26 = 4). The first
      // character stays within '#' to '(', so it cannot clash with the names set below.
      char nm[3] = {static_cast<char>('#' + i / 26), static_cast<char>('a' + i % 26), 0};
      r[i] = {nm, 0xFF, true, i < 26 ? 0 : 1};
    }
    auto set = [&](int row, const char* name, int max, bool useb, int type) { r[static_cast<size_t>(row)] = {name, max, useb, type}; };
    set(0, "MR", 0xFFFF, true, 0);
    set(13, "TS", 0x10, true, 0);
    set(15, "TR", 0x10, true, 0);
    set(18, "NP", 0x0F, true, 0);
    set(22, "SE", 0xFF, true, 0);
    set(23, "JP", 0x400, true, 0);
    set(25, "SM", 0xFF, true, 0);
    // The unnamed row, here usable in names.
    set(26, "--", -1, true, 0);
    set(27, "g0", 0x13FF, true, 1);
    set(28, "gr", 0x13FE, true, 3);
    set(30, "xu", 0x0F, true, 4);
    set(31, "xd", 0x0F, true, 2);
    set(32, "xl", 0x0F, true, 5);
    set(33, "yw", 0x0F, true, 1);
    set(46, "ts", 0, true, 1);
    set(62, "iw", 0xFF, true, 1);
    set(63, "or", 0xFF, true, 3);
    set(66, "st", 0x0F, false, 3);
    set(67, "su", 0x0F, false, 3);
    set(68, "sn", 0x0F, false, 1);
    set(69, "sb", -1, false, 0);
    set(70, "ki", 0xFF, true, 1);
    set(71, "kr", 0xFF, true, 3);
    for (int g = 0; g < 10; ++g) {
      char q[3] = {'q', static_cast<char>('0' + g), 0}, f[3] = {'f', static_cast<char>('0' + g), 0};
      set(72 + g, q, 0x1F, true, 1);
      set(82 + g, f, 0x1F, true, 3);
    }
    return r;
  }();
  return rows;
}

void EngineTest::SetUp() {
  LinkTest::SetUp();
  // The base calls ResetForTest, so the link goes in after it.
  SetPlcCommLink(&eng);
  SwitchOfPLCIFProcess();
}

void EngineTest::TearDown() {
  ctrllink::SetAreaRowsForTest(nullptr);
  LinkTest::TearDown();
}

ctrllink::NoltCodeProc& EngineTest::Engine() { return *dynamic_cast<ctrllink::NoltCodeProc*>(ctrllink::Engine()); }

void EngineTest::MakeProgram(const std::string& name, int number, const std::vector<int>& circuitSizes) {
  const std::string store = home.WorkDir() + name + ".smb";
  for (size_t c = 0; c < circuitSizes.size(); ++c) {
    std::vector<uint8_t> data(static_cast<size_t>(circuitSizes[c]));
    // Sizes {3, 2} store 1, 2, 3 as circuit 1 and 17, 18 as circuit 2, so a byte tells which
    // circuit it came from.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(c * 16 + i + 1);
    ASSERT_EQ(sfilewrite(store.c_str(), static_cast<int>(c + 1), circuitSizes[c], data.data(), 0), 0);
  }
  SfileIndex index;
  // The index is read back after the circuits are written, so that setting the number keeps their
  // entries.
  ReadIndex(store.c_str(), &index);
  index.head.programNo = static_cast<int16_t>(number);
  ASSERT_EQ(WriteIndex(store.c_str(), &index), 0);
}

void EngineTest::WriteList(const std::string& file, const std::vector<std::string>& names) {
  std::string text;
  for (const auto& n : names) text += n + "\r\n";
  WriteFile(home.WorkDir() + file, text);
}

BinAddress Bin(uint8_t area, uint8_t type, uint16_t word, uint8_t program, uint8_t bit) {
  return {area, type, static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), program, bit};
}

BinAddress Bin(const IECBinAddress& a) {
  BinAddress b;
  // Relies on the struct's first six bytes having the same order as the array: area, type, address
  // low, address high, program, bit.
  std::memcpy(b.data(), &a, 6);
  return b;
}

}  // namespace kdtq::test
