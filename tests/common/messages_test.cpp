/*
 * Checks the message texts, message boxes and settings that are found through the registry and the
 * INI files. The fixture builds a home in which the registry leads to the main INI file, and that
 * names the two message files. Lookups go through state kept for the whole process, so a test that
 * changes a file or a registry value has to drop the cached state before the change can be seen.
 * Boxes are captured by a recorder, which lets the tests check text, caption and flags without a
 * window. The user and task INI tests check that writes go to a copy in the work folder.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "common/messages.h"
#include "common/programsettings.h"
#include "common/taskini.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

// A home with a main INI file naming two small message files.
class Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(home.Dir() + "Inie/NOLTQV.INI", "[DefFile]\r\nMsgFile=m.txt\r\nErrMsgFile=e.txt\r\n[IniFile]\r\nTask=NOLTTASK.INI\r\n");
    // "Both" stands in each message file to show which one wins, "Empty" is empty in both, and the
    // long texts test the cutting.
    WriteFile(home.Dir() + "Inie/m.txt", "Both=from msg\r\nOnlyMsg=plain\r\nEmpty=\r\nLong=" + std::string(300, 'L') +
                                                "\r\nLongJa=" + std::string(198, 'L') + Sjis("表示") + "\r\n");
    WriteFile(home.Dir() + "Inie/e.txt", "BOTH=from err\r\nEmpty=\r\n");
    home.WriteStandardRegistry(true);
  }
  // Declared as members, so each test gets a fresh home and an empty list of boxes.
  kdtq::test::TestHome home{false};
  kdtq::test::MessageBoxRecorder boxes;
};

TEST_F(Messages, LookupRules) {
  EXPECT_STREQ("from err", LookupMsgText("both"));   // error file wins, keys case-insensitive
  EXPECT_STREQ("plain", LookupMsgText("OnlyMsg"));
  EXPECT_STREQ("AboutMsg1", LookupMsgText("AboutMsg1"));  // in neither: the key itself
  EXPECT_STREQ("Empty", LookupMsgText("Empty"));          // empty texts count as missing
  std::string s;
  GetMsgText(s, "OnlyMsg");
  EXPECT_EQ("plain", s);
}

TEST_F(Messages, MissingMessageFilesYieldKeys) {
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MainIni", home.Dir() + "nowhere.ini");
  // The registry was changed behind the program's back; without this reset an INI path that was
  // already cached could still be used.
  ResetRegistryCachesForTest();
  EXPECT_STREQ("Both", LookupMsgText("Both"));
}

TEST_F(Messages, RotatingAndSwapBuffers) {
  // GetMsgPtr hands out 16 buffers in turn. A caller may hold up to 16 results at once; the next
  // call overwrites the oldest, which is why first reads "from err" afterwards.
  const char* first = GetMsgPtr("OnlyMsg");
  for (int i = 0; i < 15; ++i) EXPECT_NE(first, GetMsgPtr("Both"));
  EXPECT_EQ(first, GetMsgPtr("Both"));  // the 17th call reuses the first buffer
  EXPECT_STREQ("from err", first);
  // Texts from these buffers hold 199 bytes at most. In "LongJa" the character at bytes 198 and
  // 199 would need 200, so the result ends after 198.
  EXPECT_EQ(199u, std::strlen(GetMsgPtr("Long")));
  // Cut before a double-byte character that would not fit whole, never inside it.
  EXPECT_EQ(std::string(198, 'L'), GetMsgPtr("LongJa"));

  // GetMsgSwap has just two buffers, so a pair of texts can be used together, but a third call
  // returns the first buffer again.
  const char* a = GetMsgSwap("OnlyMsg");
  const char* b = GetMsgSwap("Both");
  EXPECT_NE(a, b);
  EXPECT_STREQ("plain", a);
  EXPECT_STREQ("from err", b);
  EXPECT_EQ(a, GetMsgSwap("OnlyMsg"));
}

TEST_F(Messages, BoxesShowWholeTextsWithCaptions) {
  // The prepared answer is used up by the first box; the second returns 1.
  boxes.Answer(kdtq::kIdNo);
  EXPECT_EQ(kdtq::kIdNo, ShowMsgBox("Long", "OnlyMsg", 0x24));
  EXPECT_EQ(1, ShowErrorBox("Both"));
  ASSERT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ(std::string(300, 'L'), boxes.boxes()[0].text);  // not cut to a 100-byte buffer
  EXPECT_EQ("plain", boxes.boxes()[0].caption);
  EXPECT_EQ(0x24u, boxes.boxes()[0].flags);
  EXPECT_EQ("from err", boxes.boxes()[1].text);
  // The error box takes its caption from the key "AboutMsg1", which neither file defines, so the
  // key itself is shown.
  EXPECT_EQ("AboutMsg1", boxes.boxes()[1].caption);
  EXPECT_EQ(0x10u, boxes.boxes()[1].flags);

  // The formatted text is cut to 83 characters, and the return value is the length after the cut,
  // not the 200 that were passed in.
  EXPECT_EQ(83, ShowDllErrorBox("%s", std::string(200, 'x').c_str()));
  EXPECT_EQ(std::string(83, 'x'), boxes.boxes()[2].text);
  EXPECT_EQ("NOLTFILE.DLL", boxes.boxes()[2].caption);
  EXPECT_EQ(0x30u, boxes.boxes()[2].flags);
}

TEST_F(Messages, FreeMsgFilesReloadsFromDisk) {
  EXPECT_STREQ("plain", LookupMsgText("OnlyMsg"));
  WriteFile(home.Dir() + "Inie/m.txt", "OnlyMsg=changed\r\n");
  // The files are read once and kept, so the new text on disk is not seen until FreeMsgFiles drops
  // them.
  EXPECT_STREQ("plain", LookupMsgText("OnlyMsg"));
  FreeMsgFiles();
  EXPECT_STREQ("changed", LookupMsgText("OnlyMsg"));
}

TEST_F(Messages, RegistryDefaults) {
  char dest[500];
  EXPECT_STREQ("dflt", ReadRegString("NoSuchValue", dest, "dflt"));
  EXPECT_STREQ("dflt", dest);
  EXPECT_EQ(kdtq::reg::Type::None, kdtq::reg::Query(kdtq::reg::kProgramKey, "NoSuchValue"));  // not written

  // Unlike the string reader above, the integer reader stores its default when the value is
  // missing.
  EXPECT_EQ(42, ReadRegInt("NoSuchInt", 42));
  int32_t v = 0;
  EXPECT_TRUE(kdtq::reg::ReadInt(kdtq::reg::kProgramKey, "NoSuchInt", v));  // written
  EXPECT_EQ(42, v);

  // A value of the wrong type is replaced by the default.
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Typed", 3);
  // A null buffer is accepted; the result then comes through the return value alone.
  EXPECT_STREQ("d", ReadRegString("Typed", nullptr, "d"));
  EXPECT_EQ(kdtq::reg::Type::String, kdtq::reg::Query(kdtq::reg::kProgramKey, "Typed"));
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "Typed", "");
  EXPECT_STREQ("e", ReadRegString("Typed", nullptr, "e"));  // empty: default, nothing written
}

TEST_F(Messages, MainIniAccess) {
  EXPECT_STREQ("m.txt", MainIniReadString("DefFile", "MsgFile", "x"));
  EXPECT_STREQ("x", MainIniReadString("DefFile", "None", "x"));
  // The caller owns the object that OpenMainIni returns.
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  ASSERT_TRUE(ini);
  EXPECT_EQ("e.txt", ini->ReadString("DefFile", "ErrMsgFile", ""));

  // With the named file gone there is no object to return, and one box tells the user. The
  // successful opening before it showed none.
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "MainIni", home.Dir() + "gone.ini");
  ResetRegistryCachesForTest();
  EXPECT_EQ(nullptr, OpenMainIni());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Can't Find NOLTQV.INI!", boxes.boxes()[0].text);
  EXPECT_EQ("HoQvEditor", boxes.boxes()[0].caption);
}

TEST_F(Messages, UserIniIsCopiedAndMissingKeysWritten) {
  WriteFile(home.Dir() + "Inie/User.ini", "[Save]\r\nKept=1\r\n");
  // Only the file name part of "UserIni" is used; the file lives in the work folder.
  ASSERT_TRUE(OpenUserIni());
  EXPECT_STREQ("1", UserIniReadString("Kept", "0"));
  // A missing key gives the default and also writes it to the copy, so the file comes to list the
  // keys in use.
  EXPECT_STREQ("5", UserIniReadString("NewKey", "5"));
  UserIniWriteString("Other", "x");
  std::string text = ReadFile(home.WorkDir() + "User.ini");
  EXPECT_NE(std::string::npos, text.find("NewKey=5\r\n"));
  EXPECT_NE(std::string::npos, text.find("Other=x\r\n"));
  EXPECT_EQ("[Save]\r\nKept=1\r\n", ReadFile(home.Dir() + "Inie/User.ini"));  // installed copy untouched
}

TEST_F(Messages, UserIniMissingEverywhereGivesDefaults) {
  ASSERT_TRUE(OpenUserIni());  // the object exists; the file appears on the first write
  // An empty name differs from a missing file: there is no path to create, so opening fails and
  // reads fall back to the default.
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "UserIni", "");
  ResetRegistryCachesForTest();
  EXPECT_FALSE(OpenUserIni());
  EXPECT_STREQ("dd", UserIniReadString("k", "dd"));
}

TEST_F(Messages, TaskIniCopiedToWorkFolder) {
  {
    // This object ends before the file is installed, so the one below starts anew and makes the
    // copy.
    NoltTask task;
    EXPECT_EQ(7, task.ReadInteger("Boundary", "M", 7));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Not FileExists NOLTTASK.INI ! (NOLTPRM Create)", boxes.boxes()[0].text);
  }
  WriteFile(home.Dir() + "Inie/NOLTTASK.INI", "[Boundary]\r\nM=256\r\n");
  NoltTask task;
  EXPECT_EQ(1, task.Open());
  EXPECT_EQ(256, task.ReadInteger("Boundary", "M", 7));
  EXPECT_TRUE(kdtq::path::FileExists(home.WorkDir() + "NOLTTASK.INI"));
}

TEST_F(Messages, TaskIniStringsReadAndWrittenInTheWorkFolderCopy) {
  {
    // No task INI anywhere: the default, after the task INI's message; a write is dropped.
    NoltTask task;
    EXPECT_EQ("dflt", task.ReadString("Boundary", "Name", "dflt"));
    EXPECT_EQ("dflt", task.LastText());
    task.WriteString("Boundary", "Name", "lost");
    // Two boxes in all, against one after a lone read in the test above.
    EXPECT_EQ(2u, boxes.boxes().size());
    EXPECT_FALSE(kdtq::path::FileExists(home.WorkDir() + "NOLTTASK.INI"));
  }
  // The blanks around the value are there to be trimmed; the installed bytes are compared again at
  // the end.
  const std::string installed = "[Boundary]\r\nName= fast task \r\nEmpty=\r\n";
  WriteFile(home.Dir() + "Inie/NOLTTASK.INI", installed);
  {
    NoltTask task;
    struct Case {
      const char* section;
      const char* key;
      const char* def;
      const char* want;
    } cases[] = {
        {"Boundary", "Name", "d", "fast task"},  // values are trimmed
        {"boundary", "NAME", "d", "fast task"},  // names ignore case
        {"Boundary", "Missing", "d", "d"},
        {"NoSection", "Name", "", ""},
        {"Boundary", "Empty", "d", ""},          // an empty value is a value
    };
    for (const Case& c : cases) {
      EXPECT_EQ(c.want, task.ReadString(c.section, c.key, c.def)) << c.section << "/" << c.key;
      // LastText repeats the result of the latest read, also when that was the default.
      EXPECT_EQ(c.want, task.LastText());
    }
    task.WriteString("Boundary", "Name", "slow task");
    // The installed file has no such section, so the write has to create it.
    task.WriteString("Task2", "First", "MAIN");
  }
  // A new object must find the values in the file. The installed file still says "fast task", so
  // reading "slow task" also shows that an existing work copy is not replaced by the installed
  // one.
  NoltTask again;
  EXPECT_EQ("slow task", again.ReadString("Boundary", "Name", ""));
  EXPECT_EQ("MAIN", again.ReadString("Task2", "First", ""));
  // The installed file stays as it was; the work folder copy took the writes.
  EXPECT_EQ(installed, ReadFile(home.Dir() + "Inie/NOLTTASK.INI"));
  EXPECT_NE(std::string::npos, ReadFile(home.WorkDir() + "NOLTTASK.INI").find("Name=slow task"));
}
