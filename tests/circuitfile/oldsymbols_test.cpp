// Import of the oldest circuit files: ".sym" circuit records and ".mes"
// messages into store files marked as old.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "circuitfile/oldsymbols.h"
#include "common/codetable.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "tests/support/filesnapshot.h"
#include "tests/support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

class OldSym : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    table = std::make_unique<CSTBL>();
  }
  // Converts one 836-byte record holding the given items (rest zero).
  Bytes Convert(const Bytes& items) {
    Bytes rec(kOldSymRecord, 0);
    std::copy(items.begin(), items.end(), rec.begin());
    Bytes out(kSfileRecordMax);
    const int n = ConvertOldSymRecord(rec.data(), table.get(), out.data());
    out.resize(n);
    return out;
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
};

TEST_F(OldSym, ElementsBecomeElementsOfThePreviousForm) {
  struct Case {
    const char* what;
    Bytes in, out;
  };
  const Case cases[] = {
      {"math function outside mode 2: code 0x5F and its name",
       {'L', 1, 10, 0x4D},
       {'L', 1, 10, 0x5F, 0, ' ', 'S', 'I', 'N', ' ', ' '}},
      {"word load (0x08 -> 0x0E) sets mode 2; the math function then takes 0x5E",
       {'L', 1, 2, 0x08, 0x00, 5, 0, 'L', 1, 10, 0x4E},
       {'L', 1, 2, 0x0E, 0x02, 0, 5, 0, 'L', 1, 10, 0x5E, 0, ' ', 'C', 'O', 'S', ' ', ' '}},
      {"a code mapping to 0x62 is written without its area",
       {'L', 2, 6, 0x5B, 0x01, 0x34, 0x12},
       {'L', 2, 6, 0x62, 0x34, 0x12}},
      {"operand of area 0x1C becomes a load (0x32) one line down, 4 columns left",
       {'L', 1, 10, 0x0A, 0x1C, 9, 0},
       {'L', 4, 6, 0x32, 0x1F, 0, 9, 0, 'L', 1, 10, 0x12}},
      {"operand of area 0x55 is placed by its value: 27 -> row 7, column 6",
       {'L', 1, 30, 0x0A, 0x55, 27, 0},
       {'L', 7, 6, 0x31, 0x5D, 0, 27, 0, 'L', 1, 30, 0x12}},
      {"two-operand element: load of the second operand, 8 columns left",
       {'L', 1, 20, 0x29, 0x00, 3, 0, 0x1B, 4, 0},
       {'L', 4, 12, 0x34, 0x1E, 0, 4, 0, 'L', 1, 20, 0x1E, 0x02, 0, 3, 0}},
      {"four-byte code with a new row of length 4",
       {'L', 1, 10, 0x14},
       {'L', 1, 10, 0x23}},
      {"comment items, unmapped codes and a code whose new row has another length are dropped",
       {'*', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 'L', 1, 2, 0x27, 1, 1, 0, 'L', 1, 6, 0x26, 1, 1, 0,
        'L', 1, 10, 0x5C, 'L', 1, 14, 0x14},
       {'L', 1, 14, 0x23}},
      {"an unknown code ends the record",
       {'L', 1, 10, 0x14, 'L', 1, 14, 0x70, 'L', 1, 18, 0x14},
       {'L', 1, 10, 0x23}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, Convert(c.in)) << c.what;

  // An element whose head would pass the record's last byte ends the record:
  // 55 comment items, two 4-byte elements, then "L" in the last 3 bytes.
  Bytes rec(kOldSymRecord, 0);
  for (int p = 0; p < 825; p += 15) rec[p] = '*';
  const Bytes tail = {'L', 1, 2, 0x14, 'L', 1, 6, 0x14, 'L', 1, 10};
  std::copy(tail.begin(), tail.end(), rec.begin() + 825);
  Bytes out(kSfileRecordMax);
  EXPECT_EQ(8, ConvertOldSymRecord(rec.data(), table.get(), out.data()));
}

// Builders of the old files.
// .sym: 256 u16 slot numbers, then 836-byte records per slot.
std::string SymFile(const std::map<int, std::pair<int, Bytes>>& slots) {
  std::string f(kOldSymDataStart + kOldSymSlots * kOldSymRecord, '\0');
  for (const auto& [slot, v] : slots) {
    f[slot * 2] = static_cast<char>(v.first & 0xFF);
    f[slot * 2 + 1] = static_cast<char>(v.first >> 8);
    std::copy(v.second.begin(), v.second.end(), f.begin() + kOldSymDataStart + slot * kOldSymRecord);
  }
  return f;
}
// .mes: 256 entries (u16 circuit, u16 count), then 15-byte records
// (unused byte, row, column, 12 text bytes).
struct OldMsg {
  int circuit;
  std::vector<std::tuple<int, int, std::string>> texts;
  int countOverride = -1;
};
std::string MesFile(const std::vector<OldMsg>& entries) {
  std::string f(kOldMesIndexBytes, '\0');
  for (size_t k = 0; k < entries.size(); ++k) {
    const int count = entries[k].countOverride >= 0 ? entries[k].countOverride : int(entries[k].texts.size());
    f[k * 4] = static_cast<char>(entries[k].circuit);
    f[k * 4 + 2] = static_cast<char>(count & 0xFF);
    f[k * 4 + 3] = static_cast<char>(count >> 8);
    for (const auto& [row, col, text] : entries[k].texts) {
      std::string r(kOldMesRecord, '\0');
      r[1] = static_cast<char>(row);
      r[2] = static_cast<char>(col);
      r.replace(3, text.size(), text);
      f += r;
    }
  }
  return f;
}

std::string Record(const std::string& file, int n, bool msg = false) {
  std::vector<char> buf(kSfileRecordMax);
  const int len = msg ? mfileread(file.c_str(), n, buf.data()) : sfileread(file.c_str(), n, buf.data());
  return len > 0 ? std::string(buf.data(), len) : std::string();
}

TEST_F(OldSym, FilesConvertIntoTheScratchFolderOnly) {
  const std::string src = home.Dir() + "old/", scratch = home.WorkDir() + "scratch/";
  ASSERT_TRUE(kdtq::path::MakeDirs(src));
  ASSERT_TRUE(kdtq::path::MakeDirs(scratch));
  // Highest number 3 in slot 0; circuit 1 in slot 5 and again in slot 9 (the
  // last one counts); circuit 2 in slot 2.
  const std::string sym = SymFile({{0, {3, {'L', 1, 10, 0x14}}},
                                   {5, {1, {'L', 1, 10, 0x4D}}},
                                   {9, {1, {'L', 1, 14, 0x14}}},
                                   {2, {2, {'L', 2, 6, 0x5B, 1, 7, 0}}}});
  const std::string mes = MesFile({{2, {{1, 70, "ABCDEFGHIJKL"}, {4, 10, "X"}}}, {1, {{1, 2, "ONE"}}}});
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.SYM", sym));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.MES", mes));
  // A user's own files of the same base name beside the source stay as they are.
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.smb", "mine"));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.par", "mine too"));
  const std::vector<std::string> names = {"PLANT.SYM", "PLANT.MES", "PLANT.smb", "PLANT.par",
                                          "PLANT.SMB", "PLANT.MSG", "PLANT.msg"};
  const auto before = kdtq::test::ReadFiles(src, names);

  ASSERT_EQ(0, ConvertSymMesTo(src + "PLANT.SYM", scratch + "PLANT"));
  EXPECT_EQ(before, kdtq::test::ReadFiles(src, names));
  EXPECT_TRUE(boxes.boxes().empty());

  const std::string smb = scratch + "PLANT.smb", msg = scratch + "PLANT.msg";
  SfileIndex index;
  EXPECT_EQ(4, ReadIndex(smb.c_str(), &index));
  EXPECT_EQ(1, index.head.kind);
  EXPECT_EQ(std::string("L\x01\x0e\x23", 4), Record(smb, 1));
  EXPECT_EQ(std::string("L\x02\x06\x62\x07\x00", 6), Record(smb, 2));
  EXPECT_EQ(std::string("L\x01\x0a\x23", 4), Record(smb, 3));
  EXPECT_EQ(std::string("L\x01\x02\x70L\x01\x36\x64", 8), Record(smb, 4));
  // A 12-character text gives a 15-byte entry. Circuit 2 is the first index
  // entry, so circuit 1's text is the third record.
  EXPECT_EQ(std::string("\x01\x46" "ABCDEFGHIJKL\0" "\x04\x0a" "X\0", 19), Record(msg, 2, true));
  EXPECT_EQ(std::string("\x01\x02ONE\0", 6), Record(msg, 1, true));
  EXPECT_EQ("", Record(msg, 3, true));
}

