// Whole conversions on the installed tables, definition files and samples,
// and on small changes of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/commalist.h"
#include "common/exampledata.h"
#include "common/textlines.h"
#include "convert/oldseriesconversion.h"
#include "convert/converttexts.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/convert/converthome.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::TestHome;
using kdtq::test::WriteFile;

namespace {

// Each test owns a private copy of the installed data, so it may edit or remove files there. The
// usual path is OldFile to put an old file in the work folder, EditCell or RemoveFile to change
// the data, then Run and a look at the outcome and the .cds file beside the old one.
class ConversionRun : public ::testing::Test {
 protected:
  // A fresh copy of the installed data for each test (and each case that spoils it).
  std::unique_ptr<TestHome> fresh = Seeded();
  static std::unique_ptr<TestHome> Seeded() {
    auto h = std::make_unique<TestHome>();
    convert_test::SeedConversionData(*h);
    return h;
  }
  // The old home is destroyed before the new one is built, so the fixture does not hold two at
  // once. Paths taken from the old home are stale afterwards.
  void Renew() {
    fresh.reset();
    fresh = Seeded();
  }
  // English texts, which the expected log lines such as "A-05:Initialize." rely on. The request
  // points at these messages, so they must live through the run.
  ConvertTexts texts = DefaultConvertTexts(true);

  std::string Sample(const std::string& name) { return fresh->Path("Convert/Samples/" + name); }
  // A copy of a sample (or any text) as an old file in a work folder.
  std::string OldFile(const std::string& text, const std::string& name = "site.csl") {
    kdtq::path::MakeDirs(fresh->Path("work/"));
    WriteFile(fresh->Path("work/" + name), text);
    return fresh->Path("work/" + name);
  }
  // Machine 1 converts for KdTqB and 0 for KdTqA. The apply value ends up in the set's [info]
  // section and in parameter 331.
  ConversionOutcome Run(const std::string& oldPath, int machine = 1, int apply = 1) {
    ConversionRequest rq;
    rq.home = fresh->Dir();
    rq.oldPath = oldPath;
    rq.machine = machine;
    rq.apply = apply;
    rq.messages = &texts.messages;
    return ConvertOldSeriesFile(rq);
  }
  // Replaces field `field` of line `line` of a data file (fields without commas in quotes).
  void EditCell(const std::string& rel, size_t line, size_t field, const std::string& value) {
    // Line and field count from 0. A failed ASSERT here leaves only this helper; the calling test
    // goes on with the file unchanged.
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(fresh->Path(rel), lines, 1 << 24));
    ASSERT_LT(line, lines.size());
    std::vector<std::string> cells;
    std::string cell;
    // The added comma closes the last cell: "a,b" is read as "a,b," and gives two cells, where "b"
    // would otherwise be dropped.
    for (char c : lines[line] + ",") {
      if (c == ',') {
        cells.push_back(cell);
        cell.clear();
      } else {
        cell += c;
      }
    }
    ASSERT_LT(field, cells.size());
    cells[field] = value;
    std::string joined;
    for (size_t i = 0; i < cells.size(); ++i) joined += (i ? "," : "") + cells[i];
    lines[line] = joined;
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    WriteFile(fresh->Path(rel), text);
  }
};

std::vector<std::string> Keys(const std::string& path, const std::string& section) {
  return kdtq::IniFile(path).ReadSection(section);
}

