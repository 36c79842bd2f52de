// Code page 932 text scanned by character, and file names on disk in UTF-8.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/cp932table.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using kdtq::test::Cp932TableChars;
using kdtq::test::HexOf;
using kdtq::test::DiskNamesIn;
using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

void RawWrite(const std::string& diskPath, const std::string& data) {
  int fd = ::open(diskPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0) << diskPath;
  ASSERT_EQ(static_cast<ssize_t>(data.size()), ::write(fd, data.data(), data.size()));
  ::close(fd);
}

}  // namespace

TEST(Cp932Scanner, EveryLeadByteWithEveryTroublesomeTrailIsOneCharacter) {
  for (const std::string& ch : Cp932TableChars()) {
    SCOPED_TRACE(HexOf(ch));
    const char trail = ch[1];
    // The trail byte inside the character is never found; the same byte standing
    // alone is (0xFC alone would be a lead byte itself).
    const bool alone = !IsCp932Lead(static_cast<unsigned char>(trail));
    const std::string text = "a" + ch + "b" + (alone ? std::string(1, trail) : "");
    const size_t at = alone ? 4 : cp932::npos;
    EXPECT_EQ(2u, cp932::CharSize(text, 1));
    EXPECT_EQ(3u, cp932::Next(text, 1));
    EXPECT_EQ(at, cp932::Find(text, trail));
    EXPECT_EQ(at, cp932::FindLast(text, trail));
    EXPECT_EQ(at, cp932::FindAny(text, std::string(1, trail) + "/"));
    EXPECT_EQ(at, cp932::FindLastAny(text, std::string(1, trail) + "/"));
    EXPECT_EQ(alone ? text.c_str() + 4 : nullptr, cp932::FindChar(text.c_str(), trail));
    EXPECT_EQ(cp932::npos, cp932::FindText(text, std::string(1, trail) + "b"));
    EXPECT_TRUE(cp932::IsValid(text));
    // Cutting never leaves half a character.
    EXPECT_EQ(1u, cp932::CutPoint(text, 2));
    EXPECT_EQ(3u, cp932::CutPoint(text, 3));
    // Splitting and lines keep the character whole.
    // The pieces are views: the text they come from must outlive them.
    const std::string pair = ch + "," + ch;
    auto items = cp932::Split(pair, ',');
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ(ch, items[1]);
    const std::string threeLines = ch + "\r\n" + ch + "\n" + ch;
    auto lines = cp932::Lines(threeLines);
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(ch, lines[2]);
    EXPECT_EQ(ch, cp932::UpperAscii(ch));
    EXPECT_EQ(ch, cp932::LowerAscii(ch));
    // A lead byte before a byte that cannot follow it is invalid, and the byte after it is still seen.
    const std::string bad = std::string(1, ch[0]) + "/x";
    EXPECT_FALSE(cp932::IsValid(bad));
    EXPECT_EQ(1u, cp932::Find(bad, '/'));
    EXPECT_FALSE(cp932::IsValid(std::string(1, ch[0])));  // cut short at the end
  }
}

// The searches for the last match go from the end of the text: they must find
// what a scan from the start, character by character, finds. Every text of up
// to five bytes drawn from the bytes that decide where characters start (lead
// bytes at both ends of their ranges, trail-only bytes, bytes that are neither,
// separators that can be trail bytes and one that cannot).
TEST(Cp932Scanner, LastMatchIsWhatAScanFromTheStartFinds) {
  const unsigned char bytes[] = {0x81, 0x9F, 0xE0, 0xFC, 0xA0, 0xFD, 0x80, 0x7F, 0x40, 0x7E, 0x5C, 0x2F, '.', 'a'};
  const std::string_view sets[] = {"/\\", "\\", ".", "\x81", "\xFC/", "a"};
  auto fromStart = [](const std::string& s, std::string_view set) {
    size_t found = cp932::npos;
    for (size_t i = 0; i < s.size(); i = cp932::Next(s, i))
      if (cp932::CharSize(s, i) == 1 && set.find(s[i]) != std::string_view::npos) found = i;
    return found;
  };
  std::string text;
  std::function<void()> each = [&]() {
    for (std::string_view set : sets) {
      const size_t want = fromStart(text, set);
      ASSERT_EQ(want, cp932::FindLastAny(text, set)) << HexOf(text) << " in " << HexOf(std::string(set));
      if (set.size() == 1) {
        ASSERT_EQ(want, cp932::FindLast(text, set[0])) << HexOf(text);
      }
    }
    if (text.size() == 5) return;
    for (unsigned char b : bytes) {
      text.push_back(static_cast<char>(b));
      each();
      text.pop_back();
      if (::testing::Test::HasFatalFailure()) return;
    }
  };
  each();
}

