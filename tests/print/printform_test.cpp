// The print dialog worked as its user works it (offscreen): the lists and the
// circuit grid of a project, the choices and their checks, Go with recording
// jobs or to PDF, Stop, a failing job, and the entry without Print.ini.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include "common/programsettings.h"
#include "painter/screentext.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "print/figureframe.h"
#include "print/printexports.h"
#include "print/printform.h"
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
class PrintDialog : public PrintTest {
 protected:
  PrintDialog() {
    auto chooser = std::make_unique<RecordingChooser>(&documents);
    printer = chooser.get();
    SetPrinterChooser(std::move(chooser));
  }
  // MAIN (3 circuits) and ALARM (2) in the first task, SUB (1) as a subroutine.
  void WriteProject() {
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
  void SetPrintSelect(const char* v) {
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "PrintSelect", v);
    ResetRegistryCachesForTest();
  }
  static std::string Text(const QString& s) { return kdtq::Cp932ToUtf8(FromQ(s)); }
  std::string Box(size_t i) const {
    return i < boxes.boxes().size() ? kdtq::Cp932ToUtf8(boxes.boxes()[i].text) : std::string("<no box>");
  }
  static void Click(QAbstractButton* b) { b->click(); }
  static void Choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  std::vector<CallList> documents;
  RecordingChooser* printer = nullptr;
};

TEST_F(PrintDialog, NoListFilesLeaveTheHeadingRowOnly) {
  TPrintForm form;
  EXPECT_EQ("Print", Text(form.windowTitle()));
  EXPECT_EQ(1, form.StringGrid1->rowCount());
  EXPECT_EQ("Start", Text(form.StringGrid1->item(0, 2)->text()));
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
  EXPECT_EQ(TPrintForm::kRowSelected, form.RowState(2));
  // A press on the name toggles the row; on the range it does not.
  emit form.StringGrid1->cellPressed(2, 1);
  EXPECT_EQ(TPrintForm::kRowOffered, form.RowState(2));
  emit form.StringGrid1->cellPressed(2, 3);
  EXPECT_EQ(TPrintForm::kRowOffered, form.RowState(2));
  emit form.StringGrid1->cellPressed(2, 0);
  EXPECT_EQ(TPrintForm::kRowSelected, form.RowState(2));
  Click(form.RadioButton[1]);
  EXPECT_EQ(TPrintForm::kRowNotSelectable, form.RowState(2));
  EXPECT_FALSE(form.Button1->isEnabled());
}

TEST_F(PrintDialog, OfferedUnselectedRowsNeedAChoiceBeforeGo) {
  WriteProject();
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
  EXPECT_EQ("0", std::string(ReadRegString("PrintSelect", nullptr, "")));
}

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
  const std::string frameBefore = ReadFile(framePath);
  TPrintForm form;
  Click(form.RadioButton[2]);
  emit form.StringGrid1->cellPressed(2, 1);  // ALARM not printed
  Choose(form.ComboBox4, 1);
  form.Edit2->setText("Main line A");
  form.Edit1->setText("D-12");
  bool seenInDialog = false;
  SetPrintJob(kPrintCircuits, [&](PrintDocument& doc) {
    seenInDialog = Text(form.Edit2->text()) == "Main_line_A";
    EXPECT_EQ(TPrintForm::kRowNotSelectable, form.RowState(1));  // locked
    EXPECT_FALSE(form.Button1->isEnabled());
    EXPECT_EQ("&Stop", Text(form.Button2->text()));
    EXPECT_TRUE(form.Printing());
    EXPECT_EQ("Circuit diagrams", kdtq::Cp932ToUtf8(form.StatusText(0)));
    ASSERT_EQ(2u, PrintSelection().circuits.size());
    EXPECT_EQ("MAIN", PrintSelection().circuits[0].program);
    EXPECT_EQ(3, PrintSelection().circuits[0].last);
    EXPECT_EQ("SUB", PrintSelection().circuits[1].program);
    EXPECT_TRUE(PrintJob().landscape);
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
    TPrintForm form;
    Click(form.RadioButton[2]);
    form.StringGrid1->item(1, 2)->setText(k.first);
    form.StringGrid1->item(1, 3)->setText(k.last);
    form.SetUpPrintJob();
    const int result = form.CheckPrintSelection();
    if (k.message == 0) {
      EXPECT_EQ(0, result);
      EXPECT_TRUE(boxes.boxes().empty());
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
        if (i == 0) QTimer::singleShot(0, form.Button2, [&] { form.Button2->click(); });
        doc.LetEventsThrough();
        if (PrintJob().stop) stopDisabled = !form.Button2->isEnabled();
      }
    });
    SetPrintJob(kPrintConstants, [&](PrintDocument& doc) {
      constants = true;
      doc.StartPage();
    });
    Click(form.Button1);
    ASSERT_GE(documents.size(), 1u);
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

