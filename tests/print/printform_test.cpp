// The print dialog worked as its user works it (offscreen): the lists and the
// circuit grid of a project, the choices and their checks, Go with recording
// jobs or to PDF, Stop, a failing job, and the entry without Print.ini.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include <QPrinter>
#include <map>

#include "common/commentfile.h"
#include "common/paramfile.h"
#include "common/programsettings.h"
#include "painter/screentext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "print/figureframe.h"
#include "print/printexports.h"
#include "print/printform.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstate.h"
#include "tests/print/printfixture.h"
#include "tests/support/circuitfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

using Op = RecordingSurface::Op;
// Ownership of the recorder moves to the print library, and the fixture keeps a bare pointer to
// steer it. The recorder's documents write into the member log when they are destroyed, so a
// document must be gone before the fixture's members are.
class PrintDialog : public PrintTest {
 protected:
  PrintDialog() {
    auto chooser = std::make_unique<RecordingChooser>(&documents);
    printer = chooser.get();
    SetPrinterChooser(std::move(chooser));
  }
  // MAIN (3 circuits) and ALARM (2) in the first task, SUB (1) as a subroutine.
  void WriteProject() {
    // One record serves as the content of each circuit; only the number of circuits per program
    // matters here. The tests rely on 3 + 2 + 1 = 6 circuits in the order MAIN, ALARM, SUB.
    const std::string work = home.WorkDir();
    const std::string c = kdtq::test::ElementRecord().Line(0, 1, 1).Bytes();
    kdtq::test::WriteProgram(work, "MAIN", {{c, ""}, {c, ""}, {c, ""}});
    kdtq::test::WriteProgram(work, "ALARM", {{c, ""}, {c, ""}});
    kdtq::test::WriteProgram(work, "SUB", {{c, ""}});
    WriteFile(work + "Tk1List.txt", "MAIN\r\nALARM\r\n");
    WriteFile(work + "Tk2List.txt", "");
    WriteFile(work + "SubList.txt", "SUB\r\n");
    WriteProjectTree("Conveyor");
  }
  // The registry caches are reset after the write, so that a form built next reads the new value
  // and not one kept from before.
  void SetPrintSelect(const char* v) {
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "PrintSelect", v);
    ResetRegistryCachesForTest();
  }
  // FromQ yields CP932 bytes, while the literals in this file are UTF-8, so the text is converted
  // before it is compared.
  static std::string Text(const QString& s) { return kdtq::Cp932ToUtf8(FromQ(s)); }
  // An index past the last box gives a marker text, so a failure message can name Box(0) even when
  // no box was shown.
  std::string Box(size_t i) const {
    return i < boxes.boxes().size() ? kdtq::Cp932ToUtf8(boxes.boxes()[i].text) : std::string("<no box>");
  }
  static void Click(QAbstractButton* b) { b->click(); }
  // setCurrentIndex does not emit activated, which Qt sends for a user's choice only, so the
  // signal is emitted by hand after the index is set.
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
  }

  // A recording arrives here only when its surface is destroyed. While a job is still drawing, its
  // own document is not yet in the list.
  std::vector<CallList> documents;
  RecordingChooser* printer = nullptr;
};

TEST_F(PrintDialog, NoListFilesLeaveTheHeadingRowOnly) {
  TPrintForm form;
  EXPECT_EQ("Print", Text(form.windowTitle()));
  EXPECT_EQ(1, form.StringGrid1->rowCount());
  EXPECT_EQ("Start", Text(form.StringGrid1->item(0, 2)->text()));
  // The radio buttons come in pairs, odd for off and even for on: 1 and 2 switch the circuits, 5
  // and 6 the constants, 9 and 10 the comments.
  EXPECT_FALSE(form.RadioButton[1]->isEnabled());
  EXPECT_FALSE(form.RadioButton[2]->isEnabled());
  EXPECT_FALSE(form.RadioButton[6]->isEnabled());  // no programs for the constants either
  EXPECT_FALSE(form.Button1->isEnabled());
  EXPECT_TRUE(form.ComboBox4->isEnabled());
  EXPECT_FALSE(form.ComboBox3->isEnabled());
}

