// The figure frame command file drawn on a recording surface, and the
// installed frame files.
#include <vector>

#include "common/programsettings.h"
#include "common/textlines.h"
#include "print/figureframe.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "tests/print/printfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

using Op = RecordingSurface::Op;

class FigureFrame : public PrintTest {
 protected:
  FigureFrameContext Page(int w = 6600, int h = 4800) {
    FigureFrameContext c;
    c.pageWidth = w;
    c.pageHeight = h;
    c.bitmapDir = home.Dir() + "Bmp/";
    return c;
  }
  // The recording is cleared before a possible Begin and the Begin is filtered out, so index 0 is
  // the first thing the lines drew. A second call in one test finds the surface open and does not
  // begin it again.
  std::vector<RecordingSurface::Call> Draw(const std::vector<std::string>& lines, const FigureFrameContext& c) {
    surface.Clear();
    if (!surface.IsOpen()) surface.Begin();
    DrawFigureFrameLines(lines, surface, c);
    std::vector<RecordingSurface::Call> out;
    for (const auto& call : surface.Calls())
      if (call.op != Op::kBegin) out.push_back(call);
    return out;
  }
  // 19 lines before the title line, then the title and number lines.
  static std::vector<std::string> WithTitleLines(const std::string& line20, const std::string& line21) {
    std::vector<std::string> lines{"Width,419", "Height,296"};
    lines.resize(19);
    lines.push_back(line20);
    lines.push_back(line21);
    return lines;
  }
};

TEST_F(FigureFrame, FileUnitsScaleToTheWholePage) {
  const auto calls = Draw({"Width,419", "Height,296", "LintTo,2,0,0,419,296"}, Page());
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(Op::kLine, calls[0].op);
  EXPECT_EQ(0, calls[0].x1);
  EXPECT_EQ(0, calls[0].y1);
  EXPECT_EQ(6600, calls[0].x2);
  EXPECT_EQ(4800, calls[0].y2);
  EXPECT_EQ(2, calls[0].penWidth);
}

TEST_F(FigureFrame, PageNumberOfTheRunLeftAlignedInFourColumns) {
  FigureFrameContext c = Page();
  c.pageCounter = 2;  // the third page: the header has not counted it yet
  // With 419 by 296 units on 6600 by 4800 pixels the fractions are cut off: 350 x 6600 / 419 =
  // 5513.1 gives 5513, 285 x 4800 / 296 = 4621.6 gives 4621, and the height 10 x 4800 / 296 =
  // 162.2 gives 162.
  const auto calls = Draw({"Width,419", "Height,296", "PageOut,10,350,285,1,x"}, c);
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("3   ", calls[0].text);
  EXPECT_EQ(5513, calls[0].x1);
  EXPECT_EQ(4621, calls[0].y1);
  EXPECT_EQ(162, calls[0].fontHeight);
}

TEST_F(FigureFrame, TitleAndDrawingNumberGoIntoLines20And21) {
  FigureFrameContext c = Page();
  // Blanks in the title become underscores before it enters the line. The fifth field is what gets
  // replaced, so position and font height still come from the file, and the number is followed by
  // a slash.
  c.title = FigureFrameFieldText("Main line A");
  c.number = "D-12";
  EXPECT_EQ("Main_line_A", c.title);
  const auto calls =
      Draw(WithTitleLines("TextOut,6,300,262,OLD TITLE,more", "TextOut,12,300,280,OLD/"), c);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ("Main_line_A", calls[0].text);
  EXPECT_EQ("D-12/", calls[1].text);
  EXPECT_EQ(12 * 4800 / 296, calls[1].fontHeight);
  // A title line of fewer than four fields stays as it is.
  const auto shortLine = Draw(WithTitleLines("TextOut,6,300", "TextOut,12,300,280,OLD/"), c);
  ASSERT_EQ(1u, shortLine.size());
  EXPECT_EQ("D-12/", shortLine[0].text);
}

TEST_F(FigureFrame, LinesThatAreNoCommandAreSkipped) {
  const auto calls = Draw({"Width,419", "Height,296",
                           "TextOut,5,10,10",           // four fields
                           "textout,5,10,10,lower",     // the command word is exact
                           "Rectangle,1,2,3,4",         // five fields
                           "Circle,1,2,3,4,5",          // unknown
                           "",                          // empty
                           "TextOut,x,419,y,\"A, B\""},  // defaults for non-numbers
                          Page());
  // The last line alone draws. Its fields x and y, which are no numbers, count as 1, giving 4800 /
  // 296 = 16 for height and position, and the quotes keep the comma inside one field.
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ("A, B", calls[0].text);
  EXPECT_EQ(6600, calls[0].x1);
  EXPECT_EQ(4800 / 296, calls[0].y1);
  EXPECT_EQ(4800 / 296, calls[0].fontHeight);
}

TEST_F(FigureFrame, SecondVariantBlockOnlyWithTheSecondItem) {
  std::vector<std::string> lines{"Width,419", "Height,296"};
  lines.resize(216);
  for (int i = 0; i < 4; ++i) lines.push_back("LintTo,1,0," + std::to_string(i) + ",10,10");
  lines.push_back("Rectangle,1,0,0,419,296");  // line 221
  FigureFrameContext c = Page();
  c.variant = 0;
  auto calls = Draw(lines, c);
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(Op::kRectangle, calls[0].op);
  c.variant = 1;
  calls = Draw(lines, c);
  ASSERT_EQ(5u, calls.size());
  EXPECT_EQ(Op::kLine, calls[0].op);
}

