// The parameter console window: its states and menus, Open, Close, Save, Save
// As, the set file and the CSV export, with the fixture's page builder and
// with the program's own over an installed definition file.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/modeltables.h"
#include "app/console/setfile.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/parampages/pagedispatch.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/app/consoleteardown.h"
#include "tests/app/projectfixture.h"
#include "tests/support/consolefixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class ConsoleWindowTest : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    PrepareConsole();
    // An empty queue and an empty string at its front both mean Cancel. The empty string is
    // removed as it is used, so one queued "" cancels exactly one dialog and the answers behind it
    // stay in line.
    Services().fileDialog = [this](const FileDialogRequest&, std::string& chosen) {
      if (dialogAnswers.empty() || dialogAnswers.front().empty()) {
        // The queue may be empty here, and pop_front on an empty queue is undefined.
        if (!dialogAnswers.empty()) dialogAnswers.pop_front();
        return false;
      }
      chosen = dialogAnswers.front();
      dialogAnswers.pop_front();
      return true;
    };
  }
  // With all set to false only the page builder is filled and the command hooks stay as they were.
  void FillHooks(bool all = true) {
    InstallPageBuilder(&kdtq::test::FixturePageBuilder);
    if (!all) return;
    // Stands in for the model selection that New runs. It must leave what the real selection
    // would: either a cancelled selection with the set closed, or an initialised set with both
    // grids built. The ASSERT inside returns from this lambda only, not from the test.
    Hooks().modelSelection = [this](TConMainForm* w, bool) {
      if (cancelNew) {
        w->SelectionCancelled = true;
        w->Close1Click();
        return;
      }
      ParameterSetTarget t = w->SetTarget();
      ASSERT_EQ(0, InitParameterSet(t, 0, ""));
      // The control modes are read from ModelSelection only after InitParameterSet has run. Each
      // block gets its own page, then the header is shown.
      w->BuildParameterPage(ModelSelection.CMode1, 1, 0);
      w->BuildParameterPage(ModelSelection.CMode2, 2, 0);
      w->ShowHeader();
    };
    // These do nothing when called. They exist because an empty hook keeps its menu items off,
    // which would hide what the state table says.
    Hooks().changeOpenSet = [](TConMainForm*) {};
    Hooks().write = [](TConMainForm*) {};
    Hooks().read = [](TConMainForm*) {};
    Hooks().compare = [](TConMainForm*) {};
    Hooks().print = [](TConMainForm*) {};
    Hooks().oneShot = [](TConMainForm*, int) {};
  }
  // A fatal failure inside OpenConsole does not stop the calling test, so most callers check the
  // returned pointer before they use it.
  TConMainForm* Open() {
    OpenConsole();
    return w;
  }
  // The console's own item is looked up first, then the main window's action of that name. A name
  // found in neither counts as off, so a misspelt name would pass an EXPECT_FALSE.
  bool Enabled(TConMainForm* w, const char* item) {
    if (QAction* a = w->Item(item)) return a->isEnabled();
    return f->Act(item) && f->Act(item)->isEnabled();
  }
  // Turns the boxes shown so far into message numbers, in the order shown. A text that occurs
  // twice in the list gets its lowest number, and a box whose text is not in the list is left out,
  // so the result can be shorter than the number of boxes.
  std::vector<int> Messages(TConMainForm* w) {
    std::vector<int> out;
    for (const auto& b : boxes.boxes())
      for (int n = 0; n < static_cast<int>(w->ConsoleMessageList.size()); ++n)
        if (b.text == w->ConsoleMessageList[n]) {
          out.push_back(n);
          break;
        }
    return out;
  }
  // A set file of the installed KdTqB: values 7, -5 and 499 in block 1, 8 in block 2.
  std::string SetFile(const std::string& name, bool withNames = true) {
    const std::string path = Dir() + name;
    kdtq::path::MakeDirs(Dir());
    kdtq::test::SetFixture set;
    // Clearing the names gives a file whose name cells show "-" once it is opened.
    if (!withNames) set.names.clear();
    WriteFile(path, kdtq::test::SetFileText(set));
    return path;
  }

  // Read when the modelSelection hook runs, so a test may set it after FillHooks.
  bool cancelNew = false;
};

