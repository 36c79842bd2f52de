// The console's print dialog over an opened KdTqB set and over a compare view:
// which areas can be ticked, the fields it takes from the console, "All check",
// the area ranges from the definition lines (or the compare's area table), the
// message without an area, and printouts to PDF through the console's Print.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/filecompare.h"
#include "app/console/modeltables.h"
#include "app/console/parameterprintform.h"
#include "app/console/parameterset.h"
#include "app/console/writemodeform.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/parampages/pagedispatch.h"
#include "common/commalist.h"
#include "common/textlines.h"
#include "painter/printsurface.h"
#include "painter/screentext.h"
#include "platform/paths.h"
#include "tests/app/consoleteardown.h"
#include "tests/app/projectfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/pdfpages.h"

using console::TPrintForm;
using kdtq::test::PdfPageCount;
using kdtq::test::WriteFile;

namespace {

// Opens the console on the KdTqB01-A1 pages and points the shared parameter printer at a PDF in
// the test's folder, so a test can count pages and read their text. Tests build TPrintForm on the
// console window w and call FormShow themselves to fill it.
class PrintFormTest : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    PrepareConsole();
    InstallPageBuilder(&BuildParameterPage);
    InstallParameterPrint();
    ASSERT_TRUE(kdtq::test::InstallModelPages(ExeDir(), "KdTqB01-A1"));
    // An ASSERT inside a helper leaves only that helper. The wrapper makes SetUp stop as well when
    // the console does not open.
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    pdf = Dir() + "print.pdf";
    kdtq::path::MakeDirs(Dir());
    // This is a reference to the printer the dialog itself uses, so settings made here reach the
    // printout. They also outlive the test, which is why TearDown clears the file name.
    QPrinter& printer = console::ParameterPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
  }
  void TearDown() override {
    // A test's setup callback may hold references to its local variables, which are gone by now,
    // so it must not stay installed.
    console::SetParameterPrinterSetup(nullptr);
    console::ParameterPrinter().setOutputFileName(QString());
    // The compare test points these at its own area pair; null keeps that table from carrying over
    // into the next test.
    AreaFirst = AreaLast = nullptr;
    ConsoleCycle::TearDown();
  }
  // Opens a KdTqB set in easy (apply 0) or full mode.
  void OpenSet(int apply) {
    kdtq::test::SetFixture set;
    set.Apply = apply;
    WriteFile(Dir() + "kdtqb.cds", kdtq::test::SetFileText(set));
    AnswerDialog(Dir() + "kdtqb.cds");
    w->Open1Click(nullptr);
    ASSERT_TRUE(ConsoleState.SetOpen);
    ASSERT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  }
  // First and last row of a block's definition line, taken from its comma fields 10 and 11 counted
  // from 0. "A-00,a,a,0-1,0,0,5,0,,,12,47,x" gives 12 and 47. A missing or non-numeric field
  // throws, which fails the test.
  std::pair<int, int> LineRange(size_t line) {
    const std::vector<std::string> fields = SplitCommaList(w->CpfLines.at(line));
    return {std::stoi(fields.at(10)), std::stoi(fields.at(11))};
  }
  // Clicks rather than sets the boxes, so the dialog's click handling runs too. A click toggles: a
  // box that is already ticked would be cleared, so the boxes named here must start clear.
  void Tick(TPrintForm& d, std::initializer_list<int> boxesToTick) {
    for (int k : boxesToTick) d.CheckBox[k]->click();
  }

  std::string pdf;
};

