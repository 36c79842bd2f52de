// Import of programs of the previous generation: circuit records, texts and
// format-1 parameter files into the current form, and the whole import of an
// oldest-generation program.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "circuitfile/oldimport.h"
#include "circuitfile/oldsymbols.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/filesnapshot.h"
#include "tests/support/testenv.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins byte pieces in the order given, so a record can be written one element per piece. An empty
// piece adds nothing.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const auto& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}
// Takes exactly six bytes and no terminator, so the literal must have at least six characters. The
// blanks in " AVRG " are part of the name field and count toward the six.
Bytes Name(const char* six) { return Bytes(six, six + 6); }
// Low byte first, as the records hold 16-bit values: 1285 is 0x0505 and gives {5, 5}, while 1280
// gives {0, 5}.
Bytes I16(int v) { return {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)}; }

// Fixture for the converters called directly, without the whole import. Each test gets new tables
// and a new conversion state, so constants tracked by one test cannot reach another.
class OldRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    table = std::make_unique<CSTBL>();
    args = std::make_unique<FunctionArgument>();
    // The state holds the values the converter looks up when an operand names a constant. Only ki
    // entry 3 (5) and kr entry 1 (2.5) are nonzero, so an address built from a wrong entry shows
    // up in the expected bytes.
    state.mi.assign(16, 0);
    state.mr.assign(16, 0);
    state.ki = {0, 0, 0, 5};
    state.kr = {0, 2.5f};
  }
  // Converts items (the rest of the 8192-byte record zero): the converted bytes,
  // or an empty vector with the result in *rc.
  Bytes Convert(const Bytes& items, int* rc = nullptr) {
    // The conversion works in place and records can grow, so the buffer has the full record size
    // however few items are given. The items must not be longer than that.
    Bytes rec(kSfileRecordMax, 0);
    std::copy(items.begin(), items.end(), rec.begin());
    const int n = ConvertCircuitRecord(*table, *args, rec.data(), state);
    // Set before the early return, so a caller sees the error code as well as the empty vector. A
    // positive result is the converted length, and the vector is cut to it.
    if (rc) *rc = n;
    if (n <= 0) return {};
    rec.resize(n);
    return rec;
  }

  // Declared first, so it is built before the other members and destroyed after them.
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
  std::unique_ptr<FunctionArgument> args;
  OldConvState state;
};

// Each case gives one input record and the exact bytes expected, so a wrong length fails as surely
// as a wrong value.
TEST_F(OldRecord, ElementsTakeTheCurrentForm) {
  struct Case {
    const char* what;
    Bytes in, out;
  };
  // Named blocks have an 11-byte head (L, row, column, code, entry count, six name bytes) followed
  // by the entries. An old entry is three bytes, area and 16-bit value; the current one has a zero
  // after the area and takes four. The AVRG case thus grows from 5 + 6 + 2 x 3 = 17 bytes to 5 + 6
  // + 2 x 4 = 19.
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
      {"an output coil (output pattern) at column 54 moves to 86", {'L', 1, 54, 6, 4, 0, 1, 0},
       {'L', 1, 86, 6, 4, 0, 1, 0}},
      {"an output coil elsewhere stays", {'L', 1, 50, 6, 4, 0, 1, 0}, {'L', 1, 50, 6, 4, 0, 1, 0}},
      {"a connector end (row 104) moves to column 82", {'L', 1, 30, 104, 0, 0, 1, 0}, {'L', 1, 82, 104, 0, 0, 1, 0}},
      {"areas 0x5C..0x5E of 8-byte elements take a fixed address by place: (7 / 3) x 21 + 18 / 4",
       Cat({{'L', 7, 18, 0, 0x5C, 0, 0x34, 0x12}, {'L', 7, 18, 1, 0x5D, 0, 0, 0}, {'L', 7, 18, 1, 0x5E, 0, 9, 9}}),
       Cat({{'L', 7, 18, 0, 0x5C, 0, 46, 0}, {'L', 7, 18, 1, 0x5D, 0, 46, 0}, {'L', 7, 18, 1, 0x5E, 0, 46, 0}})},
      {"the fixed address counts the output column after its move: 21 + 86 / 4", {'L', 4, 54, 6, 0x5E, 0, 0, 0},
       {'L', 4, 86, 6, 0x5E, 0, 42, 0}},
      {"other areas keep their address", {'L', 7, 18, 0, 0x5B, 0, 0x34, 0x12}, {'L', 7, 18, 0, 0x5B, 0, 0x34, 0x12}},
      {"a current block is copied with its operand entries",
       Cat({{'L', 1, 10, 118, 1}, Bytes(6, 0), {'A', 0, 1, 0}, {'L', 1, 86, 100}}),
       Cat({{'L', 1, 10, 118, 1}, Bytes(6, 0), {'A', 0, 1, 0}, {'L', 1, 86, 100}})},
  };
  for (const auto& c : cases) {
    // The cases share one state. The case with constant 7 needs the value carried from the load to
    // the store and on to the block (3840 + 7 = 3847, 3584 + 7 = 3591), so the accumulator starts
    // at 0 each time to keep an earlier load out of a later case. The test resets nothing else.
    state.accumulator = 0;
    EXPECT_EQ(c.out, Convert(c.in)) << c.what;
  }
}

