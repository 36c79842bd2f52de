#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/textcopy.h"
#include "tests/support/testenv.h"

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
  // A run longer than the buffer is cut to it, never past it nor inside a
  // double-byte character; the result still points at the stop character.
  char d3[6];
  const std::string jp = "ab" + kdtq::test::Sjis("表示") + "=v";
  at = CopyUntilChar(jp.c_str(), d3, sizeof d3, "=");
  EXPECT_EQ(std::string("ab") + kdtq::test::Sjis("表"), d3);
  EXPECT_EQ(jp.c_str() + 6, at);
  at = CopyUntilChar(src, d3, 4, ";");
  EXPECT_STREQ("key", d3);
  EXPECT_EQ('\0', *at);
  EXPECT_EQ(6, CopyText(dst, ("abcd" + kdtq::test::Sjis("表")).c_str(), 6));
  EXPECT_STREQ("abcd", dst);
}
