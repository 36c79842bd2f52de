// The file compare dialog in the console: its captions and file choice, the
// checks, a run over installed definitions into the console's grids, the
// compare view it leaves (menus, CSV export) and Close ending it.
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "app/console/compareform.h"
#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "common/textlines.h"
#include "painter/screentext.h"
#include "platform/paths.h"
#include "tests/app/consoleteardown.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class CompareDialogTest : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    // The installed definitions of one model in two ROM versions (the later one
    // shows parameter 12 with two places), with their tables.
    PrepareConsole({"pfiles/KdTqB01-A1.cpf", "pfiles/KdTqB41-B1.cpf", "mfiles/KdTqB_1.csv", "mfiles/KdTqB_2.csv"});
    InstallFileCompare();
    Hooks().print = [](TConMainForm*) {};
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
  }
  // File compare with the dialog driven by `use` while it is shown.
  void Compare(const std::function<void(TCompare*)>& use) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TCompare*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, d);
      ran = true;
      use(d);
      if (d->isVisible()) d->Button2Click();
    });
    w->FileComp1Click();
    EXPECT_TRUE(ran);
  }
  std::string Set(const std::string& name, int rom, const std::string& values) {
    kdtq::path::MakeDirs(Dir());
    WriteFile(Dir() + name, "[info]\r\nMachine=1\r\nApply=1\r\nCMode1=0\r\nCMode2=0\r\ncap1=4\r\nROM=" +
                                std::to_string(rom) + "\r\n[Parameter1]\r\n" + values + "[Parameter2]\r\n0=3\r\n");
    return Dir() + name;
  }
  bool Enabled(const char* item) {
    if (QAction* a = w->Item(item)) return a->isEnabled();
    return f->Act(item) && f->Act(item)->isEnabled();
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : boxes.boxes()) out.push_back(b.text);
    return out;
  }

};

TEST_F(CompareDialogTest, OnlyFile1IsRefusedAndTheConsoleReturnsToNoSet) {
  const std::string one = Set("one.cds", 0, "0=1\r\n");
  Compare([&](TCompare* d) {
    EXPECT_EQ(ToQ(InstalledConsoleCaption("FileCompForm")), d->windowTitle());
    EXPECT_EQ(ToQ(InstalledConsoleCaption("Fc_GB1")), d->GroupBox[0]->title());
    EXPECT_TRUE(ConsoleState.SetOpen);
    EXPECT_EQ(5, w->MenuState());
    AnswerDialog(one);
    d->SpeedButton1Click();
    EXPECT_EQ(one, CompareFilePaths[0]);
    EXPECT_EQ(ToQPath(one), d->Edit[0]->text());
    AnswerDialog("");  // a cancelled choice changes nothing
    d->SpeedButton1Click();
    EXPECT_EQ(one, CompareFilePaths[0]);
    EXPECT_EQ(CompareRunEnd::kRefused, d->Button1Click());
    EXPECT_TRUE(d->Button1->isEnabled());
  });
  EXPECT_EQ(std::vector<std::string>{w->Message(62)}, BoxTexts());
  EXPECT_FALSE(ConsoleState.CompareView);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ(6, w->MenuState());
  EXPECT_EQ("", w->Cell(1, 3, 1));
  // The paths are emptied when the dialog is shown again.
  Compare([&](TCompare* d) {
    EXPECT_EQ("", CompareFilePaths[0]);
    EXPECT_TRUE(d->Edit[0]->text().isEmpty());
  });
}