// A record with one bad element gives no bytes at all, even if the elements before it are good:
// the second record starts with a valid end coil and fails on code 199.
TEST_F(OldRecord, UnconvertibleRecordsAreReportedWhole) {
  int rc = 1;
  EXPECT_TRUE(Convert({'X', 1, 2, 0}, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc) << "no L at the start";
  EXPECT_TRUE(Convert({'L', 1, 2, 100, 'L', 1, 6, 199}, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc) << "unknown code";
  // A full record of old one-operand blocks (8 bytes each) would grow past 8192.
  Bytes full;
  // 8192 / 8 = 1024 elements fill the record exactly, so the first one that grows already leaves
  // too little room for the rest.
  for (int k = 0; k < kSfileRecordMax / 8; ++k) full.insert(full.end(), {'L', 1, 10, 88, 'A', 0, 1, 0});
  EXPECT_TRUE(Convert(full, &rc).empty());
  EXPECT_EQ(kOldRecordTooLong, rc);
  // A block whose entries would run past the record's end.
  Bytes cut(kSfileRecordMax - 5, 0);
  cut[0] = 'L', cut[1] = 1, cut[2] = 2, cut[3] = 100;
  // Fills the front with valid four-byte end coils, so the conversion gets through them and meets
  // the block only at the very end.
  for (size_t p = 4; p + 4 <= cut.size(); p += 4) cut[p] = 'L', cut[p + 1] = 1, cut[p + 2] = 2, cut[p + 3] = 100;
  // The buffer has 8187 bytes, of which 8187 / 4 x 4 = 8184 hold whole elements. The block must
  // start right there, because a gap would be read as something other than an element.
  const size_t last = cut.size() / 4 * 4;
  Bytes tail = Cat({{'L', 1, 10, 95, 3}, Name(" AVRG ")});
  cut.resize(last);
  cut.insert(cut.end(), tail.begin(), tail.end());
  // 8184 + 11 bytes of block head make 8195, so this cuts three bytes off the name. Neither the
  // full name nor any of the three announced entries fits in the record.
  cut.resize(kSfileRecordMax, 0);
  cut.back() = 1;
  EXPECT_TRUE(Convert(cut, &rc).empty());
  EXPECT_EQ(kOldRecordBad, rc);
}

TEST_F(OldRecord, TextColumnsPastTheCircuitMoveRight) {
  Bytes rec(kSfileRecordMax, 0);
  // Each text is row, column, characters and a zero. Column 70 lies past the circuit, and column
  // 63 is one that must stay.
  const Bytes texts = {1, 70, 'A', 0, 4, 63, 'B', 'C', 0};
  std::copy(texts.begin(), texts.end(), rec.begin());
  // The nine input bytes count as 8, because the length leaves out the zero that ends the last
  // text.
  EXPECT_EQ(8, ConvertMessageTexts(rec.data()));
  // The shift is 32 columns, 70 + 32 = 102, the same distance output coils move from 54 to 86.
  EXPECT_EQ(102, rec[1]);
  EXPECT_EQ(63, rec[5]);
}

// A format-1 parameter file: 1376-byte head with the counts at 0x8A, values
// from 1376 (TS, TR, NP as u16; ki i16; kr f32; PI and PR group entries).
std::string ParV1(int ts, int ki, bool cut = false) {
  std::string f(1376, '\0');
  f[2] = 1;  // format
  // The timer count is the fifth entry and the ki count the tenth. The values that follow must
  // match these counts, so changing one means changing the loops below as well.
  const int counts[13] = {2, 2, 2, 2, ts, 0, 0, 4, 4, ki, 0, 0, 0};
  // Only the low byte of each 16-bit count is written and the high byte stays zero, so counts here
  // must stay small.
  for (int k = 0; k < 13; ++k) f[0x8A + 2 * k] = static_cast<char>(counts[k]);
  for (int i = 0; i < ts; ++i) f += std::string("\xE8\x03", 2);  // 1000
  // Entry i holds 10 + i as a 16-bit value. Tests rely on this to tell entries apart: entry 3 is
  // 13 and entry 5 is 15.
  for (int i = 0; i < ki; ++i) f += std::string(1, static_cast<char>(10 + i)) + '\0';
  // One missing byte is enough to make the file shorter than its counts require.
  if (cut) f.pop_back();
  return f;
}

TEST_F(OldRecord, FormatOneParameterFilesLoadWithTimerValuesAsReals) {
  const std::string dir = home.WorkDir();
  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "V1.par", ParV1(20, 3)));
  PrmProc prm((dir + "NEW.par").c_str());
  // The path given ends in .smb although only V1.par exists: the converter takes the program's
  // name from it and looks for the .par file itself.
  ASSERT_EQ(0, ConvertParVersion1(prm, (dir + "V1.smb").c_str()));
  // Every timer is stored as 1000. The first four count in tenths and give 100.0, the others in
  // hundredths and give 10.0, so the check also fixes the border between entries 3 and 4.
  for (int i = 0; i < 20; ++i) EXPECT_FLOAT_EQ(i < 4 ? 100.0f : 10.0f, prm.ts[i]) << i;
  EXPECT_EQ(10, prm.ki[0]);
  EXPECT_EQ(12, prm.ki[2]);

  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "CUT.par", ParV1(20, 3, true)));
  // A format-1 file that ends too early gives -1 and an error box. The results below are -2
  // instead, for a file of another format and for one that is not there, so a caller can tell
  // damage from absence.
  EXPECT_EQ(-1, ConvertParVersion1(prm, (dir + "CUT.par").c_str()));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Bad parametor file!", boxes.boxes()[0].text);
  std::string v2 = ParV1(0, 0);
  v2[2] = 2;
  ASSERT_TRUE(kdtq::AtomicWriteFile(dir + "V2.par", v2));
  EXPECT_EQ(-2, ConvertParVersion1(prm, (dir + "V2.par").c_str()));
  EXPECT_EQ(-2, ConvertParVersion1(prm, (dir + "MISSING.par").c_str()));
}