TEST_F(ConsoleWindowTest, TheMenuStatesFollowTheirTableAndTheFilledHooks) {
  // Every state, every item: with all hooks filled exactly the table.
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(EmptyConsoleHooks().empty());
  for (int state = 0; state < 8; ++state) {
    for (int i = 0; i < kConsoleMenuItems; ++i) {
      const char* name = kConsoleMenuItemNames[i];
      // Taken before the update because a negative table entry means the item keeps what it had.
      // With -1 the expected value is this one, with 1 it is on and with 0 it is off.
      const bool before = Enabled(w, name);
      w->UpdateConsoleMenus(state);
      const int8_t v = (*ConsoleMenuState(state))[i];
      EXPECT_EQ(v < 0 ? before : v == 1, Enabled(w, name)) << name << " state " << state;
    }
  }
  // The states run from 0 to 7; the first number past them gives no table row.
  EXPECT_EQ(nullptr, ConsoleMenuState(8));
  // An empty hook keeps its items off whatever the state says.
  Hooks().write = nullptr;
  w->UpdateConsoleMenus(0);
  EXPECT_FALSE(Enabled(w, "Write1"));
  EXPECT_TRUE(Enabled(w, "SaveAs1"));
  // With no hook filled, each is named as empty.
  Hooks() = {};
  // The comparison depends on order: the names are expected in this fixed sequence, not just as a
  // set.
  EXPECT_EQ((std::vector<std::string>{"buildParameterPage", "modelSelection", "changeOpenSet", "write", "read", "compare", "print",
                                      "oneShot"}),
            EmptyConsoleHooks());
}

TEST_F(ConsoleWindowTest, CreationOffersOnlyNewOpenCompareAndRead) {
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  for (const char* on : {"New1", "Open1", "FileComp1", "Read1"}) EXPECT_TRUE(Enabled(w, on)) << on;
  for (const char* off : {"CSV1", "Save1", "SaveAs1", "Print1", "Close1", "InvChg1", "Write1", "OneIn1", "BlkChg"})
    EXPECT_FALSE(Enabled(w, off)) << off;
  // The area box is off but already shows its first area.
  EXPECT_FALSE(w->AreaSelect->isEnabled());
  EXPECT_EQ("Fund", w->AreaSelect->currentText().toStdString());
  EXPECT_FALSE(w->StringGrid1->isEnabled());
  EXPECT_EQ("", w->Cell(1, 0, 1));
  EXPECT_FALSE(w->Cell(1, 0, 0).empty());  // the titles
  EXPECT_FALSE(ConsoleState.Modified);
  // Column widths of the two languages. They differ in columns 1, 5 and 7 only: 173 against 158,
  // and 104 against 79 twice.
  const int english[8] = {69, 173, 217, 75, 69, 104, 69, 104};
  const int japanese[8] = {69, 158, 217, 75, 69, 79, 69, 79};
  const bool isEnglish = UseEnglishTexts();
  // The designed width, or the caption's when the caption is wider ("インバータ
  // 設定" is not cut).
  const auto expectWidths = [](QTableWidget* g, const int* widths) {
    for (int c = 0; c < 8; ++c) {
      // The width the header itself wants for this caption, which depends on the font in use. The
      // expected width therefore cannot be a fixed number.
      const int caption = g->horizontalHeader()->sectionSizeHint(c);
      EXPECT_EQ(std::max(widths[c], caption), g->columnWidth(c)) << c;
      EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(g->horizontalHeaderItem(c)->text()))
          << c;
    }
  };
  expectWidths(w->StringGrid2, isEnglish ? english : japanese);
  // Switches to the other language: 0 when the texts are English now, 1 when they are not.
  WriteRegInt("EIGO", isEnglish ? 0 : 1);
  // The second check runs only if the setting really changed the language. ApplyConsoleTexts then
  // has to set the widths again, and this time the other grid is measured.
  if (UseEnglishTexts() != isEnglish) {
    w->ApplyConsoleTexts();
    expectWidths(w->StringGrid1, isEnglish ? japanese : english);
  }
}

TEST_F(ConsoleWindowTest, TheOpenDialogNamesSetFilesInTheLanguageOfTheTexts) {
  FillHooks();
  TConMainForm* w = Open();
  std::vector<std::string> filters;
  // Replaces the queue of the fixture's SetUp. Answering false cancels each dialog, so no set
  // opens and the second Open is not refused.
  Services().fileDialog = [&](const FileDialogRequest& r, std::string&) {
    filters.push_back(r.filter);
    return false;
  };
  const std::string english = ReadRegString("IniDir", nullptr, "");
  // The language follows the directory name here. Cutting the "e" from the last "Inie" turns a
  // path ending in "Inie/" into one ending in "Ini/", and at + 4 skips the four letters replaced.
  const size_t at = english.rfind("Inie");
  ASSERT_NE(std::string::npos, at) << english;
  for (const std::string& dir : {english, english.substr(0, at) + "Ini" + english.substr(at + 4)}) {
    WriteRegString("IniDir", dir.c_str());
    w->ApplyConsoleTexts();
    w->Open1Click(nullptr);
  }
  // Puts the setting back to the value read at the start.
  WriteRegString("IniDir", english.c_str());
  // The request carries its filter in code page 932, so the Japanese text is converted before it
  // is compared.
  EXPECT_EQ((std::vector<std::string>{"Parameter set (*.cds)|*.cds", kdtq::Utf8ToCp932("パラメータセット (*.cds)|*.cds")}),
            filters);
}