TEST_F(PrintDialog, ListsAndGridOfAProject) {
  WriteProject();
  TPrintForm form;
  // One heading row and three programs. Column 1 holds the name, columns 2 and 3 the first and
  // last circuit; the last starts as the program's circuit count, so MAIN shows 3 and SUB shows 1.
  ASSERT_EQ(4, form.StringGrid1->rowCount());
  EXPECT_EQ("MAIN", Text(form.StringGrid1->item(1, 1)->text()));
  EXPECT_EQ("3", Text(form.StringGrid1->item(1, 3)->text()));
  EXPECT_EQ("SUB", Text(form.StringGrid1->item(3, 1)->text()));
  EXPECT_EQ("1", Text(form.StringGrid1->item(3, 3)->text()));
  EXPECT_EQ(2, form.CheckListBox2->count());  // task lists only
  EXPECT_EQ(3, form.CheckListBox3->count());  // with the subroutines
  // System definition: no redundancy data, register labels, memory move or trace.
  EXPECT_EQ(5, form.CheckListBox1->count());
  EXPECT_EQ("System configuration", Text(form.CheckListBox1->item(0)->text()));
  EXPECT_EQ(TPrintForm::kRowNotSelectable, form.RowState(1));
  EXPECT_FALSE(form.StringGrid1->isEnabled());

  Click(form.RadioButton[2]);
  EXPECT_TRUE(form.StringGrid1->isEnabled());
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_TRUE(form.ComboBox3->isEnabled());
  // With no PrintSelect value set by the test, switching the circuits on selects the rows at once;
  // the next test covers the opposite setting.
  EXPECT_EQ(TPrintForm::kRowSelected, form.RowState(2));
  // A press on the name toggles the row; on the range it does not.
  Q_EMIT form.StringGrid1->cellPressed(2, 1);
  EXPECT_EQ(TPrintForm::kRowOffered, form.RowState(2));
  Q_EMIT form.StringGrid1->cellPressed(2, 3);
  EXPECT_EQ(TPrintForm::kRowOffered, form.RowState(2));
  // Column 0 toggles like the name column. Only the range column tested above leaves the row as it
  // was, so a range can be edited without losing the selection.
  Q_EMIT form.StringGrid1->cellPressed(2, 0);
  EXPECT_EQ(TPrintForm::kRowSelected, form.RowState(2));
  Click(form.RadioButton[1]);
  EXPECT_EQ(TPrintForm::kRowNotSelectable, form.RowState(2));
  EXPECT_FALSE(form.Button1->isEnabled());
}

TEST_F(PrintDialog, OfferedUnselectedRowsNeedAChoiceBeforeGo) {
  WriteProject();
  // PrintSelect must be written before the form is built, which shows it as CheckBox2. With "1"
  // the rows are offered but none is selected, so Go has nothing to print until the user picks a
  // program.
  SetPrintSelect("1");
  {
    TPrintForm form;
    EXPECT_TRUE(form.CheckBox2->isChecked());
    Click(form.RadioButton[2]);
    for (int r = 1; r <= 3; ++r) EXPECT_EQ(TPrintForm::kRowOffered, form.RowState(r));
    Click(form.Button1);
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Select the programs whose circuits are to be printed.", Box(0));
    EXPECT_TRUE(documents.empty());
    // The choices stay for another try.
    EXPECT_TRUE(form.RadioButton[2]->isChecked());
    // The constants list is offered unchecked too.
    Click(form.RadioButton[6]);
    EXPECT_EQ(Qt::Unchecked, form.CheckListBox2->item(0)->checkState());
    form.CheckBox2->setChecked(false);
  }
  // Read after the form has been destroyed, so the check holds whether the form stores the setting
  // at the click or when it goes.
  EXPECT_EQ("0", std::string(ReadRegString("PrintSelect", nullptr, "")));
}

// Item 1 of ComboBox4 switches the frame on, which sets the orientation list to item 1 (landscape)
// and locks it. Going back to item 0 unlocks the list, empties both texts and returns the frame
// type to its first item.
TEST_F(PrintDialog, TheFrameForcesLandscapeAndItsTextsGoWithItemZero) {
  WriteProject();
  TPrintForm form;
  Click(form.RadioButton[2]);
  Choose(form.ComboBox4, 1);
  EXPECT_EQ(1, form.ComboBox3->currentIndex());
  EXPECT_FALSE(form.ComboBox3->isEnabled());
  EXPECT_TRUE(form.Edit1->isEnabled());
  EXPECT_TRUE(form.RadioGroup1->isEnabled());
  form.Edit2->setText("Main line A");
  form.Edit1->setText("D-12");
  form.RadioGroupItem[1]->setChecked(true);
  Choose(form.ComboBox4, 0);
  EXPECT_TRUE(form.Edit1->text().isEmpty());
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  EXPECT_TRUE(form.RadioGroupItem[0]->isChecked());
  EXPECT_TRUE(form.ComboBox3->isEnabled());
  EXPECT_FALSE(form.Edit1->isEnabled());
}

