// The project tree, memory-move and register lists on paper, and the checks
// the print dialog makes before it offers the memory-move, trace and register
// items.
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/codetable.h"
#include "painter/screentext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/memmoveprint.h"
#include "print/printform.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/projecttreeprint.h"
#include "print/registerprint.h"
#include "tests/print/printfixture.h"

using kdtq::test::WriteFile;
using Call = RecordingSurface::Call;

namespace {

// Fixture for the list printers, which are called directly on a recording surface without a run of
// jobs. The constructor writes the project tree and opens a portrait document. A test then writes
// its project files into the work folder, prints through a PrintDocument on surface, and checks
// text, page and position. Expected positions go through X and Y, so they are given in columns and
// rows of the list instead of pixels.
class ProjectListPrint : public PrintTest {
 protected:
  ProjectListPrint() {
    WriteProjectTree("Line 3");
    OpenRecording(4960, 7016);
  }
  // Texts that start with prefix, in print order.
  std::vector<Call> TextsFrom(const std::string& prefix) const {
    std::vector<Call> out;
    // rfind with position 0 can match only at the start of the text, so a prefix found further in
    // does not count.
    for (const auto& t : surface.Texts())
      if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
    return out;
  }
  // The first text equal to text (a copy: the recording's list is built per call).
  std::optional<Call> Find(const std::string& text) const {
    for (const auto& t : surface.Texts())
      if (t.text == text) return t;
    return std::nullopt;
  }
  static int X(double x) { return PrintPixelX(x); }
  // A row takes two units and row 0 lies 14 units down, so row 1 is at 16 and row 40 at 94.
  static int Y(int row) { return PrintPixelY(row * 2 + 14); }
};

}  // namespace

TEST_F(ProjectListPrint, TheTreeShowsThreeLevelsAndTheTaskPeriodsAfterTheirScanTime) {
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "[Task1]\r\nPeriod=5\r\n[Task2]\r\nPeriod=20\r\n");
  // The number of tabs is the level, and each level is indented five columns: the scan times at
  // level 2 stand at 5 + 2 * 5 = 15. "Circuit" at level 3 is dropped and takes no row, so MAIN on
  // row 3 is followed by Task2 on row 4.
  WriteFile(home.WorkDir() + "newproject.txt",
            "Line 3\r\n\tTask1(PLCH)\r\n\t\tScan Time\r\n\t\tMAIN\r\n\t\t\tCircuit\r\n\tTask2(PLCL)\r\n\t\tScan Time\r\n"
            "\tSubroutine\r\n\t\tScan Time\r\n");
  PrintDocument doc(surface);
  PrintProjectTree(doc);
  const auto scans = TextsFrom("Scan Time");
  ASSERT_EQ(3u, scans.size());
  EXPECT_EQ("Scan Time 5ms", scans[0].text);
  EXPECT_EQ(X(15), scans[0].x1);
  EXPECT_EQ(Y(2), scans[0].y1);
  EXPECT_EQ("Scan Time 20ms", scans[1].text);
  EXPECT_EQ("Scan Time", scans[2].text);  // not after a task line
  EXPECT_TRUE(TextsFrom("Circuit").empty());  // depth 3
  const auto main = TextsFrom("MAIN");
  ASSERT_EQ(1u, main.size());
  EXPECT_EQ(Y(3), main[0].y1);
  EXPECT_EQ(Y(4), TextsFrom("Task2")[0].y1);
  EXPECT_EQ(1, surface.Pages());
}

