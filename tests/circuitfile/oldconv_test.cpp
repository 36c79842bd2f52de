// Import of programs of the previous generation: circuit records, texts and
// format-1 parameter files into the current form, and the whole import of an
// oldest-generation program.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "circuitfile/oldconv.h"
#include "circuitfile/oldsym.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/sanalys.h"
#include "common/cstbl.h"
#include "common/funcarg.h"
#include "common/prmproc.h"
#include "common/sfile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
// Takes exactly six bytes and no terminator, so shorter block names are padded with blanks by the
// caller.
Bytes Name(const char* six) { return Bytes(six, six + 6); }
// Low byte first, as the records store it: 1285 is 0x0505 and gives 05 05, while 3847 is 0x0F07
// and gives 07 0F.
Bytes I16(int v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }

// Holds what a conversion needs besides the record itself: the code table, the function arguments
// and a state with the old parameter values. Entry 3 of ki is 5, which the address example in the
// element test uses.
class OldRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    table = std::make_unique<CSTBL>();
    args = std::make_unique<FunctionArgument>();
    state.mi.assign(16, 0);
    state.mr.assign(16, 0);
    state.ki = {0, 0, 0, 5};
    state.kr = {0, 2.5f};
  }
  // Converts items (the rest of the 8192-byte record zero): the converted bytes,
  // or an empty vector with the result in *rc.
  Bytes Convert(const Bytes& items, int* rc = nullptr) {
    // The conversion works in place and may lengthen the record, so it gets a buffer of the full
    // record size and not just the items. The items must not be longer than that.
    Bytes rec(kSfileRecordMax, 0);
    std::copy(items.begin(), items.end(), rec.begin());
    const int n = ConvertCircuitRecord(*table, *args, rec.data(), state);
    if (rc) *rc = n;
    // A positive result is the new length. Zero or below is a result code, and the buffer then
    // holds nothing a test should compare.
    if (n <= 0) return {};
    rec.resize(n);
    return rec;
  }

  // Declared first and so destroyed last: the home directory outlives the tables built on top of
  // it.
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
  std::unique_ptr<FunctionArgument> args;
  OldConvState state;
};

TEST_F(OldRecord, ElementsTakeTheCurrentForm) {
  // An old operand entry has three bytes and a current one four, with a zero added after the kind:
  // {';', 2, 0} becomes {';', 0, 2, 0}. Where an operand pointed at a stored parameter, its value
  // is turned into a fixed address of kind 4. In the fifth case the constant 7 is followed through
  // the store into working entry 2 and gives 3840 + 7 and 3584 + 7.
  struct Case {
    const char* what;
    Bytes in, out;
  };
  const Case cases[] = {
      {"old AVRG block: code 118, name zeroed, entries widened, operands unchanged",
       Cat({{'L', 1, 10, 95, 2}, Name(" AVRG "), {';', 2, 0, 'F', 3, 0}}),
       Cat({{'L', 1, 10, 118, 2}, Bytes(6, 0), {';', 0, 2, 0, 'F', 0, 3, 0}})},
      {"old FILT block on ki entry 3 (holding 5): fixed address 1280 + 5",
       Cat({{'L', 1, 10, 95, 1}, Name(" FILT "), {'F', 3, 0}}),
       Cat({{'L', 1, 10, 119, 1}, Bytes(6, 0), {4, 0}, I16(1285)})},
      {"a ki index outside the table counts as 0",
       Cat({{'L', 1, 10, 95, 1}, Name(" FILT "), {'F', 0x0F, 0x27}}),
       Cat({{'L', 1, 10, 119, 1}, Bytes(6, 0), {4, 0}, I16(1280)})},
      {"an unknown name keeps its bytes; row 97 moves to column 82",
       Cat({{'L', 1, 10, 97, 1}, Name(" USER "), {'A', 1, 0}}),
       Cat({{'L', 1, 82, 130, 1}, Name(" USER "), {'A', 0, 1, 0}})},
      {"constant 7 stored to working entry 2, then the old one-operand block of code 90 on it",
       Cat({{'L', 1, 2, 76, 7, 0, 0, 0}, {'L', 1, 6, 16, ';', 0, 2, 0}, {'L', 1, 10, 90, ';', 0, 2, 0}}),
       Cat({{'L', 1, 2, 76, 7, 0, 0, 0},
            {'L', 1, 6, 16, ';', 0, 2, 0},
            {'L', 1, 10, 115, 6},
            Bytes(6, 0),
            {4, 0},
            I16(3847),
            {4, 0},
            I16(3591),
            {';', 0, 3, 0, ';', 0, 4, 0, ';', 0, 5, 0, ';', 0, 6, 0}})},
      {"the end coil (row 100) at column 54 moves to 86", {'L', 1, 54, 100}, {'L', 1, 86, 100}},
      {"a current block is copied with its operand entries",
       Cat({{'L', 1, 10, 118, 1}, Bytes(6, 0), {'A', 0, 1, 0}, {'L', 1, 86, 100}}),
       Cat({{'L', 1, 10, 118, 1}, Bytes(6, 0), {'A', 0, 1, 0}, {'L', 1, 86, 100}})},
  };
  for (const auto& c : cases) {
    // The accumulator outlives one record, so without this reset the constant 7 of one case would
    // reach the next.
    state.accumulator = 0;
    EXPECT_EQ(c.out, Convert(c.in)) << c.what;
  }
}

