// The program's entry points of the read-back's zip reader, on archives the
// archive library wrote.
#include <gtest/gtest.h>

#include "app/compiler/zipreader.h"
#include "archive/zipwriter.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

// The .msg entry takes the archive's base name, so Old.msg from New.zip lands as New.msg, while
// Tk1List.txt keeps its own name.
TEST(ZipReader, UnpacksAFileIntoTheProjectFolderUnderItsName) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry();
  kdtq::test::MessageBoxRecorder boxes;
  const std::string src = home.Path("src/"), dest = home.Path("x/New/");
  WriteFile(src + "Old.msg", "01FEFE02FFFF");
  WriteFile(src + "Tk1List.txt", "NEW_H\r\n");
  kdtq::path::MakeDirs(dest);
  const std::string zip = home.Path("x/New.zip"), a = src + "Old.msg", b = src + "Tk1List.txt";
  const char* argv[] = {"", zip.c_str(), a.c_str(), b.c_str()};
  ASSERT_EQ(0, ZipArchiveDriver(4, argv));

  // A missing archive gives -1 and no message box; the check for empty boxes further down covers
  // this call too.
  EXPECT_EQ(-1, ExtractDclZipFile(home.Path("x/none.zip"), dest, 1));
  // The destination must also be accepted when it is written with backslashes.
  std::string windows = dest;
  for (char& c : windows)
    if (c == '/') c = '\\';
  EXPECT_EQ(2, ExtractDclZipFile(zip, windows, 1));
  EXPECT_EQ("01FEFE02FFFF", ReadFile(dest + "New.msg"));
  EXPECT_EQ("NEW_H\r\n", ReadFile(dest + "Tk1List.txt"));
  EXPECT_TRUE(boxes.boxes().empty());
  // Overwrite 0: both files are there already.
  EXPECT_EQ(0, ExtractDclZipFile(zip, dest, 0));
  // There is one box for each file that was left alone, and neither file counts in the result.
  EXPECT_EQ(2u, boxes.boxes().size());
}