TEST(Cp932Scanner, CaseFoldsOnlySingleByteLetters) {
  EXPECT_EQ(0, CompareNoCase("Tk1List.TXT", "tk1list.txt"));
  // ツ is 83 63, イ is 83 43: the same bytes but for the case of a "letter" in trail position.
  EXPECT_NE(0, CompareNoCase(Sjis("ツ"), Sjis("イ")));
  EXPECT_EQ(Sjis("表示_H"), UpperAscii(Sjis("表示_h")));
  EXPECT_EQ(Sjis("ａ") + "ab", cp932::LowerAscii(Sjis("ａ") + "AB"));
  EXPECT_LT(CompareNoCase("a", "B"), 0);
  EXPECT_LT(CompareNoCase("\x81", "\x81\x40"), 0);
}

class DiskNames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(path::MakeDirs(Dir())); }
  // A folder of the test's own (ASCII name, so what is in it is all the test's).
  std::string Dir() const { return home.Dir() + "n/"; }
  std::string P(const std::string& n) const { return Dir() + n; }
  test::TestHome home{false};
};

TEST(DiskNameForms, NewNamesNeedACodePage932Form) {
  struct Case {
    const char* name;
    bool holds;
  } cases[] = {
      {"Fan.kdpn", true},         {"試験1.kdpn", true},  {"ﾎﾟﾝﾌﾟ", true},   {"①②", true},
      {"ポンプ〜盤", true},       {"", true},            {"Prüfstand.kdpn", false},
      {"café", false},            {"😀.kdpn", false},    {"\xff\xfe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.holds, disk::HasSystemForm(c.name)) << c.name;
  // A refused name leaves nothing behind for the next one.
  for (const auto& c : cases) {
    EXPECT_FALSE(disk::HasSystemForm("Prüfstand"));
    EXPECT_EQ(c.holds, disk::HasSystemForm(c.name)) << c.name;
  }
}

TEST_F(DiskNames, IniTableRoundTripsSectionsKeysAndValues) {
  const std::string file = P("table.ini");
  const auto chars = Cp932TableChars();
  {
    IniFile ini(file);
    ini.SetAutoFlush(false);
    for (const std::string& ch : chars) ASSERT_TRUE(ini.WriteString("S" + ch, "K" + ch, "v" + ch + ",w" + ch));
    ASSERT_TRUE(ini.Flush());
  }
  IniFile ini(file);
  const std::vector<std::string> sections = ini.ReadSections();
  ASSERT_EQ(chars.size(), sections.size());
  for (size_t i = 0; i < chars.size(); ++i) {
    const std::string& ch = chars[i];
    SCOPED_TRACE(HexOf(ch));
    EXPECT_EQ("S" + ch, sections[i]);
    EXPECT_EQ("v" + ch + ",w" + ch, ini.ReadString("S" + ch, "K" + ch, "missing"));
    EXPECT_EQ(std::vector<std::string>{"K" + ch}, ini.ReadSection("S" + ch));
    // Rewriting a key keeps its line, so the file does not grow.
    ASSERT_TRUE(ini.WriteString("s" + ch, "k" + ch, ch));
    EXPECT_EQ(ch, ini.ReadString("S" + ch, "K" + ch, ""));
  }
  EXPECT_EQ(chars.size(), IniFile(file).ReadSections().size());
}

TEST_F(DiskNames, SectionWhoseNameEndsInTrailByte5DIsReadWhole) {
  // 転 is 93 5D: a byte search for ']' cut the section name before it.
  const std::string name = Sjis("電源投入時の運転");
  WriteFile(P("grid.ini"), "[" + name + "]\r\n" + Sjis("停止") + "=0\r\n" + Sjis("運転") + "=1\r\n");
  IniFile ini(P("grid.ini"));
  EXPECT_EQ(std::vector<std::string>{name}, ini.ReadSections());
  EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{{Sjis("停止"), "0"}, {Sjis("運転"), "1"}}),
            ini.ReadSectionValues(name));
  // The installed definition file holds that section too.
  IniFile installed(path::FindCaseInsensitive(std::string(KDTQ_TEST_DATA_DIR) + "Ini/CtrlParam.ini"));
  EXPECT_EQ("1", installed.ReadString(name, Sjis("運転"), ""));
}