TEST_F(ConsoleWindowTest, AboutAsksTheMainWindowsAboutBoxWithTheConsoleAsItsOwner) {
  TConMainForm* w = Open();
  QObject* owner = nullptr;
  seam::Set(seam::kAboutBox, [&owner](QObject* sender) {
    owner = sender;
    return 0;
  });
  w->About1Click();
  EXPECT_EQ(w, owner);
  // The hook holds a reference to the local owner, so it has to be removed before the test
  // returns.
  seam::Set(seam::kAboutBox, nullptr);
}

TEST_F(ConsoleWindowTest, MessagesCaptionsAndSmallHelpers) {
  const std::string path = home.Path("texts.smg");
  // Number 2 is missing on purpose. Loading stops at the first gap, so the list is zero, one and
  // the end mark "ErrMessage=-1", and number 3 is not reached. The key "file" occurs in two
  // sections.
  WriteFile(path, "[ConsoleCaptions]\r\nfile= First \r\n[IndicateMessage]\r\n0=zero\r\n1=one\r\n3=three\r\n[X]\r\nFILE=second\r\n");
  EXPECT_EQ((std::vector<std::string>{"zero", "one", "ErrMessage=-1"}), LoadConsoleMessages(path));
  std::vector<std::string> lines = {"[a]", "File= First ", "[b]", "file=second"};
  // The key is matched without regard to case or section. The first hit wins, and the blanks
  // around its value are kept.
  EXPECT_EQ(" First ", ConsoleCaption(lines, "FILE"));
  EXPECT_EQ("", ConsoleCaption(lines, "Missing"));

  // First definition line of each control mode. Mode 3 shares the lines of mode 0, and an unknown
  // mode such as 4 falls back to 2 with a message box.
  const std::pair<int, int> offsets[] = {{0, 2}, {1, 509}, {2, 1019}, {3, 2}};
  for (auto [mode, offset] : offsets) EXPECT_EQ(offset, CpfModeLineOffset(mode));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(2, CpfModeLineOffset(4));
  EXPECT_EQ(1u, boxes.boxes().size());

  // Index 4 goes from empty to "1.50" and is listed with "none" as its old value. Index 6 is the
  // same on both sides and is not listed.
  std::vector<std::string> oldV(500), codes(500), newV(500), out;
  codes[4] = "A-04";
  newV[4] = "1.50";
  codes[6] = "A-06";
  oldV[6] = newV[6] = "3";
  oldV[7] = "9";  // no code: skipped
  EXPECT_TRUE(ListChangedSettings(oldV, codes, newV, out));
  EXPECT_EQ((std::vector<std::string>{"[A-04]none -> 1.50"}), out);
  out.clear();
  // Nothing differs, so the result is false.
  EXPECT_FALSE(ListChangedSettings(oldV, codes, oldV, out));
}

