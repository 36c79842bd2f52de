/*
 * Checks the operand list functions without a window: reading a list, laying the P register names
 * over it and writing descriptions back. The first test reads the installed lists and ties them to
 * the jump tables and P register positions the program relies on; the others use small lists of
 * their own, where blanks, order and odd lines are easy to see.
 */
#include "app/circuit/operandlistfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/pregisterlist.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

// The operand's area letters and number ("LS1000" -> "LS", 0x1000).
std::pair<std::string, long> Split(const std::string& name) {
  // Suits names of two area characters followed by hexadecimal digits; "p0000C" gives "p0" and 12.
  return {name.substr(0, 2), std::strtol(name.substr(2).c_str(), nullptr, 16)};
}

}  // namespace

// Every installed list, both languages and every drive variant: each kind
// button's jump position starts its block, and the P registers stand where the
// dialog expects them.
TEST(OperandListFile, InstalledListsHoldTheirJumpPositions) {
  kdtq::test::TestHome home;
  for (const char* folder : {"Ini/", "Inie/"})
    for (const char* variant : {"", "_original", "_Chopper", "_KdTqG", "_KdTqR"}) {
      const std::string path = home.Dir() + folder + "SPBList" + variant + ".lst";
      SCOPED_TRACE(path);
      kdtq::IniFile file(path);
      for (int kind : {0, 1}) {
        const OperandList list = ReadOperandList(file, kind);
        const size_t items = kind == 0 ? RegisterJumpTable.size() : RelayJumpTable.size();
        ASSERT_EQ(items, list.captions.size());
        for (size_t item = 0; item < items; ++item) {
          const int p = JumpPosition(kind, static_cast<int>(item));
          ASSERT_LT(p, static_cast<int>(list.entries.size()));
          const auto [area, number] = Split(list.entries[p].name);
          // A block starts at number 0, or at 0x1000 for an upper range such as LS1000.
          EXPECT_TRUE(number == 0 || number == 0x1000) << list.entries[p].name;
          if (p > 0) {
            const auto [before, n] = Split(list.entries[p - 1].name);
            // The entry before must not be the direct predecessor in the same area: LS0FFF ahead
            // of LS1000 would mean the jump lands in the middle of a run.
            EXPECT_FALSE(before == area && n + 1 == number) << "item " << item << " at " << p;
          }
        }
      }
      const OperandList regs = ReadOperandList(file, 0);
      // Index 12 must be p0000C with P-12: the name counts in hexadecimal, the description in
      // decimal.
      for (int k = 0; k < kPRegisterCount; ++k) {
        char name[8], pNumber[8];
        std::snprintf(name, sizeof name, "p0%04X", k);
        std::snprintf(pNumber, sizeof pNumber, "P-%02d", k);
        EXPECT_EQ(name, regs.entries[kPRegisterFirst + k].name);
        EXPECT_EQ(pNumber, regs.entries[kPRegisterFirst + k].description);
      }
      const std::string reserved = std::string(folder) == "Ini/" ? kReservedTextJa : kReservedTextEn;
      // At least one match shows that the constant has the same wording as the installed list; a
      // changed text on either side gives 0.
      int reservedCount = 0;
      for (int kind : {0, 1})
        for (const OperandEntry& e : ReadOperandList(file, kind).entries) reservedCount += e.description == reserved;
      EXPECT_GT(reservedCount, 0);
    }
}

// Names are padded to six characters, so AB gains four blanks. The Section line becomes the
// captions, the note and the line without a separator are skipped, and an empty value still makes
// an entry.
TEST(OperandListFile, KeysKeepTheirBlanksAndOrder) {
  kdtq::test::TestHome home(false);
  const std::string path = home.Path("SPBList.lst");
  WriteFile(path, "[Register]\r\nSection=A,B\r\nEND   =end\r\nAB=ab\r\n; note\r\nno separator\r\nXR0001=\r\n");
  const OperandList list = ReadOperandList(kdtq::IniFile(path), 0);
  EXPECT_EQ((std::vector<std::string>{"A", "B"}), list.captions);
  ASSERT_EQ(3u, list.entries.size());
  EXPECT_EQ("END   =end", list.entries[0].Text());
  EXPECT_EQ("AB    ", list.entries[1].name);
  EXPECT_EQ("AB    ", list.entries[1].Operand());
  EXPECT_EQ("XR0001=", list.entries[2].Text());
  EXPECT_TRUE(ReadOperandList(kdtq::IniFile(path), 1).entries.empty());
}

// Names match despite trailing blanks. The line with two fields is ignored, and p00063, which the
// list lacks, is appended, making four entries.
TEST(OperandListFile, PRegisterNamesAreAppliedByName) {
  OperandList list;
  list.entries = {{"p0000C", "P-12"}, {"p0000D", "P-13"}, {"XR0000", "input"}};
  pregs::PRegisterList names;
  names.SetLines({pregs::kTitleLine, pregs::kHeaderLine, "p0000C  ,P-12,\"Pump, start\"", "p0000d,P-13,Lift",
                  "only,two", "p0000D,P-13,Lift later", "p00063,P-99,Spare"});
  ApplyPRegisterNames(list, names);
  ASSERT_EQ(4u, list.entries.size());
  EXPECT_EQ("P-12 Pump, start", list.entries[0].description);
  EXPECT_EQ("P-13 Lift later", list.entries[1].description);  // the last line read wins
  EXPECT_EQ("input", list.entries[2].description);
  EXPECT_EQ("p00063=P-99 Spare", list.entries[3].Text());
  EXPECT_EQ("Pump, start", PRegisterText(list.entries[0].description));
  EXPECT_EQ("", PRegisterText("P-12"));
  // The second byte of 表 in Shift-JIS is a backslash, so this catches code that treats that byte
  // as an escape.
  EXPECT_EQ(Sjis("表示"), PRegisterText(Sjis("P-12 表示")));
}

TEST(OperandListFile, DescriptionsGoBackIntoTheirLinesAtomically) {
  kdtq::test::TestHome home(false);
  const std::string path = home.Path("SPBList.lst");
  const std::string before =
      "; list\r\n[Register]\r\nSection=A\r\nxw0000=word\r\np0000C  =P-12\r\n\r\n[Relay]\r\np0000C=relay\r\n";
  WriteFile(path, before);
  // p0000C keeps its padded key and its place, while the missing p0000D is added at the end of the
  // register section, ahead of the blank line. The same key under Relay stays as it was.
  ASSERT_TRUE(WriteRegisterDescriptions(path, {{"p0000C", "P-12 Pump, start"}, {"p0000D", "P-13"}}));
  EXPECT_EQ(
      "; list\r\n[Register]\r\nSection=A\r\nxw0000=word\r\np0000C  =P-12 Pump, start\r\np0000D=P-13\r\n\r\n"
      "[Relay]\r\np0000C=relay\r\n",
      ReadFile(path));
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  // A failed write returns false and leaves the earlier text in the file.
  EXPECT_FALSE(WriteRegisterDescriptions(path, {{"p0000C", "P-12 other"}}));
  EXPECT_NE(std::string::npos, ReadFile(path).find("P-12 Pump, start"));
}