TEST_F(DiskNames, IniWriterRefusesEntriesThatWouldNotReadBack) {
  IniFile ini(P("w.ini"));
  ASSERT_TRUE(ini.WriteString("s", "k", "1"));
  EXPECT_FALSE(ini.WriteString("s", "k", "1\r\n[evil]"));
  EXPECT_FALSE(ini.WriteString("a]b", "k", "1"));
  EXPECT_FALSE(ini.WriteString("s", "a=b", "1"));
  EXPECT_FALSE(ini.WriteString("s", "[x", "1"));
  EXPECT_FALSE(ini.WriteString("s", ";x", "1"));
  EXPECT_FALSE(ini.WriteString("s\x81", "k", "1"));  // 81 5D: the ']' would be its trail byte
  EXPECT_EQ("[s]\r\nk=1\r\n", ReadFile(P("w.ini")));
  // The same bytes as trail bytes are ordinary text.
  EXPECT_TRUE(ini.WriteString(Sjis("運転"), Sjis("表示"), "y"));
  EXPECT_EQ("y", IniFile(P("w.ini")).ReadString(Sjis("運転"), Sjis("表示"), ""));
}

TEST_F(DiskNames, IniWriterTakesExactlyTheNamesThatReadBack) {
  // Every byte alone, at either end and inside a name, as a section and as a
  // key: the writer takes the name exactly when its line, written out, reads
  // back as that name (blanks at its ends aside), and refuses every line break.
  const std::string file = P("names.ini");
  for (int b = 1; b < 256; ++b) {
    const std::string c(1, static_cast<char>(b));
    for (const std::string& name : {c, c + "a", "a" + c, "a" + c + "a"}) {
      for (const bool asSection : {true, false}) {
        const std::string section = asSection ? name : "s";
        const std::string key = asSection ? "k" : name;
        WriteFile(file, "[" + section + "]\r\n" + key + "=1\r\n");
        IniFile raw(file);
        const bool readsBack = name.find_first_of("\r\n") == std::string::npos &&
                               raw.ReadSections() == std::vector<std::string>{Trim(section)} &&
                               raw.ReadSection(Trim(section)) == std::vector<std::string>{Trim(key)} &&
                               raw.ReadString(Trim(section), Trim(key), "") == "1";
        IniFile ini(P("taken.ini"));
        ini.SetAutoFlush(false);
        EXPECT_EQ(readsBack, ini.WriteString(section, key, "1")) << HexOf(name) << (asSection ? " as section" : " as key");
      }
    }
  }
}

TEST_F(DiskNames, PathHelpersStepOverTrailBytes) {
  for (const std::string& ch : Cp932TableChars()) {
    SCOPED_TRACE(HexOf(ch));
    const std::string p = "C:\\" + ch + "\\" + ch + ".txt";
    EXPECT_EQ("C:/" + ch + "/" + ch + ".txt", path::ToSlash(p));
    EXPECT_EQ(ch + ".txt", path::FileNameOf(p));
    EXPECT_EQ("C:\\" + ch + "\\", path::DirOf(p));
    EXPECT_EQ(".txt", path::ExtOf(p));
    EXPECT_EQ("C:\\" + ch + "\\" + ch + ".par", path::ChangeExt(p, ".par"));
    EXPECT_EQ("a" + ch + "/", path::WithTrailingSep("a" + ch));
  }
}