TEST_F(ConsoleWindowTest, NewOpenCloseAndTheQuestions) {
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  // New, then Close asks 70 (a new set counts as changed); No closes it.
  w->New1Click(nullptr);
  EXPECT_TRUE(ConsoleState.SetOpen);
  EXPECT_TRUE(ConsoleState.Modified);
  EXPECT_EQ("n-0", w->Cell(1, 0, 1));
  // With a set open New, Open and File compare refuse with message 0.
  boxes.Clear();
  // All three refuse before any dialog or selection, so no answers are queued for them.
  w->New1Click(nullptr);
  w->Open1Click(nullptr);
  w->FileComp1Click();
  EXPECT_EQ((std::vector<int>{0, 0, 0}), Messages(w));
  boxes.Clear();
  // The answer is queued before the click because the question is asked inside Close1Click.
  boxes.Answer(kdtq::kIdNo);
  EXPECT_TRUE(w->Close1Click());
  EXPECT_EQ((std::vector<int>{70}), Messages(w));
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ("", w->Cell(1, 0, 1));
  EXPECT_TRUE(Enabled(w, "New1"));

  // Close's Yes with the save cancelled keeps the set and its changes.
  w->New1Click(nullptr);
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  AnswerDialog("");
  EXPECT_FALSE(w->Close1Click());
  EXPECT_TRUE(ConsoleState.SetOpen);
  EXPECT_TRUE(ConsoleState.Modified);
  // Yes leads to the save dialog, whose cancel brings message 6 after question 70. Close then
  // reports false.
  EXPECT_EQ((std::vector<int>{70, 6}), Messages(w));

  // Closing the window: No keeps it, Yes closes it without a second question.
  boxes.Clear();
  boxes.Answer(kdtq::kIdNo);
  EXPECT_FALSE(w->FormCloseQuery());
  EXPECT_EQ(w, ConsoleForm());
  boxes.Answer(kdtq::kIdYes);
  EXPECT_TRUE(w->FormCloseQuery());
  // The Yes is remembered in CloseConfirmed, so this call adds no box. Only the No and the first
  // Yes show up as message 10.
  EXPECT_TRUE(w->FormCloseQuery());
  EXPECT_EQ((std::vector<int>{10, 10}), Messages(w));
  // Both flags are cleared so that the set closes without a question and the next part starts with
  // none open.
  w->CloseConfirmed = false;
  ConsoleState.Modified = false;
  w->Close1Click();

  // Open cancelled: 7. New cancelled: the set is closed (state 1).
  boxes.Clear();
  AnswerDialog("");
  w->Open1Click(nullptr);
  EXPECT_EQ((std::vector<int>{7}), Messages(w));
  cancelNew = true;
  w->New1Click(nullptr);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ(1, w->MenuState());
}

TEST_F(ConsoleWindowTest, OpenShowsTheSetAndAFailedOpenOpensNothing) {
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  const std::string bad = Dir() + "bad.cds";
  kdtq::path::MakeDirs(Dir());
  // A machine number the console does not accept makes the open fail.
  WriteFile(bad, "[info]\r\nMachine=99\r\n");
  AnswerDialog(bad);
  w->Open1Click(nullptr);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ("", ConsoleState.CurrentFile);
  EXPECT_EQ("", w->Cell(1, 0, 1));

  const std::string good = SetFile("good.cds");
  AnswerDialog(good);
  w->Open1Click(nullptr);
  ASSERT_TRUE(ConsoleState.SetOpen);
  EXPECT_FALSE(ConsoleState.Modified);
  EXPECT_EQ(good, ConsoleState.CurrentFile);
  EXPECT_EQ(2, w->MenuState());
  // Cell takes block, column and row. Row 0 holds the titles, so parameter 0 is in row 1, and
  // column 6 holds the value.
  EXPECT_EQ("7", w->Cell(1, 6, 1));
  EXPECT_EQ("Name99", w->Cell(1, 2, 499));  // name 99 is read back too
  EXPECT_EQ("Name99", w->Cell(2, 2, 499));
  EXPECT_TRUE(w->windowTitle().endsWith("[good.cds]"));
  // "P" shows parameter 399 at the top.
  w->AreaSelect->setCurrentIndex(14);
  // The handler is called directly as well, since changing the index from code is not a user's
  // choice. Events are then processed before the position is read.
  w->AreaSelectChange(14);
  QApplication::processEvents();
  // Parameter 399 is in row 400, one further down because of the title row.
  EXPECT_EQ(400, w->CurrentRow(1));
  EXPECT_EQ(6, w->CurrentCol(1));

  // The pop-up on column 6 of an "NG" row refuses; another column leaves it.
  QAction* item = w->PopupMenu[0]->actions().value(0);
  w->SelectCell(1, 6, 6);
  boxes.Clear();
  w->PopupMenuPopup(1);
  EXPECT_FALSE(item->isEnabled());
  EXPECT_EQ((std::vector<int>{8}), Messages(w));
  EXPECT_TRUE(f->InformationMemo->toPlainText().contains(ToQ(w->Message(8))));
  w->SelectCell(1, 3, 2);
  w->PopupMenuPopup(1);
  // Still off from the refusal above: a column other than 6 does not change the item in either
  // direction.
  EXPECT_FALSE(item->isEnabled());
  w->SelectCell(1, 6, 2);
  w->PopupMenuPopup(1);
  EXPECT_TRUE(item->isEnabled());
}