TEST_F(OldRecord, UnconvertibleRecordsAreReportedWhole) {
  int rc = 1;
  EXPECT_TRUE(Convert({'X', 1, 2, 0}, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc) << "no L at the start";
  // The first element is good and only the second has an unknown code, yet the whole record is
  // refused.
  EXPECT_TRUE(Convert({'L', 1, 2, 100, 'L', 1, 6, 199}, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc) << "unknown code";
  // A full record of old one-operand blocks (8 bytes each) would grow past 8192.
  Bytes full;
  // 1024 blocks of 8 bytes fill the 8192 bytes exactly, so any growth at all is too much. The
  // result differs from that of a bad record, which lets a caller tell the two apart.
  for (int k = 0; k < kSfileRecordMax / 8; ++k) full.insert(full.end(), {'L', 1, 10, 88, 'A', 0, 1, 0});
  EXPECT_TRUE(Convert(full, &rc).empty());
  EXPECT_EQ(kOldRecordTooLong, rc);
  // A block whose entries would run past the record's end.
  Bytes cut(kSfileRecordMax - 5, 0);
  cut[0] = 'L', cut[1] = 1, cut[2] = 2, cut[3] = 100;
  // Fills the record with four-byte elements that convert without trouble, so the walk gets as far
  // as the damaged block at the end.
  for (size_t p = 4; p + 4 <= cut.size(); p += 4) cut[p] = 'L', cut[p + 1] = 1, cut[p + 2] = 2, cut[p + 3] = 100;
  // The record size less 5 is 8187, which rounds down to 8184, where the last whole element ends.
  const size_t last = cut.size() / 4 * 4;
  Bytes tail = Cat({{'L', 1, 10, 95, 3}, Name(" AVRG ")});
  cut.resize(last);
  cut.insert(cut.end(), tail.begin(), tail.end());
  // The block header and name take 11 bytes, but only 8 are left after 8184. The cut falls inside
  // the name, while the header still announces three entries.
  cut.resize(kSfileRecordMax, 0);
  cut.back() = 1;
  EXPECT_TRUE(Convert(cut, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc);
}

TEST_F(OldRecord, TextColumnsPastTheCircuitMoveRight) {
  Bytes rec(kSfileRecordMax, 0);
  const Bytes texts = {1, 70, 'A', 0, 4, 63, 'B', 'C', 0};
  std::copy(texts.begin(), texts.end(), rec.begin());
  // Column 70 moves right by 32 to 102, and 63 stays. The texts take 9 bytes, but the result is 8
  // because the final zero is not counted.
  EXPECT_EQ(8, ConvertMessageTexts(rec.data()));
  EXPECT_EQ(102, rec[1]);
  EXPECT_EQ(63, rec[5]);
}

// A format-1 parameter file: 1376-byte head with the counts at 0x8A, values
// from 1376 (TS, TR, NP as u16; ki i16; kr f32; PI and PR group entries).
std::string ParV1(int ts, int ki, bool cut = false) {
  // Builds the smallest file the loader accepts. Only the low byte of a count is written, so the
  // counts must stay below 256. No TR or NP values are present, so the ki values follow the timers
  // directly.
  std::string f(1376, '\0');
  f[2] = 1;  // format
  const int counts[13] = {2, 2, 2, 2, ts, 0, 0, 4, 4, ki, 0, 0, 0};
  for (int k = 0; k < 13; ++k) f[0x8A + 2 * k] = static_cast<char>(counts[k]);
  for (int i = 0; i < ts; ++i) f += std::string("\xE8\x03", 2);  // 1000
  for (int i = 0; i < ki; ++i) f += std::string(1, static_cast<char>(10 + i)) + '\0';
  // Leaves the last ki value one byte short, so the file no longer holds what its head promises.
  if (cut) f.pop_back();
  return f;
}

TEST_F(OldRecord, FormatOneParameterFilesLoadWithTimerValuesAsReals) {
  const std::string dir = home.WorkDir();
  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "V1.par", ParV1(20, 3)));
  PrmProc prm((dir + "NEW.par").c_str());
  // The path may end in .smb: the parameter file beside it with the same base name is the one
  // read.
  ASSERT_EQ(0, ConvertParVersion1(prm, (dir + "V1.smb").c_str()));
  // A stored 1000 becomes 100.0 for the first four timers and 10.0 for the rest, so the scale
  // depends on the timer's index.
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(i < 4 ? 100.0f : 10.0f, prm.ts[i]) << i;
  EXPECT_EQ(10, prm.ki[0]);
  EXPECT_EQ(12, prm.ki[2]);

  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "CUT.par", ParV1(20, 3, true)));
  // A damaged format-1 file gives -1 and a message. A file of another format and a missing file
  // both give -2, so a caller can treat them as nothing to convert.
  EXPECT_EQ(-1, ConvertParVersion1(prm, (dir + "CUT.par").c_str()));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Bad parametor file!", boxes.boxes()[0].text);
  std::string v2 = ParV1(0, 0);
  v2[2] = 2;
  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "V2.par", v2));
  EXPECT_EQ(-2, ConvertParVersion1(prm, (dir + "V2.par").c_str()));
  EXPECT_EQ(-2, ConvertParVersion1(prm, (dir + "MISSING.par").c_str()));
}

