// The program's own boxes, main INI integers, the task INI type test and the
// simulator's registry key.
#include <gtest/gtest.h>

#include "app/shared/programcommon.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/app/appfixture.h"

using ProgramCommon = ProgramTest;

// Answers are queued before the call that consumes them, and the recorded boxes are then compared
// in call order.
TEST_F(ProgramCommon, BoxesTakeTextAndProgramCaptionByKeyWithTheirIcons) {
  home.WriteStandardRegistry(true);
  const std::string caption = LookupMsgText("AboutMsg1");
  const std::string text = LookupMsgText("MainErr14");
  // A lookup that merely echoed its key would let the text comparisons below pass without any real
  // message, so that is ruled out first.
  ASSERT_NE("AboutMsg1", caption);
  ASSERT_NE("MainErr14", text);
  boxes.Answer(kdtq::kIdOk);
  EXPECT_EQ(kdtq::kIdOk, ShowWarningBox("MainErr14"));
  boxes.Answer(kdtq::kIdNo);
  EXPECT_EQ(kdtq::kIdNo, ShowQuestionBox("MainErr14", kdtq::kMbYesNo));
  ShowInfoBox("MainErr14");
  // One value per call above: 0x30 is the warning icon with OK, 0x34 is that same icon plus the
  // yes/no buttons (0x30 + 0x04), and 0x40 is the information icon.
  const unsigned flags[] = {0x30, 0x34, 0x40};
  ASSERT_EQ(3u, boxes.boxes().size());
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(flags[i], boxes.boxes()[i].flags) << i;
    EXPECT_EQ(caption, boxes.boxes()[i].caption) << i;
    EXPECT_EQ(text, boxes.boxes()[i].text) << i;
  }
}

TEST_F(ProgramCommon, MainIniIntegersAndTheTaskIniType) {
  home.WriteStandardRegistry(true);
  kdtq::IniFile main(home.Path("Inie/NOLTQV.INI"));
  main.WriteString("Probe", "Dec", "12");
  main.WriteString("Probe", "Hex", "0x1F");
  main.WriteString("Probe", "Word", "twelve");
  // Hex text is accepted (0x1F = 16 + 15 = 31), while unparsable text and a missing key both yield
  // the caller's default, here -5 so that it cannot be mistaken for a parsed 0.
  struct { const char* key; int want; } cases[] = {{"Dec", 12}, {"Hex", 31}, {"Word", -5}, {"Missing", -5}};
  for (const auto& c : cases) EXPECT_EQ(c.want, MainIniReadInteger("Probe", c.key, -5)) << c.key;

  // The task INI type: 7 only when the task file says so; a missing file is told.
  const std::string task = home.Path("Inie/") + MainIniReadString("IniFile", "Task", "");
  struct { const char* content; bool want; } types[] = {
      {"[Boundary]\r\nTypeNum=7\r\n", true}, {"[Boundary]\r\nTypeNum=6\r\n", false}, {"[Boundary]\r\n", false}};
  for (const auto& t : types) {
    kdtq::test::WriteFile(task, t.content);
    // Without a work folder copy left from an earlier round, the content just written has to
    // decide the result.
    kdtq::path::RemoveFile(home.WorkDir() + MainIniReadString("IniFile", "Task", ""));
    EXPECT_EQ(t.want, TaskIniTypeIs7()) << t.content;
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProgramCommon, SimulatorValuesGoUnderTheSimulatorKey) {
  EXPECT_TRUE(WriteSimulatorRegString("Dir1", "/tmp/flash1/"));
  std::string v;
  ASSERT_TRUE(kdtq::reg::ReadString(kSimulatorKey, "Dir1", v));
  EXPECT_EQ("/tmp/flash1/", v);
  // The value must not land under the program's own key as well.
  EXPECT_FALSE(kdtq::reg::ReadString(kdtq::reg::kProgramKey, "Dir1", v));
}
