// Comma splitters, wildcard matching and name checks over code page 932 text:
// a trail byte is never a separator, a quote, a wildcard or a letter to fold.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/commalist.h"
#include "common/commatext.h"
#include "common/filematch.h"
#include "common/textcopy.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "tests/support/cp932table.h"
#include "tests/support/testenv.h"

using kdtq::test::Cp932TableChars;
using kdtq::test::HexOf;
using kdtq::test::Sjis;

TEST(Cp932Text, SplittersKeepEveryDoubleByteCharacterWhole) {
  for (const std::string& ch : Cp932TableChars()) {
    SCOPED_TRACE(HexOf(ch));
    const std::string line = ch + "," + ch + "x , \"" + ch + "\",,y" + ch;
    CommaText ct(line.c_str());
    ASSERT_EQ(5, ct.Count());
    EXPECT_STREQ(ch.c_str(), ct.Get(0));
    EXPECT_STREQ((ch + "x").c_str(), ct.Get(1));
    EXPECT_STREQ(ch.c_str(), ct.Get(2));
    EXPECT_STREQ("", ct.Get(3));
    EXPECT_STREQ(("y" + ch).c_str(), ct.Get(4));

    const std::string quoted = ch + ", \"" + ch + ", " + ch + "\"\"\"," + ch + ",";
    EXPECT_EQ((std::vector<std::string>{ch, ch + ", " + ch + "\"", ch, ""}), SplitCommaList(quoted));

    // The stop character is found where it stands alone, not as the trail byte before it.
    char dst[16];
    const std::string stop(1, ch[1]);
    const std::string src = ch + (ch[1] == '\xFC' ? "=" : stop) + "z";
    EXPECT_EQ(src.c_str() + 2, CopyUntilChar(src.c_str(), dst, sizeof dst, ch[1] == '\xFC' ? "=" : stop.c_str()));
    EXPECT_EQ(ch, std::string(dst));
  }
}

TEST(Cp932Text, LongFieldIsCutBeforeACharacterThatWouldNotFit) {
  // 98 single bytes then a double-byte character: the 99-byte field holds only the 98.
  const std::string line = std::string(98, 'a') + Sjis("表");
  CommaText ct(line.c_str());
  EXPECT_EQ(std::string(98, 'a'), ct.Get(0));
  ct.SetField(0, (std::string(97, 'b') + Sjis("表示")).c_str());
  EXPECT_EQ(std::string(97, 'b') + Sjis("表"), ct.Get(0));
}

TEST(Cp932Text, WildcardMatchesCharactersNotBytes) {
  for (const std::string& ch : Cp932TableChars()) {
    SCOPED_TRACE(HexOf(ch));
    const std::string name = "a" + ch + ".lst";
    EXPECT_TRUE(WildcardMatch("a?.lst", name));
    EXPECT_FALSE(WildcardMatch("a??.lst", name));
    EXPECT_TRUE(WildcardMatch("*" + ch + ".LST", name));
    EXPECT_TRUE(WildcardMatch("A" + ch + "*", name));
    EXPECT_TRUE(WildcardMatch("a" + ch + ".lst", name));
    EXPECT_FALSE(WildcardMatch("a" + std::string(1, ch[0]) + "?.lst", name));  // never half a character
    EXPECT_TRUE(IsPlainFileName(name));
  }
  // ツ (83 63) and イ (83 43) differ only in what a byte fold would equate.
  EXPECT_TRUE(WildcardMatch(Sjis("*ツ.lst"), Sjis("一覧ツ.lst")));
  EXPECT_FALSE(WildcardMatch(Sjis("*ツ.lst"), Sjis("一覧イ.lst")));
  // '?' is one character, single- or double-byte.
  EXPECT_TRUE(WildcardMatch(Sjis("一覧?.lst"), Sjis("一覧イ.lst")));
  EXPECT_TRUE(WildcardMatch(Sjis("一覧?.lst"), Sjis("一覧x.lst")));
  EXPECT_FALSE(WildcardMatch(Sjis("一覧?.lst"), Sjis("一覧イイ.lst")));
  EXPECT_TRUE(WildcardMatch("*.par", "PUMP1.PAR"));
  EXPECT_TRUE(WildcardMatch("*.*", "noext"));
}