// An oldest-generation parameter file: the tag table at 84 gives the constant
// counts and the PI and PR groups; timers at 512, the other values from 2048.
TEST_F(OldRecord, OldestParameterFileTagsGiveCountsAndGroups) {
  std::string f(2048, '\0');
  // Each tag is six bytes: two letters, a 16-bit number and two zeros. For ki and kr the number is
  // the highest index, so 1 means two entries; for pi and pr it is the group's size. The pi tag
  // with 0xFFFB holds -5, six zeros form the end tag, and the pi tag of 7 after it must not be
  // counted.
  const std::string tags("ki\x01\x00\0\0kr\x00\x00\0\0pi\x02\x00\0\0pi\x01\x00\0\0pr\x01\x00\0\0"
                         "pi\xFB\xFF\0\0\0\0\0\0\0\0pi\x07\x00\0\0",
                         48);
  // The length is given explicitly when the string is built, because the tags contain zero bytes
  // that would otherwise end it after the first one.
  f.replace(84, tags.size(), tags);
  f.replace(512, 2, std::string("\xE8\x03", 2));              // TS 0: 1000 tenths
  // Timers, their second table and the NP values are 16-bit tables of 256 entries, 512 bytes each,
  // so the last timer sits at 512 + 510 = 1022. They end at 2048, where the values of tagged areas
  // start.
  f.replace(512 + 2 * 255, 2, std::string("\xE8\x03", 2));    // TS 255: 1000 hundredths
  f.replace(512 + 512, 2, std::string("\x32\x00", 2));         // TR 0: 50 tenths
  f.replace(512 + 1024, 2, std::string("\x09\x00", 2));        // NP 0
  const float kr = 1.5f;
  // Values follow in the order ki, kr, PI groups, PR groups with no gaps: two ki entries take four
  // bytes and one kr four more. A wrong count for an earlier area would shift everything after it.
  std::string values = std::string("\x07\x00\xFD\xFF", 4) + std::string(reinterpret_cast<const char*>(&kr), 4);
  // A PI entry is four bytes and a PR entry eight, so the letters split into 2 x 4, 1 x 4 and 1 x
  // 8. Distinct letters show at once when a group is read from the wrong place.
  values += "ABCDEFGH" "IJKL" "MNOPQRST";  // PI group 1 (2 entries), PI group 2 (1), PR group 1 (1)
  f += values;
  const std::string path = home.WorkDir() + "OLD.PRM";
  ASSERT_TRUE(kdtq::AtomicWriteFile(path, f));
  PrmProc prm((home.WorkDir() + "NEW.par").c_str());
  ASSERT_EQ(0, ConvertPrmFile(prm, path.c_str()));
  const PrmAreaTable& t = prm.AreaTable();
  EXPECT_EQ(2, t.ki);
  EXPECT_EQ(1, t.kr);
  // A negative size counts as an empty group; the end tag stops the walk.
  EXPECT_EQ(3, t.PI);
  EXPECT_EQ(2, t.piGroups[0]);
  EXPECT_EQ(1, t.piGroups[1]);
  EXPECT_EQ(0, t.piGroups[2]);
  EXPECT_EQ(0, t.piGroups[3]);
  EXPECT_EQ(1, t.PR);
  EXPECT_EQ(1, t.prGroups[0]);
  // These two sizes do not come from the tags, which name neither area.
  EXPECT_EQ(256, t.TS);
  EXPECT_EQ(4096, t.mi);
  EXPECT_EQ(7, prm.ki[0]);
  // The stored 0xFFFD must be read as signed, giving -3 and not 65533.
  EXPECT_EQ(-3, prm.ki[1]);
  EXPECT_FLOAT_EQ(1.5f, prm.kr[0]);
  EXPECT_EQ("ABCDEFGH", std::string(prm.piGroup[0].begin(), prm.piGroup[0].begin() + 8));
  EXPECT_EQ("IJKL", std::string(prm.piGroup[1].begin(), prm.piGroup[1].begin() + 4));
  EXPECT_EQ("MNOPQRST", std::string(prm.prGroup[0].begin(), prm.prGroup[0].begin() + 8));
  EXPECT_FLOAT_EQ(100.0f, prm.ts[0]);
  EXPECT_FLOAT_EQ(10.0f, prm.ts[255]);
  EXPECT_FLOAT_EQ(5.0f, prm.tr[0]);
  EXPECT_EQ(9, prm.np[0]);
  EXPECT_TRUE(boxes.boxes().empty());
  // A file too short for its tag table is refused with the error box.
  ASSERT_TRUE(kdtq::AtomicWriteFile(path, std::string(100, '\0')));
  EXPECT_EQ(-1, ConvertPrmFile(prm, path.c_str()));
  EXPECT_EQ(-1, ConvertPrmFile(prm, (home.WorkDir() + "MISSING.prm").c_str()));
  // Both failures show a box. A missing file is therefore an error here, unlike in
  // ConvertParVersion1, where it only gives -2.
  EXPECT_EQ(2u, boxes.boxes().size());
}