TEST_F(PrintDialog, GoWithTheFramePrintsTitleAndNumberAndLeavesTheFrameFile) {
  WriteProject();
  const std::string framePath = IniDir() + "Zuwaku.txt";
  // The frame file is read before the run and compared after it: the title and number typed in the
  // dialog must reach the pages without being stored in the file.
  const std::string frameBefore = ReadFile(framePath);
  TPrintForm form;
  Click(form.RadioButton[2]);
  Q_EMIT form.StringGrid1->cellPressed(2, 1);  // ALARM not printed
  Choose(form.ComboBox4, 1);
  form.Edit2->setText("Main line A");
  form.Edit1->setText("D-12");
  // Set only inside the job, so it also proves that the job ran; without it the expectations in
  // the lambda could be skipped unnoticed.
  bool seenInDialog = false;
  // The replaced job runs inside the click on Go, while the form is locked, so it can look at the
  // dialog in its printing state. By then the blanks of the title have become underscores.
  SetPrintJob(kPrintCircuits, [&](PrintDocument& doc) {
    seenInDialog = Text(form.Edit2->text()) == "Main_line_A";
    EXPECT_EQ(TPrintForm::kRowNotSelectable, form.RowState(1));  // locked
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_EQ("&Stop", Text(form.Button2->text()));
    EXPECT_TRUE(form.Printing());
    EXPECT_EQ("Circuit diagrams", kdtq::Cp932ToUtf8(form.StatusText(0)));
    // A failing ASSERT leaves the lambda only, not the test; it keeps the indexing below from
    // running past the end.
    ASSERT_EQ(2u, PrintSelection().circuits.size());
    EXPECT_EQ("MAIN", PrintSelection().circuits[0].program);
    // The last circuit comes from the untouched grid row: MAIN has 3 circuits.
    EXPECT_EQ(3, PrintSelection().circuits[0].last);
    EXPECT_EQ("SUB", PrintSelection().circuits[1].program);
    EXPECT_TRUE(PrintJob().landscape);
    // The long side of A4 at 600 dpi: 297 mm / 25.4 * 600 is about 7016. The recorder gives this
    // width only once the run has turned it to landscape.
    EXPECT_EQ(7016, PrintJob().pageWidth);
    for (const auto& s : PrintSelection().circuits) {
      doc.StartPage();
      PrintPageHeader(kHeaderCircuits, "CircuitList", s.program);
    }
  });
  Click(form.Button1);
  EXPECT_TRUE(seenInDialog);
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  ASSERT_EQ(1u, documents.size());
  EXPECT_TRUE(printer->landscape);
  // Two programs are left after ALARM is dropped, and the job prints one header page for each, so
  // the title and the number each appear twice. The number is drawn with a slash after it.
  int titles = 0, numbers = 0;
  for (const auto& c : documents[0]) {
    titles += c.op == Op::kText && c.text == "Main_line_A";
    numbers += c.op == Op::kText && c.text == "D-12/";
  }
  EXPECT_EQ(2, titles);
  EXPECT_EQ(2, numbers);
  EXPECT_EQ(frameBefore, ReadFile(framePath));
  // Back to idle: reset, the frame off again and its texts cleared.
  EXPECT_FALSE(form.Printing());
  EXPECT_TRUE(form.RadioButton[1]->isChecked());
  EXPECT_EQ(0, form.ComboBox4->currentIndex());
  EXPECT_TRUE(form.Edit2->text().isEmpty());
  EXPECT_EQ("&Close", Text(form.Button2->text()));
}

// MAIN has 3 circuits. 5-3 starts after its end, 0-2 starts below 1 and x-2 has no number to start
// with: these give message 1 and result 4. 1-4 ends past circuit 3 and gives message 2 and result
// 5. 2-3 is accepted.
TEST_F(PrintDialog, CircuitRangesAreChecked) {
  WriteProject();
  struct Case {
    const char* first;
    const char* last;
    int message;  // 0: none
  } cases[] = {{"5", "3", 1}, {"0", "2", 1}, {"x", "2", 1}, {"1", "4", 2}, {"2", "3", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.first) + "-" + k.last);
    boxes.Clear();
    documents.clear();
    // A fresh form for each case, so that a range typed for one does not remain in the grid for
    // the next.
    TPrintForm form;
    Click(form.RadioButton[2]);
    form.StringGrid1->item(1, 2)->setText(k.first);
    form.StringGrid1->item(1, 3)->setText(k.last);
    // The two steps are called directly because a click on Go does not hand back the result code.
    // The job is set up first, then its selection is checked.
    form.SetUpPrintJob();
    const int result = form.CheckPrintSelection();
    if (k.message == 0) {
      EXPECT_EQ(0, result);
      EXPECT_TRUE(boxes.boxes().empty());
      // The accepted range ends here; the part below expects Go to be refused.
      continue;
    }
    EXPECT_EQ(k.message == 1 ? 4 : 5, result);
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(k.message == 1
                  ? "Program [MAIN] : the first circuit must be 1 or more and not after the last."
                  : "Program [MAIN] : the last circuit must not be before the first nor after the program's last circuit.",
              Box(0));
    EXPECT_EQ("Circuit range", kdtq::Cp932ToUtf8(boxes.boxes()[0].caption));
    // Go stops at the same check and prints nothing.
    boxes.Clear();
    Click(form.Button1);
    EXPECT_EQ(1u, boxes.boxes().size());
    EXPECT_TRUE(documents.empty());
  }
}