TEST_F(ProjectListPrint, InLandscapeTheTreeFillsThreeColumnsBeforeANewPage) {
  // The constructor's portrait document has to be ended and its calls cleared before a landscape
  // one is opened on the same surface.
  surface.End();
  surface.Clear();
  OpenRecording(7016, 4960, true);
  // An empty task file is enough, but without one no tree is printed at all.
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "");
  std::string tree = "Line 3\r\n";
  // With the project's name this makes 130 lines. A column holds 40, so a landscape page holds 120
  // and the last ten go to page 2.
  for (int i = 1; i < 130; ++i) tree += "\tL" + std::to_string(i) + "\r\n";
  WriteFile(home.WorkDir() + "newproject.txt", tree);
  PrintDocument doc(surface);
  PrintProjectTree(doc);
  const auto lines = TextsFrom("L");
  ASSERT_GE(lines.size(), 129u);
  // A line that was not printed comes back as a default Call, so the checks on it fail instead of
  // reading past the list.
  auto line = [&](int n) {  // the n-th printed line, from 1 (line 1 is the project's name)
    const std::string want = n == 1 ? "Line 3" : "L" + std::to_string(n - 1);
    for (const auto& t : lines)
      if (t.text == want && t.y1 >= Y(0)) return t;  // not the project's name in the header
    return Call{};
  };
  EXPECT_EQ(X(5), line(1).x1);
  EXPECT_EQ(X(10), line(40).x1);
  EXPECT_EQ(Y(39), line(40).y1);
  EXPECT_EQ(X(35), line(41).x1);
  EXPECT_EQ(Y(0), line(41).y1);
  EXPECT_EQ(1, line(41).page);
  EXPECT_EQ(X(60), line(81).x1);
  EXPECT_EQ(1, line(120).page);
  EXPECT_EQ(2, line(121).page);
  EXPECT_EQ(X(10), line(121).x1);
  EXPECT_EQ(Y(0), line(121).y1);
  // In portrait the 41st line opens a page.
  surface.End();
  surface.Clear();
  OpenRecording(4960, 7016);
  PrintDocument portrait(surface);
  PrintProjectTree(portrait);
  // One column of 40 lines per page: 40 + 40 + 40 + 10 makes four pages.
  EXPECT_EQ(4, surface.Pages());
}

TEST_F(ProjectListPrint, NoTreeWithoutTheTaskFileOrATreeLineLongerThanTheBufferIsCut) {
  PrintDocument doc(surface);
  PrintProjectTree(doc);
  EXPECT_TRUE(surface.Texts().empty());
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "");
  // The tab and 98 letters fill 99 bytes, and a double-byte character follows. It must be dropped
  // whole, since keeping its first byte alone would print half a character.
  WriteFile(home.WorkDir() + "newproject.txt", "Line 3\r\n\t" + std::string(98, 'x') + "\x82\xa0\r\n");
  PrintProjectTree(doc);
  EXPECT_EQ(1u, TextsFrom(std::string(98, 'x')).size());
  EXPECT_EQ(std::string(98, 'x'), TextsFrom(std::string(98, 'x'))[0].text);
}

namespace {

// The first line of a table holds the titles, so data is looked for from the second line on.
const char kTableHead[] = "No,Source,Program,Destination,Program,Count,Comment\r\n";

}  // namespace

TEST_F(ProjectListPrint, AMemoryTableHasDataWhenItsSecondLineNamesASource) {
  const std::string work = home.WorkDir();
  // What counts is the second field of the second line. "1,,MAIN" has it empty and "1" lacks it,
  // so both mean no data; a last line without a line end is still read.
  struct Case {
    const char* content;
    bool data;
  } cases[] = {
      {"", false},
      {kTableHead, false},
      {"No,Source\r\n1,,MAIN,g00001\r\n", false},
      {"No,Source\r\n1\r\n", false},
      {"No,Source\r\n1,MR0001\r\n", true},
      {"No,Source\r\n1,MR0001", true},
  };
  for (const Case& c : cases) {
    // Each case overwrites the same file, so the check has to read it afresh every time.
    WriteFile(work + "MemMove12.csv", c.content);
    EXPECT_EQ(c.data, MemoryTableHasData(work + "MemMove12.csv")) << c.content;
    EXPECT_EQ(c.data, CheckMemoryData(kMemoryMoveSlots)) << c.content;
    // The slot holds the bare file name, not the path. It must be emptied again when the table has
    // no data, or an earlier case's name would stay.
    EXPECT_EQ(c.data ? "MemMove12.csv" : "", MemoryDataSlot(1));
  }
  EXPECT_FALSE(MemoryTableHasData(work + "missing.csv"));
  // The trace group has slots 4 to 7.
  WriteFile(work + "TraceBack22.csv", "No,Register\r\n1,g00001,MAIN\r\n");
  EXPECT_TRUE(CheckMemoryData(kTraceBackSlots));
  EXPECT_EQ("TraceBack22.csv", MemoryDataSlot(7));
  EXPECT_EQ("", MemoryDataSlot(4));
  // Another group number gives false, although both groups have a table with data at this point.
  EXPECT_FALSE(CheckMemoryData(3));
}