// Adds nothing to the engine fixture; it gives these tests a suite name of their own.
class OldImport : public kdtq::test::CircuitEngineTest {};

TEST_F(OldImport, OldestProgramBecomesAProgramThatOpensAndDraws) {
  const std::string src = home.Dir() + "old/";
  ASSERT_TRUE(kdtq::path::MakeDirs(src));
  // .prm: tag table at 84 ("ki" 3 -> 4 entries), timers at 512, ki from 2048.
  std::string prm(2048 + 8, '\0');
  // The number 3 is the highest ki index, so four entries of two bytes follow from 2048. That is
  // why the file is 2048 + 8 bytes long.
  prm.replace(84, 4, std::string("ki\x03\x00", 4));
  prm.replace(512, 2, std::string("\xE8\x03", 2));
  prm.replace(2048 + 6, 2, std::string("\x05\x00", 2));  // ki[3] = 5
  // .sym: circuits 1 and 2, each a contact and a coil at the old coil column 54.
  std::string sym(kOldSymDataStart + kOldSymSlots * kOldSymRecord, '\0');
  // The head lists the circuit number of each slot as a 16-bit value, so slot 0 holds circuit 1
  // and slot 1 circuit 2. The records lie in the same slot order from kOldSymDataStart.
  sym[0] = 1;
  sym[2] = 2;
  // Elements here are seven bytes, with one area byte before the 16-bit address; the current form
  // has eight. 0x36 is column 54. The length 14 is given because the record contains zeros.
  const std::string c1("L\x01\x02\x00\x00\x05\x00L\x01\x36\x07\x14\x01\x00", 14);
  sym.replace(kOldSymDataStart, c1.size(), c1);
  const std::string c2("L\x01\x02\x00\x00\x06\x00L\x01\x36\x07\x14\x02\x00", 14);
  sym.replace(kOldSymDataStart + kOldSymRecord, c2.size(), c2);
  std::string mes(1024, '\0');
  mes[0] = 1;
  mes[2] = 1;
  // The text stands in row 1 at column 0x46 = 70, past the circuit, so it must come out at column
  // 102, where the last check of this test looks for it.
  mes += std::string("\x00\x01\x46PUMP\0\0\0\0\0\0\0\0", 15);
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.PRM", prm));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.SYM", sym));
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.MES", mes));
  // This file shares its name with the parameter file an import would produce, so writing results
  // beside the source would destroy it.
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "PLANT.par", "a user's own file"));
  // The list also has names that do not exist in the source folder, so a file newly created there
  // is noticed as well as a changed one.
  const std::vector<std::string> names = {"PLANT.PRM", "PLANT.SYM", "PLANT.MES", "PLANT.par",
                                          "PLANT.smb", "PLANT.msg", "PLANT.SMB", "PLANT.MSG", "PLANT.cmt"};
  const auto before = kdtq::test::ReadFiles(src, names);

  // The path is in lower case while the files are in upper case: the import must find all the
  // program's files whatever their case.
  ASSERT_EQ(kOldConvOk, OldFileConversion((src + "plant.sym").c_str(), "NEWPLANT"));
  EXPECT_EQ(before, kdtq::test::ReadFiles(src, names));
  EXPECT_FALSE(kdtq::path::DirExists(home.WorkDir() + "oldconv.tmp"));

  PrmProc par((home.WorkDir() + "NEWPLANT.par").c_str());
  EXPECT_EQ(5, par.ki[3]);
  EXPECT_FLOAT_EQ(100.0f, par.ts[0]);
  SfileIndex index;
  // Two circuits were given and three come out, because the import adds a closing circuit after
  // the last one.
  EXPECT_EQ(3, ReadIndex((home.WorkDir() + "NEWPLANT.smb").c_str(), &index));
  EXPECT_EQ(0, index.head.kind);

  OpenEngine("NEWPLANT");
  EXPECT_EQ(3, count);
  for (int n = 1; n <= count; ++n) {  // the two circuits and the closing one
    // The whole zero-filled buffer is kept, so the later comparison also covers the bytes after
    // the record's length.
    std::vector<char> stored(kSfileRecordMax);
    const std::string smb = home.WorkDir() + "NEWPLANT.smb";
    const int len = sfileread(smb.c_str(), n, stored.data());
    ASSERT_GT(len, 0);
    // Draws circuit n into the image, from which Scrct then stores it back. A record the drawing
    // misreads would therefore come back different.
    ImConv(engine, n);
    int row = 1, col = 1, no = n;
    EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, &count)) << n << (boxes.boxes().empty() ? "" : boxes.boxes().back().text);
    std::vector<char> again(kSfileRecordMax);
    EXPECT_EQ(len, sfileread(smb.c_str(), n, again.data())) << n;
    EXPECT_EQ(stored, again) << n;
  }
  // The loop leaves the closing circuit in the image, so circuit 1 has to be drawn again before
  // its text can be read.
  ImConv(engine, 1);
  EXPECT_EQ("PUMP", image.Text(1, 102, 4));
}

