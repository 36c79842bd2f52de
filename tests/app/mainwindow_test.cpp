/*
 * Checks start-up against a test home folder: which folders are set, what goes into the registry,
 * which language is used and what the window title becomes. A test sets LANG and the process
 * number first, then calls PrepareFolders directly or builds a TMainForm, whose constructor does
 * the start-up and reports through StartedOk. Results are read from the config, the registry and
 * the recorded message boxes.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>

#include "app/shared/folders.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/app/appfixture.h"
#include "tests/support/testenv.h"

namespace {
std::string Reg(const char* name) {
  std::string s;
  kdtq::reg::ReadString(kdtq::reg::kProgramKey, name, s);
  return s;
}
}  // namespace

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { TestApp(); }
  // Members are built before SetUp runs, so the home folder and the box recorder are in place
  // before TestApp is called.
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

TEST_F(MainWindow, FoldersRecordedForFirstInstanceInEnglish) {
  ::setenv("LANG", "en_GB.UTF-8", 1);
  SetProcessNum(1);
  MainConfig cfg;
  ASSERT_TRUE(PrepareFolders(cfg, 1));
  const std::string h = home.Dir();
  EXPECT_EQ(h, cfg.ExeDir);
  EXPECT_EQ(h + "Temp/", Reg("WorkDir"));
  EXPECT_EQ(h + "Cod/", Reg("CodDir"));
  EXPECT_EQ(h + "Bmp/", Reg("BmpDir"));
  EXPECT_EQ(h + "Inie/", Reg("IniDir"));
  EXPECT_EQ(h + "inie/NOLTQV.ini", Reg("MainIni"));
  EXPECT_EQ("ini/User.ini", Reg("UserIni"));
  EXPECT_EQ(1, cfg.English);
  EXPECT_EQ("KdTq Workdesk", cfg.TitleText);
}

TEST_F(MainWindow, ThirdInstanceGetsItsOwnWorkFolderAndTitle) {
  ::setenv("LANG", "en_US.UTF-8", 1);
  SetProcessNum(3);
  MainConfig cfg;
  ASSERT_TRUE(PrepareFolders(cfg, 3));
  EXPECT_EQ(home.Dir() + "Temp3/", cfg.WorkDir);
  EXPECT_TRUE(kdtq::path::DirExists(cfg.WorkDir));
  // Only the config of instance 3 names Temp3/; the registry value stays at the plain Temp/.
  EXPECT_EQ(home.Dir() + "Temp/", Reg("WorkDir"));
  EXPECT_EQ("KdTq Workdesk [3]", cfg.TitleText);
}

TEST_F(MainWindow, JapaneseTextsOnAJapaneseSystem) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  SetProcessNum(1);
  TMainForm form(1);
  ASSERT_TRUE(form.StartedOk());
  EXPECT_EQ(home.Dir() + "Ini/", Reg("IniDir"));
  EXPECT_EQ(QString::fromUtf8("KdTq ワークデスク"), form.windowTitle());
  ::setenv("LANG", "en_US.UTF-8", 1);
}

TEST_F(MainWindow, EigoFlagChoosesEnglish) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  // LANG stays Japanese throughout, so the change of result comes from the registry value alone.
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", 1);
  EXPECT_TRUE(UseEnglishTexts());
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", 0);
  EXPECT_FALSE(UseEnglishTexts());
  ::setenv("LANG", "en_US.UTF-8", 1);
}

TEST_F(MainWindow, ShowsOffscreenWithItsTitle) {
  ::setenv("LANG", "en_US.UTF-8", 1);
  SetProcessNum(1);
  TMainForm form(1);
  ASSERT_TRUE(form.StartedOk());
  form.show();
  QApplication::processEvents();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(QString("KdTq Workdesk"), form.windowTitle());
  EXPECT_NE(nullptr, form.MdiArea());
  form.close();
}

TEST_F(MainWindow, MissingMainIniEndsStartUpWithTwoBoxes) {
  ::setenv("LANG", "en_US.UTF-8", 1);
  // Must go before the form is built, because the constructor looks for the file.
  kdtq::path::RemoveFile(home.Dir() + "Inie/NOLTQV.INI");
  SetProcessNum(1);
  TMainForm form(1);
  EXPECT_FALSE(form.StartedOk());
  // Stops the test here on a wrong count, before the boxes are indexed below.
  ASSERT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ("Can't Find NOLTQV.INI!", boxes.boxes()[0].text);
  // The second box: the message files cannot be read either, so its key shows.
  EXPECT_EQ("MainErr13", boxes.boxes()[1].text);
  EXPECT_EQ(0x10u, boxes.boxes()[1].flags);
}