TEST_F(ProjectListPrint, AddressKindsChooseWhatTheProgramColumnShows) {
  // Source and destination are judged separately in each row: the first shows "Global" beside
  // MAIN, the second an unknown register beside one out of range. The third has no source, so its
  // first program field stays as written.
  WriteFile(home.WorkDir() + "MemMove11.csv",
            std::string(kTableHead) +
                "1,MR0010,MAIN,g00000,MAIN,4,copy\r\n"
                "2,XX0001,MAIN,g0FFFF,MAIN,1,beyond\r\n"
                "3,,MAIN,JP0001,MAIN,1,\r\n");
  CSTBL table;
  // The kind decides the text of the program column: 1 shows "Global", 2 the program's name, 4
  // "Out of range" and 0 "No such register".
  EXPECT_EQ(1, MemoryMoveAddressKind(table, "MR0010", "MAIN"));
  EXPECT_EQ(2, MemoryMoveAddressKind(table, "g00000", "MAIN"));
  EXPECT_EQ(4, MemoryMoveAddressKind(table, "g0FFFF", "MAIN"));
  EXPECT_EQ(0, MemoryMoveAddressKind(table, "XX0001", "MAIN"));
  MemoryMoveTable t;
  ASSERT_TRUE(ReadMemoryMoveTable(table, "MemMove11.csv", t));
  // The title line is kept as shown[0], so the three data rows are 1 to 3.
  ASSERT_EQ(4u, t.shown.size());
  EXPECT_EQ("Program", t.shown[0][2]);  // titles as they stand
  EXPECT_EQ("Global", t.shown[1][2]);
  EXPECT_EQ("MAIN", t.shown[1][4]);
  EXPECT_EQ("No such register", t.shown[2][2]);
  EXPECT_EQ("Out of range", t.shown[2][4]);
  EXPECT_EQ("MAIN", t.shown[3][2]);  // no address before it: the field itself
  EXPECT_EQ("No such register", t.shown[3][4]);
  // Widths from the longest shown text: column 2 is as wide as "No such register".
  const auto x = MemoryMoveColumnStarts(t, 4960, 7016);
  // The width of one character in columns. The first division is in whole numbers and must stay so
  // to match: 7016 * 45 / 3388 gives 93, and 93 * 45.0 / 4960 is 0.84375.
  const double cw = (7016 * 45 / 3388) * 45.0 / 4960;
  ASSERT_EQ(7u, x.size());
  EXPECT_DOUBLE_EQ(0, x[0]);
  EXPECT_DOUBLE_EQ(2 * cw, x[1]);
  EXPECT_DOUBLE_EQ((2 + 6) * cw, x[2]);
  EXPECT_DOUBLE_EQ((2 + 6 + 16) * cw, x[3]);
  // Each start is the sum of the widths before it. Here that is 56 characters, or 47.25 columns.
  EXPECT_DOUBLE_EQ((2 + 6 + 16 + 11 + 16 + 5) * cw, x[6]);
}

