// Page-percent coordinates, font steps and the page header, checked on a
// recording surface in device pixels (no font metrics).
#include <cmath>

#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "print/printini.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "tests/print/printfixture.h"

using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

class PageLayout : public PrintTest {};

// A header needs the project tree file, so it is written before each test here; the PageLayout
// tests draw single texts and do without it.
class PageHeader : public PrintTest {
 protected:
  PageHeader() { WriteProjectTree("Line 3 conveyor"); }
  // The project file of the open project and a file of it in both places.
  void OpenProjectWith(const std::string& name) {
    const std::string projectFile = home.Dir() + "Projects/Conveyor.kdpn";
    WriteFile(projectFile, "x");
    WriteFile(home.Dir() + "Projects/Conveyor/" + name, "saved");
    WriteFile(home.WorkDir() + name, "saved");
    // The saved copies lie in the folder named like the project file without its extension. The
    // caches are reset after the registry write, or an earlier project file could still be in use.
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "ProjectFile", projectFile);
    ResetRegistryCachesForTest();
  }
  std::vector<std::string> TextsOf() const {
    std::vector<std::string> out;
    for (const auto& c : surface.Texts()) out.push_back(c.text);
    return out;
  }
};

TEST_F(PageLayout, TextLandsAtPagePercentPlusTheOffsets) {
  // Horizontal units are hundredths of the page and vertical ones 110ths, with the offsets added
  // first. In the first row x = (5 + 1.5) x 4800 / 100 = 312 and y = 8 x 6600 / 110 = 480; in the
  // last the offset gives 48.5 x 49.6 = 2405.6, rounded to 2406.
  struct Case {
    const char* hx;
    const char* hy;
    double x, y;
    int w, h;
    int px, py;
  } cases[] = {
      {"", "", 5, 8, 4800, 6600, 312, 480},     // empty Headder_X is 1.5, Headder_Y 0
      {"2", "1", 10, 10, 6600, 4800, 792, 480},  // (10 + 2) %, (10 + 1) / 110
      {"0", "", 0, 0.5, 4960, 7016, 0, 32},      // 31.89 rounds up
      {"-1.5", "-2", 50, 57, 4960, 7016, 2406, 3508},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hx) + "/" + c.hy);
    SetPrintIni("ZuwakuFile", "Headder_X", c.hx);
    SetPrintIni("ZuwakuFile", "Headder_Y", c.hy);
    surface.Clear();
    // The surface is opened once, with the first size. Later sizes are set in PrintJob directly,
    // which is where the coordinates take them from.
    if (!surface.IsOpen()) OpenRecording(c.w, c.h);
    PrintJob().pageWidth = c.w;
    PrintJob().pageHeight = c.h;
    PrintText(c.x, c.y, "A");
    ASSERT_EQ(1u, surface.Texts().size());
    EXPECT_EQ(c.px, surface.Texts()[0].x1);
    EXPECT_EQ(c.py, surface.Texts()[0].y1);
  }
}

TEST_F(PageLayout, RectanglesIgnoreTheOffsetsAndIndentsAreBlanks) {
  SetPrintIni("ZuwakuFile", "Headder_X", "2");
  SetPrintIni("ZuwakuFile", "Headder_Y", "3");
  OpenRecording(4800, 6600);
  // Same scale but without the 2 and 3: x is 10 x 48 = 480 and y is 11 x 6600 / 110 = 660. The
  // offsets would have moved the corner to 576 and 840.
  PrintRectangle(10, 11, 90, 99, 3);
  const auto& r = surface.Calls().back();
  EXPECT_EQ(RecordingSurface::Op::kRectangle, r.op);
  EXPECT_EQ(480, r.x1);
  EXPECT_EQ(660, r.y1);
  EXPECT_EQ(4320, r.x2);
  EXPECT_EQ(5940, r.y2);
  EXPECT_EQ(3, r.penWidth);
  EXPECT_TRUE(r.brushClear);

  PrintTextIndented(5, 5, "abc", 3);
  EXPECT_EQ("   abc", surface.Texts().back().text);
  // No fixed buffer: a long indent and a long text stay whole.
  const std::string longText(300, 'x');
  PrintTextIndented(5, 5, longText, 150);
  EXPECT_EQ(std::string(150, ' ') + longText, surface.Texts().back().text);
}

TEST_F(PageLayout, FontStepsAreIntegerFractionsOfThePageHeight) {
  // Heights are cut, not rounded: 56.67 gives 56, and on a page of 7016 the same step comes to
  // 82.8 and gives 82.
  PrintJob().pageHeight = 4800;
  EXPECT_EQ(56, PrintFontHeight(kFontStepText));     // 56.67
  EXPECT_EQ(113, PrintFontHeight(kFontStepTitle));   // 113.3
  EXPECT_EQ(63, PrintFontHeight(kFontStepColumns));  // 63.7
  EXPECT_EQ(42, PrintFontHeight(kFontStepList));     // 42.5
  PrintJob().pageHeight = 7016;
  EXPECT_EQ(82, PrintFontHeight(kFontStepText));
}

