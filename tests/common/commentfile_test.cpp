#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/commentfile.h"
#include "common/codetable.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/common/bytefields.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

std::string W(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }

// A comment file byte by byte. Each entry: area, address, text (up to 6 bytes);
// entries must be given in area order.
struct Entry {
  int area;
  uint16_t address;
  std::string text;
};
std::string RawCmt(uint16_t format, uint16_t flag, int countsStored, const std::vector<Entry>& entries,
                   int declaredEntries = -1) {
  std::string head(32, '\0');
  head.replace(2, 2, W(format));
  head.replace(12, 2, W(flag));
  head.replace(14, 2, W(static_cast<uint16_t>(countsStored)));
  head.replace(22, 2, W(static_cast<uint16_t>(declaredEntries < 0 ? entries.size() : declaredEntries)));
  head[8] = 'k';  // a byte kept as read
  std::vector<uint16_t> counts(static_cast<size_t>(countsStored), 0);
  for (const auto& e : entries) ++counts[static_cast<size_t>(e.area)];
  std::string s = head;
  for (uint16_t c : counts) s += W(c);
  for (const auto& e : entries) s += W(e.address);
  for (const auto& e : entries) s += (e.text + std::string(6, '\0')).substr(0, 6);
  return s;
}

class CommentFile : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    table = std::make_unique<CSTBL>(nullptr);
    cmt = home.WorkDir() + "prog.cmt";
  }
  std::string Get(CcmData& d, const char* name) {
    char out[7];
    int n = d.Get(name, out);
    return n < 0 ? "<none>" : std::string(out);
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
  std::string cmt;
};

}  // namespace

TEST_F(CommentFile, AreasAreTheFirst26RowsOfTheCodeTable) {
  CcmData d(cmt.c_str(), table.get());
  EXPECT_EQ(0, d.AreaOf("MR0001"));
  EXPECT_EQ(6, d.AreaOf("LS"));
  EXPECT_EQ(25, d.AreaOf("SM0000"));
  EXPECT_EQ(-1, d.AreaOf("g00001"));  // row 27: no comment area
  EXPECT_EQ(-1, d.AreaOf("L"));
}