TEST_F(PrintDialog, AFailingJobAbortsItsDocumentAndShowsThePrinterError) {
  WriteProject();
  TPrintForm form;
  Click(form.RadioButton[2]);
  bool closeRefused = false;
  SetPrintJob(kPrintCircuits, [&](PrintDocument& doc) {
    doc.StartPage();
    closeRefused = !form.close();
    throw std::runtime_error("out of paper");
  });
  Click(form.Button1);
  EXPECT_TRUE(closeRefused);
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(Op::kAbort, documents[0].back().op);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Printing failed. Check the printer and try again.", Box(0));
  EXPECT_EQ(kdtq::kMbIconWarning, boxes.boxes()[0].flags & 0xF0);
  EXPECT_FALSE(form.Printing());
  EXPECT_TRUE(form.RadioButton[1]->isChecked());
  EXPECT_TRUE(form.Button2->isEnabled());
}

TEST_F(PrintDialog, AHeaderTableOfElevenNumbersEndsTheRunWithThePrinterError) {
  WriteProject();
  SetPrintIni("ZuwakuFile", "TateCnt", "5,18,20,30,40,65,88,77,8,10,20");
  TPrintForm form;
  Click(form.RadioButton[6]);  // constants: the built-in job prints header pages
  Click(form.Button1);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Printing failed. Check the printer and try again.", Box(0));
  ASSERT_EQ(1u, documents.size());
  EXPECT_EQ(Op::kAbort, documents[0].back().op);
}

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
  printer->landscape = true;  // as the Printer button's dialog would set it
  Click(form.Button3);
  EXPECT_EQ(1, printer->setups);
  Choose(form.ComboBox4, 1);
  Click(form.Button1);
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  EXPECT_EQ(1u, documents.size());
}

TEST_F(PrintDialog, GoToPdfPrintsEveryChosenCategory) {
  WriteProject();
  const std::string base = home.Dir() + "out/print";
  kdtq::path::MakeDirs(home.Dir() + "out/");
  SetPrinterChooser(MakePdfPrinterChooser(base));
  TPrintForm form;
  Click(form.RadioButton[2]);
  Click(form.RadioButton[8]);
  Choose(form.ComboBox4, 1);
  Click(form.Button1);
  EXPECT_TRUE(boxes.boxes().empty()) << Box(0);
  EXPECT_EQ(6, PdfPageCount(base + "-1.pdf"));  // landscape (the frame): a page per circuit
  EXPECT_EQ(3, PdfPageCount(base + "-2.pdf"));  // cross reference of MAIN, ALARM, SUB
  EXPECT_EQ(9, PrintJob().pageCounter);
}

TEST_F(PrintDialog, ARunWithNothingToPrintSaysSoAndPrintsNoPage) {
  WriteProject();  // its programs have no comments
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
    for (const CallList& doc : documents) EXPECT_TRUE(doc.empty());
    EXPECT_TRUE(form.RadioButton[9]->isChecked());  // the dialog is ready for the next run
  }
}

TEST_F(PrintDialog, JapaneseCaptions) {
  UseLanguage(false);
  WriteProject();
  TPrintForm form;
  EXPECT_EQ("印刷", Text(form.windowTitle()));
  EXPECT_EQ("回路図", Text(form.GroupBox1->title()));
  EXPECT_EQ("実行(&G)", Text(form.Button1->text()));
  EXPECT_EQ("開始", Text(form.StringGrid1->item(0, 2)->text()));
  EXPECT_EQ("システム構成", Text(form.CheckListBox1->item(0)->text()));
}

TEST_F(PrintDialog, EntryWithoutPrintIniShowsItsBoxInTheProgramsLanguage) {
  const char* lang = std::getenv("LANG");
  const std::string savedLang = lang ? lang : "";
  ::unsetenv("LC_ALL");
  ::unsetenv("LC_MESSAGES");
  for (bool english : {true, false}) {
    ::setenv("LANG", english ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    UseLanguage(english);
    kdtq::path::RemoveFile(IniDir() + "Print.ini");
    boxes.Clear();
    QvPrintMain();
    ASSERT_EQ(1u, boxes.boxes().size());
    if (english) {
      EXPECT_EQ("There is no Print.ini file, print screen cannot be displayed.", Box(0));
      EXPECT_EQ("Display error", boxes.boxes()[0].caption);
    } else {
      EXPECT_EQ("Print.iniファイルがないので印刷画面を表示できません。", Box(0));
      EXPECT_EQ(Sjis("表示エラー"), boxes.boxes()[0].caption);
    }
  }
  ::setenv("LANG", savedLang.c_str(), 1);
}

TEST_F(PrintDialog, EntryShowsTheDialogModally) {
  WriteProject();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* form = dynamic_cast<TPrintForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, form);
    shown = TPrintForm::Current() == form;
    form->Button2->click();
  });
  QvPrintMain();
  EXPECT_TRUE(shown);
  EXPECT_EQ(nullptr, TPrintForm::Current());
}

}  // namespace