TEST_F(ConversionRun, EverySampleConvertsIntoTheInstalledKdTqBFiles) {
  struct Case {
    const char* sample;
    int controlMode, capacityIndex;
  } const cases[] = {
      {"LkSample_kind0.csl", 1, 6}, {"LkSample_kind6.csl", 0, 10},
      {"LkSample_kind4.csl", 2, 5}, {"LkSample_kind7.csl", 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    // The copy keeps the sample's name, so each case gets its own .cds file in the work folder.
    const std::string old = OldFile(ReadFile(Sample(c.sample)), c.sample);
    const ConversionOutcome out = Run(old, 1, 0);
    ASSERT_EQ(1, out.result) << out.detail;
    EXPECT_EQ(kdtq::path::ChangeExt(old, ".cds"), out.cdsPath);
    const kdtq::IniFile cds(out.cdsPath);
    // The comparison covers the order of the keys as well as their names.
    EXPECT_EQ((std::vector<std::string>{"Machine", "Apply", "CMode1", "Cap1", "CMode2", "ROM"}), Keys(out.cdsPath, "info"));
    EXPECT_EQ(1, cds.ReadInteger("info", "Machine", -1));
    EXPECT_EQ(0, cds.ReadInteger("info", "Apply", -1));
    EXPECT_EQ(c.controlMode, cds.ReadInteger("info", "CMode1", -1));
    EXPECT_EQ(c.controlMode, cds.ReadInteger("info", "CMode2", -1));
    EXPECT_EQ(c.capacityIndex, cds.ReadInteger("info", "Cap1", -1));
    // [NewROM] KdTqB=01-A1 is position 0 of [ROM_VerB].
    EXPECT_EQ(0, cds.ReadInteger("info", "ROM", -1));
    for (const char* section : {"Parameter1", "Parameter2"}) {
      const std::vector<std::string> keys = Keys(out.cdsPath, section);
      ASSERT_EQ(499u, keys.size());
      EXPECT_EQ("0", keys.front());
      EXPECT_EQ("498", keys.back());
      EXPECT_FALSE(cds.ValueExists(section, "499"));
    }
    // Three parameters come from the run's choices: 331 is the apply value, 340 the control mode
    // and 341 the capacity index, the same numbers as in [info].
    EXPECT_EQ(0, cds.ReadInteger("Parameter1", "331", -1));
    EXPECT_EQ(c.controlMode, cds.ReadInteger("Parameter1", "340", -1));
    EXPECT_EQ(c.capacityIndex, cds.ReadInteger("Parameter2", "341", -1));
    // The default -99999 makes a missing key show up as a mismatch, where 0 could pass for a real
    // value.
    for (int n = 0; n < 499; ++n)
      EXPECT_EQ(out.values[static_cast<size_t>(n)], cds.ReadInteger("Parameter2", std::to_string(n), -99999));
    EXPECT_FALSE(cds.SectionExists("PAreaDot"));
    EXPECT_FALSE(out.log.empty());
  }
  // The torque boost of the samples is above the new limit.
  const ConversionOutcome out = Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))));
  // Area A starts at parameter 10, so A-09 is parameter 19, whose value is checked next.
  EXPECT_NE(out.log.end(), std::find(out.log.begin(), out.log.end(), "A-09:Set to upper bound value."));
  EXPECT_EQ(60, out.values[19]);
  // A parameter without an old counterpart takes its definition default (P area).
  EXPECT_NE(out.log.end(), std::find(out.log.begin(), out.log.end(), "P-00:Initialize."));
}

TEST_F(ConversionRun, ADefaultIsTakenWithItsPointRemovedAndTheFixedParametersAlwaysWin) {
  // IM vector block: new parameter 15 on line 509 + 15, mapped on table line 16.
  EditCell("pfiles/KdTqB01-A1.cpf", 509 + 15, 4, "12.50");
  // A mapping of -1 means no old counterpart, so parameter 15 takes the definition's "12.50",
  // which becomes 1250 once the point is removed.
  EditCell("Convert/Tq_LkConvertIM-Vec.csv", 16, 2, "-1");
  // The tables also map 331, 340, 341 to old values that the set must not keep.
  const ConversionOutcome out = Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))), 1, 1);
  ASSERT_EQ(1, out.result);
  EXPECT_EQ(1250, out.values[15]);
  EXPECT_NE(out.log.end(), std::find(out.log.begin(), out.log.end(), "A-05:Initialize."));
  // Apply value 1, then control mode 1 and capacity index 6, which this sample gives in the first
  // test too.
  EXPECT_EQ(1, out.values[331]);
  EXPECT_EQ(1, out.values[340]);
  EXPECT_EQ(6, out.values[341]);
}

TEST_F(ConversionRun, AMappingOutsideTheOldParametersTakesTheDefault) {
  EditCell("Convert/Tq_LkConvertIM-Vec.csv", 16, 2, "700");
  EditCell("pfiles/KdTqB01-A1.cpf", 509 + 15, 4, "3.5");
  const ConversionOutcome out = Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))));
  ASSERT_EQ(1, out.result);
  EXPECT_EQ(35, out.values[15]);
  EXPECT_NE(out.log.end(), std::find(out.log.begin(), out.log.end(), "A-05:Initialize. (700)"));
  // A negative number other than -1 must not stop the run either.
  EditCell("Convert/Tq_LkConvertIM-Vec.csv", 16, 2, "-3");
  EXPECT_EQ(1, Run(OldFile(ReadFile(Sample("LkSample_kind0.csl")))).result);
}

TEST_F(ConversionRun, WithoutTheNewCapacityTableMappedParametersAreZeroAndDefaultsStay) {
  // A missing capacity table is not a failure here: the result stays 1, and mapped parameters come
  // out as 0 while defaults do not need the table.
  kdtq::path::RemoveFile(fresh->Path("mfiles/KdTqB_1.csv"));
  const ConversionOutcome out = Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))));
  ASSERT_EQ(1, out.result);
  EXPECT_EQ(0, out.values[10]);   // mapped
  EXPECT_EQ(0, out.values[19]);   // mapped, with a rule
  EXPECT_EQ(823, out.values[76]);  // no old counterpart: its definition default 8.23
}

