/*
 * Writes register labels through AddRegLabel and reads them back through GetRegLabel and
 * GetRegHelp, with a text file in the work folder as the shared store. The register's area decides
 * the section: one common section, or one named after the program the table currently stands for.
 * The table only carries that program, so two tables see each other's labels through the file.
 * Giving a program path to a read changes the table, and later writes through it follow.
 */
#include "circuitfile/registerlabels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/paths.h"
#include "tests/support/testenv.h"
#include "tests/circuitfile/modelfake.h"

using kdtq::test::ReadFile;
using modelfake::FakeModel;

namespace {

// Labels in the work folder's label file; area MR is project-wide, LS local
// to each program, JP (circuit numbers) has no labels.
class RegLabelTest : public ::testing::Test {
 protected:
  // Only the path is set. The file does not exist until a label is written, which one test relies
  // on.
  void SetUp() override {
    home.WriteStandardRegistry(true);
    labelFile = home.WorkDir() + "RegLabel.ini";
  }

  // The result code is ignored. A return of "unchanged" shows that no label was found and the
  // caller's buffer was left alone.
  std::string Label(CSTBL& t, const char* reg, const char* progPath = nullptr) {
    char dest[100] = "unchanged";
    GetRegLabel(nullptr, &t, reg, dest, sizeof dest, progPath);
    return dest;
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string labelFile;
};

// The section takes the bare file name, so PROGA.smb in two different folders is the same program.
// After the read with a path, table b stands for PROGA, and its next write lands in A's section.
TEST_F(RegLabelTest, GlobalLabelsForEveryProgramLocalOnlyForItsOwn) {
  CSTBL a("/somewhere/PROGA.smb");
  CSTBL b("/somewhere/PROGB.smb");
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "MR0010", "pump running"));
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "LS0001", "latch of A"));
  EXPECT_EQ("pump running", Label(b, "MR0010"));
  EXPECT_EQ("unchanged", Label(b, "LS0001"));
  EXPECT_EQ("latch of A", Label(a, "LS0001"));
  // A program path given to a read makes that program current.
  EXPECT_EQ("latch of A", Label(b, "LS0001", "/elsewhere/PROGA.smb"));
  EXPECT_EQ(0, AddRegLabel(nullptr, &b, "LS0001", "latch written through B as A"));
  EXPECT_EQ("latch written through B as A", Label(a, "LS0001"));
  std::string file = ReadFile(labelFile);
  EXPECT_NE(std::string::npos, file.find("[GLOBAL]\r\nMR0010=pump running"));
  EXPECT_NE(std::string::npos, file.find("[LOCALPROGA]"));
}

TEST_F(RegLabelTest, EmptyLabelRemovesTheKeyAndHelpFallsBack) {
  CSTBL a("PROGA.smb");
  ASSERT_EQ(0, AddRegLabel(nullptr, &a, "LS0001", "my latch"));
  char help[100];
  // A label of the user's own comes before the built-in help text; once it is removed, the
  // built-in text returns.
  EXPECT_STREQ("my latch", a.GetRegHelp("LS0001", help, sizeof help));
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "LS0001", ""));
  EXPECT_EQ(std::string::npos, ReadFile(labelFile).find("LS0001"));
  EXPECT_EQ("unchanged", Label(a, "LS0001"));
  EXPECT_STREQ("latch set", a.GetRegHelp("LS0001", help, sizeof help));
  EXPECT_STREQ("", a.GetRegHelp("??0001", help, sizeof help));
  // An empty label on a register without one writes the key empty.
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "LS0002", ""));
  EXPECT_NE(std::string::npos, ReadFile(labelFile).find("LS0002="));
}

TEST_F(RegLabelTest, RegistersWithoutLabelSectionAndTablesWithoutProgram) {
  CSTBL a("PROGA.smb");
  // The result is 0 although nothing is stored, so 0 does not prove that a label exists.
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "JP0001", "circuit"));  // Kind 0: nothing written
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "ZZ0001", "unknown"));
  EXPECT_FALSE(kdtq::path::Exists(labelFile));
  ASSERT_EQ(0, AddRegLabel(nullptr, &a, "MR0001", "global"));
  CSTBL none(nullptr);
  EXPECT_EQ("unchanged", Label(none, "MR0001"));  // no program: no label at all
  EXPECT_EQ("global", Label(none, "MR0001", "PROGB.smb"));
  EXPECT_EQ(-1, AddRegLabel(nullptr, nullptr, "MR0001", "x"));
  char dest[8] = "same";
  EXPECT_EQ(-1, GetRegLabel(nullptr, nullptr, "MR0001", dest, sizeof dest, nullptr));
  EXPECT_STREQ("same", dest);
}

TEST_F(RegLabelTest, LabelsCannotInjectKeysOrSections) {
  CSTBL a("PROGA.smb");
  ASSERT_EQ(0, AddRegLabel(nullptr, &a, "MR0001", "first"));
  std::string before = ReadFile(labelFile);
  // A line break in a label, or a line break, equals sign or bracket in a register name, would
  // change how the file is split into lines, keys and sections. Such calls give -1 and leave the
  // file byte for byte as it was.
  struct Case {
    const char* reg;
    const char* label;
  } cases[] = {
      {"MR0001", "x\r\n[GLOBAL]\r\nMR0002=evil"}, {"MR0001", "line\nbreak"}, {"MR0001", "cr\ronly"},
      {"MR=002", "value"},                        {"MR[02]", "value"},      {"MR00\n1", "value"},
  };
  for (const Case& c : cases) EXPECT_EQ(-1, AddRegLabel(nullptr, &a, c.reg, c.label)) << c.label;
  EXPECT_EQ(before, ReadFile(labelFile));
  EXPECT_EQ(0, AddRegLabel(nullptr, &a, "MR0001", "a = b [c]; d"));  // free text otherwise
  EXPECT_EQ("a = b [c]; d", Label(a, "MR0001"));
}

TEST_F(RegLabelTest, LongLabelIsCutToTheCallersBuffer) {
  CSTBL a("PROGA.smb");
  ASSERT_EQ(0, AddRegLabel(nullptr, &a, "MR0001", std::string(150, 'x').c_str()));
  // The buffer is larger than the room of 8 passed on, so a write past it would show. Seven
  // characters and the closing zero fit, and dest[8] keeps its mark.
  char dest[12];
  std::memset(dest, '#', sizeof dest);
  EXPECT_EQ(1, GetRegLabel(nullptr, &a, "MR0001", dest, 8, nullptr));
  EXPECT_STREQ("xxxxxxx", dest);
  EXPECT_EQ('#', dest[8]);
  char help[5];
  EXPECT_STREQ("xxxx", a.GetRegHelp("MR0001", help, sizeof help));
}

// Table b is passed, but the model brings table a, so the label goes to PROGA's section and b does
// not see it.
TEST_F(RegLabelTest, ModelTableWinsOverTheGivenTable) {
  SetModelPartsResolver(modelfake::ResolveFake);
  CSTBL a("PROGA.smb");
  CSTBL b("PROGB.smb");
  FakeModel model;
  model.table = &a;
  EXPECT_EQ(0, AddRegLabel(model.handle(), &b, "LS0001", "via model"));
  EXPECT_EQ("via model", Label(a, "LS0001"));
  EXPECT_EQ("unchanged", Label(b, "LS0001"));
  // The resolver is global; left in place, it would also serve the tests that run later.
  SetModelPartsResolver(nullptr);
}

}  // namespace