TEST_F(CommentFile, WrittenFileReadsBackInTheSameOrder) {
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Version", 5);
  {
    CcmData d(cmt.c_str(), table.get());
    EXPECT_EQ(0, d.Entries());
    EXPECT_EQ(0, d.Set("LS0010", "latch", 0));
    EXPECT_EQ(0, d.Set("MR0002", "start", 0));
    EXPECT_EQ(0, d.Set("LS0003", "second", 0));
    EXPECT_EQ(0, d.Set("SM00FF", "sp", 0));
    EXPECT_EQ(0, d.Set(" MR1 ", "one", 0));  // blanks trimmed, short address
    ASSERT_EQ(0, d.Write(cmt.c_str()));
  }
  std::string b = ReadFile(cmt);
  ASSERT_EQ(32u + 52 + 5 * 2 + 5 * 6, b.size());
  EXPECT_EQ(2, U16(b, 2));
  EXPECT_EQ(5, U16(b, 4));
  EXPECT_EQ(1, U16(b, 12));
  EXPECT_EQ(26, U16(b, 14));
  EXPECT_EQ(5, U16(b, 22));
  EXPECT_EQ(2, U16(b, 32));       // MR
  EXPECT_EQ(2, U16(b, 32 + 12));  // LS
  EXPECT_EQ(1, U16(b, 32 + 50));  // SM
  const uint16_t addrs[] = {2, 1, 0x10, 3, 0xFF};  // area order, insertion order within an area
  for (int k = 0; k < 5; ++k) EXPECT_EQ(addrs[k], U16(b, 84 + 2 * static_cast<size_t>(k))) << k;
  EXPECT_EQ(std::string("start\0one\0\0\0latch\0second", 24), b.substr(94, 24));

  CcmData r(cmt.c_str(), table.get());
  ASSERT_EQ(5, r.Entries());
  for (int k = 0; k < 5; ++k) EXPECT_EQ(addrs[k], r.Address(k));
  EXPECT_EQ("second", Get(r, "LS0003"));
  EXPECT_EQ("one", Get(r, "MR0001"));
  EXPECT_EQ("<none>", Get(r, "MR0003"));
  EXPECT_EQ("<none>", Get(r, "LSX001"));  // index qualifier: no comment
  EXPECT_EQ("<none>", Get(r, "lsy001"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CommentFile, OlderLayoutIsReadAndWrittenBackInTheCurrentOne) {
  WriteFile(cmt, RawCmt(1, 0, 22, {{0, 7, "seven"}, {6, 1, "ls"}, {21, 4, "nd"}}));
  CcmData d(cmt.c_str(), table.get());
  EXPECT_EQ("seven", Get(d, "MR0007"));
  EXPECT_EQ("nd", Get(d, "ND0004"));
  ASSERT_EQ(0, d.Write(cmt.c_str()));
  EXPECT_EQ(RawCmt(2, 1, 26, {{0, 7, "seven"}, {6, 1, "ls"}, {21, 4, "nd"}}), ReadFile(cmt));

  // Counts of areas beyond the 26 are passed over; the entries stay readable.
  WriteFile(cmt, RawCmt(2, 1, 28, {{6, 1, "ls"}}));
  d.Read(cmt.c_str());
  EXPECT_EQ("ls", Get(d, "LS0001"));
  // A format this system does not know: no entries.
  WriteFile(cmt, RawCmt(3, 1, 26, {{6, 1, "ls"}}));
  d.Read(cmt.c_str());
  EXPECT_EQ(0, d.Entries());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(d.Whole());
  EXPECT_EQ("it is of an unknown form (form number 3)", d.Fault());
}

TEST_F(CommentFile, TextsAreCutToSixBytesWithoutSplittingACharacter) {
  CcmData d(cmt.c_str(), table.get());
  const std::string a = Sjis("あ");  // 82 A0
  struct { const char* name; std::string text; std::string stored; } cases[] = {
      {"LS0001", "ABCDEFG", "ABCDEF"},
      {"LS0002", "ABCDE" + a, "ABCDE "},       // the character at byte 5 becomes a blank
      {"LS0003", "ABCD" + a + "x", "ABCD" + a},  // complete within 6 bytes
      {"LS0004", "  ABC" + a, "ABC "},          // leading blanks trimmed first
      {"LS0005", a + a + a + a, a + a + a},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(0, d.Set(c.name, c.text.c_str(), 0)) << c.name;
    EXPECT_EQ(c.stored, Get(d, c.name)) << c.name;
  }
  // Mode 1 keeps a present comment; an empty text changes nothing; a glyph
  // code from the circuit image keeps the register's comment.
  EXPECT_EQ(0, d.Set("LS0001", "new", 1));
  EXPECT_EQ("ABCDEF", Get(d, "LS0001"));
  EXPECT_EQ(0, d.Set("LS0001", "   ", 0));
  EXPECT_EQ(0, d.Set("LS0001", "new", 2));
  EXPECT_EQ("new", Get(d, "LS0001"));
  EXPECT_EQ(0, d.Set("LS0001", "\x85\x40x", 0));
  EXPECT_EQ("new", Get(d, "LS0001"));
  EXPECT_EQ(0, d.Set("LS0009", "\x86\x9E", 0));
  EXPECT_EQ("<none>", Get(d, "LS0009"));
  // Names without a comment area.
  EXPECT_EQ(-1, d.Set("LSX001", "x", 0));
  EXPECT_EQ(-1, d.Set("g00001", "x", 0));
  EXPECT_EQ(0, d.Set("", "x", 0));
  EXPECT_EQ(5, d.Entries());

  EXPECT_TRUE(CcmData::IsLeadByte(0xAF));
  EXPECT_FALSE(CcmData::IsLeadByte(0xB0));
  EXPECT_TRUE(CcmData::IsDoubleByteAt("ab\x82\xA0", 2));
  EXPECT_FALSE(CcmData::IsDoubleByteAt("a\x82\xA0", 2));  // second byte
  EXPECT_FALSE(CcmData::IsDoubleByteAt("ab\x82", 2));     // no trail byte
  EXPECT_FALSE(CcmData::IsDoubleByteAt("ab", 5));
}

// The one length rule of every road that makes a comment: a text is too
// long exactly when storing it would not keep it as typed (blanks around it
// aside).
TEST_F(CommentFile, ATextIsTooLongExactlyWhenStoringItWouldCutIt) {
  CcmData d(cmt.c_str(), table.get());
  const std::string a = Sjis("あ");
  const std::string texts[] = {"ABCDEF",     "ABCDEFG", "ABCDE" + a, "ABCD" + a, "  ABC" + a, "  AB",
                               a + a + a,    a + a + a + a,  "PUMP  ",   "PUMP RUN", Sjis("ポンプ"),
                               Sjis("ポンプ運転")};
  int address = 0x10;
  for (const std::string& text : texts) {
    const std::string name = "LS00" + std::to_string(address++);
    ASSERT_EQ(0, d.Set(name.c_str(), text.c_str(), 0)) << text;
    const size_t b = text.find_first_not_of(' '), e = text.find_last_not_of(' ');
    EXPECT_EQ(Get(d, name.c_str()) != text.substr(b, e - b + 1), CommentTooLong(text)) << text;
  }
}

// Whether a text would be stored as a register's comment: the question the
// circuit's store asks before it names a text too long for one.
TEST_F(CommentFile, TakesTellsWhetherATextWouldBecomeTheComment) {
  CcmData d(cmt.c_str(), table.get());
  ASSERT_EQ(0, d.Set("LS0001", "old", 0));
  const struct {
    const char* name;
    const char* text;
    int mode;
    bool takes;
  } cases[] = {
      {"LS0002", "new", 1, true},      {"LS0001", "new", 1, false},  // mode 1 keeps a present comment
      {"LS0001", "new", 0, true},      {"LS0002", "   ", 1, false},  // nothing to store
      {"LS0002", "\x85\x40x", 1, false}, {"LSX001", "new", 1, false},  // a glyph; no comment area
      {"g00001", "new", 1, false},     {"", "new", 1, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.takes, d.Takes(c.name, c.text, c.mode)) << c.name << " " << c.text << " " << c.mode;
  }
  EXPECT_EQ("old", Get(d, "LS0001"));
  EXPECT_EQ("<none>", Get(d, "LS0002"));
}

TEST_F(CommentFile, TheEntryAfterTheLastIsRefused) {
  CcmData d(cmt.c_str(), table.get());
  char name[8];
  for (int i = 0; i < kCmtMaxEntries; ++i) {
    std::snprintf(name, sizeof name, "%s%04X", i % 2 ? "MR" : "LS", i);
    ASSERT_EQ(0, d.Set(name, "c", 0)) << i;
  }
  EXPECT_EQ(kCmtMaxEntries, d.Entries());
  EXPECT_EQ(0, d.Set("LS0000", "again", 0));  // overwriting still works
  EXPECT_EQ(-2, d.Set("US0001", "x", 0));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Sjis("コメント一杯"), boxes.boxes()[0].text);
  EXPECT_EQ(kCmtMaxEntries, d.Entries());
  EXPECT_EQ("<none>", Get(d, "US0001"));
  ASSERT_EQ(0, d.Write(cmt.c_str()));
  CcmData r(cmt.c_str(), table.get());
  EXPECT_EQ(kCmtMaxEntries, r.Entries());
  EXPECT_EQ("again", Get(r, "LS0000"));
}

TEST_F(CommentFile, ClearingAnAreaKeepsTheOthers) {
  WriteFile(cmt, RawCmt(2, 1, 26, {{6, 1, "ls"}, {24, 1, "rb1"}, {24, 2, "rb2"}, {25, 3, "sm3"}, {25, 4, "sm4"}}));
  CcmData d(cmt.c_str(), table.get());
  EXPECT_EQ(0, d.ClearArea(nullptr, 24));
  EXPECT_EQ(3, d.Entries());
  EXPECT_EQ("<none>", Get(d, "RB0001"));
  EXPECT_EQ("sm3", Get(d, "SM0003"));
  EXPECT_EQ("sm4", Get(d, "SM0004"));
  EXPECT_EQ(0, d.ClearArea(nullptr, 24));  // already empty
  EXPECT_EQ(0, d.ClearArea("LS0000", 0));
  EXPECT_EQ("sm3", Get(d, "SM0003"));
  EXPECT_EQ(-1, d.ClearArea("g0", 0));
  EXPECT_EQ(-1, d.ClearArea(nullptr, 26));
  ASSERT_EQ(0, d.Write(cmt.c_str()));
  EXPECT_EQ(RawCmt(2, 1, 26, {{25, 3, "sm3"}, {25, 4, "sm4"}}), ReadFile(cmt));
}

TEST_F(CommentFile, ClearingAnAreaOfAProgramTakesItFromBothFilesInMemory) {
  const std::string gct = home.WorkDir() + "Global.gct";
  WriteFile(cmt, RawCmt(2, 1, 26, {{0, 5, "local"}, {6, 1, "ls"}}));
  WriteFile(gct, RawCmt(2, 1, 26, {{0, 1, "glob"}, {25, 3, "sm3"}}));
  const std::string cmtBefore = ReadFile(cmt), gctBefore = ReadFile(gct);
  CommentProcess cp("prog.smb", table.get());
  EXPECT_EQ(0, cp.ClearArea("SM", 0));  // the name is not used: area 0 goes from both
  EXPECT_EQ(0, cp.Local().AreaCount(0));
  EXPECT_EQ(0, cp.Global().AreaCount(0));
  EXPECT_EQ(1, cp.Local().AreaCount(6));
  EXPECT_EQ(1, cp.Global().AreaCount(25));
  EXPECT_EQ(-1, cp.ClearArea(nullptr, 26));
  EXPECT_EQ(-1, cp.ClearArea(nullptr, -1));
  EXPECT_EQ(1, cp.Global().AreaCount(25));
  // Nothing reaches the files until the comments are saved.
  EXPECT_EQ(cmtBefore, ReadFile(cmt));
  EXPECT_EQ(gctBefore, ReadFile(gct));
}

TEST_F(CommentFile, DamagedFilesGiveAnEmptyObjectAndAMessage) {
  std::string longer = RawCmt(2, 1, 26, {{6, 1, "a"}, {6, 2, "b"}});
  std::string countsBeyond = longer;
  countsBeyond.replace(32 + 14, 2, W(900));  // areas claim more entries than the file has
  // Each named with the file and what is wrong with it.
  struct { const char* what; std::string bytes; const char* fault; } cases[] = {
      {"more than 3570 entries", RawCmt(2, 1, 26, {}, 3571),
       "it claims 3571 comments, more than a comment file can hold"},
      {"counts beyond the entries", countsBeyond, "its register areas claim more comments than the 2 it holds"},
      {"entries cut short", longer.substr(0, longer.size() - 1), "it ends before the end of its contents"},
      {"counts cut short", RawCmt(2, 1, 26, {}).substr(0, 40), "it ends before the end of its contents"},
  };
  for (const auto& c : cases) {
    WriteFile(cmt, c.bytes);
    boxes.Clear();
    CcmData d(cmt.c_str(), table.get());
    EXPECT_EQ(0, d.Entries()) << c.what;
    EXPECT_EQ(0, d.AreaCount(6)) << c.what;
    EXPECT_FALSE(d.Whole()) << c.what;
    EXPECT_EQ(c.fault, d.Fault()) << c.what;
    ASSERT_EQ(1u, boxes.boxes().size()) << c.what;
    EXPECT_EQ("The comment file prog.cmt cannot be used: " + std::string(c.fault) + ". Its comments are not shown.",
              boxes.boxes()[0].text)
        << c.what;
    // Read again by the next reader of the program's comments: not told twice.
    CcmData again(cmt.c_str(), table.get());
    EXPECT_EQ(c.fault, again.Fault()) << c.what;
    EXPECT_EQ(1u, boxes.boxes().size()) << c.what;
    EXPECT_EQ(0, d.Set("LS0001", "ok", 0));  // usable afterwards
    EXPECT_EQ("ok", Get(d, "LS0001"));
  }
  // Forty bytes of noise in a program's comment file: one box for the program's
  // readers, naming the file.
  std::string noise(40, '\0');
  for (size_t k = 0; k < noise.size(); ++k) noise[k] = static_cast<char>(k * 97 + 13);
  WriteFile(cmt, noise);
  boxes.Clear();
  {
    CommentProcess first("prog.smb", table.get());
    CommentProcess second("prog.smb", table.get());
    second.Load();
    EXPECT_EQ(cmt, second.UnreadableFile());
  }
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("prog.cmt")) << boxes.boxes()[0].text;
  // Too short to hold a head: simply empty.
  WriteFile(cmt, "short");
  boxes.Clear();
  CcmData d(cmt.c_str(), table.get());
  EXPECT_EQ(0, d.Entries());
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CommentFile, AFailedWriteKeepsTheOldFile) {
  CcmData d(cmt.c_str(), table.get());
  d.Set("LS0001", "one", 0);
  ASSERT_EQ(0, d.Write(cmt.c_str()));
  std::string before = ReadFile(cmt);
  d.Set("LS0002", "two", 0);
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  EXPECT_EQ(-1, d.Write(cmt.c_str()));
  EXPECT_EQ(before, ReadFile(cmt));
  ASSERT_EQ(1u, boxes.boxes().size());
  // The box says the file was not written, naming it.
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("prog.cmt could not be written")) << boxes.boxes()[0].text;
}