// Both questions must be answered OK to stop. A Cancel at the first or the second lets the run go
// on: three programs give 3 circuit pages and the constants follow. With two OKs the loop breaks
// before its second program, leaving 1 page, and the constants are not started.
TEST_F(PrintDialog, StopAsksTwiceAndEndsAfterTheCurrentItem) {
  WriteProject();
  struct Case {
    std::vector<int> answers;
    int pages;
    bool constantsPrinted;
  } cases[] = {{{kdtq::kIdCancel}, 3, true}, {{kdtq::kIdOk, kdtq::kIdCancel}, 3, true},
               {{kdtq::kIdOk, kdtq::kIdOk}, 1, false}};
  for (const Case& k : cases) {
    documents.clear();
    boxes.Clear();
    // The answers are queued before the run and used one per box, so the number of boxes shown
    // must equal the number of answers: a Cancel at the first question must not bring up the
    // second.
    for (int a : k.answers) boxes.Answer(a);
    TPrintForm form;
    Click(form.RadioButton[2]);
    Click(form.RadioButton[6]);
    bool constants = false;
    bool stopDisabled = false;
    SetPrintJob(kPrintCircuits, [&](PrintDocument& doc) {
      for (size_t i = 0; i < PrintSelection().circuits.size(); ++i) {
        if (PrintJob().stop) break;
        doc.StartPage();
        // Go does not return until the run is over, so Stop has to be pressed from within it. The
        // zero timer queues the click, and LetEventsThrough below delivers it while the first
        // program is being printed.
        if (i == 0) QTimer::singleShot(0, form.Button2, [&] { form.Button2->click(); });
        doc.LetEventsThrough();
        // Noted only once the stop has been accepted: from then on the button must be disabled, so
        // that Stop cannot be asked for again.
        if (PrintJob().stop) stopDisabled = !form.Button2->isEnabled();
      }
    });
    SetPrintJob(kPrintConstants, [&](PrintDocument& doc) {
      constants = true;
      doc.StartPage();
    });
    Click(form.Button1);
    ASSERT_GE(documents.size(), 1u);
    // The recorder does not ask for one document per run, so the constants go into a recording of
    // their own. In a shared one their page would raise the 3 to 4.
    EXPECT_EQ(k.pages, RecordedPages(documents[0]));
    EXPECT_EQ(k.constantsPrinted, constants);
    EXPECT_EQ(!k.constantsPrinted, stopDisabled);
    ASSERT_GE(boxes.boxes().size(), 1u);
    EXPECT_EQ("Stop printing?", Box(0));
    EXPECT_EQ(k.answers.size(), boxes.boxes().size());
    EXPECT_TRUE(form.Button2->isEnabled());  // idle again
    // Closing is refused only while printing.
    EXPECT_TRUE(form.close());
  }
}

// The exception leaves the job in the middle of its page. The run must catch it, end the document
// with an abort, show one box and return the dialog to idle.
TEST_F(PrintDialog, AFailingJobAbortsItsDocumentAndShowsThePrinterError) {
  WriteProject();
  TPrintForm form;
  Click(form.RadioButton[2]);
  bool closeRefused = false;
  SetPrintJob(kPrintCircuits, [&](PrintDocument& doc) {
    doc.StartPage();
    // close() returns false when the form ignores the close event, as it must while a job is still
    // using it.
    closeRefused = !form.close();
    // The text of the exception is not shown to the user; the box has its own general wording.
    throw std::runtime_error("out of paper");
  });
  Click(form.Button1);
  EXPECT_TRUE(closeRefused);
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(Op::kAbort, documents[0].back().op);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Printing failed. Check the printer and try again.", Box(0));
  // Only bits 4 to 7, which hold the icon, are compared; button flags outside them do not matter.
  EXPECT_EQ(kdtq::kMbIconWarning, boxes.boxes()[0].flags & 0xF0);
  EXPECT_FALSE(form.Printing());
  EXPECT_TRUE(form.RadioButton[1]->isChecked());
  EXPECT_TRUE(form.Button2->isEnabled());
}