TEST_F(OldSym, MissingOrShortFilesAndBadCountsConvertWhatTheyHold) {
  const std::string src = home.Dir() + "old/", scratch = home.WorkDir() + "scratch/";
  ASSERT_TRUE(kdtq::path::MakeDirs(src));
  ASSERT_TRUE(kdtq::path::MakeDirs(scratch));
  // No .sym at all: only the closing circuit, as circuit 1; no box.
  ASSERT_EQ(0, ConvertSymMesTo(src + "NONE.sym", scratch + "NONE"));
  SfileIndex index;
  EXPECT_EQ(1, ReadIndex((scratch + "NONE.smb").c_str(), &index));
  EXPECT_EQ(std::string("L\x01\x02\x70L\x01\x36\x64", 8), Record(scratch + "NONE.smb", 1));

  // A .sym whose index names circuit 2 but whose file ends before slot 7's
  // record; a .mes whose count announces far more records than it holds.
  std::string sym = SymFile({{0, {1, {'L', 1, 10, 0x14}}}, {7, {2, {'L', 1, 10, 0x14}}}});
  sym.resize(kOldSymDataStart + 3 * kOldSymRecord);
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "CUT.sym", sym));
  OldMsg big{1, {{1, 2, "A"}, {1, 6, "B"}}, 65535};
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "CUT.mes", MesFile({big})));
  ASSERT_EQ(0, ConvertSymMesTo(src + "CUT.sym", scratch + "CUT"));
  EXPECT_EQ(3, ReadIndex((scratch + "CUT.smb").c_str(), &index));
  EXPECT_EQ(std::string("L\x01\x0a\x23", 4), Record(scratch + "CUT.smb", 1));
  EXPECT_EQ("", Record(scratch + "CUT.smb", 2));
  EXPECT_EQ(std::string("\x01\x02" "A\0\x01\x06" "B\0", 8), Record(scratch + "CUT.msg", 1, true));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