TEST_F(FigureFrame, ScaleStartsAtTheDefaultAndIgnoresZeroOrLess) {
  struct Case {
    std::vector<std::string> head;
  } cases[] = {{{}}, {{"Width,0", "Height,0"}}, {{"Width,-3", "Height,-1"}}, {{"Width", "Height,abc"}}};
  // Each head leaves the scale at 419 by 296: nothing given, zero, negative, a missing value and a
  // word. The corner 419,296 then lands on 6600,4800.
  for (const Case& k : cases) {
    std::vector<std::string> lines = k.head;
    lines.push_back("Rectangle,1,419,296,0,0");
    const auto calls = Draw(lines, Page(6600, 4800));
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(6600, calls[0].x1);
    EXPECT_EQ(4800, calls[0].y1);
  }
  // A later Width rescales what follows.
  const auto calls = Draw({"LintTo,1,419,0,0,0", "Width,838", "LintTo,1,419,0,0,0"}, Page());
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ(6600, calls[0].x1);
  EXPECT_EQ(3300, calls[1].x1);
  // Huge numbers stay inside the page arithmetic.
  const auto huge = Draw({"Width,1", "LintTo,1,2147483647,0,-2147483648,0"}, Page());
  ASSERT_EQ(1u, huge.size());
  EXPECT_GT(huge[0].x1, 0);
  EXPECT_LT(huge[0].x2, 0);
}

TEST_F(FigureFrame, PicturesOfTheBitmapFolderOnly) {
  // One unit is ten pixels on this page, so 100,100 lands on 1000,1000. The name with ../ leads
  // back to the existing picture, so it is refused for its path and not because the file is
  // missing. The last line has one field too few.
  const auto calls = Draw({"Draw,100,100,PrintRow1.bmp,x", "Draw,1,1,Missing.bmp,x", "Draw,1,1,../Bmp/PrintRow1.bmp,x",
                           "Draw,1,1,PrintRow1.bmp"},
                          Page(4190, 2960));
  ASSERT_EQ(1u, calls.size());
  EXPECT_EQ(Op::kImage, calls[0].op);
  EXPECT_EQ(1000, calls[0].x1);
  EXPECT_EQ(1000, calls[0].y1);
  EXPECT_EQ(13, calls[0].x2);
}

TEST_F(FigureFrame, InstalledFramesDrawOnTheCurrentPageAndStayUnchanged) {
  for (bool english : {true, false}) {
    SCOPED_TRACE(english ? "Inie" : "Ini");
    UseLanguage(english);
    const std::string path = FigureFrameFilePath();
    ASSERT_EQ(IniDir() + "Zuwaku.txt", path);
    const std::string before = ReadFile(path);
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(path, lines, 1 << 20));
    ASSERT_GE(lines.size(), 220u);
    EXPECT_EQ("Width,419", lines[0]);
    EXPECT_EQ("Height,296", lines[1]);

    if (surface.IsOpen()) surface.End();
    surface.Clear();
    OpenRecording(6600, 4800, true);
    PrintJob().frameTitle = "Main_line_A";
    PrintJob().frameNumber = "D-12";
    PrintJob().pageCounter = 0;
    DrawFigureFrame();
    // The title and the number stand in their fields (the title above), in
    // place of the file's placeholders; the field labels stay.
    const auto* title = surface.FindText("Main_line_A");
    const auto* number = surface.FindText("D-12/");
    ASSERT_NE(nullptr, title);
    ASSERT_NE(nullptr, number);
    EXPECT_EQ(title->x1, number->x1);
    EXPECT_LT(title->y1, number->y1);
    EXPECT_EQ(nullptr, surface.FindText("DWG/"));
    EXPECT_NE(nullptr, surface.FindText("TITLE"));
    EXPECT_NE(nullptr, surface.FindText("SHEET"));
    EXPECT_NE(nullptr, surface.FindText("1   "));
    int rectangles = 0;
    for (const auto& call : surface.Calls()) {
      if (call.op == Op::kRectangle) ++rectangles;
      if (call.op == Op::kText || call.op == Op::kLine || call.op == Op::kRectangle) {
        EXPECT_GE(call.x1, 0);
        EXPECT_LE(call.x1, 6600);
        EXPECT_GE(call.y1, 0);
        EXPECT_LE(call.y1, 4800);
      }
    }
    EXPECT_GE(rectangles, 3);
    EXPECT_EQ(nullptr, surface.FindText("CUSTOMER"));  // extended variant's block
    EXPECT_EQ(nullptr, surface.FindText("APPROVED"));
    PrintJob().frameVariant = 1;
    // Clearing first makes the two texts below prove the second drawing. The variant goes back to
    // 0 afterwards, as PrintJob keeps its state into the next language.
    surface.Clear();
    DrawFigureFrame();
    EXPECT_NE(nullptr, surface.FindText("CUSTOMER"));
    EXPECT_NE(nullptr, surface.FindText("APPROVED"));
    PrintJob().frameVariant = 0;
    EXPECT_EQ(before, ReadFile(path));
  }
}

TEST_F(FigureFrame, ShortOrMissingFileDrawsWhatItHas) {
  const std::string path = IniDir() + "Zuwaku.txt";
  WriteFile(path, "Width,419\r\nHeight,296\r\nRectangle,2,0,0,419,296\r\n");
  OpenRecording(6600, 4800, true);
  DrawFigureFrame();
  ASSERT_EQ(2u, surface.Calls().size());
  EXPECT_EQ(Op::kRectangle, surface.Calls()[1].op);
  surface.Clear();
  // The file name is looked up at the time of drawing, so the changed setting takes effect at
  // once; a file that does not exist draws nothing and raises no error.
  SetPrintIni("ZuwakuFile", "ZuwakuFile", "NoSuchFrame.txt");
  DrawFigureFrame();
  EXPECT_TRUE(surface.Calls().empty());
}

}  // namespace