TEST_F(OldImport, BadArgumentsConvertNothing) {
  // The three calls fail for different reasons: no source path, a program name that would lead out
  // of the work folder, and an extension that belongs to no program file.
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion(nullptr, "X"));
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion("/tmp/a.sym", "../X"));
  EXPECT_EQ(kOldConvBadArgs, OldFileConversion("/tmp/a.txt", "X"));
  EXPECT_FALSE(kdtq::path::FileExists(home.WorkDir() + "X.par"));
}

}  // namespace

namespace {

// Programs of the previous generation: the current file names with a format-1
// parameter file and store files whose head marks them as old (kind 1).
class PreviousImport : public kdtq::test::CircuitEngineTest {
 protected:
  void SetUp() override {
    CircuitEngineTest::SetUp();
    src = home.Dir() + "prev/";
    ASSERT_TRUE(kdtq::path::MakeDirs(src));
  }
  // Returns void because ASSERT macros need that. A failed ASSERT leaves only this helper, so the
  // calling test is marked as failed but goes on.
  static void Store(const std::string& file, int n, const Bytes& rec, int kind) {
    ASSERT_EQ(0, sfilewrite(file.c_str(), n, static_cast<int>(rec.size()), rec.data(), kind)) << file << " " << n;
  }
  // PLANT in `dir`: 1 contact and coil at the old coil column (with a text at
  // column 70); 2 a real line with an old FILT block on ki entry 3; 3 the end
  // coil at the old column; 4 a real line with an old AVRG block; a comment file.
  void WriteOldProgram(const std::string& dir, const std::string& name) {
    // Four ki entries hold 10 to 13, so the FILT block on entry 3 gets address 1280 + 13 = 1293.
    ASSERT_TRUE(kdtq::AtomicWriteFile(dir + name + ".par", ParV1(20, 4)));
    // Plain elements of this generation already have eight bytes, so in this record only the
    // coil's column changes.
    Store(dir + name + ".smb", 1, Cat({{'L', 1, 2, 0, 0, 0, 5, 0}, {'L', 1, 54, 6, 4, 0, 1, 0}}), 1);
    Store(dir + name + ".smb", 2,
          Cat({{'L', 1, 2, 49, ';', 0, 1, 0}, {'L', 1, 10, 95, 3}, Name(" FILT "), {'F', 3, 0, '<', 1, 0, '<', 2, 0},
               {'L', 1, 18, 54, ';', 0, 3, 0}}),
          1);
    Store(dir + name + ".smb", 3, Cat({{'L', 1, 2, 112}, {'L', 1, 54, 100}}), 1);
    Store(dir + name + ".smb", 4,
          Cat({{'L', 1, 2, 49, ';', 0, 1, 0}, {'L', 1, 10, 95, 3}, Name(" AVRG "), {'<', 1, 0, ';', 2, 0, '<', 3, 0},
               {'L', 1, 18, 54, ';', 0, 3, 0}}),
          1);
    Store(dir + name + ".msg", 1, {1, 70, 'P', 'U', 'M', 'P', 0, 5, 10, 'X', 0}, 1);
    ASSERT_TRUE(kdtq::AtomicWriteFile(dir + name + ".cmt", "comments as they were"));
  }
  // Returns just the bytes within the record's length. A circuit that is absent or cannot be read
  // gives an empty string, so comparing two results proves something only if one of them is known
  // not to be empty.
  std::string Record(const std::string& file, int n, bool msg = false) {
    std::vector<char> buf(kSfileRecordMax);
    const int len = msg ? mfileread(file.c_str(), n, buf.data()) : sfileread(file.c_str(), n, buf.data());
    return len > 0 ? std::string(buf.data(), len) : std::string();
  }
  static std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }
  // Opens the program and stores the circuits back as drawn (all when none are
  // named): each record must come back byte for byte.
  void ExpectRoundTrip(const std::string& program, std::vector<int> circuits = {}) {
    // Call this last in a test: it writes every checked circuit again, so checks made after it
    // would see the engine's output and not the import's.
    OpenEngine(program);
    const std::string smb = home.WorkDir() + program + ".smb";
    if (circuits.empty())
      for (int n = 1; n <= count; ++n) circuits.push_back(n);
    for (int n : circuits) {
      // Must be read before Scrct, which overwrites the same record.
      const std::string stored = Record(smb, n);
      ImConv(engine, n);
      // Scrct takes these by pointer, so each circuit gets new ones and nothing is carried over
      // from the circuit before.
      int row = 1, col = 1, no = n;
      EXPECT_EQ(0, Scrct(engine, 0, &row, &col, &no, nullptr))
          << program << " " << n << (boxes.boxes().empty() ? "" : " " + boxes.boxes().back().text);
      EXPECT_EQ(stored, Record(smb, n)) << program << " " << n;
    }
  }

  std::string src;
};

