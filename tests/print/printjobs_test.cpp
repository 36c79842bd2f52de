// The run of print jobs: documents per category in the fixed order, the stop
// flag, a failing job's document aborted, the page start with the figure
// frame, and real documents to PDF counted by their pages.
#include <QPrinter>
#include <stdexcept>

#include "platform/paths.h"
#include "common/paramfile.h"
#include "painter/screentext.h"
#include "print/circuitprint.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "tests/print/printfixture.h"
#include "tests/support/circuitfixture.h"

namespace {

using Op = RecordingSurface::Op;
// Fixture for RunPrintJobs. The constructor installs a chooser that writes the surface calls of
// each document into documents, so a test sets its jobs or selection, runs, and then reads the
// call lists. PrintJob() and PrintSelection() are shared state which the tests fill before the run
// and read after it. The tests on real PDF files replace the chooser and look at the files
// instead.
class PrintRun : public PrintTest {
 protected:
  PrintRun() {
    WriteProjectTree("Conveyor");
    // The raw pointer has to be taken before the move, because the chooser then belongs to
    // SetPrinterChooser. Tests that install another chooser must not use recorder afterwards.
    auto chooser = std::make_unique<RecordingChooser>(&documents);
    recorder = chooser.get();
    SetPrinterChooser(std::move(chooser));
    // A portrait page in pixels. The tests with a real printer overwrite both values with the size
    // their chooser reports.
    PrintJob().pageWidth = 4960;
    PrintJob().pageHeight = 7016;
  }
  static int Count(const CallList& calls, Op op) {
    int n = 0;
    for (const auto& c : calls) n += c.op == op;
    return n;
  }
  std::vector<CallList> documents;
  RecordingChooser* recorder = nullptr;
};

TEST_F(PrintRun, OneDocumentPerCategoryInTheFixedOrder) {
  std::vector<int> ran;
  // The jobs run later, inside RunPrintJobs, so c is captured by value; a reference would no
  // longer give each job its own category.
  for (int c = 0; c < kPrintCategoryCount; ++c)
    SetPrintJob(static_cast<PrintCategory>(c), [&ran, c](PrintDocument& d) {
      ran.push_back(c);
      EXPECT_EQ(&d.Surface(), CurrentPrintSurface());
      EXPECT_TRUE(PrintRunActive());
      d.StartPage();
      d.StartPage();
    });
  // The index is the category, so the false at index 1 leaves out the system definition and the
  // jobs run as 0, 2, 3, 4.
  const bool on[kPrintCategoryCount] = {true, false, true, true, true};
  std::vector<PrintCategory> started;
  RunPrintJobs(on, [&](PrintCategory c) { started.push_back(c); });
  EXPECT_EQ((std::vector<int>{0, 2, 3, 4}), ran);
  // The callback has to name the same categories, in the same order, as the chooser recorded.
  EXPECT_EQ(recorder->categories, started);
  ASSERT_EQ(4u, documents.size());
  for (const CallList& doc : documents) {
    EXPECT_EQ(Op::kBegin, doc.front().op);
    EXPECT_EQ(Op::kEnd, doc.back().op);
    EXPECT_EQ(1, Count(doc, Op::kNewPage));  // the first page starts without a break
  }
  EXPECT_FALSE(PrintRunActive());
  EXPECT_EQ(nullptr, CurrentPrintSurface());
}

TEST_F(PrintRun, AFilePrinterTakesTheRunAsOneDocumentWithPagesInOrder) {
  // With this set, the categories share one begin and one end instead of getting a document each.
  recorder->toFile = true;
  // Each category prints c + 1 pages, so a lost or doubled category changes the total: with 0, 2
  // and 4 switched on it is 1 + 3 + 5 = 9.
  for (int c = 0; c < kPrintCategoryCount; ++c)
    SetPrintJob(static_cast<PrintCategory>(c), [c](PrintDocument& d) {
      for (int page = 0; page < c + 1; ++page) {
        d.StartPage();
        PrintPageHeader(kHeaderCircuits, "CircuitList", "P" + std::to_string(c));
      }
    });
  const bool on[kPrintCategoryCount] = {true, false, true, false, true};
  std::vector<PrintCategory> started;
  EXPECT_TRUE(RunPrintJobs(on, [&](PrintCategory c) { started.push_back(c); }));
  EXPECT_EQ((std::vector<PrintCategory>{kPrintCircuits, kPrintConstants, kPrintComments}), started);
  ASSERT_EQ(1u, documents.size());
  const CallList& doc = documents[0];
  EXPECT_EQ(Op::kBegin, doc.front().op);
  EXPECT_EQ(Op::kEnd, doc.back().op);
  EXPECT_EQ(1 + 3 + 5, RecordedPages(doc));
  EXPECT_EQ(9, PrintJob().pageCounter);
  // Every page carries the number the header gave it, in order.
  int page = 0;
  for (const auto& c : doc)
    if (c.op == Op::kText && c.text.find("PAGE :") != std::string::npos) {
      ++page;
      // Cutting at PAGE drops whatever stands before it. The comparison then runs to the end of
      // the string, so a wrong or longer number fails.
      EXPECT_EQ("PAGE : " + std::to_string(page), c.text.substr(c.text.find("PAGE")));
    }
  EXPECT_EQ(9, page);
}

TEST_F(PrintRun, CategoriesWithNothingToPrintOpenNoDocument) {
  // Both printer kinds go through the same steps. The jobs are set again in each round because the
  // second half replaces the constants job.
  for (bool toFile : {false, true}) {
    documents.clear();
    recorder->toFile = toFile;
    SetPrintJob(kPrintCircuits, [](PrintDocument&) {});
    // Letting events through is not printing: without StartPage the document must not begin.
    SetPrintJob(kPrintConstants, [](PrintDocument& d) { d.LetEventsThrough(); });
    const bool on[kPrintCategoryCount] = {true, false, true, false, false};
    // The result says whether anything was printed. An empty callback is accepted.
    EXPECT_FALSE(RunPrintJobs(on, {}));
    // No document began: no blank sheet, no file.
    for (const CallList& doc : documents) EXPECT_TRUE(doc.empty()) << toFile;
    // One category with a page: only that one is printed.
    SetPrintJob(kPrintConstants, [](PrintDocument& d) { d.StartPage(); });
    // The lists of the first run must go, or begun would count over both runs.
    documents.clear();
    EXPECT_TRUE(RunPrintJobs(on, {}));
    int begun = 0;
    // The circuits job may leave an empty list behind, so documents are counted by their begin
    // call and not by the vector's size. The empty test comes first because front() needs an
    // element.
    for (const CallList& doc : documents) begun += !doc.empty() && doc.front().op == Op::kBegin;
    EXPECT_EQ(1, begun) << toFile;
    EXPECT_FALSE(PrintRunActive());
    EXPECT_EQ(nullptr, CurrentPrintSurface());
  }
}

TEST_F(PrintRun, PrintToFileKeepsEveryCategoryInTheOneFile) {
  // The desktop's printer set to print into a PDF file, as its dialog does.
  SetPrinterChooser(nullptr);
  // With no chooser of the test's own, CurrentPrinterChooser() still gives one with a real
  // QPrinter, which is set up here directly.
  QPrinter& printer = CurrentPrinterChooser().Printer();
  const std::string pdf = home.Dir() + "out/print.pdf";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(ToQPath(pdf));
  EXPECT_TRUE(CurrentPrinterChooser().OneDocumentPerRun());
  CurrentPrinterChooser().SetLandscape(false);
  // The size is read after the orientation is set, since it changes with it.
  const QSize page = CurrentPrinterChooser().PageSize();
  PrintJob().pageWidth = page.width();
  PrintJob().pageHeight = page.height();
  kdtq::test::BuildSampleProject(home.WorkDir());
  // Circuits 1 to 3 of MAIN, which gives the three circuit pages expected below.
  PrintSelection().circuits = {{"MAIN", 1, 3}};
  // items has no entry for the circuits, which have a list of their own, so a category's index is
  // its number less one.
  PrintSelection().items[kPrintCrossReference - 1] = {"MAIN"};
  const bool on[kPrintCategoryCount] = {true, false, false, true, false};
  EXPECT_TRUE(RunPrintJobs(on, {}));
  // Three circuit pages (circuits without block tables each across a page)
  // and the cross reference: none replaced by a later one.
  const std::vector<std::string> texts = kdtq::test::PdfPageTexts(pdf);
  ASSERT_EQ(4u, texts.size());
  const char* titles[4] = {"Circuitdiagram", "Circuitdiagram", "Circuitdiagram", "Crossreference"};
  for (int i = 0; i < 4; ++i) {
    // The text taken from the PDF is matched without spaces, where the recorded calls read "PAGE :
    // 1". The numbers run from 1 to 4 across both categories.
    EXPECT_NE(std::string::npos, texts[i].find("PAGE:" + std::to_string(i + 1))) << texts[i];
    EXPECT_NE(std::string::npos, texts[i].find(titles[i])) << texts[i];
  }
  // A later run with nothing to print leaves the file as it is.
  const std::string before = kdtq::test::ReadFile(pdf);
  // A name that gives no page: the run returns false and must not open the printer, which would
  // overwrite the file.
  PrintSelection().items[kPrintCrossReference - 1] = {"NOSUCH"};
  const bool xref[kPrintCategoryCount] = {false, false, false, true, false};
  EXPECT_FALSE(RunPrintJobs(xref, {}));
  EXPECT_EQ(before, kdtq::test::ReadFile(pdf));
}

TEST_F(PrintRun, StopEndsTheRunAfterTheCurrentJob) {
  std::vector<int> ran;
  SetPrintJob(kPrintCircuits, [&](PrintDocument& d) {
    ran.push_back(0);
    // Item 0 prints page 1 and goes on. Item 1 prints page 2 and sets the flag, LetEventsThrough
    // returns false and the loop ends, so two pages leave one page break.
    for (int item = 0; item < 5; ++item) {
      d.StartPage();
      if (item == 1) PrintJob().stop = true;  // what the Stop confirmation does
      if (!d.LetEventsThrough()) break;
    }
  });
  SetPrintJob(kPrintConstants, [&](PrintDocument&) { ran.push_back(2); });
  const bool on[kPrintCategoryCount] = {true, false, true, false, false};
  RunPrintJobs(on, {});
  // The constants are switched on and have a job, yet it is not called once the flag is set.
  EXPECT_EQ(std::vector<int>{0}, ran);
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(1, Count(documents[0], Op::kNewPage));
  // A stopped document is ended, not aborted, so the pages already printed are kept.
  EXPECT_EQ(Op::kEnd, documents[0].back().op);
}

TEST_F(PrintRun, AFailingJobAbortsItsDocument) {
  SetPrintJob(kPrintSystemDefinition, [](PrintDocument& d) {
    d.StartPage();
    throw std::runtime_error("paper jam");
  });
  // The constants are on too, but the exception leaves RunPrintJobs before a second document is
  // made.
  const bool on[kPrintCategoryCount] = {false, true, true, false, false};
  EXPECT_THROW(RunPrintJobs(on, {}), std::runtime_error);
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(Op::kAbort, documents[0].back().op);
  EXPECT_EQ(0, Count(documents[0], Op::kEnd));
  // The run state has to be reset on the way out of the exception as well, not just after a normal
  // end.
  EXPECT_FALSE(PrintRunActive());
  EXPECT_EQ(nullptr, CurrentPrintSurface());
}

TEST_F(PrintRun, LandscapePagesWithTheFrameOptionCarryTheFrame) {
  // The frame needs both conditions: 16 draws it in landscape, while 10 in landscape or 16 in
  // portrait does not.
  struct Case {
    bool landscape;
    int frame;
    bool drawn;
  } cases[] = {{true, 16, true}, {true, 10, false}, {false, 16, false}};
  for (const Case& k : cases) {
    documents.clear();
    PrintJob().landscape = k.landscape;
    PrintJob().figureFrame = k.frame;
    // Starting from zero in each case makes the 2 expected after the run come from this case's two
    // headers alone.
    PrintJob().pageCounter = 0;
    PrintSelection().items[kPrintSystemDefinition - 1] = {"SysConf", "SysOper"};
    const bool on[kPrintCategoryCount] = {false, true, false, false, false};
    // A job that prints a header page per item.
    SetPrintJob(kPrintSystemDefinition, [](PrintDocument& d) {
      for (const std::string& key : PrintSelection().Items(kPrintSystemDefinition)) {
        d.StartPage();
        PrintPageHeader(kHeaderSystemDefinition, key, key);
      }
    });
    RunPrintJobs(on, {});
    ASSERT_EQ(1u, documents.size());
    const CallList& doc = documents[0];
    EXPECT_EQ(1, Count(doc, Op::kNewPage));
    EXPECT_EQ(2, PrintJob().pageCounter);
    // On each page the frame comes before the header.
    for (int p = 1; p <= 2; ++p) {
      int frameCalls = 0;
      bool headerSeen = false;
      for (const auto& c : doc) {
        if (c.page != p) continue;
        if (c.op == Op::kText && c.text == "Project") headerSeen = true;
        // Calls are looked at in the order they were made, so a rectangle after the "Project" text
        // means the frame was drawn too late.
        if (c.op == Op::kRectangle) {
          ++frameCalls;
          EXPECT_FALSE(headerSeen);
        }
      }
      EXPECT_EQ(k.drawn, frameCalls > 0) << "page " << p << " " << k.landscape << " " << k.frame;
      EXPECT_TRUE(headerSeen);
    }
  }
}

TEST_F(PrintRun, DocumentsToPdfHaveTheirPages) {
  // The base of the file names: each document of a run gets its own file, base-1.pdf, base-2.pdf
  // and so on.
  const std::string base = home.Dir() + "out/run";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  SetPrinterChooser(MakePdfPrinterChooser(base));
  // A4 at 600 dpi: about 4960 x 7016 (the PDF keeps whole points).
  CurrentPrinterChooser().SetLandscape(false);
  const QSize portrait = CurrentPrinterChooser().PageSize();
  EXPECT_NEAR(4960, portrait.width(), 3);
  EXPECT_NEAR(7016, portrait.height(), 3);
  CurrentPrinterChooser().SetLandscape(true);
  const QSize page = CurrentPrinterChooser().PageSize();
  // Landscape must be the portrait size exactly swapped, with no rounding of its own.
  EXPECT_EQ(portrait.transposed(), page);
  PrintJob().landscape = true;
  PrintJob().figureFrame = 16;
  PrintJob().pageWidth = page.width();
  PrintJob().pageHeight = page.height();
  // Landscape: a page per circuit; a program without files prints nothing.
  kdtq::test::BuildSampleProject(home.WorkDir());
  PrintSelection().circuits = {{"MAIN", 1, 3}, {"SUB", 1, 1}, {"ALARM", 1, 9}};
  PrintSelection().items[kPrintCrossReference - 1] = {"MAIN"};
  const bool on[kPrintCategoryCount] = {true, false, false, true, false};
  RunPrintJobs(on, {});
  // MAIN gives three pages and SUB one; ALARM adds none.
  EXPECT_EQ(4, PdfPageCount(base + "-1.pdf"));
  EXPECT_EQ(1, PdfPageCount(base + "-2.pdf"));
  EXPECT_EQ(5, PrintJob().pageCounter);  // numbers go on across the documents of a run
}

}  // namespace