TEST_F(ProjectListPrint, AMemoryMoveListPrintsTitleAddressesAndShownProgramsFortyOneRowsAPage) {
  std::string table = kTableHead;
  // Adding 10 keeps the number at two digits, MR0011 to MR0055, so the prefix "MR00" finds all 45
  // rows.
  for (int i = 1; i <= 45; ++i) table += std::to_string(i) + ",MR00" + std::to_string(10 + i) + ",MAIN,,,1,c\r\n";
  WriteFile(home.WorkDir() + "MemMove21.csv", table);
  PrintDocument doc(surface);
  doc.StartPage();  // an earlier item: the list starts a page of its own
  PrintMemoryMoveList(doc, "MemMove21.csv");
  const auto title = Find("[Task 2 memory move 1]");
  ASSERT_TRUE(title);
  EXPECT_EQ(2, title->page);
  EXPECT_EQ(X(5), title->x1);
  EXPECT_EQ(Y(0), title->y1);
  const auto sources = TextsFrom("MR00");
  ASSERT_EQ(45u, sources.size());
  // The heading is on row 0 and the titles on row 1, so the first entry is on row 2 and the 39th
  // on row 40, the last of the page. The 40th opens page 3 at row 0.
  EXPECT_EQ(Y(2), sources[0].y1);  // line 0 (the titles) on row 1
  EXPECT_EQ(Y(40), sources[38].y1);
  EXPECT_EQ(2, sources[38].page);
  EXPECT_EQ(3, sources[39].page);
  EXPECT_EQ(Y(0), sources[39].y1);
  // One per row, for the source: the empty destination adds none.
  EXPECT_EQ(TextsFrom("Global").size(), 45u);
  // The titles are not repeated on the following page.
  EXPECT_EQ(1u, TextsFrom("Destination").size());
  EXPECT_TRUE(TextsFrom("MAIN").empty());  // kind 1: the cell text instead
  EXPECT_EQ(3, surface.Pages());
}

TEST_F(ProjectListPrint, RegisterListsGlobalFirstThenEachListedProgram) {
  const std::string work = home.WorkDir();
  WriteFile(work + "Tk1List.txt", "MAIN\r\nALARM\r\n");
  WriteFile(work + "Tk2List.txt", "");
  WriteFile(work + "SubList.txt", "SUB\r\n");
  // SUB comes before MAIN in this file, but the printed order follows the program lists. NONE is
  // in no list and is left out; ALARM is listed but has no labels, so it gets no heading.
  WriteFile(work + "RegLabel.ini",
            "[GLOBAL]\r\nMR0001=Run\r\nMR0002=\r\nMR0003=Stop\r\nMR0004=Reset\r\nMR0005=Fault\r\nMR0006=Ready\r\n"
            "[LOCALSUB]\r\ng00001=Speed\r\n[LOCALMAIN]\r\ng00002=Torque\r\n[LOCALNONE]\r\ng00003=x\r\n");
  EXPECT_TRUE(RegisterLabelFileExists());
  PrintDocument doc(surface);
  PrintRegisterLists(doc);
  const auto heading = Find("[Global registers]");
  ASSERT_TRUE(heading);
  EXPECT_EQ(Y(0), heading->y1);
  const auto labels = TextsFrom("MR000");
  ASSERT_EQ(5u, labels.size());  // the empty label is left out
  EXPECT_EQ("MR0001:Run", labels[0].text);
  EXPECT_EQ(Y(1), labels[0].y1);
  EXPECT_EQ(X(5), labels[0].x1);
  // Labels fill four columns, 24 apart, from left to right. Leaving out MR0002 puts four on row 1
  // and the fifth, MR0006, first on row 2.
  EXPECT_EQ(X(24 + 5), labels[1].x1);
  EXPECT_EQ(X(3 * 24 + 5), labels[3].x1);
  EXPECT_EQ(X(5), labels[4].x1);
  EXPECT_EQ(Y(2), labels[4].y1);
  // Locals two rows below, in the order of the program lists.
  const auto main = Find("[MAIN]");
  ASSERT_TRUE(main);
  // The globals end on row 2 and row 3 stays empty. MAIN takes rows 4 and 5, row 6 is empty, and
  // SUB follows on row 7.
  EXPECT_EQ(Y(4), main->y1);
  EXPECT_EQ(Y(5), Find("g00002:Torque")->y1);
  EXPECT_EQ(Y(7), Find("[SUB]")->y1);
  EXPECT_FALSE(Find("[ALARM]"));
  EXPECT_FALSE(Find("[NONE]"));
  EXPECT_EQ(1, surface.Pages());
}