TEST_F(PageLayout, LeadingTabsGiveTheTreeDepth) {
  struct Case {
    const char* in;
    int depth;
    const char* out;
  } cases[] = {{"\t\tMain", 2, "Main"}, {"Main\t", 0, "Main\t"}, {"\t\t\t\t\t\t\t\tDeep", 6, "\t\tDeep"}, {"", 0, ""}};
  // Depth stops at 6: of eight tabs six are removed and two stay in the text. Tabs after the first
  // other character do not count. The string is changed in place.
  for (const Case& c : cases) {
    std::string s = c.in;
    EXPECT_EQ(c.depth, StripLeadingTabs(s)) << c.in;
    EXPECT_EQ(c.out, s);
  }
}

TEST_F(PageHeader, PageNumberEndsInTheDateColumn) {
  OpenRecording(4800, 6600);
  PrintJob().pageCounter = 11;
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  EXPECT_EQ(12, PrintJob().pageCounter);
  const std::string date = PrintDateText(1700000000);
  ASSERT_EQ(20u, date.size());
  const auto* dateCall = surface.FindText(date);
  // Leading blanks fill the page text to the 20 characters of the date: 11 + 9 for PAGE : 12, and
  // 12 + 8 for PAGE : 1. Date and page text start at the same x, so both end in the same character
  // column.
  const auto* page = surface.FindText(std::string(11, ' ') + "PAGE : 12");
  ASSERT_NE(nullptr, dateCall);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(dateCall->x1, page->x1);
  EXPECT_EQ(PrintPixelY(6), page->y1);

  surface.Clear();
  PrintJob().pageCounter = 0;
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  EXPECT_NE(nullptr, surface.FindText(std::string(12, ' ') + "PAGE : 1"));
}

TEST_F(PageHeader, LinesOfACircuitPage) {
  OpenRecording(4800, 6600);
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  // Each expected text names two slots of the built-in table, one for its column and one for its
  // row, so a change of the table moves the expectation with it.
  const HeaderColumns& t = BuiltInHeaderColumns(false);
  struct Want {
    const char* text;
    int entryX, entryY;
  } wants[] = {{"Project", 0, 8}, {"Line 3 conveyor", 10, 8}, {"Printed", 5, 8},
               {"Program", 0, 9}, {"MAIN", 10, 9},            {"Circuit diagram", 4, 11}};
  for (const Want& w : wants) {
    const auto* c = surface.FindText(w.text);
    ASSERT_NE(nullptr, c) << w.text;
    EXPECT_EQ(PrintPixelX(t.entry[w.entryX]), c->x1) << w.text;
    EXPECT_EQ(PrintPixelY(t.entry[w.entryY]), c->y1) << w.text;
  }
  EXPECT_EQ(PrintFontHeight(kFontStepTitle), surface.FindText("Circuit diagram")->fontHeight);
  EXPECT_EQ(PrintFontHeight(kFontStepText), surface.FindText("Project")->fontHeight);
  // The title's larger font is set back to the text step by the end, so what is drawn after the
  // header starts in the normal size.
  EXPECT_EQ(PrintFontHeight(kFontStepText), surface.FontHeight());
}

TEST_F(PageHeader, TitleColumnFromTheTableKeys) {
  struct Case {
    const char* tate;
    const char* iTate;
    bool ok;
    double titleX;
  } cases[] = {
      {"", "", true, 34},                                        // built-in table
      {"5,18,20,30,40,65,88,77,8,10,20,3", "", true, 0},         // same numbers, no iTate
      {"5,18,20,30,40,65,88,77,8,10,20,3", "50", true, 50},
      {"5,18,20,30,40,65,88,77,8,10,20", "", false, 0},          // eleven numbers
      {"5,18,20,30,40,65,eight,77,8,10,20,3", "", false, 0},     // not a number
  };
  OpenRecording(4800, 6600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tate);
    SetPrintIni("ZuwakuFile", "TateCnt", c.tate);
    SetPrintIni("ZuwakuFile", "iTate", c.iTate);
    surface.Clear();
    PrintJob().pageCounter = 4;
    // A bad table throws before the page is counted or a text is drawn, so a failed header leaves
    // counter and surface as they were.
    if (!c.ok) {
      EXPECT_THROW(PrintPageHeader(kHeaderConstants, "70", "MAIN"), PrintJobError);
      EXPECT_EQ(4, PrintJob().pageCounter);
      EXPECT_TRUE(surface.Texts().empty());
      continue;
    }
    PrintPageHeader(kHeaderConstants, "70", "MAIN");
    const auto* title = surface.FindText("Constants ki");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ(PrintPixelX(c.titleX), title->x1);
    EXPECT_EQ(PrintPixelX(20), surface.FindText("MAIN")->x1);
  }
}