TEST_F(DiskNames, NamesTheProgramMakesAreUtf8OnDisk) {
  const std::string folder = P(Sjis("試験1") + "/");
  ASSERT_TRUE(path::MakeDirs(folder));
  ASSERT_TRUE(AtomicWriteFile(folder + Sjis("試験1.kdpn"), "tree"));
  EXPECT_EQ(std::set<std::string>{"試験1"}, DiskNamesIn(Dir()));
  EXPECT_EQ(std::set<std::string>{"試験1.kdpn"}, DiskNamesIn(Dir() + "試験1/"));
  EXPECT_TRUE(path::FileExists(folder + Sjis("試験1.kdpn")));
  EXPECT_EQ(4, path::FileSize(folder + Sjis("試験1.kdpn")));
  // Listed for the system under the code page 932 name.
  std::vector<disk::Entry> entries;
  ASSERT_TRUE(disk::List(folder, entries));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(Sjis("試験1.kdpn"), entries[0].name);
  EXPECT_TRUE(entries[0].isFile);
  // Rename, copy and delete go to the same names.
  ASSERT_TRUE(path::CopyFile(folder + Sjis("試験1.kdpn"), folder + Sjis("表示.kdpn"), false));
  ASSERT_TRUE(path::RenameNoReplace(folder + Sjis("表示.kdpn"), folder + Sjis("ソース.kdpn")));
  EXPECT_EQ((std::set<std::string>{"試験1.kdpn", "ソース.kdpn"}), DiskNamesIn(Dir() + "試験1/"));
  ASSERT_TRUE(path::RemoveFile(folder + Sjis("ソース.kdpn")));
  EXPECT_EQ(std::set<std::string>{"試験1.kdpn"}, DiskNamesIn(Dir() + "試験1/"));
}

TEST_F(DiskNames, FoldersWithCodePage932NamesAreStillFound) {
  // A Windows project copied as it is: folder and file names in code page 932 bytes.
  const std::string legacy = Sjis("旧案件");
  ASSERT_EQ(0, ::mkdir(P(legacy).c_str(), 0755));
  RawWrite(P(legacy + "/" + Sjis("表示_H.par")), "par");
  EXPECT_TRUE(path::DirExists(P(legacy)));
  EXPECT_EQ("par", ReadFile(P(legacy + "/" + Sjis("表示_H.par"))));
  // A new file goes into that folder, under a UTF-8 name.
  ASSERT_TRUE(AtomicWriteFile(P(legacy + "/" + Sjis("表示_L.par")), "new"));
  EXPECT_EQ(std::set<std::string>{legacy}, DiskNamesIn(Dir()));
  EXPECT_EQ((std::set<std::string>{Sjis("表示_H.par"), "表示_L.par"}), DiskNamesIn(P(legacy) + "/"));
  std::vector<disk::Entry> entries;
  ASSERT_TRUE(disk::List(P(legacy), entries));
  std::set<std::string> names;
  for (const auto& e : entries) names.insert(e.name);
  EXPECT_EQ((std::set<std::string>{Sjis("表示_H.par"), Sjis("表示_L.par")}), names);
  // When both spellings exist the UTF-8 one is taken, and listed once.
  RawWrite(P(legacy + "/表示_H.par"), "utf8");
  EXPECT_EQ("utf8", ReadFile(P(legacy + "/" + Sjis("表示_H.par"))));
  ASSERT_TRUE(disk::List(P(legacy), entries));
  EXPECT_EQ(2u, entries.size());
  for (const auto& e : entries) EXPECT_EQ(e.name == Sjis("表示_H.par") ? "表示_H.par" : "表示_L.par", e.diskName);
  // A UTF-8 name spelt with another code of the same character (U+301C, which
  // code page 932 reads back as U+FF5E) is found through its reading.
  RawWrite(P("a\xE3\x80\x9C" "b.txt"), "wave");
  EXPECT_EQ("wave", ReadFile(P(Sjis("a～b.txt"))));
}