TEST_F(CommentFile, ProjectWideAreasLiveInTheProjectFile) {
  const std::string gct = home.WorkDir() + "Global.gct";
  // A stray project-wide entry in the program's file, and a project entry with no text.
  WriteFile(cmt, RawCmt(2, 1, 26, {{0, 5, "local"}, {0, 9, "stray"}, {6, 1, "ls"}}));
  WriteFile(gct, RawCmt(2, 1, 26, {{0, 5, ""}, {6, 7, "wrong"}}));
  CommentProcess cp("prog.smb", table.get());
  EXPECT_EQ(gct, cp.GlobalPath());
  EXPECT_EQ(cmt, cp.LocalPath());
  char out[7];
  EXPECT_EQ(5, cp.GetComment("MR0005", out));  // empty project entry: the program's answers
  EXPECT_STREQ("local", out);
  EXPECT_EQ(2, cp.GetComment("LS0001", out));
  EXPECT_EQ(-1, cp.GetComment("LS0007", out));  // local area: only the program's file
  EXPECT_EQ(-1, cp.GetComment("g00001", out));

  EXPECT_EQ(0, cp.SetComment("MR0001", "glob", 0));
  EXPECT_EQ(0, cp.SetComment("LS0002", "loc", 0));
  EXPECT_EQ(-1, cp.SetComment("g00001", "x", 0));
  ASSERT_EQ(0, cp.Save());

  EXPECT_EQ(RawCmt(2, 1, 26, {{0, 5, ""}, {0, 1, "glob"}}).substr(32), ReadFile(gct).substr(32));
  EXPECT_EQ(RawCmt(2, 1, 26, {{6, 1, "ls"}, {6, 2, "loc"}}).substr(32), ReadFile(cmt).substr(32));
  EXPECT_EQ('k', ReadFile(cmt)[8]);  // head bytes kept as read

  // Another owner's change is seen after Load.
  {
    CommentProcess other("prog.smb", nullptr);
    EXPECT_EQ(0, other.SetComment("MR0003", "three", 0));
    ASSERT_EQ(0, other.Save());
  }
  EXPECT_EQ(-1, cp.GetComment("MR0003", out));
  cp.Load();
  EXPECT_EQ(5, cp.GetComment("MR0003", out));
}