TEST_F(ConversionRun, AFailedRunLeavesTheDiskAsItWas) {
  const std::string existing = "; kept\r\n[info]\r\nMachine=2\r\nOther=7\r\n[Parameter1]\r\n0=5\r\n";
  struct Case {
    const char* what;
    // The spoiling step is stored and called later. It reaches the home through the fixture at the
    // time of the call, so it acts on the copy that Renew has just made.
    std::function<void()> spoil;
    int result;
  } const cases[] = {
      {"no definition file", [&] { kdtq::path::RemoveFile(fresh->Path("pfiles/KdTqB01-A1.cpf")); }, -13},
      {"N[10] = 0", [&] { EditCell("Convert/Tq_LkConvertIM-Vec.csv", 11, 2, "131"); }, -5},
      {"a default that is no number", [&] { EditCell("pfiles/KdTqB01-A1.cpf", 509 + 420, 4, "x"); }, -5},
      {"a definition file too short", [&] {
         std::vector<std::string> lines;
         ReadTextLines(fresh->Path("pfiles/KdTqB01-A1.cpf"), lines, 1 << 24);
         lines.resize(700);
         std::string text;
         for (const auto& l : lines) text += l + "\r\n";
         WriteFile(fresh->Path("pfiles/KdTqB01-A1.cpf"), text);
       }, -5},
      {"no conversion table", [&] { kdtq::path::RemoveFile(fresh->Path("Convert/Tq_LkConvertIM-Vec.csv")); }, -3},
      {"a mapping that is no number", [&] { EditCell("Convert/Tq_LkConvertIM-Vec.csv", 300, 2, "x"); }, -3},
      {"no old capacity table", [&] { kdtq::path::RemoveFile(fresh->Path("Convert/LkCapacityIM.csv")); }, -4},
      {"an old capacity digit that is no number", [&] { EditCell("Convert/LkCapacityIM.csv", 7, 11, "//"); }, -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a new copy, the damage of one case would carry over and decide the result of the
    // next.
    Renew();
    // Old file in place, an existing set beside it.
    const std::string old = OldFile(ReadFile(Sample("LkSample_kind0.csl")));
    const std::string cds = kdtq::path::ChangeExt(old, ".cds");
    WriteFile(cds, existing);
    // Spoiling comes after the old file and the set are in place, because both must be there when
    // the run fails.
    c.spoil();
    const ConversionOutcome out = Run(old);
    EXPECT_EQ(c.result, out.result) << out.detail;
    // The set must be the same byte for byte, and no path is reported, so a caller cannot take the
    // existing file for a new result.
    EXPECT_EQ(existing, ReadFile(cds));
    EXPECT_TRUE(out.cdsPath.empty());
    // A new name gets no file.
    kdtq::path::RemoveFile(cds);
    EXPECT_EQ(c.result, Run(old).result);
    EXPECT_FALSE(kdtq::path::Exists(cds));
  }
}

TEST_F(ConversionRun, ASuccessfulRunKeepsTheOtherKeysOfAnExistingSet) {
  const std::string old = OldFile(ReadFile(Sample("LkSample_kind4.csl")));
  const std::string cds = kdtq::path::ChangeExt(old, ".cds");
  // The keys Other and 499 and the section PAreaDot are not among those a run writes, as
  // parameters end at 498. Machine is, so its 2 must turn into 0.
  WriteFile(cds, "; kept\r\n[info]\r\nMachine=2\r\nOther=7\r\n[Parameter1]\r\n0=5\r\n499=42\r\n[PAreaDot]\r\n0=1\r\n");
  ASSERT_EQ(1, Run(old, 0).result);
  const kdtq::IniFile f(cds);
  EXPECT_EQ(0, f.ReadInteger("info", "Machine", -1));
  EXPECT_EQ(7, f.ReadInteger("info", "Other", -1));
  EXPECT_EQ(42, f.ReadInteger("Parameter1", "499", -1));
  EXPECT_EQ(1, f.ReadInteger("PAreaDot", "0", -1));
  // Position 0 means that the comment is still the very start of the file.
  EXPECT_EQ(0, ReadFile(cds).find("; kept\r\n"));
}

TEST_F(ConversionRun, AReadOnlySetIsNotReplaced) {
  const std::string old = OldFile(ReadFile(Sample("LkSample_kind7.csl")));
  const std::string cds = kdtq::path::ChangeExt(old, ".cds");
  WriteFile(cds, "[info]\r\nMachine=2\r\n");
  // The set can still be read but not written; the run must report -12 and leave its text alone.
  ASSERT_EQ(0, ::chmod(cds.c_str(), 0444));
  const ConversionOutcome out = Run(old);
  EXPECT_EQ(-12, out.result);
  EXPECT_EQ("[info]\r\nMachine=2\r\n", ReadFile(cds));
  EXPECT_TRUE(out.log.empty());
  EXPECT_EQ("The CDS file cannot be written.", LoadConvertTexts(fresh->Dir(), true).ResultText(-12));
  ::chmod(cds.c_str(), 0644);
}

TEST_F(ConversionRun, OldFileAndHeaderRefusals) {
  EXPECT_EQ(-1, Run(fresh->Path("work/none.csl")).result);
  EXPECT_EQ(-1, Run("").result);
  // The first, third and fourth numbers are the kind, capacity and model that CheckOldSeriesHeader
  // takes: here kind 3, capacity 5, model 34, which gives -2.
  EXPECT_EQ(-2, Run(OldFile("3 1 5 34 -- 1 2 3")).result);
  EXPECT_EQ(-7, Run(OldFile("0 1 16 34 -- 1 2 3")).result);
  EXPECT_EQ(-8, Run(OldFile("6 1 5 8 -- 1 2 3")).result);
  EXPECT_EQ(-10, Run(OldFile("4 1 5 20 -- 1 2 3")).result);
  EXPECT_EQ(-11, Run(OldFile("7 1 5 11 -- 1 2 3")).result);
  // A JQ capacity code the old table does not hold.
  const ConversionOutcome out = Run(OldFile("4 0 30 3 -- 1 2 3"));
  EXPECT_EQ(-4, out.result);
  EXPECT_NE(std::string::npos, out.detail.find("LkCapacityJQ.csv")) << out.detail;
  // A drive larger than any KdTqA: its capacity table has no such line.
  EXPECT_EQ(-5, Run(OldFile(ReadFile(Sample("LkSample_kind6.csl"))), 0).result);
  // A model whose definition file is not there.
  kdtq::path::RemoveFile(fresh->Path("pfiles/KdTqA01-A1.cpf"));
  // Machine 0 needs the KdTqA definitions, so removing that file gives -13 although the KdTqB file
  // is still there.
  EXPECT_EQ(-13, Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))), 0).result);
}