class OldImport : public kdtq::test::CircuitEngineTest {};

// Missing files are left out of the map, so comparing two of these shows files that were created
// or removed as well as changed ones.
std::map<std::string, std::string> Folder(const std::string& dir, const std::vector<std::string>& names) {
  std::map<std::string, std::string> m;
  for (const auto& n : names) {
    std::string d;
    if (kdtq::ReadWholeFile(dir + n, d)) m[n] = d;
  }
  return m;
}

TEST_F(OldImport, OldestProgramBecomesAProgramThatOpensAndDraws) {
  const std::string src = home.Dir() + "old/";
  ASSERT_TRUE(kdtq::path::MakeDirs(src));
  // .prm: tag table at 84 ("ki" 3 -> 4 entries), timers at 512, ki from 2048.
  std::string prm(2048 + 8, '\0');
  // The length is given explicitly because the text contains zero bytes, which would otherwise end
  // it early. The binary strings below do the same.
  prm.replace(84, 4, std::string("ki\x03\x00", 4));
  prm.replace(512, 2, std::string("\xE8\x03", 2));
  prm.replace(2048 + 6, 2, std::string("\x05\x00", 2));  // ki[3] = 5
  // .sym: circuits 1 and 2, each a contact and a coil at the old coil column 54.
  std::string sym(kOldSymDataStart + kOldSymSlots * kOldSymRecord, '\0');
  sym[0] = 1;
  sym[2] = 2;
  // Two elements of seven bytes: a contact at column 2 and a coil at column 0x36, which is 54.
  const std::string c1("L\x01\x02\x00\x00\x05\x00L\x01\x36\x07\x14\x01\x00", 14);
  sym.replace(kOldSymDataStart, c1.size(), c1);
  const std::string c2("L\x01\x02\x00\x00\x06\x00L\x01\x36\x07\x14\x02\x00", 14);
  sym.replace(kOldSymDataStart + kOldSymRecord, c2.size(), c2);
  std::string mes(1024, '\0');
  mes[0] = 1;
  mes[2] = 1;
  // The bytes 1 and 0x46 place the text at row 1, column 70, which matters for the last check of
  // this test.
  mes += std::string("\x00\x01\x46PUMP\0\0\0\0\0\0\0\0", 15);
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.PRM", prm));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.SYM", sym));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.MES", mes));
  // This file has the name a converted parameter file would get beside the source. It must
  // survive, which shows that the output goes to the work directory only.
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.par", "a user's own file"));
  // Lists possible output names in both cases next to the source files, so anything written into
  // the source folder shows up in the comparison.
  const std::vector<std::string> names = {"PLANT.PRM", "PLANT.SYM", "PLANT.MES", "PLANT.par",
                                          "PLANT.smb", "PLANT.msg", "PLANT.SMB", "PLANT.MSG", "PLANT.cmt"};
  const auto before = Folder(src, names);

  // The path is given in small letters while the files are in capitals, so the import has to find
  // them regardless of case.
  ASSERT_EQ(kOldConvOk, OldFileConversion((src + "plant.sym").c_str(), "NEWPLANT"));
  EXPECT_EQ(before, Folder(src, names));
  EXPECT_FALSE(kdtq::path::DirExists(home.WorkDir() + "oldconv.tmp"));

  PrmProc par((home.WorkDir() + "NEWPLANT.par").c_str());
  EXPECT_EQ(5, par.ki[3]);
  EXPECT_FLOAT_EQ(100.0f, par.ts[0]);
  SfileIndex index;
  // The source holds two circuits and the result three, so the import adds one of its own. The
  // loop below redraws only the two that came from the source.
  EXPECT_EQ(3, ReadIndex((home.WorkDir() + "NEWPLANT.smb").c_str(), &index));
  EXPECT_EQ(0, index.head.kind);

  OpenEngine("NEWPLANT");
  EXPECT_EQ(3, count);
  for (int n = 1; n <= 2; ++n) {
    // Both buffers start zeroed at the full record size, so comparing them whole also covers the
    // bytes after the record.
    std::vector<char> stored(kSfileRecordMax);
    const std::string smb = home.WorkDir() + "NEWPLANT.smb";
    const int len = sfileread(smb.c_str(), n, stored.data());
    ASSERT_GT(len, 0);
    ImConv(engine, n);
    int row = 1, col = 1, no = n;
    // Storing the drawn circuit unchanged must give back the same bytes. This proves that the
    // import writes records in the very form the engine itself produces.
    EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, &count)) << n << (boxes.boxes().empty() ? "" : boxes.boxes().back().text);
    std::vector<char> again(kSfileRecordMax);
    EXPECT_EQ(len, sfileread(smb.c_str(), n, again.data())) << n;
    EXPECT_EQ(stored, again) << n;
  }
  ImConv(engine, 1);
  // The text was at column 70 in the old file and has moved right by 32.
  EXPECT_EQ("PUMP", image.Text(1, 102, 4));
}

TEST_F(OldImport, BadArgumentsConvertNothing) {
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion(nullptr, "X"));
  // The target must be a plain program name. A path in it is refused, as are a null source and a
  // source that does not end in .sym.
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion("/tmp/a.sym", "../X"));
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion("/tmp/a.txt", "X"));
  EXPECT_FALSE(kdtq::path::FileExists(home.WorkDir() + "X.par"));
}

}  // namespace