TEST_F(ProjectListPrint, WithoutGlobalLabelsTheLocalsStartANewPageAndNoColumnCountGivesOne) {
  const std::string work = home.WorkDir();
  WriteFile(work + "Tk1List.txt", "MAIN\r\n");
  WriteFile(work + "RegLabel.ini", "[LOCALMAIN]\r\ng00001=Speed\r\ng00002=Torque\r\n");
  // A count of 0 is taken as one column, so the second label goes under the first, on row 2,
  // instead of beside it.
  SetPrintIni("RegComment", "Count1", "0");
  PrintDocument doc(surface);
  doc.StartPage();
  PrintRegisterLists(doc);
  const auto main = Find("[MAIN]");
  ASSERT_TRUE(main);
  EXPECT_EQ(2, main->page);
  EXPECT_EQ(Y(0), main->y1);
  EXPECT_EQ(X(5), Find("g00002:Torque")->x1);
  EXPECT_EQ(Y(2), Find("g00002:Torque")->y1);
  // No label file: nothing.
  std::remove((work + "RegLabel.ini").c_str());
  EXPECT_FALSE(RegisterLabelFileExists());
  // Without this the texts of the first print would still be there and hide whether the second
  // printed anything.
  surface.Clear();
  PrintRegisterLists(doc);
  EXPECT_TRUE(surface.Texts().empty());
}

namespace {

// Adds the dialog to the list fixture. The recording chooser keeps the form off a real printer.
// TPrintForm decides which items to offer when it is built, so a test writes its project files
// first and creates the form after them.
class ProjectListDialog : public ProjectListPrint {
 protected:
  ProjectListDialog() {
    SetPrinterChooser(std::make_unique<RecordingChooser>(&documents));
    WriteFile(home.WorkDir() + "Tk1List.txt", "MAIN\r\n");
  }
  static std::vector<std::string> Items(const TPrintForm& form) {
    std::vector<std::string> out;
    for (int i = 0; i < form.CheckListBox1->count(); ++i) out.push_back(FromQ(form.CheckListBox1->item(i)->text()));
    return out;
  }
  static bool Has(const std::vector<std::string>& items, const std::string& text) {
    return std::find(items.begin(), items.end(), text) != items.end();
  }
  std::vector<CallList> documents;
};

}  // namespace

TEST_F(ProjectListDialog, MemoryTraceAndRegisterItemsAreOfferedOnlyWithTheirData) {
  {
    // This form sees a project without the data files. It is closed before they are written, and a
    // second form is built to pick them up.
    TPrintForm form;
    const auto items = Items(form);
    EXPECT_FALSE(Has(items, "Memory move"));
    EXPECT_FALSE(Has(items, "Trace"));
    EXPECT_FALSE(Has(items, "Register list"));
  }
  WriteFile(home.WorkDir() + "MemMove11.csv", std::string(kTableHead) + "1,MR0001,MAIN,g00001,MAIN,1,\r\n");
  WriteFile(home.WorkDir() + "TraceBack11.csv", "No,Register\r\n");  // no entry: no data
  // For the registers the file alone is enough: a section without labels still gets the item
  // offered, unlike the trace table above.
  WriteFile(home.WorkDir() + "RegLabel.ini", "[GLOBAL]\r\n");
  TPrintForm form;
  const auto items = Items(form);
  EXPECT_TRUE(Has(items, "Memory move"));
  EXPECT_FALSE(Has(items, "Trace"));
  EXPECT_TRUE(Has(items, "Register list"));
}