TEST_F(PreviousImport, OldCircuitsTextsAndParametersTakeTheCurrentForm) {
  WriteOldProgram(src, "PLANT");
  const std::vector<std::string> names = {"PLANT.par", "PLANT.smb", "PLANT.msg", "PLANT.cmt"};
  const auto before = kdtq::test::ReadFiles(src, names);

  // Any file of the program may name it, in any case; here the text file stands for all four.
  ASSERT_EQ(kOldConvOk, OldFileConversion((src + "plant.MSG").c_str(), "NEWPLANT"));
  EXPECT_EQ(before, kdtq::test::ReadFiles(src, names));
  EXPECT_TRUE(boxes.boxes().empty());
  const std::string work = home.WorkDir();
  SfileIndex index;
  // The number of circuits stays 4: unlike the oldest-generation import above, no closing circuit
  // is added to this program.
  EXPECT_EQ(4, ReadIndex((work + "NEWPLANT.smb").c_str(), &index));
  EXPECT_EQ(0, index.head.kind);
  EXPECT_EQ(Str(Cat({{'L', 1, 2, 0, 0, 0, 5, 0}, {'L', 1, 86, 6, 4, 0, 1, 0}})), Record(work + "NEWPLANT.smb", 1));
  EXPECT_EQ(Str(Cat({{'L', 1, 2, 49, ';', 0, 1, 0},
                     {'L', 1, 10, 119, 3},
                     Bytes(6, 0),
                     {4, 0},
                     I16(1280 + 13),
                     {'<', 0, 1, 0, '<', 0, 2, 0},
                     {'L', 1, 18, 54, ';', 0, 3, 0}})),
            Record(work + "NEWPLANT.smb", 2));
  EXPECT_EQ(Str(Cat({{'L', 1, 2, 112}, {'L', 1, 86, 100}})), Record(work + "NEWPLANT.smb", 3));
  EXPECT_EQ(Str(Cat({{'L', 1, 2, 49, ';', 0, 1, 0},
                     {'L', 1, 10, 118, 3},
                     Bytes(6, 0),
                     {'<', 0, 1, 0, ';', 0, 2, 0, '<', 0, 3, 0},
                     {'L', 1, 18, 54, ';', 0, 3, 0}})),
            Record(work + "NEWPLANT.smb", 4));
  // 0x66 is column 102, moved from 70, while the text at column 10 stays. The ten bytes leave out
  // the last text's closing zero, which was part of the stored input.
  EXPECT_EQ(std::string("\x01\x66PUMP\0\x05\x0aX", 10), Record(work + "NEWPLANT.msg", 1, true));
  std::string cmt;
  ASSERT_TRUE(kdtq::ReadWholeFile(work + "NEWPLANT.cmt", cmt));
  EXPECT_EQ("comments as they were", cmt);
  PrmProc par((work + "NEWPLANT.par").c_str());
  EXPECT_EQ(4, par.AreaTable().ki);
  EXPECT_EQ(13, par.ki[3]);
  EXPECT_FLOAT_EQ(100.0f, par.ts[0]);
  EXPECT_FLOAT_EQ(10.0f, par.ts[19]);
  // Progress names every circuit and ends with an empty text.
  std::vector<std::pair<std::string, int>> want = {{"u-NoltH->uNoltVH 1/4", 15}, {"u-NoltH->uNoltVH 2/4", 15},
                                                   {"u-NoltH->uNoltVH 3/4", 15}, {"u-NoltH->uNoltVH 4/4", 15},
                                                   {"", 15}};
  EXPECT_EQ(want, Progress());
  EXPECT_FALSE(kdtq::path::DirExists(work + "oldconv.tmp"));
  // Every circuit stores back unchanged, the FILT block with its fixed
  // address 1293 of the output relays too.
  ExpectRoundTrip("NEWPLANT");
}