namespace {

TEST_F(PrintRun, TheSampleProjectPrintsCircuitsConstantsAndCrossReferenceToPdf) {
  const std::string base = home.Dir() + "out/sample";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  SetPrinterChooser(MakePdfPrinterChooser(base));
  CurrentPrinterChooser().SetLandscape(false);
  const QSize page = CurrentPrinterChooser().PageSize();
  PrintJob().pageWidth = page.width();
  PrintJob().pageHeight = page.height();
  kdtq::test::BuildSampleProject(home.WorkDir());
  kdtq::test::WriteFile(home.WorkDir() + "Tk1List.txt", "MAIN\r\n");
  kdtq::test::WriteFile(home.WorkDir() + "Tk2List.txt", "SUB\r\n");
  // The braces set every field to zero, so the file holds just the counts assigned below.
  PrmHead h{};
  h.format = kPrmFormat;
  h.ki = 6, h.ts = 4, h.pi = 1, h.piGroup[0] = 3;
  // The length is passed explicitly because the header contains zero bytes, at which a plain C
  // string would end.
  kdtq::test::WriteFile(home.WorkDir() + "MAIN.par", std::string(reinterpret_cast<const char*>(&h), sizeof h));
  PrintSelection().circuits = {{"MAIN", 1, 3}};
  PrintSelection().items[kPrintConstants - 1] = {"MAIN"};
  PrintSelection().items[kPrintCrossReference - 1] = {"MAIN"};
  const bool on[kPrintCategoryCount] = {true, false, true, true, false};
  RunPrintJobs(on, {});
  EXPECT_EQ(3, PdfPageCount(base + "-1.pdf"));  // three circuits without block tables, a page each
  EXPECT_EQ(3, PdfPageCount(base + "-2.pdf"));  // ki, TS, pi
  EXPECT_EQ(1, PdfPageCount(base + "-3.pdf"));  // MR and YR of MAIN
  // The counter runs over all three files: 3 + 3 + 1.
  EXPECT_EQ(7, PrintJob().pageCounter);
}

TEST_F(PrintRun, StopAfterTheFirstProgramEndsTheRun) {
  kdtq::test::BuildSampleProject(home.WorkDir());
  PrintSelection().circuits = {{"MAIN", 1, 3}, {"SUB", 1, 1}};
  PrintSelection().items[kPrintCrossReference - 1] = {"MAIN"};
  // The hook is called while a circuit prints, which lets the test press Stop in the middle of a
  // job. SUB belongs to the same job, so the job itself has to notice the flag between programs.
  pCircuit::SetImageHookForTest([](int circuit, char**) {
    if (circuit == 3) PrintJob().stop = true;  // pressed while MAIN's last circuit prints
  });
  const bool on[kPrintCategoryCount] = {true, false, false, true, false};
  RunPrintJobs(on, {});
  // The hook outlives the run, so it is taken out before another test prints circuits.
  pCircuit::SetImageHookForTest({});
  ASSERT_EQ(1u, documents.size());  // the cross reference never starts
  bool sub = false, main = false;
  for (const auto& c : documents[0]) {
    sub = sub || (c.op == Op::kText && c.text == "SUB");
    main = main || (c.op == Op::kText && c.text == "MAIN");
  }
  EXPECT_TRUE(main);
  EXPECT_FALSE(sub);
}

}  // namespace
