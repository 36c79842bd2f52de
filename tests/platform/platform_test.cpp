#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/folderbatch.h"
#include "platform/inifile.h"
#include "platform/instancelock.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/retry.h"
#include "platform/text.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

TEST(Cp932, JapaneseRoundTripsAndKeepsBytes) {
  std::string utf8 = "制御ブロック エディタ ｱｲｳ ①";
  std::string sj = Utf8ToCp932(utf8);
  // 制 = 90 A7 in code page 932; half-width katakana are single bytes.
  EXPECT_EQ(std::string("\x90\xA7", 2), sj.substr(0, 2));
  EXPECT_EQ(utf8, Cp932ToUtf8(sj));
  bool ok = true;
  EXPECT_EQ("a?b", Utf8ToCp932("a\xF0\x9F\x98\x80" "b", &ok));  // no CP932 form
  EXPECT_FALSE(ok);
  EXPECT_EQ("x\xEF\xBF\xBD", Cp932ToUtf8("x\x81"));  // a lone lead byte at the end
}

TEST(Cp932, NoCaseCompareLeavesTrailBytesAlone) {
  EXPECT_TRUE(EqualsNoCase("DefFile", "deffile"));
  // 0x83 0x61 and 0x83 0x41 are different katakana; folding the trail byte would equate them.
  EXPECT_FALSE(EqualsNoCase("\x83\x61", "\x83\x41"));
  EXPECT_EQ("AB\x83\x61" "C", UpperAscii("ab\x83\x61" "c"));
}

class PlatformFiles : public ::testing::Test {
 protected:
  test::TestHome home{false};
  std::string P(const std::string& n) { return home.Dir() + n; }
};

TEST_F(PlatformFiles, IniProfileSemantics) {
  WriteFile(P("a.ini"),
            "; comment\r\n[Sec]\r\nKey = value one \r\nkey=second\r\nQ=\"quoted\"\r\nHalf=\"a,b\",c\r\n\r\n[Other]\r\nX=1\r\n");
  IniFile ini(P("a.ini"));
  EXPECT_EQ("value one", ini.ReadString("SEC", "KEY", "d"));  // case-insensitive, first wins, trimmed
  EXPECT_EQ("quoted", ini.ReadString("sec", "q", ""));
  EXPECT_EQ("\"a,b\",c", ini.ReadString("sec", "half", ""));
  EXPECT_EQ("d", ini.ReadString("none", "x", "d"));
  EXPECT_EQ(1, ini.ReadInteger("other", "x", 5));
  EXPECT_EQ(5, ini.ReadInteger("sec", "key", 5));  // not a number
  EXPECT_EQ((std::vector<std::string>{"Key", "Q", "Half"}), ini.ReadSection("Sec"));

  ASSERT_TRUE(ini.WriteString("sec", "new", "n"));
  ASSERT_TRUE(ini.WriteString("Sec", "KEY", "changed"));
  ASSERT_TRUE(ini.WriteString("Third", "T", "3"));
  EXPECT_EQ(
      "; comment\r\n[Sec]\r\nKey =changed\r\nkey=second\r\nQ=\"quoted\"\r\nHalf=\"a,b\",c\r\nnew=n\r\n\r\n"
      "[Other]\r\nX=1\r\n\r\n[Third]\r\nT=3\r\n",
      ReadFile(P("a.ini")));
  ASSERT_TRUE(ini.DeleteKey("sec", "new"));
  ASSERT_TRUE(ini.EraseSection("third"));
  IniFile again(P("a.ini"));
  EXPECT_FALSE(again.ValueExists("sec", "new"));
  EXPECT_FALSE(again.SectionExists("Third"));
}

// One object read, written, deleted from and erased in turn reads after each
// step what a fresh read of its file reads: a lookup never finds a line where
// an earlier one stood. Duplicate sections, keys ahead of any section and
// double-byte names whose trail byte is a letter keep their meaning.
TEST_F(PlatformFiles, IniLookupsFollowEveryChangeOfTheLines) {
  const std::string kana = "\x83\x61", other = "\x83\x41";  // different katakana, trail bytes 'a' and 'A'
  WriteFile(P("b.ini"), "Loose=1\r\n[A]\r\nk1=1\r\nk2=2\r\n[B]\r\nk1=b\r\n[a]\r\nk3=late\r\n[" + kana +
                            "]\r\n" + kana + "=x\r\n");
  IniFile ini(P("b.ini"));
  const std::vector<std::pair<std::string, std::string>> probes = {
      {"A", "k1"}, {"a", "K2"}, {"A", "k3"}, {"B", "k1"}, {"B", "new"}, {"A", "new"}, {"", "Loose"},
      {kana, kana}, {kana, other}, {other, kana}, {"C", "c"}, {"A", "k0"}};
  const std::vector<std::function<void()>> steps = {
      [] {},
      [&] { ini.WriteString("A", "new", "n"); },      // a line inside the first section
      [&] { ini.WriteString("a", "K1", "one"); },      // a value in place
      [&] { ini.WriteString("C", "c", "3"); },         // a new section at the end
      [&] { ini.WriteStrings("B", {{"new", "bn"}, {"k1", "b2"}}); },
      [&] { ini.DeleteKey("A", "k2"); },
      [&] { ini.DeleteKeys("B", {"NEW", "absent"}); },
      [&] { ini.WriteString("A", "k0", "0"); },
      [&] { ini.EraseSection("b"); },
      [&] { ini.WriteString(kana, other, "y"); },
      [&] { ini.EraseSection("A"); },                   // the later [a] becomes the section
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i]();
    IniFile fresh(P("b.ini"));
    for (const auto& [section, key] : probes) {
      SCOPED_TRACE("step " + std::to_string(i) + " [" + section + "] " + key);
      EXPECT_EQ(fresh.ReadString(section, key, "<none>"), ini.ReadString(section, key, "<none>"));
      EXPECT_EQ(fresh.SectionExists(section), ini.SectionExists(section));
      EXPECT_EQ(fresh.ReadSectionValues(section), ini.ReadSectionValues(section));
    }
  }
  // What the steps leave, read as the profile rules say.
  EXPECT_EQ("late", ini.ReadString("A", "k3", ""));
  EXPECT_EQ("<none>", ini.ReadString("", "Loose", "<none>"));
  EXPECT_EQ("x", ini.ReadString(kana, kana, ""));
  EXPECT_EQ("y", ini.ReadString(kana, other, ""));
  EXPECT_EQ("<none>", ini.ReadString(other, kana, "<none>"));
  EXPECT_EQ("3", ini.ReadString("c", "C", ""));
}

