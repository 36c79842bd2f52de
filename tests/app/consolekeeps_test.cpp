// What the console keeps whatever happens to it: a value the grid refuses while
// the cell editor is open, a set saved under a Japanese name, the set file and
// its CSV file saved as a pair, the P-area names through a drive read and the
// Save button through a re-activation. The program's own page builder over the
// installed KdTqB definition file.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <filesystem>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/invselectform.h"
#include "app/console/modelchoices.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/startmenu.h"
#include "app/parampages/pagedispatch.h"
#include "painter/screentext.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/crashsafety.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class ConsoleKeeps : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    PrepareConsole();
    InstallPageBuilder(&BuildParameterPage);
    ASSERT_TRUE(kdtq::test::InstallModelPages(f->Config().ExeDir, "KdTqB01-A1"));
    // New takes the model information file's selection (the installed KdTqB).
    Hooks().modelSelection = [](TConMainForm* w, bool) {
      ParameterSetTarget t = w->SetTarget();
      ASSERT_EQ(0, InitParameterSet(t, 0, ""));
      w->BuildParameterPage(ModelSelection.CMode1, 1, 0);
      w->BuildParameterPage(ModelSelection.CMode2, 2, 0);
      w->ShowHeader();
    };
    OpenConsole();
    ASSERT_NE(nullptr, w);
  }
  void TearDown() override {
    kdtq::io::SetFaultHook(nullptr);
    boxes.whileShown = nullptr;
    ConsoleCycle::TearDown();
  }
  std::string SetFile(const std::string& name) {
    const std::string path = Dir() + name;
    kdtq::path::MakeDirs(Dir());
    WriteFile(path, kdtq::test::SetFileText(kdtq::test::SetFixture{}));
    return path;
  }
  void OpenSet(const std::string& path) {
    AnswerDialog(path);
    w->Open1Click(nullptr);
    ASSERT_TRUE(ConsoleState.SetOpen);
  }
  std::string BoxTexts() const {
    std::string out;
    for (const auto& b : boxes.boxes()) out += b.text + " | ";
    return out;
  }
};

// A box up over the open cell editor takes the focus: the view closes the
// editor and frees it while the box runs its own event loop.
void CloseEditorsWhileABoxIsUp(QTableWidget* grid) {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, [grid, &loop] {
    if (QWidget* editor = grid->indexWidget(grid->currentIndex())) {
      QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
      QApplication::sendEvent(editor, &out);
    }
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
  });
  loop.exec();
}

TEST_F(ConsoleKeeps, AValueTheGridRefusesInTheCellEditorLeavesTheSetOpenWithItsStoredValue) {
  w->New1Click(nullptr);
  ASSERT_TRUE(ConsoleState.SetOpen);
  QTableWidget* grid = w->StringGrid1;
  // Too many decimal places in Fund-01; out of the 16-bit range in Fund-06.
  for (const auto& [row, typed] : {std::pair{2, "1.234"}, std::pair{7, "70000"}}) {
    SCOPED_TRACE(typed);
    ASSERT_EQ("Fund-0" + std::to_string(row - 1), w->Cell(1, 0, row));
    const std::string stored = w->Cell(1, 6, row);
    grid->setCurrentCell(row - 1, 6);
    w->GridMouseDown(1);
    grid->edit(grid->currentIndex());
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(nullptr, editor.data());
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    ASSERT_EQ(typed, w->Cell(1, 6, row));
    boxes.Clear();
    boxes.whileShown = [grid] { CloseEditorsWhileABoxIsUp(grid); };
    QTest::keyClick(editor, Qt::Key_Return);
    boxes.whileShown = nullptr;
    EXPECT_EQ(1u, boxes.boxes().size()) << BoxTexts();
    EXPECT_TRUE(editor.isNull()) << "the box closed the editor";
    EXPECT_EQ(stored, w->Cell(1, 6, row));
    EXPECT_TRUE(ConsoleState.SetOpen);
    EXPECT_TRUE(grid->isEnabled());
  }
}

