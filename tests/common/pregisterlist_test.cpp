/*
 * Tests the comma-separated list of P registers, from splitting one line up to replacing the file.
 * Lines are kept as text and split on demand, so title and header lines can sit among the data.
 * Lookup and Store work on the register name in the first field, and Save writes the lines back in
 * order. Loading and saving report a result code, which the file test checks for a missing, an
 * oversized and an unwritable file.
 */
#include "common/pregisterlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;
using pregs::PRegisterList;
using Fields = std::vector<std::string>;

TEST(PRegisterFile, LinesSplitAtCommasAndQuotesOnly) {
  struct Case {
    std::string line;
    Fields fields;
  } cases[] = {
      {"p0000C,P-12,Pump start", {"p0000C", "P-12", "Pump start"}},
      {"p0000C,P-12,\"Pump, start\"", {"p0000C", "P-12", "Pump, start"}},
      {"p0000C,P-12,\"say \"\"hi\"\"\"", {"p0000C", "P-12", "say \"hi\""}},
      {"p00   ,P-00, lead and trail ", {"p00   ", "P-00", " lead and trail "}},
      {"p00001,P-01,", {"p00001", "P-01", ""}},
      {"p00001", {"p00001"}},
      {"", {""}},
      {"P-register used List.", {"P-register used List."}},
      // A double-byte character whose second byte is a backslash or a bracket.
      {Sjis("p00002,P-02,ポンプ表示"), {"p00002", "P-02", Sjis("ポンプ表示")}},
      // A lead byte without its trail byte does not hide the quote after it.
      {"p00003,P-03,\"a,\x81\"", {"p00003", "P-03", "a,\x81"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.fields, pregs::SplitLine(c.line)) << c.line;
    // Joining may quote differently from the input line, so the fields are compared after a second
    // split and not the text.
    EXPECT_EQ(c.fields, pregs::SplitLine(pregs::JoinLine(c.fields))) << c.line;
  }
  EXPECT_EQ("p0000C,P-12,\"Pump, start\"", pregs::JoinLine({"p0000C", "P-12", "Pump, start"}));
  EXPECT_EQ("a,\"x\"\"y\",b", pregs::JoinLine({"a", "x\"y", "b"}));
}

TEST(PRegisterFile, EntriesNamesAndOlderUnquotedTexts) {
  PRegisterList l;
  l.SetLines({pregs::kTitleLine, pregs::kHeaderLine, "p00001,P-01,Feed, slow", "p00002  ,P-02,Lift", "only"});
  EXPECT_FALSE(l.IsData(0));
  EXPECT_FALSE(l.IsData(1));
  EXPECT_TRUE(l.IsData(2));
  EXPECT_TRUE(l.IsData(4));
  // The raw split sees four fields; EntryAt puts the surplus ones back into the text.
  EXPECT_EQ(4u, l.FieldCount(2));
  EXPECT_EQ("Feed, slow", l.EntryAt(2).text);  // an older writer left the comma unquoted
  EXPECT_EQ(2, l.Find("p00001"));
  // Case and trailing blanks are ignored, in the argument and in the stored line alike.
  EXPECT_EQ(2, l.Find("P00001  "));
  EXPECT_EQ(3, l.Find("p00002"));
  // The title line begins with this word but is not data, so it is not found.
  EXPECT_EQ(-1, l.Find("P-register"));
  EXPECT_EQ(-1, l.Find("p00003"));
  EXPECT_EQ("P-07", pregs::PNumberText(7));
  EXPECT_EQ("P-99", pregs::PNumberText(99));
}

TEST(PRegisterFile, StoreReplacesAppendsAndDeletes) {
  PRegisterList l;
  l.SetLines({"p00001,P-01,One", "p00002,P-02,Two", "p00001,P-01,Later"});
  l.Store({"p00001", "P-01", "First"});
  l.Store({"p00003", "P-03", "Three"});
  l.Store({"p00002", "P-02", ""});
  l.Store({"p00004", "P-04", ""});  // nothing to delete, nothing appended
  // Only the first line for p00001 was replaced; the later duplicate stays. An empty text deleted
  // p00002, and the new register went to the end.
  EXPECT_EQ((Fields{"p00001,P-01,First", "p00001,P-01,Later", "p00003,P-03,Three"}), l.Lines());
  l.SetLines({"x", pregs::kTitleLine, pregs::kHeaderLine, "y", pregs::kHeaderLine, pregs::kTitleLine});
  l.DropTitleAndFirstHeader();
  // Both title lines are gone, but only the first of the two headers.
  EXPECT_EQ((Fields{"x", "y", pregs::kHeaderLine}), l.Lines());
}

TEST(PRegisterFile, FilesAreReadWholeAndReplacedAtomically) {
  kdtq::test::TestHome home(false);
  const std::string path = home.Path("P_registerList.csv");
  PRegisterList l;
  EXPECT_EQ(pregs::kMissing, l.Load(path));
  // One line ends in LF and the other in CRLF. Both are read, and saving writes CRLF throughout.
  WriteFile(path, "p00001,P-01,One\np00002,P-02,Two\r\n");
  ASSERT_EQ(pregs::kOk, l.Load(path));
  EXPECT_EQ(2u, l.Count());
  l.Store({"p00001", "P-01", "A, B"});
  ASSERT_EQ(pregs::kOk, l.Save(path));
  EXPECT_EQ("p00001,P-01,\"A, B\"\r\np00002,P-02,Two\r\n", ReadFile(path));
  // A failed write keeps the old file whole.
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  l.Store({"p00002", "P-02", ""});
  EXPECT_EQ(pregs::kWriteFailed, l.Save(path));
  // The list in memory has already lost p00002, but the file still has it.
  EXPECT_EQ("p00001,P-01,\"A, B\"\r\np00002,P-02,Two\r\n", ReadFile(path));
  // Too large to be a register list.
  WriteFile(path, std::string(pregs::kMaxFileBytes + 1, 'x'));
  EXPECT_EQ(pregs::kUnreadable, l.Load(path));
  // The refused load also empties the list, so no lines of the earlier file remain.
  EXPECT_EQ(0u, l.Count());
}
