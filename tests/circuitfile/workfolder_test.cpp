#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/testenv.h"

class WorkFolder : public ::testing::Test {
 protected:
  void SetWorkDir(const std::string& dir) {
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "WorkDir", dir);
  }
  kdtq::test::TestHome home{false};
};

TEST_F(WorkFolder, DerivedPerInstance) {
  struct Case { const char* reg; int instance; const char* dir; } cases[] = {
      {"/opt/App/Temp/", 0, "/opt/App/Temp/"},   {"/opt/App/Temp/", 1, "/opt/App/Temp/"},
      {"/opt/App/Temp/", 2, "/opt/App/Temp2/"},  {"/opt/App/Temp/", 3, "/opt/App/Temp3/"},
      {"/opt/App/Temp/", 12, "/opt/App/Temp12/"},
      // A folder without its final separator is normalised first, so instance 2
      // does not land in the parent folder.
      {"/opt/Work", 2, "/opt/Work2/"},           {"/opt/Work", 1, "/opt/Work/"},
      {"D:\\Work\\", 3, "D:/Work3/"},            {"", 2, "2/"},
  };
  for (const auto& c : cases) {
    SetWorkDir(c.reg);
    SetProcessNum(c.instance);
    char dest[500];
    char* r = ReadRegStringWorkDir(dest, "");
    EXPECT_STREQ(c.dir, r) << c.reg << " #" << c.instance;
    EXPECT_STREQ(c.dir, dest);
    EXPECT_EQ(r, ReadRegStringWorkDir(nullptr, ""));  // one library buffer
  }
}

TEST_F(WorkFolder, ProgramFileNames) {
  SetWorkDir("/w/Temp/");
  SetProcessNum(2);
  const char* name = "C:\\Proj\\Main.old";
  int size = FileNameCreateSize(name, ".smb");
  std::vector<char> buf(size);
  FileNameCreateCopy(buf.data(), name, ".smb");
  EXPECT_STREQ("/w/Temp2/Main.smb", buf.data());
  EXPECT_EQ(static_cast<int>(std::strlen(buf.data())) + 1, size);
  std::vector<char> b2(FileNameCreateSize("/x/Prog.par", ""));
  FileNameCreateCopy(b2.data(), "/x/Prog.par", "");
  EXPECT_STREQ("/w/Temp2/Prog", b2.data());
}

namespace {
std::vector<std::pair<std::string, int>> g_calls;
void Record(const char* text, int code) { g_calls.emplace_back(text, code); }
}  // namespace

TEST_F(WorkFolder, InitKeepsCallbackAndDebugFlag) {
  NoltProgress("before", 8);  // the do-nothing callback
  const char* plain[] = {"/prog", "/d"};
  SetProgramArgsForTest(2, plain);
  NOLTHFILEInit(nullptr);
  EXPECT_FALSE(NoltDebugFlag());  // lower-case form does not count
  NOLTHFILEShut();

  const char* debug[] = {"/prog", "x", "/D"};
  SetProgramArgsForTest(3, debug);
  g_calls.clear();
  NOLTHFILEInit(Record);
  EXPECT_TRUE(NoltDebugFlag());
  NoltProgress("si Max 0 -> 4", 8);
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_EQ("si Max 0 -> 4", g_calls[0].first);
  NOLTHFILEInit(nullptr);  // null keeps the callback given before
  NoltProgress("again", 15);
  EXPECT_EQ(2u, g_calls.size());
  NOLTHFILEShut();
  EXPECT_EQ(5, SetProcessNum(5));
  EXPECT_EQ(5, GetProcessNum());
}

TEST_F(WorkFolder, DecidedAtInitialisationAndKeptWhenAnotherDataHomeRewritesTheRegistry) {
  const std::string mine = home.Dir() + "A/Temp/", theirs = home.Dir() + "B/Temp/";
  kdtq::path::MakeDirs(mine);
  kdtq::path::MakeDirs(theirs);
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "UserIni", "ini/User.ini");
  SetWorkDir(mine);
  SetProcessNum(1);
  NOLTHFILEInit(nullptr);
  // Another instance with another data home starts and rewrites the shared value.
  SetWorkDir(theirs);
  EXPECT_STREQ(mine.c_str(), ReadRegStringWorkDir(nullptr, ""));
  std::vector<char> path(FileNameCreateSize("Main", ".smb"));
  FileNameCreateCopy(path.data(), "Main", ".smb");
  EXPECT_EQ(mine + "Main.smb", path.data());
  // User settings written after the other start (the close step frees the
  // user INI first) still go to this instance's folder.
  NOLTHFILEShut();
  ASSERT_TRUE(OpenUserIni());
  UserIniWriteString("NormalEnd", "1");
  EXPECT_TRUE(kdtq::path::FileExists(mine + "User.ini"));
  EXPECT_FALSE(kdtq::path::Exists(theirs + "User.ini"));
  // A new instance number follows the registry again.
  SetProcessNum(1);
  EXPECT_STREQ(theirs.c_str(), ReadRegStringWorkDir(nullptr, ""));
}