TEST_F(ConsoleWindowTest, SaveWritesTheSetFileAndItsCsvWholeOrNotAtAll) {
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  AnswerDialog(SetFile("src.cds"));
  w->Open1Click(nullptr);
  ASSERT_TRUE(ConsoleState.SetOpen);
  w->SetCell(1, 2, 400, "");  // an empty name stays empty
  ConsoleState.Modified = true;

  // "abc" and "abc.txt" are written as abc.cds with abc.csv.
  for (const char* typed : {"abc", "abc.txt"}) {
    // Removed before each pass, so the second name has to write the file again and cannot pass on
    // the result of the first.
    kdtq::path::RemoveFile(Dir() + "abc.cds");
    AnswerDialog(Dir() + typed);
    w->SaveAs1Click(nullptr);
    EXPECT_TRUE(kdtq::path::FileExists(Dir() + "abc.cds")) << typed;
    EXPECT_TRUE(kdtq::path::FileExists(Dir() + "abc.csv")) << typed;
    EXPECT_FALSE(kdtq::path::Exists(Dir() + "abc.txt.cds"));
    EXPECT_FALSE(kdtq::path::Exists(Dir() + "abc.txt"));
  }
  EXPECT_FALSE(ConsoleState.Modified);
  EXPECT_EQ(Dir() + "abc.cds", ConsoleState.CurrentFile);
  kdtq::IniFile saved(Dir() + "abc.cds");
  // The sections are also expected in this order.
  EXPECT_EQ((std::vector<std::string>{"info", "Parameter1", "Parameter2", "PAreaDot", "PAreaDrive", "PAreaUnit",
                                      "PAreaKeta", "P_INFO"}),
            saved.ReadSections());
  // The keys are parameter numbers, one less than the grid row: the -5 shown in row 499 is key
  // 498.
  EXPECT_EQ("-5", saved.ReadString("Parameter1", "498", ""));
  EXPECT_EQ("499", saved.ReadString("Parameter1", "499", ""));
  // The default "x" tells a key stored empty from a missing key. Name 0 belongs to row 400, which
  // was emptied above.
  EXPECT_EQ("", saved.ReadString("P_INFO", "0", "x"));
  EXPECT_EQ("Name99", saved.ReadString("P_INFO", "99", ""));

  // Over an existing file: its other keys stay.
  const std::string over = SetFile("over.cds");
  ConsoleState.CurrentFile = over;
  w->f_path->setText("x");
  w->Save1Click(nullptr);
  kdtq::IniFile overIni(over);
  EXPECT_EQ("keep", overIni.ReadString("info", "Owner", ""));
  EXPECT_EQ("7", overIni.ReadString("Parameter1", "0", ""));

  // A read-only target: box, old file byte for byte, changes kept.
  const std::string before = ReadFile(over);
  std::filesystem::permissions(over, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  ConsoleState.Modified = true;
  // The grid now differs from the file, so a save that did get through would show in the byte
  // comparison.
  w->SetCell(1, 2, 401, "changed");
  boxes.Clear();
  w->Save1Click(nullptr);
  EXPECT_EQ(before, ReadFile(over));
  EXPECT_TRUE(ConsoleState.Modified);
  EXPECT_EQ(1u, boxes.boxes().size());

  // A file without names shows "-" after opening.
  ConsoleState.Modified = false;
  w->Close1Click();
  AnswerDialog(SetFile("nonames.cds", false));
  w->Open1Click(nullptr);
  EXPECT_EQ("-", w->Cell(1, 2, 400));
  EXPECT_EQ("-", w->Cell(2, 2, 499));
}

TEST_F(ConsoleWindowTest, CsvHasBothBlocksTheirHeadersAndQuotesOnlyWhereNeeded) {
  FillHooks();
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  AnswerDialog(SetFile("csv.cds"));
  w->Open1Click(nullptr);
  ASSERT_TRUE(ConsoleState.SetOpen);
  // Checked first because the backquoted lines listed below are those expected for this area pair.
  ASSERT_EQ(1, ModelRowOf(ModelSelection.Machine).AreaPair);
  // The extension given is replaced: out.txt is written as out.csv.
  ASSERT_TRUE(w->ExportParameterCsv(Dir() + "out.txt"));
  const std::string text = ReadFile(Dir() + "out.csv");
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    // Every line has to end in CR LF, the last one too. A rest without it fails here.
    size_t e = text.find("\r\n", at);
    ASSERT_NE(std::string::npos, e);
    lines.push_back(text.substr(at, e - at));
    at = e + 2;
  }
  // Two blocks of 503 lines: two header lines, the titles, 499 parameter rows and a line of empty
  // fields. The second block starts at index 503.
  ASSERT_EQ(1006u, lines.size());
  // Counts commas plus one, including commas inside quotes, so it is used only on lines without a
  // quoted field.
  auto fields = [](const std::string& l) { return std::count(l.begin(), l.end(), ',') + 1; };
  EXPECT_EQ(5, fields(lines[1]));
  EXPECT_EQ(5, fields(lines[504]));
  EXPECT_EQ(",,,,,,,", lines[502]);
  EXPECT_EQ(",,,,,,,", lines[1005]);
  // Line numbers counted from 1. The last four are the first four plus 503, the same rows in block
  // 2: 75 + 503 = 578. The text after the second comma, the third field, has to start with a
  // backquote.
  for (int n : {75, 230, 305, 360, 578, 733, 808, 863}) {
    const std::string& l = lines[n - 1];
    EXPECT_EQ("`0-100", l.substr(l.find(',', l.find(',') + 1) + 1, 6)) << n;
  }
  EXPECT_EQ(std::string::npos, lines[75].find('`'));
  // The name with a comma is one quoted field; the other lines are as they were.
  EXPECT_NE(std::string::npos, lines[402].find(",\"Speed, fine\","));
  // Index 3 is the first parameter row, with one field for each of the eight grid columns.
  EXPECT_EQ(8, fields(lines[3]));

  // Compare view: four "FileN:" fields.
  ConsoleState.CompareView = true;
  // A name without an extension gets .csv as well.
  ASSERT_TRUE(w->ExportParameterCsv(Dir() + "cmp"));
  const std::string cmp = ReadFile(Dir() + "cmp.csv");
  const size_t l2 = cmp.find("\r\n") + 2;
  const std::string line2 = cmp.substr(l2, cmp.find("\r\n", l2) - l2);
  EXPECT_EQ(0u, line2.find("File1:"));
  EXPECT_EQ(4, fields(line2));
  ConsoleState.CompareView = false;
}