TEST(Cp932Text, NameChecksRefuseSeparatorsAndBrokenCharacters) {
  EXPECT_TRUE(IsPlainFileName(Sjis("表示.mot")));
  EXPECT_TRUE(IsPlainFileName(Sjis("ソース_H.par")));
  // 81 2F: a lead byte before '/', which no trail byte can be.
  EXPECT_FALSE(IsPlainFileName("\x81/x.txt"));
  EXPECT_FALSE(IsPlainFileName("x\x81"));  // cut short
  EXPECT_FALSE(IsPlainFileName("a\\b"));
  EXPECT_FALSE(IsPlainFileName("../a"));
  EXPECT_FALSE(IsPlainFileName("C:a"));
}

TEST(Cp932Text, FilesMatchedByJapaneseNamesAndPatterns) {
  kdtq::test::TestHome home(false);
  const std::string dir = home.Dir() + "m/";
  ASSERT_TRUE(kdtq::path::MakeDirs(dir));
  for (const char* n : {"表示.mot", "表示_H.mcf", "ソース.zip", "一覧ツ.lst", "一覧イ.lst", "b.lst"})
    ASSERT_TRUE(kdtq::AtomicWriteFile(dir + Sjis(n), n)) << n;
  auto found = [&](const char* pattern) {
    std::vector<std::string> v = FindMatchingFiles(dir, Sjis(pattern));
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(std::vector<std::string>{Sjis("表示.mot")}, found("表示.mot"));
  EXPECT_EQ(std::vector<std::string>{Sjis("表示.mot")}, found("表示.MOT"));
  EXPECT_EQ(std::vector<std::string>{Sjis("ソース.zip")}, found("ソース.zip"));
  EXPECT_EQ(std::vector<std::string>{Sjis("一覧ツ.lst")}, found("*ツ.lst"));
  EXPECT_EQ((std::vector<std::string>{Sjis("一覧イ.lst"), Sjis("一覧ツ.lst")}), found("一覧?.lst"));
  EXPECT_EQ(std::vector<std::string>{Sjis("表示_H.mcf")}, found("*_H.mcf"));
  EXPECT_TRUE(found("..\\表示.mot").empty());
}

// Several patterns over one listing of the folder: pattern after pattern,
// each one's matches as it alone finds them (a file two patterns match comes
// twice); a pattern with a separator, or none at all, matches nothing, and a
// missing folder holds nothing.
TEST(Cp932Text, FilesMatchedByAnyOfSeveralPatterns) {
  kdtq::test::TestHome home(false);
  const std::string dir = home.Dir() + "m/";
  ASSERT_TRUE(kdtq::path::MakeDirs(dir));
  for (const char* n : {"表示.mot", "表示_H.mcf", "一覧ツ.lst", "b.lst"})
    ASSERT_TRUE(kdtq::AtomicWriteFile(dir + Sjis(n), n)) << n;
  ASSERT_TRUE(kdtq::path::MakeDirs(dir + "c.lst/"));  // a folder is no file
  struct Case {
    std::vector<const char*> patterns;
    std::vector<std::vector<const char*>> found;  // per pattern, in any order
  };
  const std::vector<Case> cases = {
      {{"*.lst"}, {{"一覧ツ.lst", "b.lst"}}},
      {{"表示.MOT", "*.lst"}, {{"表示.mot"}, {"一覧ツ.lst", "b.lst"}}},
      {{"*.lst", "B.LST"}, {{"一覧ツ.lst", "b.lst"}, {"b.lst"}}},
      {{"", "..\\b.lst", "x/b.lst", "*_H.mcf"}, {{}, {}, {}, {"表示_H.mcf"}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> patterns;
    for (const char* p : c.patterns) patterns.push_back(Sjis(p));
    const std::vector<std::string> got = FindFilesMatchingAny(dir, patterns);
    size_t at = 0;
    for (size_t i = 0; i < c.found.size(); ++i) {
      std::vector<std::string> want;
      for (const char* n : c.found[i]) want.push_back(Sjis(n));
      ASSERT_LE(at + want.size(), got.size()) << c.patterns[i];
      std::vector<std::string> part(got.begin() + static_cast<long>(at), got.begin() + static_cast<long>(at + want.size()));
      std::sort(part.begin(), part.end());
      std::sort(want.begin(), want.end());
      EXPECT_EQ(want, part) << c.patterns[i];
      EXPECT_EQ(part.size(), FindMatchingFiles(dir, patterns[i]).size()) << c.patterns[i];
      at += want.size();
    }
    EXPECT_EQ(at, got.size());
  }
  EXPECT_TRUE(FindFilesMatchingAny(home.Dir() + "none/", {"*.lst"}).empty());
}

