// Example data: which installed files carry the marker, and the question a
// write into a drive asks once per run when it rests on them.
#include <gtest/gtest.h>

#include "common/exampledata.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/support/srecords.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

using example::ConfirmConversionWrite;
using example::ConfirmDriveWrite;
using example::IsExampleFile;

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

TEST(ExampleData, TheMarkerIsFoundInTheFirstLinesInAnyCommentForm) {
  TestHome home(false);
  const std::string far(example::kMarkerWindow, 'x');
  const struct {
    const char* name;
    std::string text;
    bool example;
  } cases[] = {
      {"a.ini", "; KDTQ-EXAMPLE-DATA: authored here\r\n[x]\r\nk=1\r\n", true},
      {"b.csv", "# KDTQ-EXAMPLE-DATA\r\n1,2,3\r\n", true},
      {"c.cpf", "KdTqB,01-A1\r\nExample=KDTQ-EXAMPLE-DATA\r\n", true},
      {"site.ini", "[x]\r\nk=1\r\n", false},
      {"empty.ini", "", false},
      {"late.ini", far + "\r\n; KDTQ-EXAMPLE-DATA\r\n", false},
      {"試験.ini", "; KDTQ-EXAMPLE-DATA\r\n", true},
      // An S-record file holds text only in its header record, hex-encoded.
      {"stand.mot", SRecord(0, 0, Bytes("KDTQ-EXAMPLE-DATA stand-in")) + "\r\n" + S3Block(0xFFFF8000, {1, 2}), true},
      {"site.mot", SRecord(0, 0, Bytes("USP")) + "\r\n" + S3Block(0xFFFF8000, {1, 2}), false},
      {"data.mot", SRecord(0, 0, Bytes("USP")) + "\r\n" + S3Block(0x1000, Bytes("KDTQ-EXAMPLE-DATA")), false},
  };
  for (const auto& c : cases) {
    const std::string path = home.Path(Sjis(c.name));
    WriteFile(path, c.text);
    EXPECT_EQ(IsExampleFile(path), c.example) << c.name;
  }
  EXPECT_FALSE(IsExampleFile(home.Path("missing.ini")));
  EXPECT_FALSE(IsExampleFile(""));
  EXPECT_FALSE(IsExampleFile(home.Dir()));
  EXPECT_EQ(example::ExampleFilesAmong({home.Path("a.ini"), home.Path("site.ini"), home.Path("a.ini"),
                                        home.Path("b.csv")}),
            (std::vector<std::string>{home.Path("a.ini"), home.Path("b.csv")}));
}

TEST(ExampleData, AWriteOnExampleFilesAsksOncePerRunNamingThem) {
  TestHome home(false);
  ExampleDataQuestions questions;
  MessageBoxRecorder boxes;
  const std::string table = home.Path("Ini/CCODE.INI"), site = home.Path("Ini/CS.CSV");
  WriteExampleFile(table, "[OPCODE]\r\n");
  WriteFile(site, "1,2\r\n");

  // No: nothing goes on, and the next write asks again.
  boxes.Answer(kIdNo);
  EXPECT_FALSE(ConfirmDriveWrite({table, site}, true));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  const RecordedBox& box = boxes.boxes()[0];
  EXPECT_NE(box.text.find(table), std::string::npos);
  EXPECT_EQ(box.text.find(site), std::string::npos) << "a site's own file is not named";
  EXPECT_EQ(box.flags & 0x0F, kMbYesNo);
  EXPECT_TRUE(box.flags & kMbDefButton2) << "No is the default";
  boxes.Answer(kIdYes);
  EXPECT_TRUE(ConfirmDriveWrite({table, site}, true));
  EXPECT_EQ(boxes.boxes().size(), 2u);
  // Yes holds for the rest of the run, for these files.
  EXPECT_TRUE(ConfirmDriveWrite({table}, false));
  EXPECT_TRUE(ConfirmConversionWrite({table}, true));
  EXPECT_EQ(boxes.boxes().size(), 2u);
  // Another example file is asked about.
  const std::string other = home.Path("Ini/opcode.INI");
  WriteExampleFile(other, "[A]\r\n");
  boxes.Answer(kIdNo);
  EXPECT_FALSE(ConfirmDriveWrite({table, other}, false));
  ASSERT_EQ(boxes.boxes().size(), 3u);
  EXPECT_NE(boxes.boxes()[2].text.find(Sjis("ドライブ")), std::string::npos) << "Japanese text";
}

TEST(ExampleData, NoQuestionForSiteFilesOrUnderTheTestSwitch) {
  TestHome home(false);
  MessageBoxRecorder boxes;
  const std::string table = home.Path("Convert/table.csv");
  WriteExampleFile(table, "1,2\r\n", "#");
  // The test home answers for the tests.
  EXPECT_TRUE(ConfirmDriveWrite({table}, true));
  EXPECT_TRUE(boxes.boxes().empty());
  ExampleDataQuestions questions;
  // The site's own file under the same name: no question.
  WriteFile(table, "1,2\r\n");
  EXPECT_TRUE(ConfirmDriveWrite({table}, true));
  EXPECT_TRUE(ConfirmConversionWrite({table, home.Path("missing.csv")}, true));
  EXPECT_TRUE(ConfirmDriveWrite({}, true));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace kdtq::test