TEST_F(PrintFormTest, EasyModeOffersThreeAreasAndTakesTheSetsHeader) {
  OpenSet(0);
  TPrintForm d(w);
  d.FormShow();
  // With apply 0 only boxes 1 to 3 can be ticked, and box 20, which stands for all areas, is off
  // as well.
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(k <= 3, d.CheckBox[k]->isEnabled()) << k;
  EXPECT_FALSE(d.CheckBox[20]->isEnabled());
  EXPECT_EQ(ToQ(InstalledConsoleCaption("PrintForm")), d.windowTitle());
  EXPECT_EQ(ToQ(InstalledConsoleCaption("Aarea")), d.CheckBox[2]->text());
  EXPECT_EQ(ToQ(InstalledConsoleCaption("P_Label7")), d.Label7->text());
  EXPECT_EQ(w->Fields[0][0]->text() + " " + w->Fields[0][3]->text(), d.Edit2->text());
  // KdTqB is no model 3, 19 or 20: the control modes come from the hints.
  ASSERT_FALSE(w->Fields[0][1]->toolTip().isEmpty());
  EXPECT_EQ(w->Fields[0][1]->toolTip(), d.Edit7->text());
  EXPECT_EQ(w->Fields[1][1]->toolTip(), d.Edit8->text());
  EXPECT_EQ(w->Fields[0][2]->text(), d.Edit9->text());
  EXPECT_EQ(w->Fields[0][4]->text(), d.Edit10->text());
  EXPECT_FALSE(d.Edit6->isHidden());
  EXPECT_FALSE(d.Label10->isHidden());
  // The block choices are the keys of [P_RG1].
  EXPECT_FALSE(d.RadioGroup1->Button(2)->text().isEmpty());
  EXPECT_NE(QString::fromUtf8("第二設定ブロックのみ"), d.RadioGroup1->Button(2)->text());
  // Models 3, 19 and 20 show the fields' texts.
  for (int machine : {3, 19, 20}) {
    // FormShow reads the machine number anew each time, so the same dialog can be filled again for
    // each model.
    ModelSelection.Machine = machine;
    d.FormShow();
    EXPECT_EQ(w->Fields[0][1]->text(), d.Edit7->text());
    EXPECT_EQ(w->Fields[1][1]->text(), d.Edit8->text());
  }
}

TEST_F(PrintFormTest, AllCheckTicksAndClearsAndAnAreaClickUnticksIt) {
  OpenSet(1);
  TPrintForm d(w);
  d.FormShow();
  for (int k = 1; k <= 15; ++k) EXPECT_TRUE(d.CheckBox[k]->isEnabled());
  ASSERT_TRUE(d.CheckBox[20]->isEnabled());
  d.CheckBox[20]->click();
  for (int k = 1; k <= 15; ++k) EXPECT_TRUE(d.CheckBox[k]->isChecked()) << k;
  EXPECT_TRUE(d.CheckBox[20]->isChecked());
  EXPECT_EQ("Clear", d.CheckBox[20]->toolTip());
  d.CheckBox[20]->click();
  for (int k = 1; k <= 15; ++k) EXPECT_FALSE(d.CheckBox[k]->isChecked()) << k;
  EXPECT_FALSE(d.CheckBox[20]->isChecked());
  EXPECT_EQ("All check", d.CheckBox[20]->toolTip());
  d.CheckBox[20]->click();
  // Starts from all boxes ticked: clearing one area means "all" no longer holds, so box 20 has to
  // lose its tick too.
  d.CheckBox[5]->click();
  EXPECT_FALSE(d.CheckBox[5]->isChecked());
  EXPECT_FALSE(d.CheckBox[20]->isChecked());
  // The hint does not follow the tick here. It changes when box 20 itself is clicked, so after an
  // area click it still reads "Clear" although the box is empty.
  EXPECT_EQ("Clear", d.CheckBox[20]->toolTip());
}