// Deleting keys of a section at once leaves the file as deleting them one by
// one does: the first line of each name goes (a name given twice takes two),
// names compare as lookups do, other sections, comments and blank lines stay.
TEST_F(PlatformFiles, IniKeysDeletedTogetherLeaveWhatOneByOneLeaves) {
  const std::string kana = "\x83\x61", other = "\x83\x41";  // trail bytes 'a' and 'A'
  const std::string text = "; head\r\n[T]\r\nx=1\r\n; note\r\ny=2\r\nX=3\r\n\r\n" + kana + "=k\r\n" + other +
                           "=o\r\nz=4\r\n[U]\r\nx=u\r\n[t]\r\nx=late\r\n";
  struct Case {
    const char* what;
    std::string section;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"one name, first of two lines", "T", {"x"}},
      {"a name twice takes both lines", "t", {"X", "x"}},
      {"every key, as the address tables' reset asks", "T", {"x", "y", kana, other, "z"}},
      {"double-byte names by their own trail byte", "T", {other}},
      {"names not there", "T", {"none", "w"}},
      {"no names", "T", {}},
      {"a section not there", "V", {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(P("one.ini"), text);
    WriteFile(P("all.ini"), text);
    IniFile byOne(P("one.ini")), together(P("all.ini"));
    for (const std::string& k : c.keys) ASSERT_TRUE(byOne.DeleteKey(c.section, k));
    ASSERT_TRUE(together.DeleteKeys(c.section, c.keys));
    EXPECT_EQ(ReadFile(P("one.ini")), ReadFile(P("all.ini")));
    for (const char* section : {"T", "U"})
      EXPECT_EQ(IniFile(P("one.ini")).ReadSectionValues(section), together.ReadSectionValues(section));
  }
}

// Emptying every value of a section in one pass leaves the file as writing an
// empty value to each key of the section one by one does (the first line of
// each name, names compared as lookups do, a value already empty kept, other
// sections untouched), and the lookups that follow find every key.
TEST_F(PlatformFiles, IniSectionValuesEmptiedTogetherLeaveWhatOneByOneLeaves) {
  const std::string kana = "\x83\x61", other = "\x83\x41";  // trail bytes 'a' and 'A'
  // (y is empty already and its second line is not: that one stays.)
  const std::string text = "; head\r\n[T]\r\n x = 1 \r\n; note\r\ny=\r\nX=3\r\nY=5\r\n\r\n" + kana + "=k\r\n" +
                           other + "=o=p\r\nno equals\r\nz=4\r\n[U]\r\nx=u\r\n[t]\r\nx=late\r\n";
  for (const char* section : {"T", "t", "U", "V"}) {
    SCOPED_TRACE(section);
    WriteFile(P("one.ini"), text);
    WriteFile(P("all.ini"), text);
    IniFile byOne(P("one.ini")), together(P("all.ini"));
    for (const std::string& k : byOne.ReadSection(section)) ASSERT_TRUE(byOne.WriteString(section, k, ""));
    ASSERT_TRUE(together.EmptySectionValues(section));
    EXPECT_EQ(ReadFile(P("one.ini")), ReadFile(P("all.ini")));
    for (const char* s2 : {"T", "U"}) {
      EXPECT_EQ(IniFile(P("one.ini")).ReadSectionValues(s2), together.ReadSectionValues(s2));
      for (const std::string& k : together.ReadSection(s2))
        EXPECT_EQ(IniFile(P("one.ini")).ReadString(s2, k, "<none>"), together.ReadString(s2, k, "<none>")) << k;
    }
    EXPECT_EQ("<none>", together.ReadString("T", "\x83\x62", "<none>"));
  }
  // A name with a line break in it cannot be written: refused, the others emptied.
  WriteFile(P("broken.ini"), "[R]\r\na\rb=1\r\nc=2\r\na\rB=3\r\n");
  IniFile broken(P("broken.ini"));
  EXPECT_FALSE(broken.EmptySectionValues("R"));
  EXPECT_EQ("[R]\r\na\rb=1\r\nc=\r\na\rB=3\r\n", ReadFile(P("broken.ini")));
  // Also when its value is empty already.
  WriteFile(P("broken.ini"), "[R]\r\nc=2\r\nd\re=\r\n");
  IniFile emptyBroken(P("broken.ini"));
  EXPECT_FALSE(emptyBroken.EmptySectionValues("R"));
  EXPECT_EQ("[R]\r\nc=\r\nd\re=\r\n", ReadFile(P("broken.ini")));
}

// A section kept in a file of its own: reads merge it over the shared file,
// every change of the section goes to it, and the shared file stays as it was;
// two objects on one layer file see each other's writes.
TEST_F(PlatformFiles, IniSectionLayerKeepsTheSharedFileUnwritten) {
  const std::string shared = "[List]\r\nA=a.txt\r\nB=b.txt\r\n\r\n[Other]\r\nX=1\r\n";
  WriteFile(P("main.ini"), shared);
  IniFile ini(P("main.ini")), other(P("main.ini"));
  ini.SetSectionLayer("List", P("own.ini"));
  other.SetSectionLayer("list", P("own.ini"));
  EXPECT_EQ("a.txt", ini.ReadString("list", "A", ""));  // no layer file yet: the shared values
  ASSERT_TRUE(ini.WriteString("LIST", "Image", "Fan.zip"));
  ASSERT_TRUE(ini.WriteString("List", "b", "Fan.lst"));  // a shared key, overridden
  EXPECT_EQ(shared, ReadFile(P("main.ini")));
  EXPECT_EQ("Fan.zip", other.ReadString("List", "image", ""));
  using KV = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ((KV{{"A", "a.txt"}, {"B", "Fan.lst"}, {"Image", "Fan.zip"}}), other.ReadSectionValues("List"));
  EXPECT_EQ((std::vector<std::string>{"A=a.txt", "b=Fan.lst", "Image=Fan.zip"}), other.ReadSectionLines("List"));  // in place
  EXPECT_TRUE(other.ValueExists("List", "Image"));
  ASSERT_TRUE(ini.WriteInteger("Other", "X", 2));  // other sections stay in the shared file
  EXPECT_EQ(2, IniFile(P("main.ini")).ReadInteger("Other", "X", 0));
  EXPECT_FALSE(IniFile(P("own.ini")).SectionExists("Other"));
  ASSERT_TRUE(ini.DeleteKey("List", "A"));  // only the layer can change: A stays
  EXPECT_EQ("a.txt", ini.ReadString("List", "A", ""));
  ASSERT_TRUE(ini.EraseSection("List"));
  EXPECT_EQ((KV{{"A", "a.txt"}, {"B", "b.txt"}}), other.ReadSectionValues("List"));
  WriteFile(P("main.ini"), shared);
  // Without a layer file name the section cannot be written at all.
  IniFile closed(P("main.ini"));
  closed.SetSectionLayer("List", "");
  EXPECT_FALSE(closed.WriteString("List", "Image", "x"));
  EXPECT_EQ("b.txt", closed.ReadString("List", "B", ""));
  EXPECT_EQ(shared, ReadFile(P("main.ini")));
  // A section only the layer has is one of the file's sections.
  IniFile fresh(P("main.ini"));
  fresh.SetSectionLayer("Own", P("own2.ini"));
  ASSERT_TRUE(fresh.WriteString("Own", "K", "v"));
  EXPECT_TRUE(fresh.SectionExists("own"));
  EXPECT_EQ((std::vector<std::string>{"List", "Other", "Own"}), fresh.ReadSections());
  EXPECT_EQ(shared, ReadFile(P("main.ini")));
}

// What was read of a section's layer file stands while the file does: a
// change by another object or another program, also during a run, is what the
// next read sees, and a write to it that failed is not taken for the file.
TEST_F(PlatformFiles, IniSectionLayerIsSeenAsItsFileStands) {
  WriteFile(P("main.ini"), "[List]\r\nA=a.txt\r\n");
  IniFile ini(P("main.ini"));
  ini.SetSectionLayer("List", P("own.ini"));
  ASSERT_TRUE(ini.WriteString("List", "Image", "one.zip"));
  EXPECT_EQ("one.zip", ini.ReadString("List", "Image", ""));
  struct Step {
    const char* what;
    std::function<void()> change;
    const char* image;  // what ini reads then
  };
  const std::vector<Step> steps = {
      {"written by another object", [&] { IniFile(P("own.ini")).WriteString("List", "Image", "two.zip"); }, "two.zip"},
      {"replaced by another program",
       [&] {
         WriteFile(P("own.new"), "[List]\r\nImage=three.zip\r\n");
         std::filesystem::rename(P("own.new"), P("own.ini"));
       },
       "three.zip"},
      {"rewritten in place by another program, longer", [&] { WriteFile(P("own.ini"), "[List]\r\nImage=four4.zip\r\n"); },
       "four4.zip"},
      {"removed", [&] { std::filesystem::remove(P("own.ini")); }, ""},
      {"written by this object again", [&] { ini.WriteString("List", "Image", "five.zip"); }, "five.zip"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    s.change();
    EXPECT_EQ(s.image, ini.ReadString("List", "Image", ""));
    EXPECT_EQ(*s.image != 0, ini.ValueExists("List", "Image"));
  }
  {
    IniFileRun run;
    EXPECT_EQ("five.zip", ini.ReadString("List", "Image", ""));
    ASSERT_TRUE(IniFile(P("own.ini")).WriteString("List", "Image", "six.zip"));
    EXPECT_EQ("six.zip", ini.ReadString("List", "Image", ""));
    using KV = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ((KV{{"A", "a.txt"}, {"Image", "six.zip"}}), ini.ReadSectionValues("List"));
  }
  // Several values of the section go into its own file together; the main
  // file is left as it is.
  const std::string mainBefore = ReadFile(P("main.ini"));
  ASSERT_TRUE(ini.WriteStrings("List", {{"Image", "seven.zip"}, {"Code", "c.mcf"}}));
  EXPECT_EQ("[List]\r\nImage=seven.zip\r\nCode=c.mcf\r\n", ReadFile(P("own.ini")));
  EXPECT_EQ(mainBefore, ReadFile(P("main.ini")));
  EXPECT_EQ("c.mcf", ini.ReadString("List", "Code", ""));
  // A layer file that cannot be written: the write fails and reads show the disk.
  IniFile lost(P("main.ini"));
  lost.SetSectionLayer("List", P("no folder/own.ini"));
  EXPECT_FALSE(lost.WriteStrings("List", {{"A", "lost.txt"}}));
  EXPECT_FALSE(lost.WriteString("List", "A", "lost.txt"));
  EXPECT_EQ("a.txt", lost.ReadString("List", "A", ""));
  EXPECT_FALSE(lost.ValueExists("List", "Image"));
}

TEST_F(PlatformFiles, IniMissingFileReadsEmptyAndWriteCreatesIt) {
  IniFile ini(P("missing.ini"));
  EXPECT_EQ("d", ini.ReadString("s", "k", "d"));
  EXPECT_TRUE(ini.ReadSections().empty());
  ASSERT_TRUE(ini.WriteInteger("s", "k", 7));
  EXPECT_EQ("[s]\r\nk=7\r\n", ReadFile(P("missing.ini")));
}

// A value written as it stands leaves the file alone (no replace, so its inode
// stays); a write that failed is written again; a file removed since starts
// anew from what is on disk (nothing) and the value.
TEST_F(PlatformFiles, IniWritesTheDiskOnlyWhenALineChanged) {
  WriteFile(P("same.ini"), "[s]\r\n k = 7\r\n");
  auto inode = [this]() {
    struct stat st {};
    return ::stat(P("same.ini").c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto first = inode();
  IniFile ini(P("same.ini"));
  ASSERT_TRUE(ini.WriteInteger("s", "k", 7));  // " 7" is not "7": the line changes
  EXPECT_EQ("[s]\r\n k =7\r\n", ReadFile(P("same.ini")));
  const auto second = inode();
  EXPECT_NE(first, second);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(ini.WriteInteger("s", "K", 7));
  EXPECT_EQ(second, inode());
  EXPECT_FALSE(ini.Unsaved());

  AtomicFileWriter::FailNextWriteForTest();
  EXPECT_FALSE(ini.WriteInteger("s", "k", 8));
  EXPECT_TRUE(ini.Unsaved());
  EXPECT_EQ("[s]\r\n k =7\r\n", ReadFile(P("same.ini")));
  ASSERT_TRUE(ini.WriteInteger("s", "k", 8));  // unchanged in memory, not on disk
  EXPECT_EQ("[s]\r\n k =8\r\n", ReadFile(P("same.ini")));

  std::filesystem::remove(P("same.ini"));
  ASSERT_TRUE(ini.WriteInteger("s", "k", 8));
  EXPECT_EQ("[s]\r\nk=8\r\n", ReadFile(P("same.ini")));

  ini.SetAutoFlush(false);
  ASSERT_TRUE(ini.WriteInteger("s", "k", 9));
  EXPECT_TRUE(ini.Unsaved());
  ini.SetAutoFlush(true);
  ASSERT_TRUE(ini.WriteInteger("s", "k", 9));  // the batched change goes out with it
  EXPECT_EQ("[s]\r\nk=9\r\n", ReadFile(P("same.ini")));
}

// Whether an object holds its file as it last read or wrote it: only then may
// a caller that writes the file with others leave it out, so every way the
// bytes or the file can part from what is in memory must say no.
TEST_F(PlatformFiles, IniTellsWhetherItHoldsItsFileAsLastReadOrWritten) {
  const std::string f = P("held.ini");
  struct Case {
    const char* what;
    const char* file;  // nullptr: no file
    std::function<void(IniFile&)> step;
    bool same;
  };
  const auto none = [](IniFile&) {};
  const Case cases[] = {
      {"as read", "; c\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny = 2 \r\n", none, true},
      {"as read, LF and no line end at the end", "[A]\nx=1", none, true},
      {"lines ending two ways read back one way", "[A]\r\nx=1\ny=2\r\n", none, false},
      {"no file", nullptr, none, false},
      {"a value written as it stands", "[A]\r\nx=1\r\n", [](IniFile& i) { i.WriteString("A", "x", "1"); }, true},
      {"a value changed in memory", "[A]\r\nx=1\r\n", [](IniFile& i) { i.WriteString("A", "x", "2"); }, false},
      {"a value changed and back", "[A]\r\nx=1\r\n",
       [](IniFile& i) {
         i.WriteString("A", "x", "2");
         i.WriteString("A", "x", "1");
       },
       true},
      {"a key added and taken away again", "[A]\r\nx=1\r\n",
       [](IniFile& i) {
         i.WriteStrings("A", {{"y", "0"}});
         i.DeleteKeys("A", {"y"});
       },
       true},
      {"a section added", "[A]\r\nx=1\r\n", [](IniFile& i) { i.WriteString("B", "y", ""); }, false},
      {"replaced by another program, the same bytes", "[A]\r\nx=1\r\n",
       [&](IniFile&) {
         WriteFile(f + ".new", "[A]\r\nx=1\r\n");
         std::filesystem::rename(f + ".new", f);
       },
       false},
      {"a change flushed", "[A]\r\nx=1\r\n",
       [](IniFile& i) {
         i.WriteString("A", "x", "2");
         i.Flush();
       },
       true},
      {"a change put on disk by the caller", "[A]\r\nx=1\r\n",
       [&](IniFile& i) {
         i.WriteString("A", "x", "2");
         const std::string text = i.Text();
         ASSERT_TRUE(AtomicWriteFile(f, text));
         i.Saved(text);
       },
       true},
      {"a change whose write failed", "[A]\r\nx=1\r\n",
       [](IniFile& i) {
         i.WriteString("A", "x", "2");
         AtomicFileWriter::FailNextWriteForTest();
         EXPECT_FALSE(i.Flush());
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(f);
    if (c.file) WriteFile(f, c.file);
    IniFile ini(f);
    ini.SetAutoFlush(false);
    c.step(ini);
    EXPECT_EQ(c.same, ini.SameAsFile());
    // When it says so, the file holds what Text() would write.
    if (ini.SameAsFile()) EXPECT_EQ(ReadFile(f), ini.Text());
  }
  // Left out of a set that was written: saved as it stands, unless another
  // program put its own file there meanwhile (then it is read again).
  WriteFile(f, "[A]\r\nx=1\r\n");
  IniFile left(f);
  left.SetAutoFlush(false);
  for (const bool replaced : {false, true}) {
    SCOPED_TRACE(replaced);
    left.WriteString("A", "x", "2");
    left.WriteString("A", "x", "1");
    ASSERT_TRUE(left.Unsaved());
    ASSERT_TRUE(left.SameAsFile());
    if (replaced) {
      WriteFile(f + ".new", "[A]\r\nx=3\r\n");
      std::filesystem::rename(f + ".new", f);
    }
    left.Saved();
    EXPECT_EQ(replaced, left.Unsaved());
  }
}

TEST_F(PlatformFiles, IniBatchWriteEndsAsTheSingleWritesWould) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* file;
    const char* section;
    Entries entries;
    bool ok;
  };
  const Case cases[] = {
      // existing keys (spelling kept, the first of duplicates), new keys after
      // the last entry before the blank lines, a key repeated in the batch
      {"; c\r\n[S]\r\n K = 1\r\nk=dup\r\nx=2\r\n\r\n[T]\r\ny=3\r\n", "s",
       {{"k", "10"}, {"new", "a"}, {"X", "2"}, {"new", "b"}, {"z", ""}}, true},
      // a missing section goes to the end after one blank line; a missing file
      {"[T]\r\ny=3\r\n", "U", {{"0", "-5"}, {"1", "Speed, fine"}}, true},
      {nullptr, "info", {{"Machine", "1"}, {"ROM", "0"}}, true},
      // refused entries change nothing, the others are written
      {"[S]\r\na=1\r\n", "S", {{"a", "x\r\ny"}, {"b", "2"}, {"c=d", "3"}, {"a", "4"}}, false},
      // nothing new: the file stays as it is
      {"[S]\r\na=1\r\n", "s", {{"A", "1"}}, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string one = P("one" + std::to_string(n) + ".ini"), all = P("all" + std::to_string(n++) + ".ini");
    if (c.file) {
      WriteFile(one, c.file);
      WriteFile(all, c.file);
    }
    IniFile singles(one), batch(all);
    for (const auto& [k, v] : c.entries) singles.WriteString(c.section, k, v);
    EXPECT_EQ(c.ok, batch.WriteStrings(c.section, c.entries));
    EXPECT_EQ(ReadFile(one), ReadFile(all));
  }
  // With auto-flush off the batch stays in memory until Flush.
  IniFile held(P("held.ini"));
  held.SetAutoFlush(false);
  ASSERT_TRUE(held.WriteStrings("P", {{"0", "7"}}));
  EXPECT_FALSE(path::FileExists(P("held.ini")));
  ASSERT_TRUE(held.Flush());
  EXPECT_EQ("[P]\r\n0=7\r\n", ReadFile(P("held.ini")));
}

// Another program replaces, removes or re-creates an INI file right after it
// was read: the next read and the next write follow the file on disk.
TEST_F(PlatformFiles, IniFollowsOutsideChangesAtOnce) {
  const std::string f = P("outside.ini");
  WriteFile(f, "[A]\r\nx=1\r\n");
  IniFile ini(f);
  ASSERT_EQ("1", ini.ReadString("A", "x", ""));
  enum class Way { CopyOver, RenameOver, Delete, Recreate };
  for (Way way : {Way::CopyOver, Way::RenameOver, Way::Delete, Way::Recreate}) {
    SCOPED_TRACE(static_cast<int>(way));
    std::string expect;
    if (way == Way::CopyOver) {
      std::FILE* out = std::fopen(f.c_str(), "wb");  // the same file written again
      ASSERT_NE(nullptr, out);
      std::fputs("[A]\r\nx=22\r\n", out);
      std::fclose(out);
      expect = "22";
    } else if (way == Way::RenameOver) {
      WriteFile(f + ".new", "[A]\r\nx=333\r\n");
      ASSERT_EQ(0, std::rename((f + ".new").c_str(), f.c_str()));
      expect = "333";
    } else if (way == Way::Delete) {
      ASSERT_EQ(0, std::remove(f.c_str()));
      expect = "none";
    } else {
      WriteFile(f, "[A]\r\nx=4444\r\n");
      expect = "4444";
    }
    EXPECT_EQ(expect, ini.ReadString("A", "x", "none"));
    EXPECT_EQ(expect != "none", ini.ValueExists("A", "x"));
  }
  // A write starts from the file as it is: the other program's keys stay.
  WriteFile(f, "[A]\r\nx=5\r\n[B]\r\ny=6\r\n");
  ASSERT_TRUE(ini.WriteString("A", "z", "7"));
  EXPECT_EQ("[A]\r\nx=5\r\nz=7\r\n[B]\r\ny=6\r\n", ReadFile(f));
  // A write that changes no line writes the file again when it changed meanwhile.
  WriteFile(f, "[A]\r\n");
  ASSERT_TRUE(ini.WriteString("A", "z", "7"));
  EXPECT_EQ("[A]\r\nz=7\r\n", ReadFile(f));
}

// While a run lasts each file is compared with the disk once: a change
// another program makes between two lookups of the run is not read in the
// middle of it, and the next run reads it. A file the program writes through
// one object during the run is read at once through another.
TEST_F(PlatformFiles, IniRunComparesEachFileOnceAndTheNextRunSeesAChange) {
  const std::string f = P("table.ini"), g = P("main.ini");
  WriteFile(f, "[A]\r\nx=1\r\n");
  WriteFile(g, "[M]\r\ny=1\r\n");
  IniFile table(f), main(g), mainAgain(g);
  {
    IniFileRun run;
    EXPECT_EQ("1", table.ReadString("A", "x", ""));
    WriteFile(f, "[A]\r\nx=22\r\n");
    EXPECT_EQ("1", table.ReadString("A", "x", ""));
    IniFileRun inner;  // a nested run is part of the outer one
    EXPECT_EQ("1", table.ReadString("A", "x", ""));
  }
  {
    IniFileRun run;
    EXPECT_EQ("22", table.ReadString("A", "x", ""));
    // A write in a run starts from the file as it is: what another program
    // wrote meanwhile stays.
    WriteFile(f, "[A]\r\nx=22\r\nw=9\r\n");
    ASSERT_TRUE(table.WriteString("A", "z", "5"));
    EXPECT_EQ("[A]\r\nx=22\r\nw=9\r\nz=5\r\n", ReadFile(f));
    EXPECT_EQ("1", mainAgain.ReadString("M", "y", ""));
    ASSERT_TRUE(main.WriteString("M", "y", "2"));
    EXPECT_EQ("2", mainAgain.ReadString("M", "y", ""));
  }
  // Without a run every lookup compares.
  WriteFile(f, "[A]\r\nx=333\r\n");
  EXPECT_EQ("333", table.ReadString("A", "x", ""));
}

// What a run of lookups asks of the disk (a file's stamp, whether it is there)
// is asked once per name: another program's change is seen by the next run,
// and outside a run at every ask. Whatever the program itself changes on the
// disk, on any thread and by any step, is seen at the next ask.
TEST_F(PlatformFiles, ARunAsksTheDiskOnceUntilTheProgramChangesIt) {
  const std::string f = P("table.csv"), d = P("made");
  const disk::Path name = disk::Name(f);
  // Another program's change: written beside, then renamed over the file.
  auto otherProgram = [&](const std::string& text) {
    { std::ofstream(disk::Name(f + ".other").c_str(), std::ios::binary) << text; }
    ASSERT_EQ(0, std::rename(disk::Name(f + ".other").c_str(), name.c_str()));
  };
  struct Case {
    const char* step;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"file written", [&] { ASSERT_TRUE(AtomicWriteFile(f, "program's")); }},
      {"file removed", [&] { ASSERT_TRUE(path::RemoveFile(f)); }},
      {"file renamed over", [&] {
         WriteFile(f + ".new", "renamed");
         ASSERT_TRUE(path::Rename(f + ".new", f));
       }},
      {"time set", [&] { ASSERT_TRUE(path::SetModifiedTime(f, 1000000000)); }},
      {"folder made", [&] { ASSERT_TRUE(path::MakeDirs(d + "/sub")); }},
      {"set of files", [&] {
         FolderBatch batch(P(""));
         batch.Add("table.csv", "in a set");
         ASSERT_EQ(0, batch.CommitSet([](const std::string&) {}));
       }},
      {"file written on another thread", [&] {
         std::thread t([&] { EXPECT_TRUE(AtomicWriteFile(f, "from a thread")); });
         t.join();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    WriteFile(f, "first");
    std::filesystem::remove_all(disk::Name(d).c_str());
    IniFileRun run;
    const io::FileStamp first = io::StampInRun(name);
    ASSERT_TRUE(first.valid);
    EXPECT_FALSE(path::DirExists(d));
    otherProgram("another's text");
    EXPECT_EQ(first, io::StampInRun(name));  // as the run first saw it
    EXPECT_NE(first, io::StampOf(name));     // a writer asks the disk
    c.change();
    EXPECT_EQ(io::StampOf(name), io::StampInRun(name));
    EXPECT_EQ(std::filesystem::exists(disk::Name(d).c_str()), path::DirExists(d));
  }
  // The next run sees another program's change, and so does every ask outside a run.
  WriteFile(f, "first");
  io::FileStamp seen;
  {
    IniFileRun run;
    seen = io::StampInRun(name);
    otherProgram("changed between runs");
  }
  {
    IniFileRun run;
    EXPECT_NE(seen, io::StampInRun(name));
    EXPECT_EQ(io::StampOf(name), io::StampInRun(name));
  }
  otherProgram("outside a run");
  EXPECT_EQ(io::StampOf(name), io::StampInRun(name));
  EXPECT_TRUE(path::FileExists(f));
  ASSERT_EQ(0, std::remove(name.c_str()));
  EXPECT_FALSE(path::FileExists(f));
}

// An update worked out from one version of a file is refused once the file is
// another or was written since; the file keeps what the other writer left.
TEST_F(PlatformFiles, AnUpdateNeverStartsFromAnOutdatedView) {
  const std::string f = P("stale.bin");
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* left;
  };
  const Case cases[] = {
      {"unchanged", [] {}, "abcXYZ"},
      {"rewritten in place", [&] {
         std::FILE* out = std::fopen(f.c_str(), "r+b");
         std::fputs("ABCDEFG", out);
         std::fclose(out);
       }, "ABCDEFG"},
      {"replaced", [&] {
         WriteFile(f + ".n", "qwe123");
         std::rename((f + ".n").c_str(), f.c_str());
       }, "qwe123"},
      {"removed", [&] { std::remove(f.c_str()); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(f, "abcdef");
    const io::FileStamp read = io::StampOf(disk::Name(f));
    FileUpdate u(f);
    u.Keep(0, 3);
    u.Put("XYZ");
    u.Expect(read);
    c.change();
    const bool stale = std::string(c.name) != "unchanged";
    errno = 0;
    EXPECT_EQ(!stale, u.Commit());
    if (stale) EXPECT_EQ(ESTALE, errno);
    if (c.left)
      EXPECT_EQ(c.left, ReadFile(f));
    else
      EXPECT_FALSE(std::filesystem::exists(f));
  }
}

// A save killed in a user's folder leaves its temporary file under a name the
// next save of the same file knows: that save (or the start-up clean-up of the
// remembered folders) removes it; a file another writer still holds stays, and
// a user's own file that merely looks alike is never touched.
TEST_F(PlatformFiles, TheNextSaveRemovesWhatAKilledSaveLeft) {
  const std::string f = P("user/Pump.kdpn");
  path::MakeDirs(P("user/"));
  WriteFile(f, "old");
  WriteFile(P("user/notes.tmpABCDEF"), "the user's");
  auto names = [&] {
    std::vector<std::string> v;
    for (const auto& e : std::filesystem::directory_iterator(P("user/"))) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
  };
  auto killedSave = [&] {
    ::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      AtomicFileWriter w(f);
      w.Write("half");
      w.Write(std::string(100000, 'x'));  // reaches the temporary file
      ::raise(SIGKILL);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
  };
  killedSave();
  ASSERT_EQ((std::vector<std::string>{"Pump.kdpn", "Pump.kdpn.tmpKdTq00", "notes.tmpABCDEF"}), names());
  {
    AtomicFileWriter held(f);  // takes the abandoned name over
    ASSERT_TRUE(held.ok());
    EXPECT_EQ(f + ".tmpKdTq00", held.TempPath().str());
    // While it is held, another save of the file takes the next name.
    ASSERT_TRUE(AtomicWriteFile(f, "new"));
    EXPECT_EQ((std::vector<std::string>{"Pump.kdpn", "Pump.kdpn.tmpKdTq00", "notes.tmpABCDEF"}), names());
    EXPECT_EQ(0, RemoveSaveLeftovers({P("user/")}));  // held: not a leftover
  }
  EXPECT_EQ("new", ReadFile(f));
  killedSave();
  EXPECT_EQ(1, RemoveSaveLeftovers({P("user/")}));
  EXPECT_EQ((std::vector<std::string>{"Pump.kdpn", "notes.tmpABCDEF"}), names());
  EXPECT_EQ("new", ReadFile(f));
}

TEST_F(PlatformFiles, IniKeepsLfFiles) {
  WriteFile(P("lf.ini"), "[s]\nk=1\n");
  IniFile ini(P("lf.ini"));
  ini.WriteString("s", "j", "2");
  EXPECT_EQ("[s]\nk=1\nj=2\n", ReadFile(P("lf.ini")));
}

TEST_F(PlatformFiles, AtomicReplaceLeavesOldFileWholeOnFailure) {
  WriteFile(P("keep.bin"), "old content");
  {
    AtomicFileWriter w(P("keep.bin"));
    ASSERT_TRUE(w.ok());
    AtomicFileWriter::FailNextWriteForTest();
    EXPECT_FALSE(w.Write("new"));
    EXPECT_FALSE(w.Commit());
  }
  EXPECT_EQ("old content", ReadFile(P("keep.bin")));
  {
    AtomicFileWriter w(P("keep.bin"));
    w.Write("half");  // never committed
  }
  EXPECT_EQ("old content", ReadFile(P("keep.bin")));
  // No temporary file is left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(home.Dir())) count += e.path().filename().string().rfind("keep.bin", 0) == 0;
  EXPECT_EQ(1, count);
  EXPECT_TRUE(AtomicWriteFile(P("keep.bin"), "new"));
  EXPECT_EQ("new", ReadFile(P("keep.bin")));
  EXPECT_FALSE(AtomicWriteFile(P("no/such/dir/x"), "x"));
}

TEST_F(PlatformFiles, PathsAndCaseInsensitiveLookup) {
  EXPECT_EQ("C:/Proj/Main.old", path::ToSlash("C:\\Proj\\Main.old"));
  // 0x5C as the trail byte of a double-byte character is not a separator.
  EXPECT_EQ("\x95\x5C/x", path::ToSlash("\x95\x5C\\x"));
  EXPECT_EQ("Main.old", path::FileNameOf("C:\\Proj\\Main.old"));
  EXPECT_EQ("/a/b/", path::DirOf("/a/b/c.txt"));
  EXPECT_EQ("/a/c.smb", path::ChangeExt("/a/c.txt", ".smb"));
  EXPECT_EQ("/a/c", path::ChangeExt("/a/c.txt", ""));
  EXPECT_EQ("/a/", path::WithTrailingSep("/a"));
  EXPECT_EQ("", path::WithTrailingSep(""));

  WriteFile(P("Ini/NOLTQV.INI"), "x");
  EXPECT_EQ(P("Ini/NOLTQV.INI"), path::FindCaseInsensitive(P("ini/NoltQv.ini")));
  EXPECT_EQ(P("ini/none.ini"), path::FindCaseInsensitive(P("ini/none.ini")));
  // The folder spelt as the disk spells it, the name not; a folder asked for.
  EXPECT_EQ(P("Ini/NOLTQV.INI"), path::FindCaseInsensitive(P("Ini/noltqv.ini")));
  EXPECT_EQ(P("Ini/none.ini"), path::FindCaseInsensitive(P("Ini/none.ini")));
  EXPECT_EQ(P("Ini/"), path::FindCaseInsensitive(P("INI/")));
  // A spelling found before is taken again only while it is there: the file
  // renamed, removed, or there under the very name asked for, is found as it
  // is now.
  const std::string asked = P("ini/NoltQv.ini");
  EXPECT_EQ(P("Ini/NOLTQV.INI"), path::FindCaseInsensitive(asked));
  std::filesystem::rename(P("Ini/NOLTQV.INI"), P("Ini/noltqv.Ini"));
  EXPECT_EQ(P("Ini/noltqv.Ini"), path::FindCaseInsensitive(asked));
  WriteFile(asked, "exact");
  EXPECT_EQ(asked, path::FindCaseInsensitive(asked));
  std::filesystem::remove(asked);
  std::filesystem::remove(P("Ini/noltqv.Ini"));
  EXPECT_EQ(asked, path::FindCaseInsensitive(asked));
  EXPECT_FALSE(path::FileExists(path::FindCaseInsensitive(asked)));
}

// In a run of lookups a name is looked for once, found or not, as the run
// compares each file once: what another program renames or makes meanwhile is
// found by the next run; a file the program itself makes is found at once.
TEST_F(PlatformFiles, CaseInsensitiveLookupsOfARunFindANameOnce) {
  WriteFile(P("Ini/NOLTQV.INI"), "x");
  const std::string asked = P("ini/NoltQv.ini"), later = P("ini/Later.ini"), other = P("ini/Other.ini");
  {
    IniFileRun run;
    EXPECT_EQ(P("Ini/NOLTQV.INI"), path::FindCaseInsensitive(asked));
    std::filesystem::rename(P("Ini/NOLTQV.INI"), P("Ini/noltqv.Ini"));
    EXPECT_EQ(P("Ini/NOLTQV.INI"), path::FindCaseInsensitive(asked));  // as the run found it
    EXPECT_EQ(other, path::FindCaseInsensitive(other));
    { std::ofstream(disk::Name(P("Ini/OTHER.INI")).c_str()) << "z"; }  // another program's
    EXPECT_EQ(other, path::FindCaseInsensitive(other));                // not there for this run
    EXPECT_EQ(later, path::FindCaseInsensitive(later));
    WriteFile(P("Ini/LATER.INI"), "y");
    EXPECT_EQ(P("Ini/LATER.INI"), path::FindCaseInsensitive(later));  // the program's own: found
  }
  {
    IniFileRun run;
    EXPECT_EQ(P("Ini/OTHER.INI"), path::FindCaseInsensitive(other));
  }
  {
    IniFileRun run;
    EXPECT_EQ(P("Ini/noltqv.Ini"), path::FindCaseInsensitive(asked));
  }
  std::filesystem::rename(P("Ini/noltqv.Ini"), P("Ini/Noltqv.ini"));
  EXPECT_EQ(P("Ini/Noltqv.ini"), path::FindCaseInsensitive(asked));  // outside a run: each use
}

// The writes of an object that holds them for a later flush (a compile's
// tables) compare the file once per run, as its lookups do: the file as the
// run first used it is what the flush writes over, with what another program
// wrote before that first use; a write that goes to the disk at once starts
// from the file as it is at that write.
TEST_F(PlatformFiles, HeldWritesOfARunCompareTheFileOnce) {
  const std::string f = P("held.ini"), g = P("direct.ini");
  WriteFile(f, "[A]\r\nx=1\r\n");
  WriteFile(g, "[A]\r\nx=1\r\n");
  IniFile held(f), direct(g);
  held.SetAutoFlush(false);
  {
    IniFileRun run;
    WriteFile(f, "[A]\r\nx=2\r\n");  // before the run's first use
    ASSERT_TRUE(held.WriteString("A", "x", "2"));
    EXPECT_FALSE(held.Unsaved());  // the file holds it already
    ASSERT_TRUE(held.WriteString("A", "y", "3"));
    ASSERT_TRUE(held.Flush());
    EXPECT_EQ("[A]\r\nx=2\r\ny=3\r\n", ReadFile(f));

    ASSERT_TRUE(direct.WriteString("A", "x", "1"));
    WriteFile(g, "[A]\r\nx=1\r\nw=9\r\n");
    ASSERT_TRUE(direct.WriteString("A", "y", "5"));
    EXPECT_EQ("[A]\r\nx=1\r\nw=9\r\ny=5\r\n", ReadFile(g));
    // Unchanged, and the file gone meanwhile: written again.
    std::filesystem::remove(g);
    ASSERT_TRUE(direct.WriteString("A", "y", "5"));
    EXPECT_EQ("[A]\r\ny=5\r\n", ReadFile(g));
  }
}

TEST_F(PlatformFiles, RegistryReadsOfARunCompareTheFileOnce) {
  const std::string key = reg::kProgramKey;
  const std::string file = home.ConfigDir() + "HalvardOstrel/TqSeriesWorkdesk.ini";
  ASSERT_TRUE(reg::WriteInt(key, "B", 1));
  // Another program replaces the file with B set to b.
  auto replaced = [&](int b) {
    std::string text = ReadFile(file);
    const size_t at = text.find("B=dword:");
    ASSERT_NE(std::string::npos, at);
    text.replace(at, text.find("\r\n", at) - at, "B=dword:" + std::to_string(b));
    WriteFile(file + ".new", text);
    std::filesystem::rename(file + ".new", file);
  };
  int32_t i = 0;
  {
    IniFileRun run;
    ASSERT_TRUE(reg::ReadInt(key, "B", i));
    EXPECT_EQ(1, i);
    replaced(2);
    ASSERT_TRUE(reg::ReadInt(key, "B", i));
    EXPECT_EQ(1, i);  // as the run first read it
    // A write starts from the file as it is, and what it leaves is read.
    ASSERT_TRUE(reg::WriteString(key, "A", "x"));
    ASSERT_TRUE(reg::ReadInt(key, "B", i));
    EXPECT_EQ(2, i);
    EXPECT_NE(std::string::npos, ReadFile(file).find("B=dword:2\r\n"));
    replaced(3);
  }
  // The next run, and every read outside a run, see the change.
  {
    IniFileRun run;
    ASSERT_TRUE(reg::ReadInt(key, "B", i));
    EXPECT_EQ(3, i);
  }
  replaced(4);
  ASSERT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(4, i);
}

TEST_F(PlatformFiles, RegistryKeepsTypes) {
  const std::string key = reg::kProgramKey;
  EXPECT_EQ(reg::Type::None, reg::Query(key, "A"));
  ASSERT_TRUE(reg::WriteString(key, "A", "text with = sign"));
  ASSERT_TRUE(reg::WriteInt(key, "B", -5));
  ASSERT_TRUE(reg::WriteString(key + "\\Sub", "A", "sub"));
  std::string s;
  int32_t i = 0;
  EXPECT_TRUE(reg::ReadString(key, "a", s));
  EXPECT_EQ("text with = sign", s);
  EXPECT_FALSE(reg::ReadInt(key, "A", i));  // a string is not an integer
  EXPECT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(-5, i);
  EXPECT_FALSE(reg::ReadString(key, "B", s));
  EXPECT_TRUE(reg::ReadString(key + "\\Sub", "A", s));
  EXPECT_EQ("sub", s);
  EXPECT_TRUE(path::FileExists(home.ConfigDir() + "HalvardOstrel/TqSeriesWorkdesk.ini"));
  EXPECT_FALSE(reg::WriteString(key, "C", "two\r\nlines"));
  EXPECT_FALSE(reg::WriteString("Software\\..\\x", "C", "x"));
  // A value written again leaves the file alone and every value readable; a
  // file another program replaced meanwhile is what the next reads see.
  const std::string file = home.ConfigDir() + "HalvardOstrel/TqSeriesWorkdesk.ini";
  auto stamp = [&file] { return io::StampOf(disk::Name(file)); };
  const io::FileStamp before = stamp();
  ASSERT_TRUE(reg::WriteInt(key, "B", -5));
  ASSERT_TRUE(reg::WriteString(key + "\\Sub", "A", "sub"));
  EXPECT_EQ(before, stamp());
  EXPECT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(-5, i);
  std::string text = ReadFile(file);
  const size_t b = text.find("B=");
  ASSERT_NE(std::string::npos, b);
  text.replace(b, text.find("\r\n", b) - b, "B=dword:9");
  WriteFile(file + ".new", text);
  std::filesystem::rename(file + ".new", file);
  ASSERT_TRUE(reg::WriteString(key, "A", "text with = sign"));
  EXPECT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(9, i);
  ASSERT_TRUE(reg::WriteInt(key, "B", 10));
  EXPECT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(10, i);
  // A value written as it was read, after another program changed it on disk
  // or took the file away with its folder: the file holds it again.
  text = ReadFile(file);
  text.replace(text.find("B=dword:10"), 10, "B=dword:11");
  WriteFile(file + ".new", text);
  std::filesystem::rename(file + ".new", file);
  ASSERT_TRUE(reg::WriteInt(key, "B", 10));
  EXPECT_NE(std::string::npos, ReadFile(file).find("B=dword:10\r\n"));
  std::filesystem::remove_all(home.ConfigDir() + "HalvardOstrel");
  ASSERT_TRUE(reg::WriteInt(key, "B", 10));
  EXPECT_TRUE(reg::ReadInt(key, "B", i));
  EXPECT_EQ(10, i);
  EXPECT_NE(std::string::npos, ReadFile(file).find("B=dword:10\r\n"));
}

TEST_F(PlatformFiles, InstanceNumbersAreLowestFreeAndExclusive) {
  InstanceLock a, b, c;
  EXPECT_EQ(1, a.Acquire("T"));
  EXPECT_EQ(2, b.Acquire("T"));
  a.Release();
  EXPECT_EQ(1, c.Acquire("T"));
  // Many takers at once never share a number.
  std::vector<int> got(8);
  {
    std::vector<std::unique_ptr<InstanceLock>> locks;
    for (int i = 0; i < 8; ++i) locks.push_back(std::make_unique<InstanceLock>());
    std::vector<std::thread> ts;
    for (int i = 0; i < 8; ++i) ts.emplace_back([&, i] { got[i] = locks[i]->Acquire("U"); });
    for (auto& t : ts) t.join();
  }
  std::sort(got.begin(), got.end());
  for (int i = 0; i < 8; ++i) EXPECT_EQ(i + 1, got[i]);
}

TEST(Retry, TriesAHundredTimesTenMsApart) {
  static int slept = 0;
  SetRetrySleep([](int ms) { slept += ms; });
  int calls = 0;
  EXPECT_FALSE(Retry([&] { ++calls; return false; }));
  EXPECT_EQ(100, calls);
  EXPECT_EQ(990, slept);
  calls = 0;
  EXPECT_TRUE(Retry([&] { return ++calls == 3; }));
  EXPECT_EQ(3, calls);
  SetRetrySleep(nullptr);
}

TEST(MessageBoxHub, RecorderAnswersAsTold) {
  test::MessageBoxRecorder rec;
  rec.Answer(kIdNo);
  EXPECT_EQ(kIdNo, MessageBox("t", "c", kMbYesNo | kMbIconQuestion));
  EXPECT_EQ(1, MessageBox("t2", "c2", kMbOk));
  ASSERT_EQ(2u, rec.boxes().size());
  EXPECT_EQ("t", rec.boxes()[0].text);
  EXPECT_EQ(0x24u, rec.boxes()[0].flags);
}

TEST(FormatBoundedTest, NeverWritesPastTheBuffer) {
  char buf[8] = {};
  buf[7] = 'Z';
  char guard = 'G';
  EXPECT_EQ(6, FormatBounded(buf, 7, "%s", "a very long text"));
  EXPECT_STREQ("a very", buf);
  EXPECT_EQ('Z', buf[7]);
  EXPECT_EQ('G', guard);
}