TEST_F(DiskNames, CodesWithoutAUnicodeFormKeepTheirBytes) {
  // 85 40 has no character; ED 40 reads as a character whose code page 932 form is FA 5C.
  for (const std::string& name : {std::string("\x85\x40.txt"), std::string("\xED\x40.txt"), Sjis("①.txt")}) {
    SCOPED_TRACE(HexOf(name));
    ASSERT_TRUE(AtomicWriteFile(P(name), "x"));
    std::vector<disk::Entry> entries;
    ASSERT_TRUE(disk::List(Dir(), entries));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(name, entries[0].name);
    EXPECT_EQ("x", ReadFile(P(name)));
    ASSERT_TRUE(path::RemoveFile(P(name)));
  }
}

TEST_F(DiskNames, DuplicateCodesWhoseBytesReadAsUtf8AreWrittenByTheirCharacters) {
  // EE A2 is a duplicate code (Windows reads its character back as FA xx) and A2
  // is the half-width bracket: as bytes, EE A2 A2 is the UTF-8 of another
  // character, so the name is written by its characters and comes back with the
  // code Windows gives the same character.
  const std::string name = "\xEE\xA2\xA2.txt";
  ASSERT_TRUE(AtomicWriteFile(P(name), "dup"));
  std::vector<disk::Entry> entries;
  std::vector<std::string> unreadable;
  ASSERT_TRUE(disk::List(Dir(), entries, &unreadable));
  EXPECT_TRUE(unreadable.empty());
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ(Cp932ToUtf8(name), entries[0].diskName);
  EXPECT_EQ(Cp932ToUtf8(name), Cp932ToUtf8(entries[0].name));
  EXPECT_EQ("dup", ReadFile(P(name)));
  EXPECT_EQ("dup", ReadFile(P(entries[0].name)));
}

TEST_F(DiskNames, NamesWithoutAReadingAreReportedNotGuessed) {
  RawWrite(P("ok.txt"), "");
  RawWrite(P("\x81.txt"), "");              // neither UTF-8 nor code page 932
  RawWrite(P("\xF0\x9F\x98\x80.txt"), "");  // UTF-8 without a code page 932 form
  std::vector<disk::Entry> entries;
  std::vector<std::string> unreadable;
  ASSERT_TRUE(disk::List(Dir(), entries, &unreadable));
  ASSERT_EQ(1u, entries.size());
  EXPECT_EQ("ok.txt", entries[0].name);
  std::sort(unreadable.begin(), unreadable.end());
  EXPECT_EQ((std::vector<std::string>{"\x81.txt", "\xF0\x9F\x98\x80.txt"}), unreadable);
  EXPECT_EQ("\\x81.txt", disk::Printable("\x81.txt"));
  std::string name;
  EXPECT_FALSE(disk::SystemName("\x81.txt", name));
  EXPECT_TRUE(disk::SystemName("表示", name));
  EXPECT_EQ(Sjis("表示"), name);
}

TEST_F(DiskNames, PathsFromOutsideTakeTheirCodePage932Form) {
  EXPECT_EQ("/home/" + Sjis("試験") + "/x", disk::FromOutside("/home/試験/x"));
  // A name without a code page 932 form keeps its bytes and is still found.
  ASSERT_EQ(0, ::mkdir(P("jürgen").c_str(), 0755));
  const std::string inside = disk::FromOutside(P("jürgen"));
  EXPECT_EQ(P("jürgen"), inside);
  EXPECT_TRUE(path::DirExists(inside));
  ASSERT_TRUE(AtomicWriteFile(inside + "/" + Sjis("表.txt"), "t"));
  EXPECT_EQ(std::set<std::string>{"表.txt"}, DiskNamesIn(P("jürgen/")));
}