// Old blocks whose first arguments become fixed output relay addresses (base +
// the value the first operand names) open, draw and store back unchanged; ki
// entry k holds 10 + k, so entry 5 gives the highest address, 3840 + 15.
TEST_F(PreviousImport, BlocksGivenFixedAddressesStoreBackUnchanged) {
  struct Case {
    const char* what;
    Bytes block;  // the old block element
    int code;     // its new code
    std::vector<int> fixed;  // the leading arguments' addresses in area 4
  };
  // Operands of named blocks are three bytes each. Entry 5 is always the first one and decides the
  // addresses; the other entries only fill the remaining places.
  const Bytes ki5 = {'F', 5, 0}, ki1to7 = {'F', 1, 0, 'F', 2, 0, 'F', 3, 0, 'F', 4, 0, 'F', 5, 0, 'F', 6, 0, 'F', 7, 0};
  auto named = [&](const char* name, int f) {
    // Builds a block with f operands: ki entry 5 and then f - 1 more, taking 3 x (f - 1) bytes.
    // For f = 3 that is six bytes. f may be at most 8, since seven filler entries are available.
    return Cat({{'L', 1, 10, 95, static_cast<uint8_t>(f)}, Name(name), ki5, Bytes(ki1to7.begin(), ki1to7.begin() + 3 * (f - 1))});
  };
  // Entry 5 holds 15, the last value before neighbouring ranges would meet: FILT ends at 1280 + 15
  // = 1295, just below 1296, and the three PIDF ranges are 16 apart. The one-operand blocks have
  // their operand in the four-byte form already.
  const Case cases[] = {
      {"one-operand DIF: no fixed address", {'L', 1, 10, 88, 'F', 0, 5, 0}, 113, {}},
      {"one-operand LDF", {'L', 1, 10, 89, 'F', 0, 5, 0}, 114, {3328 + 15}},
      {"one-operand PIF: two fixed addresses, the highest of all", {'L', 1, 10, 90, 'F', 0, 5, 0}, 115,
       {3840 + 15, 3584 + 15}},
      {"one-operand ARC", {'L', 1, 10, 91, 'F', 0, 5, 0}, 116, {2048 + 15}},
      {"one-operand SAF", {'L', 1, 10, 92, 'F', 0, 5, 0}, 117, {3072 + 15}},
      {"FILT", named(" FILT ", 3), 119, {1280 + 15}},
      {"PIDF: three fixed addresses", named(" PIDF ", 8), 120, {1296 + 15, 1312 + 15, 1328 + 15}},
      {"LAGF", named(" LAGF ", 4), 121, {1536 + 15}},
      {"DREY", named(" DREY ", 3), 122, {1792 + 15}},
      {"PULS", named(" PULS ", 4), 123, {1344 + 15}},
  };
  const std::string work = home.WorkDir();
  ASSERT_TRUE(kdtq::AtomicWriteFile(src + "FIXED.par", ParV1(20, 12)));
  int n = 0;
  // Each case becomes its own circuit, numbered from 1 in table order. The checking loop below
  // counts the same way, so the two must stay in step.
  for (const auto& c : cases)
    Store(src + "FIXED.smb", ++n, Cat({{'L', 1, 2, 49, ';', 0, 1, 0}, c.block, {'L', 1, 18, 54, ';', 0, 3, 0}}), 1);
  ASSERT_EQ(kOldConvOk, OldFileConversion((src + "FIXED.smb").c_str(), "FIXED"));
  EXPECT_TRUE(boxes.boxes().empty());
  n = 0;
  for (const auto& c : cases) {
    const std::string rec = Record(work + "FIXED.smb", ++n);
    // The load takes 8 bytes and the block head 11, so entries start at offset 19. The check also
    // keeps the substr calls below from starting past the end.
    ASSERT_GT(rec.size(), 19u) << c.what;
    // The code is the fourth byte of the block, 8 + 3 = 11.
    EXPECT_EQ(c.code, static_cast<uint8_t>(rec[11])) << c.what;  // after the 8-byte load
    for (size_t j = 0; j < c.fixed.size(); ++j)
      EXPECT_EQ(Str(Cat({{4, 0}, I16(c.fixed[j])})), rec.substr(19 + 4 * j, 4)) << c.what << " " << j;
  }
  ExpectRoundTrip("FIXED");
}

TEST_F(PreviousImport, CurrentCircuitsAreCopiedAsTheyAre) {
  // The sample project's MAIN is in the current form (kind 0, format-2 .par).
  kdtq::test::BuildSampleProject(home.WorkDir());
  for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) {
    const std::string from = home.WorkDir() + "MAIN" + ext;
    // A file the sample project does not have is left out of the source as well.
    if (kdtq::path::FileExists(from)) { ASSERT_TRUE(kdtq::path::CopyFile(from, src + "MAIN" + ext, true)); }
  }
  ASSERT_EQ(kOldConvOk, OldFileConversion((src + "MAIN.par").c_str(), "COPY"));
  const std::string work = home.WorkDir();
  SfileIndex a, b;
  const int highest = ReadIndex((src + "MAIN.smb").c_str(), &a);
  ASSERT_GT(highest, 0);
  EXPECT_EQ(highest, ReadIndex((work + "COPY.smb").c_str(), &b));
  for (int n = 1; n <= highest; ++n) {
    // Numbers without a circuit read as empty on both sides and so compare equal. The checks that
    // the highest number is above 0 and that text 2 is not empty keep this loop from passing on
    // nothing.
    EXPECT_EQ(Record(src + "MAIN.smb", n), Record(work + "COPY.smb", n)) << n;
    EXPECT_EQ(Record(src + "MAIN.msg", n, true), Record(work + "COPY.msg", n, true)) << n;
  }
  EXPECT_NE("", Record(work + "COPY.msg", 2, true));  // the right-margin text
  PrmProc was((src + "MAIN.par").c_str()), now((work + "COPY.par").c_str());
  // Compares raw bytes, which works only while the table is plain data without pointers.
  EXPECT_EQ(0, std::memcmp(&was.AreaTable(), &now.AreaTable(), sizeof(PrmAreaTable)));
  EXPECT_EQ(was.ki, now.ki);
  EXPECT_EQ(was.ts, now.ts);
  ExpectRoundTrip("COPY");
}