TEST_F(ConsoleKeeps, ASetSavedUnderAJapaneseNameOpensAgain) {
  OpenSet(SetFile("src.cds"));
  const std::string path = Dir() + Sj("設定テスト") + ".cds";
  AnswerDialog(path);
  w->SaveAs1Click(nullptr);
  ASSERT_TRUE(kdtq::path::FileExists(path));
  EXPECT_TRUE(kdtq::test::DiskNamesIn(Dir()).count("設定テスト.cds")) << "the disk spells the name in UTF-8";
  ConsoleState.Modified = false;
  ASSERT_TRUE(w->Close1Click());
  boxes.Clear();
  OpenSet(path);
  EXPECT_TRUE(boxes.boxes().empty()) << BoxTexts();
  EXPECT_EQ("Fund-00", w->Cell(1, 0, 1));
  EXPECT_EQ("7", w->Cell(1, 6, 1));
  EXPECT_EQ("01-A1", FromQ(w->Fields[0][4]->text()));
}

TEST_F(ConsoleKeeps, SaveWritesTheSetFileAndItsCsvAsOnePairAndSaysWhatWasNotWritten) {
  OpenSet(SetFile("pair.cds"));
  const std::string set = Dir() + "pair.cds", csv = Dir() + "pair.csv";
  w->f_path->setText("x");  // Save writes CurrentFile
  ConsoleState.CurrentFile = set;
  w->Save1Click(nullptr);
  ASSERT_TRUE(kdtq::path::FileExists(csv));
  const std::string oldSet = ReadFile(set), oldCsv = ReadFile(csv);
  Block1Values[0] = 1234;
  w->SetCell(1, 6, 1, "1234");

  // The CSV file cannot be written (full disk at its data, or a read-only
  // file): the old pair stays, the set keeps its changes and the box names
  // both files as not written.
  static int failing = 0;
  kdtq::io::SetFaultHook([](kdtq::io::Step step, const char* path) {
    const size_t n = std::strlen(path);
    return failing == 1 && step == kdtq::io::Step::Write && n > 2 && std::strcmp(path + n - 2, "/1") == 0 ? ENOSPC : 0;
  });
  for (int way : {1, 2}) {
    SCOPED_TRACE(way);
    failing = way;
    if (way == 2) std::filesystem::permissions(csv, std::filesystem::perms::owner_read);
    ConsoleState.Modified = true;
    boxes.Clear();
    w->Save1Click(nullptr);
    EXPECT_EQ(oldSet, ReadFile(set));
    EXPECT_EQ(oldCsv, ReadFile(csv));
    EXPECT_TRUE(ConsoleState.Modified);
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string& text = boxes.boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find(w->Message(78))) << text;
    EXPECT_NE(std::string::npos, text.find(set)) << text;
    EXPECT_NE(std::string::npos, text.find(csv)) << text;
    EXPECT_EQ(std::string::npos, text.find(w->Message(6))) << "nothing was cancelled";
  }
  failing = 0;
  std::filesystem::permissions(csv, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Save As to a new name whose CSV fails leaves no set file under that name
  // and the window on the old one.
  failing = 1;
  AnswerDialog(Dir() + "fresh.cds");
  w->SaveAs1Click(nullptr);
  EXPECT_FALSE(kdtq::path::Exists(Dir() + "fresh.cds"));
  EXPECT_EQ(set, ConsoleState.CurrentFile);
  failing = 0;

  // Both written: the pair is new and the set saved.
  boxes.Clear();
  w->Save1Click(nullptr);
  EXPECT_TRUE(boxes.boxes().empty()) << BoxTexts();
  EXPECT_EQ("1234", kdtq::IniFile(set).ReadString("Parameter1", "0", ""));
  EXPECT_NE(std::string::npos, ReadFile(csv).find("Fund-00,")) << "the CSV file holds the set";
  EXPECT_NE(oldCsv, ReadFile(csv));
  EXPECT_FALSE(ConsoleState.Modified);
}