TEST_F(CompareDialogTest, ARunLeavesTheCompareViewUntilClose) {
  const std::string a = Set("a.cds", 0, "0=1\r\n12=37\r\n");
  const std::string b = Set("b.cds", 3, "0=2\r\n12=37\r\n");
  Compare([&](TCompare* d) {
    AnswerDialog(a);
    d->SpeedButton1Click();
    AnswerDialog(b);
    d->SpeedButton2Click();
    EXPECT_EQ(CompareRunEnd::kFinished, d->Button1Click());
    EXPECT_EQ(1500, d->ProgressBar1->maximum());
    EXPECT_EQ(1500, d->ProgressBar1->value());
    EXPECT_TRUE(d->Button1->isEnabled());
    EXPECT_TRUE(d->Button2->isEnabled());
  });
  EXPECT_EQ(std::vector<std::string>{"FileCompare Finish!"}, BoxTexts());
  EXPECT_TRUE(ConsoleState.CompareView);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ(5, w->MenuState());
  for (const char* on : {"CSV1", "Print1", "Close1"}) EXPECT_TRUE(Enabled(on)) << on;
  for (const char* off : {"New1", "Open1", "FileComp1", "Save1", "SaveAs1", "Write1", "Read1", "InvChg1"})
    EXPECT_FALSE(Enabled(off)) << off;
  EXPECT_TRUE(w->StringGrid1->isEnabled());
  // The grids: File1's names, both files' values, parameter 0 marked.
  EXPECT_EQ("File1", w->Cell(1, 3, 0));
  EXPECT_EQ("Judge", w->Cell(2, 7, 0));
  EXPECT_FALSE(w->Cell(1, 1, 1).empty());
  EXPECT_EQ("1", w->Cell(1, 3, 1));
  EXPECT_EQ("2", w->Cell(1, 4, 1));
  EXPECT_EQ("@", w->Cell(1, 7, 1));
  EXPECT_EQ("", w->Cell(2, 7, 1));
  // Parameter 12 stored alike, shown with the places of each ROM version's table.
  EXPECT_NE(w->Cell(1, 3, 13), w->Cell(1, 4, 13));
  EXPECT_EQ("@", w->Cell(1, 7, 13));
  EXPECT_EQ("File1", FromQ(w->Labels[0][0]->text()));
  EXPECT_EQ("File2", FromQ(w->Labels[1][1]->text()));
  EXPECT_EQ("a.cds", FromQ(w->Fields[0][0]->text()));
  EXPECT_EQ("b.cds", FromQ(w->Fields[1][1]->text()));
  EXPECT_EQ("KdTqB", ModelSelection.ModelName);
  // File compare refuses while the result is shown.
  boxes.Clear();
  w->FileComp1Click();
  EXPECT_EQ(std::vector<std::string>{w->Message(0)}, BoxTexts());
  // The CSV export writes the compare layout.
  AnswerDialog(Dir() + "result");
  w->CSV1Click();
  const std::string csv = ReadFile(Dir() + "result.csv");
  EXPECT_NE(std::string::npos, csv.find("File1:a.cds,File2:b.cds,File3:,File4:\r\n")) << csv.substr(0, 200);
  EXPECT_NE(std::string::npos, csv.find(",1,2,,,@\r\n"));
  // Close ends the compare view.
  EXPECT_TRUE(w->Close1Click());
  EXPECT_FALSE(ConsoleState.CompareView);
  EXPECT_EQ("", w->Cell(1, 3, 1));
  EXPECT_TRUE(Enabled("FileComp1"));
}

TEST_F(CompareDialogTest, AnAbortedRunStillLeavesTheCompareView) {
  const std::string a = Set("a.cds", 0, "0=1\r\n");
  kdtq::path::MakeDirs(Dir());
  // Control mode 3 has no definition block.
  WriteFile(Dir() + "sv.cds", "[info]\r\nMachine=1\r\nCMode1=3\r\n");
  Compare([&](TCompare* d) {
    AnswerDialog(a);
    d->SpeedButton1Click();
    AnswerDialog(Dir() + "sv.cds");
    d->SpeedButton4Click();
    EXPECT_EQ(CompareRunEnd::kAborted, d->Button1Click());
    EXPECT_TRUE(d->Button1->isEnabled());
    EXPECT_TRUE(d->Button2->isEnabled());
  });
  EXPECT_EQ(std::vector<std::string>{w->Message(38)}, BoxTexts());
  EXPECT_TRUE(ConsoleState.CompareView);
  EXPECT_EQ(5, w->MenuState());
  EXPECT_EQ("1", w->Cell(1, 3, 1));
  EXPECT_TRUE(w->Close1Click());
}

}  // namespace