// Source and target are the same files here, so the results must be complete elsewhere before they
// replace anything. Circuit, text, comment and parameter files are each checked, since any of them
// could be overwritten before it was read.
TEST_F(PreviousImport, ProgramImportedOverItselfIsConvertedNotLost) {
  const std::string work = home.WorkDir();
  WriteOldProgram(work, "SELF");
  ASSERT_EQ(kOldConvOk, OldFileConversion((work + "SELF.smb").c_str(), "SELF"));
  SfileIndex index;
  EXPECT_EQ(4, ReadIndex((work + "SELF.smb").c_str(), &index));
  EXPECT_EQ(0, index.head.kind);
  EXPECT_EQ(Str(Cat({{'L', 1, 2, 0, 0, 0, 5, 0}, {'L', 1, 86, 6, 4, 0, 1, 0}})), Record(work + "SELF.smb", 1));
  EXPECT_EQ(std::string("\x01\x66PUMP\0\x05\x0aX", 10), Record(work + "SELF.msg", 1, true));
  std::string cmt;
  ASSERT_TRUE(kdtq::ReadWholeFile(work + "SELF.cmt", cmt));
  EXPECT_EQ("comments as they were", cmt);
  EXPECT_EQ(13, PrmProc((work + "SELF.par").c_str()).ki[3]);
}

TEST_F(PreviousImport, ImportThatCannotWriteLeavesTheProgramAsItWas) {
  const std::string work = home.WorkDir();
  WriteOldProgram(src, "PLANT");
  // Creates a MAIN program in the work folder, so the failing import has an existing target that
  // it could damage.
  kdtq::test::BuildSampleProject(work);
  const std::vector<std::string> names = {"MAIN.par", "MAIN.smb", "MAIN.msg", "MAIN.cmt"};
  const auto before = kdtq::test::ReadFiles(work, names);
  // The scratch folder cannot be made: a file has its name.
  ASSERT_TRUE(kdtq::AtomicWriteFile(work + "oldconv.tmp", "in the way"));
  EXPECT_EQ(kOldConvWriteFailed, OldFileConversion((src + "PLANT.smb").c_str(), "MAIN"));
  EXPECT_EQ(before, kdtq::test::ReadFiles(work, names));
  ASSERT_TRUE(kdtq::path::RemoveFile(work + "oldconv.tmp"));
  // The same call succeeds once the file is out of the way, so the failure above came from that
  // file alone. The check after it shows that importing over an existing program does replace it.
  EXPECT_EQ(kOldConvOk, OldFileConversion((src + "PLANT.smb").c_str(), "MAIN"));
  EXPECT_NE(before, kdtq::test::ReadFiles(work, names));
}

// While the import runs (at every progress report) nothing outside the work
// folder's scratch folder differs from before; afterwards only the new
// program's four files do, and the scratch folder is gone.
std::function<void()> g_duringImport;

TEST_F(PreviousImport, NothingOutsideTheScratchFolderChangesDuringTheImport) {
  WriteOldProgram(src, "PLANT");
  const std::string oldest = home.Dir() + "oldest/";
  ASSERT_TRUE(kdtq::path::MakeDirs(oldest));
  std::string sym(kOldSymDataStart + kOldSymSlots * kOldSymRecord, '\0');
  sym[0] = 1;
  // A single contact, seven bytes in the oldest form, is enough: the circuit only has to be
  // converted and reported.
  sym.replace(kOldSymDataStart, 7, std::string("L\x01\x02\x00\x00\x05\x00", 7));
  ASSERT_TRUE(kdtq::AtomicWriteFile(oldest + "OLDP.SYM", sym));
  // All zeros: the tag table begins with its end tag, so the program has no constants or groups.
  ASSERT_TRUE(kdtq::AtomicWriteFile(oldest + "OLDP.PRM", std::string(2048, '\0')));
  const std::string work = home.WorkDir();
  const std::string scratch = work + "oldconv.tmp";
  // The configuration folder is watched too, so a setting written during the import would also
  // show.
  const std::vector<std::string> roots = {home.Dir(), home.ConfigDir()};

  for (auto [source, program] : {std::pair{src + "PLANT.smb", std::string("NEWPLANT")},
                                 std::pair{oldest + "OLDP.sym", std::string("NEWOLDP")}}) {
    // Taken anew for each program, so the files the first import leaves count as unchanged during
    // the second.
    const auto before = kdtq::test::SnapshotTree(roots, {scratch});
    int reports = 0;
    g_duringImport = [&] {
      ++reports;
      EXPECT_EQ(std::vector<std::string>{}, kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree(roots, {scratch})))
          << program;
    };
    // The callback captures nothing and reaches this pass's counter and snapshot through the
    // global function.
    NOLTHFILEInit([](const char*, int) { g_duringImport(); });
    ASSERT_EQ(kOldConvOk, OldFileConversion(source.c_str(), program.c_str())) << program;
    // Guards against an empty pass: without reports the comparison in the callback would never
    // have run.
    EXPECT_GT(reports, 1);
    // The closure refers to locals of this pass, so it is dropped before they go out of scope.
    g_duringImport = nullptr;
    std::vector<std::string> want;
    // The oldest program has neither texts nor comments.
    for (const char* ext : {".cmt", ".msg", ".par", ".smb"})
      if (program == "NEWPLANT" || std::string(ext) == ".par" || std::string(ext) == ".smb")
        want.push_back(work + program + ext);
    // This snapshot leaves the scratch folder in, so a leftover would appear as a change. The
    // expected paths are listed in alphabetical order, because the two lists are compared element
    // by element.
    EXPECT_EQ(want, kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree(roots))) << program;
  }
}

}  // namespace