TEST_F(PrintFormTest, RangesComeFromEachBlocksDefinitionLines) {
  OpenSet(1);
  TPrintForm d(w);
  d.FormShow();
  Tick(d, {2, 15});  // A and P
  ParameterPrintRanges r = d.AreaRanges();
  ASSERT_EQ(2, r.count);
  EXPECT_EQ(LineRange(2 + 1), std::make_pair(r.first1[0], r.last1[0]));
  EXPECT_EQ(LineRange(2 + 14), std::make_pair(r.first1[1], r.last1[1]));
  // Block 2 in control mode 1 reads lines 509 to 523.
  ASSERT_TRUE(w->Info().WriteInteger("info", "CMode2", 1));
  w->CpfLines[509 + 1] = "A-00,a,a,0-1,0,0,5,0,,,12,47,x";
  w->CpfLines[509 + 14] = "P-00,p,p,0-1,0,0,5,0,,,400,410,x";
  r = d.AreaRanges();
  EXPECT_EQ(std::make_pair(12, 47), std::make_pair(r.first2[0], r.last2[0]));
  EXPECT_EQ(std::make_pair(400, 410), std::make_pair(r.first2[1], r.last2[1]));
  // Block 1 keeps its own lines whatever the control mode of block 2 is.
  EXPECT_EQ(LineRange(2 + 1), std::make_pair(r.first1[0], r.last1[0]));
  // A line without an integer range prints nothing of that block and says so.
  w->CpfLines[509 + 14] = "P-00,p,p,0-1,0,0,5,0,,,400";
  std::vector<std::string> missing;
  r = d.AreaRanges(&missing);
  // A first row above the last row marks an empty range. The entry is kept, so the other areas
  // keep their index.
  EXPECT_GT(r.first2[1], r.last2[1]);
  ASSERT_EQ(1u, missing.size());
  EXPECT_NE(std::string::npos, missing[0].find(FromQ(d.CheckBox[15]->text())));
  // Position 0 means the message begins with the caption; the area's own name follows somewhere
  // after it.
  EXPECT_EQ(0u, missing[0].find(InstalledConsoleCaption("P_NoRangeMsg")));
}

TEST_F(PrintFormTest, NothingTickedShowsTheMessageThenTwoBlocksPrintToPdf) {
  OpenSet(1);
  TPrintForm d(w);
  d.FormShow();
  // Button1Click returns 0 when it has printed, 1 when no area is ticked and 2 when the printer
  // choice was cancelled.
  EXPECT_EQ(1, d.Button1Click());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(InstalledConsoleCaption("P_NoAreaMsg"), boxes.boxes()[0].text);
  EXPECT_FALSE(kdtq::path::FileExists(pdf));
  // Fund (0..9), A (10..49), P (399..498): 152 row positions, four pages a block.
  Tick(d, {1, 2, 15});
  d.Edit1->setText("Line 3 drive");
  ASSERT_EQ(0, d.Button1Click());
  EXPECT_EQ(1 + 4 + 4, PdfPageCount(pdf));
  // One document: the cover and both blocks in the one file, numbered on.
  const std::vector<std::string> pages = kdtq::test::PdfPageTexts(pdf);
  // Must hold before pages[0] is read below: one cover and four pages for each of the two blocks
  // make 9.
  ASSERT_EQ(9u, pages.size());
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_NE(std::string::npos, pages[i].find("PAGE:" + std::to_string(i + 1))) << i << ": " << pages[i];
  EXPECT_NE(std::string::npos, pages[0].find("Line3drive"));
  // The first block only.
  d.RadioGroup1->SetItemIndex(1);
  // Prints again to the same file name. The new document replaces the old one, so the count is 5
  // and not 9 + 5.
  ASSERT_EQ(0, d.Button1Click());
  EXPECT_EQ(1 + 4, PdfPageCount(pdf));
  EXPECT_TRUE(d.PrintFormCloseQuery());
}

TEST_F(PrintFormTest, WithoutAPrinterTheChoiceComesFirst) {
  OpenSet(1);
  // An empty output file name counts as no printer chosen, which makes Button1Click ask the setup
  // callback first.
  console::ParameterPrinter().setOutputFileName(QString());
  int asked = 0;
  console::SetParameterPrinterSetup([&](QPrinter& p, QWidget*) {
    ++asked;
    if (asked == 1) return false;  // cancelled: nothing printed
    p.setOutputFileName(QString::fromStdString(pdf));
    p.setPageOrientation(QPageLayout::Landscape);
    return true;
  });
  TPrintForm d(w);
  d.FormShow();
  Tick(d, {1});
  EXPECT_EQ(2, d.Button1Click());
  EXPECT_FALSE(kdtq::path::FileExists(pdf));
  // The cancelled run left the dialog and its tick as they were, so a second click asks again and
  // then prints.
  ASSERT_EQ(0, d.Button1Click());
  EXPECT_EQ(2, asked);
  // Landscape: the ten Fund rows on one page a block.
  EXPECT_EQ(3, PdfPageCount(pdf));
}

