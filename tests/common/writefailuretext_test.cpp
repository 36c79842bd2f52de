// The words a failed write is told in: the file and the system's reason, in
// the language of the interface, and the caller's own message kept first.
#include <gtest/gtest.h>

#include <cerrno>

#include "common/writefailuretext.h"
#include "platform/diskname.h"
#include "platform/writefailure.h"
#include "tests/support/testenv.h"

using kdtq::test::Sjis;

namespace {

// Checks the message built from a failure handed over directly, then the one built from the
// failure noted last. Each failure pairs a path in the test's own folder with an errno value, so
// no write has to fail for real.
class WriteFailureWords : public ::testing::Test {
 protected:
  kdtq::test::TestHome home;
  kdtq::WriteFailure Failure(const std::string& name, int error) { return {kdtq::disk::Name(home.Dir() + name), error}; }
};

TEST_F(WriteFailureWords, FileAndReasonInEitherLanguage) {
  // EACCES and EPERM share one wording; EXDEV has none of its own and falls back to its number, 18
  // on Linux.
  const struct {
    int error;
    const char* english;
    const char* japanese;
  } cases[] = {
      {ENOSPC, "no space is left on the disk", "ディスクの空き容量が足りません"},
      {EACCES, "there is no permission to write there", "書き込みの権限がありません"},
      {EPERM, "there is no permission to write there", "書き込みの権限がありません"},
      {EROFS, "the disk is read-only", "読み取り専用のディスクです"},
      {EXDEV, "system error number 18", "システムのエラー番号 18"},
  };
  // The double-byte name must come back unchanged through disk::Name, in the English sentence too.
  const std::string file = Sjis("試験.tre");
  for (bool english : {true, false}) {
    home.WriteStandardRegistry(english);
    // Keeps the second pass from running on process state left by the first language.
    kdtq::test::TestHome::ResetProcessState();
    for (const auto& c : cases) {
      SCOPED_TRACE(c.english);
      const std::string text = WriteFailureText(Failure(file, c.error));
      if (english)
        EXPECT_EQ(home.Dir() + file + " could not be written: " + c.english + ".", text);
      else
        EXPECT_EQ(home.Dir() + file + Sjis(std::string(" に書き込めませんでした：") + c.japanese + "。"), text);
    }
  }
}

TEST_F(WriteFailureWords, TheCallersMessageStaysFirstAndNothingIsAddedWithoutAFailure) {
  home.WriteStandardRegistry(true);
  // A default WriteFailure means no failure: no line break or reason is appended.
  EXPECT_EQ("Saved.", WithWriteFailure("Saved.", kdtq::WriteFailure{}));
  EXPECT_EQ("Trend save data is abnormal.Please save again.[-1]\r\n" + home.Dir() +
                "t.tre could not be written: no space is left on the disk.",
            WithWriteFailure("Trend save data is abnormal.Please save again.[-1]", Failure("t.tre", ENOSPC)));
  // The noted failure outlives a single call, so it is cleared before the empty case and again at
  // the end.
  kdtq::ClearWriteFailure();
  EXPECT_EQ("", LastWriteFailureText());
  kdtq::NoteWriteFailure(kdtq::disk::Name(home.Dir() + "x.cds"), EROFS);
  EXPECT_EQ(home.Dir() + "x.cds could not be written: the disk is read-only.", LastWriteFailureText());
  kdtq::ClearWriteFailure();
}

}  // namespace