// A P-area name holding a line break (here a lone CR inside a double-byte pair)
// cannot be kept by a set file: the open names the cell and takes the name
// without it, in one box; the set then saves, the name as shown. A name with a
// line break in the grid is saved without it and its cell named; the rest of
// the set is saved all the same.
TEST_F(ConsoleKeeps, ANameWithALineBreakIsNamedWhenOpenedAndTheSetStillSaves) {
  kdtq::test::SetFixture fixture;
  fixture.names[3] = std::string("\x82\x0D\x81\xFF\x9F", 5);
  const std::string path = Dir() + "cr.cds";
  kdtq::path::MakeDirs(Dir());
  WriteFile(path, kdtq::test::SetFileText(fixture));
  boxes.Clear();
  OpenSet(path);
  // The name without its CR, as the grid shows it (its text has no reading
  // for the bytes that are no characters).
  const std::string cleaned = w->Cell(1, 2, 403);
  EXPECT_EQ(0u, cleaned.find("\x82\x81")) << cleaned;
  EXPECT_EQ(kdtq::cp932::npos, kdtq::cp932::FindAny(cleaned, "\r\n"));
  auto filled = [this](int n, std::initializer_list<std::string> values) {
    std::string text = w->Message(n);
    int place = 1;
    for (const std::string& v : values) kdtq::cp932::ReplaceFirst(text, "%" + std::to_string(place++), v);
    return text;
  };
  ASSERT_EQ(1u, boxes.boxes().size()) << BoxTexts();
  EXPECT_EQ(filled(80, {"403", "2", cleaned}), boxes.boxes()[0].text);
  EXPECT_EQ(cleaned, w->Cell(2, 2, 403));
  EXPECT_EQ("Speed, fine", w->Cell(1, 2, 400));

  boxes.Clear();
  Block1Values[0] = 4321;
  w->SetCell(1, 6, 1, "4321");
  EXPECT_EQ(0, w->WriteParameterSetFile(path));
  EXPECT_TRUE(boxes.boxes().empty()) << BoxTexts();
  EXPECT_EQ(cleaned, kdtq::IniFile(path).ReadString("P_INFO", "3", ""));
  EXPECT_EQ("4321", kdtq::IniFile(path).ReadString("Parameter1", "0", ""));

  w->SetCell(1, 2, 405, "a\rb\nc");
  boxes.Clear();
  EXPECT_EQ(0, w->WriteParameterSetFile(path));
  ASSERT_EQ(1u, boxes.boxes().size()) << BoxTexts();
  EXPECT_EQ(filled(81, {"405", "2"}), boxes.boxes()[0].text);
  EXPECT_EQ("abc", kdtq::IniFile(path).ReadString("P_INFO", "5", ""));
  EXPECT_EQ(cleaned, kdtq::IniFile(path).ReadString("P_INFO", "3", ""));
  EXPECT_FALSE(ConsoleState.Modified);
}

// The set file and its CSV file under Japanese names in a user's folder: a
// full disk at any file step of a save leaves the old pair, and a kill at any
// step leaves the old pair or, once the next start has settled what the save
// left, the new one; never a new set file beside an old CSV file.
TEST_F(ConsoleKeeps, AKilledOrFailedSaveLeavesTheOldPairOrTheNewOne) {
  kdtq::test::SyncOn sync;
  const std::string dir = home.Path("user/") + Sj("設定") + "/";
  const std::string set = dir + Sj("ポンプ.cds"), csv = dir + Sj("ポンプ.csv");
  kdtq::path::MakeDirs(dir);
  WriteFile(set, kdtq::test::SetFileText(kdtq::test::SetFixture{}));
  OpenSet(set);
  ASSERT_EQ(0, w->WriteParameterSetFile(set));
  const std::string oldSet = ReadFile(set), oldCsv = ReadFile(csv);
  Block1Values[0] = 1234;
  w->SetCell(1, 6, 1, "1234");
  ASSERT_EQ(0, w->WriteParameterSetFile(set));
  const std::string newSet = ReadFile(set), newCsv = ReadFile(csv);
  ASSERT_NE(oldSet, newSet);
  ASSERT_NE(oldCsv, newCsv);
  // 0: the old pair, 1: the new pair, -1: a mix.
  auto pair = [&] {
    const std::string s = ReadFile(set), c = ReadFile(csv);
    return s == oldSet && c == oldCsv ? 0 : s == newSet && c == newCsv ? 1 : -1;
  };
  const kdtq::test::StepRun save{[&] {
                                   WriteFile(set, oldSet);
                                   WriteFile(csv, oldCsv);
                                   ConsoleState.Modified = true;
                                   boxes.Clear();
                                 },
                                 [&] { return w->WriteParameterSetFile(set) == 0 ? 0 : 3; }};
  const int steps = kdtq::test::EveryFailingStep(save, [&](int, int result, bool finished) {
    kdtq::RemoveLeftoversAtStart();
    if (result == 0) {
      EXPECT_EQ(1, pair());
      EXPECT_FALSE(ConsoleState.Modified);
      return;
    }
    EXPECT_FALSE(finished);
    EXPECT_EQ(0, pair());
    EXPECT_TRUE(ConsoleState.Modified);
    ASSERT_EQ(1u, boxes.boxes().size()) << BoxTexts();
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(csv));
    EXPECT_EQ(2, kdtq::test::FilesIn(kdtq::disk::Name(dir).str()));
  });
  int mixedBeforeTheStart = 0, fresh = 0;
  kdtq::test::EveryKillPoint(save, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    mixedBeforeTheStart += pair() == -1;
    kdtq::RemoveLeftoversAtStart();
    const int now = pair();
    EXPECT_NE(-1, now);
    fresh += now;
    EXPECT_EQ(2, kdtq::test::FilesIn(kdtq::disk::Name(dir).str()));
  });
  // A kill between the two renames was among them, and was finished.
  EXPECT_EQ(1, mixedBeforeTheStart);
  EXPECT_GE(fresh, 2);
}