TEST_F(ConversionRun, TheModelsROMComesFromTheModelInformationFile) {
  kdtq::IniFile info(fresh->Path("infomation.ini"));
  ASSERT_TRUE(info.WriteString("NewROM", "KdTqB", "41-B1"));
  ConversionOutcome out = Run(OldFile(ReadFile(Sample("LkSample_kind0.csl"))));
  ASSERT_EQ(1, out.result);
  // The number is the position of the ROM text in the list, where 01-A1 is 0 and 41-B1 is 3.
  EXPECT_EQ(3, out.rom);
  // A ROM text that would leave the definition folder names no file.
  ASSERT_TRUE(info.WriteString("NewROM", "KdTqB", "/../../x"));
  // The same result as for a missing definition file.
  EXPECT_EQ(-13, Run(OldFile(ReadFile(Sample("LkSample_kind0.csl")))).result);
}

}  // namespace

namespace {

// The window's question before writing a set depends on these marks, so a table that loses its
// mark would be used without being asked about.
TEST(InstalledConvertTables, AreMarkedAsExampleData) {
  for (const char* name : {"Tq_LkConvertIM-Vec.csv", "Tq_LkConvertIM-VF.csv", "Tq_LkConvertJQ-Vec.csv",
                           "LkCapacityIM.csv", "LkCapacityJQ.csv"})
    EXPECT_TRUE(kdtq::example::IsExampleFile(std::string(KDTQ_TEST_DATA_DIR) + "Convert/" + name)) << name;
}

TEST(InstalledConvertTexts, BothCaptionFilesHoldEveryKey) {
  for (bool english : {false, true}) {
    const std::string path = std::string(KDTQ_TEST_DATA_DIR) + (english ? "Inie" : "Ini") + "/Convert.smg";
    ASSERT_TRUE(kdtq::path::FileExists(path)) << path;
    const kdtq::IniFile ini(path);
    for (int k = 1; k <= kCaptionCount; ++k)
      EXPECT_TRUE(ini.ValueExists("Caption", "CaptionLabel" + std::to_string(k))) << path << " " << k;
    // The negative numbers are the results of failed runs, down to -13. Each number in the range
    // needs a text in both languages, or a run could end with an empty line in the log.
    for (int k = -13; k <= 5; ++k)
      EXPECT_FALSE(ini.ReadString("Message", std::to_string(k), "").empty()) << path << " " << k;
    const ConvertTexts t = LoadConvertTexts(std::string(KDTQ_TEST_DATA_DIR), english);
    EXPECT_TRUE(t.fileFound);
    // Texts from the Japanese file are compared as Shift-JIS bytes, so the UTF-8 literal is
    // converted first.
    EXPECT_EQ(english ? "Exec" : kdtq::test::Sjis("実行"), t.Caption(12));
  }
}

}  // namespace