TEST_F(PrintFormTest, CompareViewPrintsTheComparesAreaRowsForBothBlocks) {
  OpenSet(0);
  // What a compare of a code-8 File1 leaves: its file names in the header
  // fields, its area pair in the console's area table.
  ConsoleState.CompareView = true;
  const AreaPair& pair = AreaPairNumber(CompareAreaPair(8));
  // These are pointers into the pair's own arrays, not copies.
  AreaFirst = pair.First.data();
  AreaLast = pair.Last.data();
  // Guards the test itself: if both tables had the same start for area 13, a dialog reading the
  // model's table would pass unnoticed.
  ASSERT_NE(AreaPairNumber(ModelRowOf(0).AreaPair).First[12], pair.First[12]);
  const char* names[] = {"a.cds", "b.cds", "c.cds", "d.cds"};
  for (int i = 0; i < 4; ++i) w->Fields[0][i]->setText(names[i]);
  // Row n goes into cell row n + 1 and carries the number n + 1, so the text of a printed row
  // tells which one it was.
  for (int n = 0; n < 499; ++n) w->SetCell(1, 0, n + 1, "row" + std::to_string(n + 1));
  TPrintForm d(w);
  d.FormShow();
  // The set was opened in easy mode, which offers three areas, but a compare view offers all
  // fifteen.
  for (int k = 1; k <= 15; ++k) EXPECT_TRUE(d.CheckBox[k]->isEnabled());
  EXPECT_TRUE(d.CheckBox[20]->isEnabled());
  EXPECT_EQ("File1:", d.Label2->text());
  EXPECT_EQ("File4:", d.Label8->text());
  EXPECT_EQ("a.cds", d.Edit2->text());
  EXPECT_EQ("d.cds", d.Edit9->text());
  for (QWidget* hidden : std::initializer_list<QWidget*>{d.Label6, d.Edit6, d.Label10, d.Edit10})
    EXPECT_TRUE(hidden->isHidden());
  Tick(d, {13});  // area n
  const ParameterPrintRanges r = d.AreaRanges();
  ASSERT_EQ(1, r.count);
  // Area arrays count from 0, so box 13 is index 12. Taking the first row from block 1 and the
  // last from block 2 checks that both use the compare's table.
  EXPECT_EQ(pair.First[12], r.first1[0]);
  EXPECT_EQ(pair.Last[12], r.last2[0]);
  // The rows printed are the compare's, in both blocks.
  RecordingSurface surface(QSize(4960, 7016));
  ParameterPrintJob job = d.MakeJob();
  EXPECT_TRUE(job.compareView);
  ParameterPrintout out(surface, job, false);
  ASSERT_EQ(0, out.PrintParameterPages(r));
  std::vector<std::string> codes;
  // rfind with start 0 matches only at the beginning of the text, which keeps row codes and drops
  // headings and values.
  for (const auto& c : surface.Texts())
    if (c.page == 2 && c.text.rfind("row", 0) == 0) codes.push_back(c.text);
  std::vector<std::string> expected;
  for (int n = pair.First[12]; n <= pair.Last[12]; ++n) expected.push_back("row" + std::to_string(n + 1));
  EXPECT_EQ(expected, codes);
  // Ties the computed list to a fixed value: the area starts at row 300, printed as "row301".
  EXPECT_EQ("row301", codes.front());
  EXPECT_NE(nullptr, surface.FindText(InstalledConsoleCaption("P_Label")));
  ConsoleState.CompareView = false;
}

TEST_F(PrintFormTest, TheConsolesPrintShowsTheDialog) {
  OpenSet(1);
  EXPECT_TRUE(w->Item("Print1")->isEnabled());
  ASSERT_NE(nullptr, f->Act("ConPri"));
  EXPECT_TRUE(f->Act("ConPri")->isEnabled());
  bool shown = false;
  // Print1Click does not return while the modal dialog is open, so the check is queued beforehand
  // and runs inside the dialog's event loop. Button2Click then ends the dialog and lets the test
  // go on.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TPrintForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    shown = true;
    EXPECT_EQ(w, d->parent());
    d->Button2Click();
  });
  w->Print1Click(nullptr);
  // Fails if the queued check never reached an open print dialog, as when Print1Click returns
  // without showing one.
  EXPECT_TRUE(shown);
}

}  // namespace
