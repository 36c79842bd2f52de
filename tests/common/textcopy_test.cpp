#include <gtest/gtest.h>

#include <cstring>

#include "common/textcopy.h"

TEST(CopyTest, FixedBuffers) {
  char dst[6];
  std::memset(dst, 'x', sizeof dst);
  EXPECT_EQ(6, CopyText(dst, "abcdefgh", 6));
  EXPECT_STREQ("abcde", dst);
  char d2[16];
  const char* src = "key=value";
  const char* at = CopyUntilChar(src, d2, 16, "=");
  EXPECT_STREQ("key", d2);
  EXPECT_EQ(src + 3, at);
  at = CopyUntilChar(src, d2, 16, ";");
  EXPECT_STREQ(src, d2);
  EXPECT_EQ('\0', *at);
}