TEST_F(ProjectListDialog, GoWithMemoryCheckedAndNoDataAsksAndCancelStops) {
  WriteFile(home.WorkDir() + "MemMove11.csv", std::string(kTableHead) + "1,MR0001,MAIN,g00001,MAIN,1,\r\n");
  TPrintForm form;
  // The choice is made while the table still exists, so the check has to look at the data again
  // and not rely on what the form found when it was built.
  form.RadioButton[4]->click();
  // The data went away after the dialog opened.
  std::remove((home.WorkDir() + "MemMove11.csv").c_str());
  // The answer is queued first, because the box is asked inside CheckPrintSelection.
  boxes.Answer(kdtq::kIdCancel);
  form.SetUpPrintJob();
  EXPECT_EQ(6, form.CheckPrintSelection());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("The project has no memory move data. Print the other lists?", kdtq::Cp932ToUtf8(boxes.boxes()[0].text));
  // After Cancel the button stays usable, so the user can change the selection and try again.
  EXPECT_TRUE(form.Button1->isEnabled());
}

TEST_F(ProjectListDialog, EveryItemOfTheCategoryPrintsToPdfWithTheGroupSwitchedOn) {
  const std::string work = home.WorkDir();
  WriteFile(work + "newproject.txt", "Line 3\r\n\tTask1(PLCH)\r\n\t\tScan Time\r\n\t\tMAIN\r\n");
  WriteFile(work + "NOLTTASK.INI", "[Task1]\r\nPeriod=5\r\n[Boundary]\r\nType=TQM128\r\nM=448\r\nRMax=4112\r\n");
  WriteFile(work + "NOLTLAB.INI", "[InstanceMemory]\r\nRM=RM,0,0x1400\r\n");
  WriteFile(work + "MemMove11.csv", std::string(kTableHead) + "1,MR0001,MAIN,g00001,MAIN,1,copy\r\n");
  WriteFile(work + "TraceBack21.csv", "No,Register,Program\r\n1,g00001,MAIN\r\n");
  WriteFile(work + "RegLabel.ini", "[GLOBAL]\r\nMR0001=Run\r\n[LOCALMAIN]\r\ng00001=Speed\r\n");
  const std::string base = home.Dir() + "out/sysdef";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  // This takes the place of the fixture's recording chooser and has to be done before the form is
  // built and printing starts.
  SetPrinterChooser(MakePdfPrinterChooser(base));
  TPrintForm form;
  form.GroupBox2->setVisible(true);
  form.RadioButton[4]->click();
  const auto items = Items(form);
  for (const char* item : {"Memory map", "Project tree", "Memory move", "Trace", "Register list"})
    EXPECT_TRUE(Has(items, item)) << item;
  // The click returns when the whole run is over, so the box and the file can be checked straight
  // after it.
  form.Button1->click();
  // A page each for the memory map, the tree, one memory-move and one trace
  // table and the registers; the configuration and operation items are left
  // out, and one box names the project files they lack.
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("System configuration: not printed, this file is missing: IOTree.txt\n"
            "System operation: not printed, this file is missing: SysOper.dat\n"
            "CPU operation: not printed, this file is missing: CtrlPrm.dat",
            boxes.boxes()[0].text);
  // The five items with data and the three whose files are missing are all offered; a missing file
  // shows only when printing.
  EXPECT_EQ(8u, items.size());
  // All items belong to one category and so share one document. The three that were left out add
  // no blank pages.
  EXPECT_EQ(5, PdfPageCount(base + "-1.pdf"));
}