TEST_F(PrintDialog, AHeaderTableOfElevenNumbersEndsTheRunWithThePrinterError) {
  WriteProject();
  // Written before the form is built and before any page is printed. No job is replaced in this
  // test, so the list of eleven numbers is met by the built-in job while it prints its header.
  SetPrintIni("ZuwakuFile", "TateCnt", "5,18,20,30,40,65,88,77,8,10,20");
  TPrintForm form;
  Click(form.RadioButton[6]);  // constants: the built-in job prints header pages
  Click(form.Button1);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Printing failed. Check the printer and try again.", Box(0));
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(Op::kAbort, documents[0].back().op);
}

// With circuits chosen the frame turns the printer to landscape itself. With the cross reference
// alone the printer keeps its orientation, so Go refuses while it is portrait and opens no
// document.
TEST_F(PrintDialog, WithoutCircuitsTheFrameNeedsALandscapePrinter) {
  WriteProject();
  TPrintForm form;
  Click(form.RadioButton[8]);
  Choose(form.ComboBox4, 1);
  Click(form.Button1);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("The figure frame needs landscape paper. Set the printer to landscape.", Box(0));
  EXPECT_TRUE(documents.empty());
  boxes.Clear();
  // The recorder's Setup only counts the call and returns its answer, so the orientation is
  // changed here before the button is pressed.
  printer->landscape = true;  // as the Printer button's dialog would set it
  Click(form.Button3);
  EXPECT_EQ(1, printer->setups);
  // The frame is chosen again so that the second Go runs with it, whatever the first Go and the
  // set-up left in the list.
  Choose(form.ComboBox4, 1);
  Click(form.Button1);
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  EXPECT_EQ(1u, documents.size());
}

TEST_F(PrintDialog, GoToPdfPrintsEveryChosenCategory) {
  WriteProject();
  const std::string base = home.Dir() + "out/print";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  // This replaces the recorder, so the fixture's printer and documents play no part in the rest of
  // the test. Each category becomes a file of its own, named from the base with -1, -2 and so on.
  SetPrinterChooser(MakePdfPrinterChooser(base));
  TPrintForm form;
  Click(form.RadioButton[2]);
  Click(form.RadioButton[8]);
  Choose(form.ComboBox4, 1);
  Click(form.Button1);
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  EXPECT_EQ(6, PdfPageCount(base + "-1.pdf"));  // landscape (the frame): a page per circuit
  EXPECT_EQ(3, PdfPageCount(base + "-2.pdf"));  // cross reference of MAIN, ALARM, SUB
  // The counter runs on across the documents of a run: 6 circuit pages and 3 cross reference pages
  // make 9.
  EXPECT_EQ(9, PrintJob().pageCounter);
}

TEST_F(PrintDialog, ARunWithNothingToPrintSaysSoAndPrintsNoPage) {
  WriteProject();  // its programs have no comments
  // The project files are left as they are in the second pass; only the language, and with it the
  // wording of the box, changes.
  for (bool english : {true, false}) {
    UseLanguage(english);
    boxes.Clear();
    documents.clear();
    TPrintForm form;
    Click(form.RadioButton[10]);
    Click(form.Button1);
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(english ? "Nothing to print: the chosen programs and lists have no entries."
                      : "印刷するものがありません。選択したプログラムとリストには印刷する項目がありません。",
              Box(0));
    // A document may have been opened for the run, but its recording must not hold a single call.
    // The loop also passes when none was opened.
    for (const CallList& doc : documents) EXPECT_TRUE(doc.empty());
    EXPECT_TRUE(form.RadioButton[9]->isChecked());  // the dialog is ready for the next run
  }
}