TEST_F(ConsoleKeeps, TheSetKeepsItsPAreaNamesThroughADriveReadAndANewSetHasNone) {
  OpenSet(SetFile("names.cds"));
  // A drive read builds both pages again from the drive's values (source 3),
  // which shows the setting ranges where the names were.
  w->BuildParameterPage(ModelSelection.CMode1, 1, 3);
  w->BuildParameterPage(ModelSelection.CMode2, 2, 3);
  ASSERT_NE("Name98", w->Cell(1, 2, 498));
  const std::string out = Dir() + "after_read.cds";
  AnswerDialog(out);
  w->SaveAs1Click(nullptr);
  kdtq::IniFile saved(out);
  EXPECT_EQ("Speed, fine", saved.ReadString("P_INFO", "0", ""));
  EXPECT_EQ("Name98", saved.ReadString("P_INFO", "98", ""));
  EXPECT_EQ("-", saved.ReadString("P_INFO", "1", "")) << "a name the file did not have reads as it was shown";

  ConsoleState.Modified = false;
  ASSERT_TRUE(w->Close1Click());
  w->New1Click(nullptr);
  const std::string fresh = Dir() + "fresh.cds";
  AnswerDialog(fresh);
  w->SaveAs1Click(nullptr);
  for (const auto& [key, value] : kdtq::IniFile(fresh).ReadSectionValues("P_INFO"))
    EXPECT_EQ("", value) << "P_INFO " << key << ": a new set has no names, never the setting ranges";
}

TEST_F(ConsoleKeeps, TheSaveButtonStaysOnWhenTheConsoleIsActivatedAfterSaveAs) {
  w->New1Click(nullptr);
  w->FormShow();
  EXPECT_FALSE(f->Act(ui::ConSave)->isEnabled());
  AnswerDialog(Dir() + "first.cds");
  w->SaveAs1Click(nullptr);
  ASSERT_TRUE(kdtq::path::FileExists(Dir() + "first.cds"));
  EXPECT_TRUE(f->Act(ui::ConSave)->isEnabled());
  w->FormShow();  // activated again
  EXPECT_TRUE(f->Act(ui::ConSave)->isEnabled());
  EXPECT_TRUE(w->Item("Save1")->isEnabled());
}

TEST_F(ConsoleKeeps, TheDriveChangeKeepsTheModelOfTheOpenSetForEveryModel) {
  OpenSet(SetFile("model.cds"));
  InstallModelSelectionHook();
  int changed = 0;
  Hooks().changeOpenSet = [&changed](TConMainForm*) { ++changed; };
  for (int machine = 0; machine <= 20; ++machine) {
    SCOPED_TRACE(machine);
    ASSERT_TRUE(w->Info().WriteInteger("info", "Machine", machine));
    ModelSelection.Machine = machine;
    // Whatever dialog opens is executed, and cancelled when Execute refuses.
    bool shown = false;
    auto* poll = new QTimer(w);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, w, [this, poll, &shown] {
      for (TInvSelectForm* dialog : w->findChildren<TInvSelectForm*>())
        if (dialog->isVisible()) {
          poll->stop();
          poll->deleteLater();
          shown = true;
          dialog->Execute->click();
          if (dialog->isVisible()) dialog->Cancel->click();
          return;
        }
    });
    poll->start();
    boxes.Clear();
    const int before = changed;
    w->InvChg1Click();
    if (!shown) delete poll;
    EXPECT_EQ(machine, w->Info().ReadInteger("info", "Machine", -1));
    EXPECT_EQ(ModelChoiceOf(machine) != nullptr, shown);
    if (!ModelChoiceOf(machine)) {
      EXPECT_EQ(before, changed) << "a set the change cannot serve is left alone";
      ASSERT_EQ(1u, boxes.boxes().size());
      EXPECT_EQ(w->Message(79), boxes.boxes()[0].text);
    }
    EXPECT_FALSE(ConsoleState.ChangeInProgress && !shown);
  }
}

}  // namespace