TEST_F(ConsoleWindowTest, TheProgramsPageBuilderFillsTheGridsOfAnOpenedKdTqBSet) {
  // The builder the program installs, over the installed definition file and
  // capacity tables of the set's model (KdTqB, first ROM version).
  InstallPageBuilder(&BuildParameterPage);
  const std::string exe = f->Config().ExeDir;
  ASSERT_TRUE(kdtq::test::InstallModelPages(exe, "KdTqB01-A1"));
  TConMainForm* w = Open();
  ASSERT_NE(nullptr, w);
  AnswerDialog(SetFile("kdtqb.cds"));
  w->Open1Click(nullptr);
  ASSERT_TRUE(ConsoleState.SetOpen);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  // The window keeps the definition lines; each row shows its line's code.
  ASSERT_EQ(1519u, w->CpfLines.size());
  for (int block = 1; block <= 2; ++block)
    for (int p = 0; p < 499; ++p) {
      const std::string& line = w->CpfLines[static_cast<size_t>(2 + p)];
      ASSERT_EQ(line.substr(0, line.find(',')), w->Cell(block, 0, p + 1)) << block << " " << p;
    }
  EXPECT_EQ("Fund-00", w->Cell(1, 0, 1));
  EXPECT_EQ("7", w->Cell(1, 6, 1));  // the set's values, at the line's places
  EXPECT_EQ("8", w->Cell(2, 6, 1));
  EXPECT_EQ("-5", w->Cell(1, 6, 499));
  EXPECT_EQ("Name99", w->Cell(1, 2, 499));
  EXPECT_FALSE(w->Cell(1, 1, 1).empty());
  EXPECT_FALSE(w->Cell(1, 3, 2).empty());
  // A model whose definition file is missing opens nothing (message 37).
  ConsoleState.Modified = false;
  w->Close1Click();
  // Deleted after one successful open, so the next open has to notice the missing file and cannot
  // rely on the lines it read before.
  kdtq::path::RemoveFile(exe + "pfiles/KdTqB01-A1.cpf");
  boxes.Clear();
  AnswerDialog(SetFile("again.cds"));
  w->Open1Click(nullptr);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ((std::vector<int>{37}), Messages(w));
  EXPECT_EQ("", w->Cell(1, 0, 1));
  // Installing a null builder empties the hook again.
  InstallPageBuilder(nullptr);
  EXPECT_FALSE(Hooks().buildParameterPage);
}

}  // namespace