// A project in which every category has something to print.
void WriteProjectOfEveryCategory(const std::string& work) {
  kdtq::test::BuildSampleProject(work);  // MAIN (3 circuits), SUB (1)
  // The task lists put MAIN in the first task and SUB in the second, which makes the two programs
  // that the dialog has to count.
  WriteFile(work + "Tk1List.txt", "MAIN\r\n");
  WriteFile(work + "Tk2List.txt", "SUB\r\n");
  WriteFile(work + "newproject.txt", "Conveyor\r\n\tTask1\r\n\t\tMAIN\r\n");
  // System definition: the configuration tree, both operation pages' words,
  // the task settings and labels of the tree and the memory map.
  WriteFile(work + "IOTree.txt", "#KDTQ SYSTEM\r\n\tTQBASE\r\n");
  WriteFile(work + "SysOper.dat", std::string(16, '\0'));
  WriteFile(work + "CtrlPrm.dat", std::string(32, '\0'));
  WriteFile(work + "NOLTTASK.INI", "[Task1]\r\nPeriod=5\r\n[Boundary]\r\nType=TQM128\r\nM=448\r\nRMax=4112\r\n");
  WriteFile(work + "NOLTLAB.INI", "[InstanceMemory]\r\nRM=RM,0,0x1400\r\n");
  // Constants of MAIN: six ki, four TS and a pi pattern of three points.
  PrmHead h{};
  h.format = kPrmFormat;
  h.ki = 6, h.ts = 4, h.pi = 1, h.piGroup[0] = 3;
  WriteFile(work + "MAIN.par", std::string(reinterpret_cast<const char*>(&h), sizeof h));
  // The path has no extension, and the comment reaches the disk only with Save. Without it the
  // comments category would have nothing to print.
  CommentProcess comments((work + "MAIN").c_str(), nullptr);
  ASSERT_EQ(0, comments.SetComment("MR0001", "pump", 0));
  ASSERT_EQ(0, comments.Save());
}

// The category of a printed page: the header title it carries first (the
// titles of Print.ini's header sections, blanks dropped as the PDF text has them).
int CategoryOfPage(const std::string& text) {
  // The index in this table is the category number, so the order must follow PrintCategory. The
  // title found earliest in the text wins: with one at 3 and another at 40, the page belongs to
  // the first.
  static const char* kSections[kPrintCategoryCount] = {"CircuitTitle", "SystemTitle", "ConstantTitle", "CrossTitle",
                                                       "CommentTitle"};
  // npos is the largest size_t, so the first title found lies below it, while a title that is not
  // found never does. A page without a known title gives -1.
  size_t best = std::string::npos;
  int category = -1;
  for (int c = 0; c < kPrintCategoryCount; ++c)
    for (const auto& [key, value] : ReadPrintIniSection(kSections[c])) {
      std::string title;
      for (char ch : kdtq::Cp932ToUtf8(value))
        if (ch != ' ') title += ch;
      // An empty title would be found at position 0 and claim each page for its category, so it
      // counts as not found.
      const size_t at = title.empty() ? std::string::npos : text.find(title);
      if (at < best) best = at, category = c;
    }
  return category;
}

TEST_F(PrintDialog, EveryCategoryGoesIntoOnePdfWithItsPagesAndNumbersInOrder) {
  for (bool english : {true, false}) {
    UseLanguage(english);
    boxes.Clear();
    WriteProjectOfEveryCategory(home.WorkDir());
    // The desktop's printer printing to a file, as its print dialog sets it.
    SetPrinterChooser(nullptr);
    // With the recorder taken away, the library's own chooser supplies a real QPrinter. Its output
    // is set from outside, so the run takes the path of a desktop printer that writes a file.
    QPrinter& pdfPrinter = CurrentPrinterChooser().Printer();
    const std::string pdf = home.Dir() + (english ? "out/print.pdf" : "out/印刷.pdf");
    kdtq::path::MakeDirs(home.Dir() + "out/");
    pdfPrinter.setOutputFormat(QPrinter::PdfFormat);
    // The Japanese pass uses a file name outside ASCII, so the path must survive the change from
    // UTF-8 to CP932 and then to Qt's form.
    pdfPrinter.setOutputFileName(ToQPath(kdtq::Utf8ToCp932(pdf)));
    {
      TPrintForm form;
      ASSERT_EQ(2, form.ProgramCount());
      // The even buttons switch on circuits, system definition, constants, cross reference and
      // comments. Each must be enabled, which shows that the project has data for that category.
      for (int on : {2, 4, 6, 8, 10}) {
        ASSERT_TRUE(form.RadioButton[on]->isEnabled()) << on;
        Click(form.RadioButton[on]);
      }
      Click(form.Button1);
      // Each unexpected box becomes a failure with its text, and the test goes on to examine the
      // PDF.
      for (const auto& b : boxes.boxes()) ADD_FAILURE() << kdtq::Cp932ToUtf8(b.text);
    }
    const std::vector<std::string> pages = kdtq::test::PdfPageTexts(pdf);
    std::map<int, int> perCategory;
    int last = -1;
    for (size_t i = 0; i < pages.size(); ++i) {
      // Page numbers run on across the categories, which keep their order.
      EXPECT_NE(std::string::npos, pages[i].find("PAGE:" + std::to_string(i + 1))) << i << ": " << pages[i];
      const int c = CategoryOfPage(pages[i]);
      // The category number may stay or rise from page to page but not fall. A first page without
      // a title passes here with -1, but its entry in the map then fails the comparison below.
      EXPECT_GE(c, last) << i << ": " << pages[i];
      last = c;
      ++perCategory[c];
    }
    // Circuits: MAIN's three on a page each (none has block tables, so each
    // is printed across its page), SUB on one. System
    // definition: the configuration, the system and CPU operation page, the
    // memory map and the project tree. Constants: ki, TS and pi of MAIN, the
    // TS and TR of a new program in SUB. Cross reference: MAIN and SUB.
    // Comments: MAIN's.
    const std::map<int, int> expected = {{kPrintCircuits, 4}, {kPrintSystemDefinition, 4}, {kPrintConstants, 5},
                                         {kPrintCrossReference, 2}, {kPrintComments, 1}};
    EXPECT_EQ(expected, perCategory) << (english ? "English" : "Japanese");
    // 4 + 4 + 5 + 2 + 1 pages, in one file. The page counter of the job must reach the same 16.
    EXPECT_EQ(16, PdfPageCount(pdf));
    EXPECT_EQ(16, PrintJob().pageCounter);
  }
}