TEST_F(PageHeader, LandscapePagesUseTheLandscapeTable) {
  OpenRecording(6600, 4800, true);
  PrintPageHeader(kHeaderCrossReference, "Cross", "MAIN");
  EXPECT_EQ(PrintPixelX(42), surface.FindText("Cross reference")->x1);
  EXPECT_EQ(PrintPixelX(12), surface.FindText("MAIN")->x1);
}

TEST_F(PageHeader, NoProjectTreeFileNoHeaderAndNoCount) {
  kdtq::path::RemoveFile(home.WorkDir() + "newproject.txt");
  OpenRecording(4800, 6600);
  PrintJob().pageCounter = 3;
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  // A missing newproject.txt ends the header quietly, where a bad table throws; in both cases the
  // counter stays, so the number is left for the next page that gets a header.
  EXPECT_EQ(3, PrintJob().pageCounter);
  EXPECT_TRUE(surface.Texts().empty());
}

TEST_F(PageHeader, UpdateTimeOfTheChangedCopy) {
  OpenProjectWith("MAIN.par");
  OpenRecording(4800, 6600);
  const std::string work = home.WorkDir() + "MAIN.par";
  const std::string saved = home.Dir() + "Projects/Conveyor/MAIN.par";
  // Times are set after the files are written, since writing would replace them.
  kdtq::path::SetModifiedTime(work, 1600000000);
  kdtq::path::SetModifiedTime(saved, 1500000000);
  // The same bytes: the saved copy is dated.
  PrintPageHeader(kHeaderConstants, "70", "MAIN");
  const auto* label = surface.FindText("Updated");
  ASSERT_NE(nullptr, label);
  EXPECT_EQ(PrintPixelY(10), label->y1);
  // The bytes decide, not the times: the work copy is newer here, yet equal contents give the date
  // of the saved one.
  EXPECT_NE(nullptr, surface.FindText(PrintDateText(1500000000) + " "));
  // The work copy changed: it is dated.
  WriteFile(work, "changed");
  kdtq::path::SetModifiedTime(work, 1600000000);
  surface.Clear();
  PrintPageHeader(kHeaderConstants, "70", "MAIN");
  EXPECT_NE(nullptr, surface.FindText(PrintDateText(1600000000) + " "));
  // Another kind looks for another file: no .smb of MAIN, no update line.
  surface.Clear();
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  EXPECT_EQ(nullptr, surface.FindText("Updated"));
}

TEST_F(PageHeader, NoOpenProjectDropsOnlyTheUpdateLine) {
  OpenProjectWith("MAIN.cmt");
  OpenRecording(4800, 6600);
  PrintPageHeader(kHeaderComments, "Comment", "MAIN");
  const std::vector<std::string> with = TextsOf();
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "ProjectFile", "");
  ResetRegistryCachesForTest();
  surface.Clear();
  // Back to 0 so that both headers print the same page number; otherwise the page text of the
  // second would be missing from the first list.
  PrintJob().pageCounter = 0;
  PrintPageHeader(kHeaderComments, "Comment", "MAIN");
  std::vector<std::string> without = TextsOf();
  // The two lost texts are the label and its date; the loop below finds the rest in the first
  // header.
  ASSERT_EQ(with.size(), without.size() + 2);
  EXPECT_NE(with.end(), std::find(with.begin(), with.end(), "Updated"));
  for (const std::string& t : without) EXPECT_NE(with.end(), std::find(with.begin(), with.end(), t)) << t;
  EXPECT_NE(without.end(), std::find(without.begin(), without.end(), "Comments"));
}

TEST_F(PageHeader, SystemDefinitionPagesDateTheNamedFile) {
  OpenProjectWith("IODef.ini");
  OpenRecording(4800, 6600);
  // For this kind the third argument is the file to date, with its extension, and not a program,
  // so the Program label is left out.
  PrintPageHeader(kHeaderSystemDefinition, "SysConf", "IODef.ini");
  EXPECT_EQ(nullptr, surface.FindText("Program"));
  EXPECT_NE(nullptr, surface.FindText("Updated"));
  EXPECT_EQ(PrintPixelX(34), surface.FindText("System configuration")->x1);
}

TEST_F(PageHeader, JapaneseTexts) {
  UseLanguage(false);
  // Expected texts are converted to Shift-JIS because the surface records the bytes as printed,
  // and the project name has to be stored in the same encoding.
  WriteProjectTree(Sjis("第3コンベヤ"));
  OpenRecording(4800, 6600);
  PrintPageHeader(kHeaderCircuits, "CircuitList", "MAIN");
  EXPECT_NE(nullptr, surface.FindText(Sjis("回路図")));
  EXPECT_NE(nullptr, surface.FindText(Sjis("第3コンベヤ")));
  EXPECT_NE(nullptr, surface.FindText(Sjis("プロジェクト名")));
}

}  // namespace
