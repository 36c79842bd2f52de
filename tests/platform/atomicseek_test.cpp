#include <gtest/gtest.h>

#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

// A header written first and filled in later, and a tail cut off before commit.
TEST(AtomicFileWriterSeek, PatchAndTruncateBeforeCommit) {
  kdtq::test::TestHome home(false);
  std::string p = home.Path("f.bin");
  kdtq::test::WriteFile(p, "old");
  kdtq::AtomicFileWriter w(p);
  ASSERT_TRUE(w.Write("HDR0payload-to-be-cut"));
  EXPECT_EQ(21, w.Tell());
  ASSERT_TRUE(w.Seek(3));
  ASSERT_TRUE(w.Write("1"));
  ASSERT_TRUE(w.Seek(11));
  ASSERT_TRUE(w.TruncateHere());
  EXPECT_EQ("old", kdtq::test::ReadFile(p));  // nothing visible before commit
  ASSERT_TRUE(w.Commit());
  EXPECT_EQ("HDR1payload", kdtq::test::ReadFile(p));
  kdtq::AtomicFileWriter bad(p);
  EXPECT_FALSE(bad.Seek(-1));
}