TEST_F(PrintDialog, EveryCategoryIsShownAndProgramNamesAreWhole) {
  UseLanguage(false);
  const std::string work = home.WorkDir();
  const std::string c = kdtq::test::ElementRecord().Line(0, 1, 1).Bytes();
  // A name of wide characters, used both as the program's file name and in the task list. It is
  // kept in CP932 like the files, and so is compared below without conversion.
  const std::string longName = Sjis("搬送ライン主制御プログラム");
  kdtq::test::WriteProgram(work, longName, {{c, ""}});
  kdtq::test::WriteProgram(work, "SUB", {{c, ""}});
  WriteFile(work + "Tk1List.txt", longName + "\r\n");
  WriteFile(work + "SubList.txt", "SUB\r\n");
  WriteProjectTree("Conveyor");
  TPrintForm form;
  // isVisible stays false until the form is shown, so the form has to be shown before the groups
  // are examined.
  form.show();
  // Every category group and the frame group, inside the dialog and apart.
  QGroupBox* groups[6] = {form.GroupBox1, form.GroupBox2, form.GroupBox3,
                          form.GroupBox4, form.GroupBox5, form.GroupBox6};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(groups[i]->isVisible()) << i + 1;
    EXPECT_TRUE(form.rect().contains(groups[i]->geometry())) << i + 1;
    // Taking only j below i compares each pair of groups once and no group with itself.
    for (int j = 0; j < i; ++j) EXPECT_FALSE(groups[i]->geometry().intersects(groups[j]->geometry())) << i + 1 << j + 1;
  }
  for (QWidget* w : {static_cast<QWidget*>(form.CheckBox1), static_cast<QWidget*>(form.Button1),
                     static_cast<QWidget*>(form.Button2), static_cast<QWidget*>(form.Button3)})
    for (QGroupBox* g : groups) EXPECT_FALSE(w->geometry().intersects(g->geometry())) << FromQ(w->objectName());
  // Comments and the system definition can be chosen.
  EXPECT_TRUE(form.RadioButton[4]->isEnabled());
  EXPECT_TRUE(form.RadioButton[10]->isEnabled());
  EXPECT_EQ(2, form.CheckListBox4->count());
  // The name column is as wide as the longest name drawn in the grid's font.
  const QFontMetrics metrics(form.StringGrid1->font());
  // The width is measured with the grid's own font, since the same name may need more room in
  // another.
  EXPECT_GE(form.StringGrid1->columnWidth(1), metrics.horizontalAdvance(form.StringGrid1->item(1, 1)->text()));
  EXPECT_EQ(longName, FromQ(form.StringGrid1->item(1, 1)->text()));
}

TEST_F(PrintDialog, WithoutAPrinterGoAsksForItFirst) {
  WriteProject();
  // The recorder reports that no printer is chosen until its set-up is answered with OK, which
  // clears the flag. Go must therefore ask first, and a Cancel must end the attempt without a box
  // or a document.
  printer->needsChoice = true;
  TPrintForm form;
  Click(form.RadioButton[8]);
  // Cancelled: nothing printed, the choices stay for the next try.
  printer->setupAnswer = false;
  Click(form.Button1);
  EXPECT_EQ(1, printer->setups);
  EXPECT_TRUE(documents.empty());
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  EXPECT_TRUE(form.RadioButton[8]->isChecked());
  EXPECT_TRUE(form.Button1->isEnabled());
  // Chosen (landscape paper): the run prints on it.
  printer->setupAnswer = true;
  // The form was built while the printer was portrait. The job must take orientation and page size
  // from the printer as the set-up leaves it, not as it was then.
  printer->landscape = true;
  Click(form.Button1);
  EXPECT_EQ(2, printer->setups);
  ASSERT_EQ(1u, documents.size());
  EXPECT_TRUE(PrintJob().landscape);
  EXPECT_EQ(7016, PrintJob().pageWidth);
}

TEST_F(PrintDialog, JapaneseCaptions) {
  // The fixture starts in English, so the language is changed before the form is built and loads
  // its captions.
  UseLanguage(false);
  WriteProject();
  TPrintForm form;
  EXPECT_EQ("印刷", Text(form.windowTitle()));
  EXPECT_EQ("回路図", Text(form.GroupBox1->title()));
  EXPECT_EQ("実行(&G)", Text(form.Button1->text()));
  EXPECT_EQ("開始", Text(form.StringGrid1->item(0, 2)->text()));
  EXPECT_EQ("システム構成", Text(form.CheckListBox1->item(0)->text()));
}

// The frame group's captions are the installed ones of the language, and no
// text of the English dialog is Japanese.
TEST_F(PrintDialog, FrameCaptionsComeFromTheInstalledCaptionsOfTheLanguage) {
  struct Case {
    bool english;
    const char *group, *kind, *item0, *item1;
  } cases[] = {{false, "図枠設定", "仕様", "デフォルト", "拡張仕様"},
               {true, "Frame settings", "Frame type", "Standard", "Extended"}};
  WriteProject();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english ? "English" : "Japanese");
    UseLanguage(c.english);
    TPrintForm form;
    EXPECT_EQ(c.group, Text(form.GroupBox6->title()));
    EXPECT_EQ(c.kind, Text(form.RadioGroup1->title()));
    EXPECT_EQ(c.item0, Text(form.RadioGroupItem[0]->text()));
    EXPECT_EQ(c.item1, Text(form.RadioGroupItem[1]->text()));
    // The Japanese pass ends here, since its texts are expected to lie outside ASCII.
    if (!c.english) continue;
    std::vector<QString> texts = {form.windowTitle()};
    // findChildren searches the whole tree below the form, so captions nested in groups are
    // included. The form's own title is not a child and was put in the list first.
    for (QAbstractButton* b : form.findChildren<QAbstractButton*>()) texts.push_back(b->text());
    for (QGroupBox* g : form.findChildren<QGroupBox*>()) texts.push_back(g->title());
    for (QLabel* l : form.findChildren<QLabel*>()) texts.push_back(l->text());
    for (const QString& t : texts)
      for (QChar ch : t) EXPECT_LT(ch.unicode(), 0x80) << Text(t);
  }
}

TEST_F(PrintDialog, EntryWithoutPrintIniShowsItsBoxInTheProgramsLanguage) {
  const char* lang = std::getenv("LANG");
  // Copied, because the pointer from getenv may no longer hold once the environment is changed
  // below. LC_ALL and LC_MESSAGES come before LANG when a locale is chosen, so they are removed
  // for LANG to take effect.
  const std::string savedLang = lang ? lang : "";
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (bool english : {true, false}) {
    ::setenv("LANG", english ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    UseLanguage(english);
    // Done after UseLanguage, because the folder depends on the language and the file must not be
    // held open from before.
    kdtq::path::RemoveFile(IniDir() + "Print.ini");
    boxes.Clear();
    QvPrintMain();
    ASSERT_EQ(1u, boxes.boxes().size());
    if (english) {
      EXPECT_EQ("There is no Print.ini file, print screen cannot be displayed.", Box(0));
      EXPECT_EQ("Display error", boxes.boxes()[0].caption);
    } else {
      EXPECT_EQ("Print.iniファイルがないので印刷画面を表示できません。", Box(0));
      // The caption is compared in CP932 as recorded, whereas Box converts the text to UTF-8
      // first.
      EXPECT_EQ(Sjis("表示エラー"), boxes.boxes()[0].caption);
    }
  }
  ::setenv("LANG", savedLang.c_str(), 1);
}

TEST_F(PrintDialog, EntryShowsTheDialogModally) {
  WriteProject();
  bool shown = false;
  // QvPrintMain does not return while its modal dialog is open, so the check is queued before the
  // call and runs in the dialog's own event loop. The click on Button2, which closes the form when
  // idle, lets the call return.
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TPrintForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, form);
    shown = TPrintForm::Current() == form;
    form->Button2->click();
  });
  QvPrintMain();
  EXPECT_TRUE(shown);
  // The form must no longer be registered as current once the entry has returned.
  EXPECT_EQ(nullptr, TPrintForm::Current());
}

}  // namespace
