// The model selection dialog over a real console window and the installed
// model data: the chains of its choices, Execute with its refusals, the ROM
// version menu and the check of a ROM change, and New through the console.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/invselectform.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/parampages/pagedispatch.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

class ModelSelectionDialog : public ProjectCycle {
 protected:
  void SetUp() override {
    ProjectCycle::SetUp();
    ConsoleState = {};
    Hooks() = {};
    ModelSelection = {};
    f = Start(1);
    // The installed model data beside the program: ROM lists and tables,
    // definition files and capacity tables.
    for (const char* sub : {"ofiles", "pfiles", "mfiles"})
      std::filesystem::copy(std::string(KDTQ_TEST_DATA_DIR) + sub, f->Config().ExeDir + sub,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
    seam::Run(seam::kStartMenu, nullptr);
    InstallConsoleSeam();
    // The program's page builder fills the grids.
    InstallPageBuilder(&BuildParameterPage);
    InstallModelSelectionHook();
    ConsoleActive = 1;
    ASSERT_EQ(0, seam::Run(seam::kConsole, nullptr));
    w = ConsoleForm();
    ASSERT_NE(nullptr, w);
  }
  void TearDown() override {
    d.reset();
    if (TConMainForm* c = ConsoleForm()) {
      c->CloseConfirmed = true;
      delete c;
    }
    Hooks() = {};
    ConsoleState = {};
    f.reset();
    ProjectCycle::TearDown();
  }
  std::string InfoPath() const { return w->Info().FileName(); }
  // Replaces a section of the model information file by these lines.
  void SetSection(const std::string& section, const Keys& keys) {
    kdtq::IniFile ini(InfoPath());
    ini.SetAutoFlush(false);
    ini.EraseSection(section);
    for (const auto& [k, v] : keys) ini.WriteString(section, k, v);
    ASSERT_TRUE(ini.Flush());
  }
  TInvSelectForm* Show() {
    d = std::make_unique<TInvSelectForm>(w);
    d->FormShow();
    return d.get();
  }
  // A user's click on the tab entry `name` of tab t.
  void Choose(int t, const std::string& name) {
    d->PageControl2->setCurrentIndex(t);
    ChoiceGroup* g = d->RadioGroup[t];
    for (int i = 0; i < g->Count(); ++i)
      if (g->Item(i) == name) {
        g->Button(i)->click();
        return;
      }
    ADD_FAILURE() << "no entry " << name << " on tab " << t;
  }
  std::string VersionText() const { return d->Caption(d->Version); }
  std::vector<std::string> Capacities() const {
    std::vector<std::string> out;
    for (int i = 0; i < d->ComboBox1->count(); ++i) out.push_back(FromQ(d->ComboBox1->itemText(i)));
    return out;
  }
  // Once the console's dialog runs modally, hands it to `act` (which must end it).
  void WhenDialogRuns(std::function<void(TInvSelectForm*)> act) {
    auto* poll = new QTimer(w);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, w, [this, poll, act] {
      for (TInvSelectForm* dialog : w->findChildren<TInvSelectForm*>())
        if (dialog->isVisible()) {
          poll->stop();
          poll->deleteLater();
          act(dialog);
          if (dialog->isVisible()) {
            ADD_FAILURE() << "the dialog stayed open; boxes: " << BoxList();
            dialog->done(QDialog::Rejected);
          }
          return;
        }
    });
    poll->start();
  }
  bool MessageShown(int n) const { return BoxShown(w->Message(n)); }
  // The boxes shown, for failure messages (UTF-8).
  std::string BoxList() const {
    std::string out;
    for (const auto& b : boxes.boxes()) out += kdtq::Cp932ToUtf8(b.text) + " | ";
    return out;
  }
  std::string Memo() const { return FromQ(f->InformationMemo->toPlainText()); }

  std::unique_ptr<TMainForm> f;
  TConMainForm* w = nullptr;
  std::unique_ptr<TInvSelectForm> d;
};

TEST_F(ModelSelectionDialog, ShowingFillsTheListsWithKdTqBAndNoModelShown) {
  Show();
  EXPECT_EQ(21, d->Machine->Count());
  EXPECT_EQ(1, d->Machine->ItemIndex());
  EXPECT_EQ("---", d->Caption(d->Panel4));
  EXPECT_EQ(0, d->PageControl1->currentIndex());
  EXPECT_EQ(0, d->PageControl2->currentIndex());
  EXPECT_EQ("Full mode", d->Apply->Item(1));
  EXPECT_EQ(0, d->Apply->ItemIndex());
  EXPECT_EQ("JQ V   (vector)", d->CMode1->Item(2));
  EXPECT_EQ(2, d->ComboBox1->currentIndex());
  EXPECT_EQ("01-A1", VersionText());
  EXPECT_EQ(19, d->TabEntryCount());
  EXPECT_EQ(6, d->RadioGroup[0]->Count());
  EXPECT_EQ("KdTqB DCM", d->RadioGroup[1]->Item(1));
  EXPECT_FALSE(d->GroupBox1->isEnabled());
  EXPECT_TRUE(d->RadioButton1->isChecked());
  EXPECT_FALSE(d->windowTitle().isEmpty());
  EXPECT_TRUE(boxes.boxes().empty()) << BoxList();
}

TEST_F(ModelSelectionDialog, TheJapaneseDialogNamesTheChoicesInJapanese) {
  const std::string english = ReadRegString("IniDir", nullptr, "");
  const size_t at = english.rfind("Inie");
  ASSERT_NE(std::string::npos, at) << english;
  WriteRegString("IniDir", (english.substr(0, at) + "Ini" + english.substr(at + 4)).c_str());
  Show();
  const auto ja = [](const char* utf8) { return kdtq::Utf8ToCp932(utf8); };
  EXPECT_EQ(ja("簡易モード"), d->Apply->Item(0));
  EXPECT_EQ(ja("詳細モード"), d->Apply->Item(1));
  EXPECT_EQ(ja("IM V/f (オープン制御)"), d->CMode1->Item(0));
  EXPECT_EQ(ja("JQ V (ベクトル制御)"), d->CMode2->Item(2));
  EXPECT_EQ(ja("ROMバージョン : "), d->Caption(d->Panel6));
  // A model with control modes of its own.
  Choose(2, "KdTqCH");
  EXPECT_EQ(ja("電圧制御 (直流電圧)"), d->CMode1->Item(0));
  EXPECT_EQ(ja("電流制御 (直流電流)"), d->CMode2->Item(1));
  WriteRegString("IniDir", english.c_str());
}

TEST_F(ModelSelectionDialog, TabEntriesBeyondThirtyAndBadTabs) {
  Keys many;
  for (int i = 0; i < 32; ++i) many.push_back({std::to_string(i), "M" + std::to_string(i) + "," + std::to_string(i % 4) + ",1"});
  SetSection("tab_ma", many);
  Show();
  EXPECT_EQ(1u, boxes.boxes().size()) << "reported once: " << BoxList();
  EXPECT_EQ(30, d->TabEntryCount());
  EXPECT_EQ("M29", d->TabEntries()[29].name);
  int items = 0;
  for (ChoiceGroup* g : d->RadioGroup) items += g->Count();
  EXPECT_EQ(30, items);

  // A tab outside 0..3 ends the filling; the entries before it stay.
  SetSection("tab_ma", {{"0", "A,0,1"}, {"1", "B,4,1"}, {"2", "C,0,2"}});
  boxes.Clear();
  Show();
  EXPECT_TRUE(BoxShown(Sj("ソフトエラー　infomation.iniのtab_maのタブ情報が不正")));
  EXPECT_EQ((std::vector<std::string>{"A"}), d->RadioGroup[0]->Items());
}

TEST_F(ModelSelectionDialog, ModelChainsSetModesLocksAndOperationMode) {
  Show();
  // KdTqC: both blocks JQ V, changeable, full mode locked.
  Choose(0, "KdTqC");
  EXPECT_EQ("KdTqC", d->Caption(d->Panel4));
  EXPECT_EQ(2, d->Machine->ItemIndex());
  EXPECT_EQ(2, d->CMode1->ItemIndex());
  EXPECT_EQ(2, d->CMode2->ItemIndex());
  EXPECT_TRUE(d->CMode1->isEnabled());
  EXPECT_TRUE(d->CMode2->isEnabled());
  EXPECT_EQ(1, d->Apply->ItemIndex());
  EXPECT_FALSE(d->Apply->isEnabled());
  EXPECT_TRUE(d->GroupBox1->isEnabled()) << "full mode offers the project option";
  EXPECT_EQ(ModelSelection.Machine, 2) << "the console's model follows at once";
  // KdTqB afterwards: unlocked, still full mode.
  Choose(0, "KdTqB");
  EXPECT_EQ(0, d->CMode1->ItemIndex());
  EXPECT_TRUE(d->Apply->isEnabled());
  EXPECT_EQ(1, d->Apply->ItemIndex());

  // Block 2 follows block 1 and is locked for the chopper families.
  for (auto [tab, name] : {std::pair{2, "KdTqCH"}, {2, "NPlx CHD"}, {2, "NPlx CHU"}}) {
    Choose(tab, name);
    EXPECT_FALSE(d->CMode2->isEnabled()) << name;
    EXPECT_TRUE(d->CMode1->isEnabled()) << name;
    d->CMode1->Button(1)->click();
    EXPECT_EQ(1, d->CMode2->ItemIndex()) << name;
    d->CMode1->Button(0)->click();
    EXPECT_EQ(0, d->CMode2->ItemIndex()) << name;
  }
  // Choosing a tab entry clears the other tabs' choices.
  EXPECT_EQ(-1, d->RadioGroup[0]->ItemIndex());

  // KdTqR: block 1 IM V/f free, block 2 IM V locked.
  Choose(2, "KdTqR");
  EXPECT_EQ(0, d->CMode1->ItemIndex());
  EXPECT_EQ(1, d->CMode2->ItemIndex());
  EXPECT_TRUE(d->CMode1->isEnabled());
  EXPECT_FALSE(d->CMode2->isEnabled());
  EXPECT_EQ("Regenerative converter", d->CMode1->Item(0));

  // KdTqB(DCM): ROM version under [NewROM] KdTq, both blocks JQ V locked, full mode locked.
  SetSection("NewROM", {{"KdTq", "21-B1"}});
  Choose(1, "KdTqB DCM");
  EXPECT_EQ("21-B1", VersionText());
  EXPECT_EQ(2, d->CMode1->ItemIndex());
  EXPECT_EQ(2, d->CMode2->ItemIndex());
  EXPECT_FALSE(d->CMode1->isEnabled());
  EXPECT_FALSE(d->CMode2->isEnabled());
  EXPECT_FALSE(d->Apply->isEnabled());
  SetSection("NewROM", {});
  Choose(0, "KdTqB");
  Choose(1, "KdTqB DCM");
  EXPECT_EQ("21-A2", VersionText()) << "the row's default when the key is missing";

  // KdTqG's control section has two keys: items 0 and 1 change, item 2 keeps its caption.
  const std::string third = d->CMode1->Item(2);
  Choose(1, "KdTqG");
  EXPECT_EQ("IM V   (vector)", d->CMode1->Item(1));
  EXPECT_EQ("IM V   (vector)", d->CMode2->Item(1));
  EXPECT_EQ(third, d->CMode1->Item(2));
}

TEST_F(ModelSelectionDialog, UnofferedModelsEndAsKdTqB) {
  SetSection("tab_ma", {{"0", "KdTqC,0,2"}, {"1", "KdTqD,0,6"}, {"2", "Orvel,0,7"}, {"3", "Twin,1,2"}, {"4", "Twin,1,4"}});
  Show();
  for (const char* name : {"KdTqD", "Orvel"}) {
    Choose(0, "KdTqC");
    boxes.Clear();
    Choose(0, name);
    EXPECT_TRUE(BoxShown(Sj("未対応機種"))) << name;
    EXPECT_EQ(1, d->Machine->ItemIndex());
    EXPECT_EQ("KdTqB", d->Caption(d->Panel4)) << "the display names the model actually chosen";
    EXPECT_EQ("01-A1", VersionText());
    EXPECT_EQ(0, d->CMode1->ItemIndex());
    EXPECT_TRUE(d->Apply->isEnabled());
    EXPECT_EQ(2, d->ComboBox1->currentIndex());
    EXPECT_EQ("0.4kW", Capacities().front());
    EXPECT_FALSE(d->PopupMenu_ROMSel->actions().isEmpty());
  }
  // Two entries of one name: the later one's code wins.
  Choose(1, "Twin");
  EXPECT_EQ(4, d->Machine->ItemIndex());
}

TEST_F(ModelSelectionDialog, CapacityChoiceByTheSectionsLength) {
  SetSection("CapC", {{"11kW", ""}, {"15kW", ""}, {"18.5kW", ""}});
  SetSection("CapSV", {{"1kW", ""}, {"2kW", ""}});
  Show();
  Choose(0, "KdTqC");
  EXPECT_EQ(2, d->ComboBox1->currentIndex());
  EXPECT_EQ("18.5kW", FromQ(d->ComboBox1->currentText()));
  Choose(0, "KdTqSV");
  EXPECT_EQ(-1, d->ComboBox1->currentIndex());
  EXPECT_EQ(-1, d->CapacityIndex());
}

TEST_F(ModelSelectionDialog, DefaultRunsNoReactionWhenNothingChanges) {
  SetSection("tab_ma", {{"0", "KdTqB,0,1"}, {"1", "KdTqC,0,2"}});
  Show();
  Choose(0, "KdTqB");
  d->CMode1->Button(2)->click();
  d->Apply->Button(1)->click();
  d->ComboBox1->setCurrentIndex(5);
  // Marks that a run of MachineClick would undo.
  d->SetCaption(d->Version, "MARK");
  d->CMode1->SetItemCaption(0, "mark");
  d->DefaultClick();
  EXPECT_EQ("MARK", VersionText());
  EXPECT_EQ("mark", d->CMode1->Item(0));
  EXPECT_EQ(0, d->CMode1->ItemIndex());
  EXPECT_EQ(0, d->CMode2->ItemIndex());
  EXPECT_EQ(0, d->Apply->ItemIndex());
  EXPECT_EQ(2, d->ComboBox1->currentIndex());
  EXPECT_FALSE(d->GroupBox1->isEnabled()) << "easy mode: ApplyClick ran";
  // From another model Default runs both: KdTqB's state and its tab entry.
  Choose(0, "KdTqC");
  d->DefaultClick();
  EXPECT_EQ(1, d->Machine->ItemIndex());
  EXPECT_EQ("01-A1", VersionText());
  EXPECT_EQ(0, d->RadioGroup[0]->ItemIndex());
  EXPECT_EQ("KdTqB", d->Caption(d->Panel4)) << "item 0 of the first tab is chosen";
}

TEST_F(ModelSelectionDialog, ProjectOptionFollowsTheOperationMode) {
  AnswerDialog(Dir() + "Fan.kdpn");
  Show();
  Choose(0, "KdTqB");
  d->Apply->Button(1)->click();
  EXPECT_TRUE(d->GroupBox1->isEnabled());
  EXPECT_TRUE(d->RadioButton2->isEnabled());
  EXPECT_FALSE(d->SpeedButton1->isEnabled()) << "browsing needs the apply choice";
  d->RadioButton2->click();
  EXPECT_TRUE(d->SpeedButton1->isEnabled());
  EXPECT_FALSE(d->RadioButton1->isChecked());
  d->SpeedButton1->click();
  EXPECT_EQ(Dir() + "Fan.kdpn", d->Caption(d->StaticText1));
  // Back to easy mode: disabled, "do not apply" checked, no path.
  d->Apply->Button(0)->click();
  EXPECT_FALSE(d->GroupBox1->isEnabled());
  EXPECT_FALSE(d->SpeedButton1->isEnabled());
  EXPECT_TRUE(d->RadioButton1->isChecked());
  EXPECT_FALSE(d->RadioButton2->isChecked());
  EXPECT_EQ("", d->Caption(d->StaticText1));
}

TEST_F(ModelSelectionDialog, ExecuteRefusalsLeaveTheSelectionAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int message;  // -1: the fixed write failure box
  };
  const Case cases[] = {
      {"no model shown", [] {}, 14},
      {"capacity placeholder",
       [this] {
         Choose(0, "KdTqB");
         d->ComboBox1->setItemText(3, "//");
         d->ComboBox1->setCurrentIndex(3);
       },
       74},
      {"typed capacity",
       [this] {
         Choose(0, "KdTqB");
         d->ComboBox1->setEditText("9kW");
       },
       74},
      {"mode not allowed",
       [this] {
         Choose(0, "KdTqC");
         d->CMode1->Button(0)->click();
       },
       75},
      {"version not listed",
       [this] {
         Choose(0, "KdTqB");
         d->SetCaption(d->Version, "09-Z9");
       },
       57},
      {"model outside the list",
       [this] {
         Choose(0, "KdTqB");
         d->Machine->Select(-1);
       },
       -1},
  };
  for (const Case& c : cases) {
    const std::string before = ReadFile(InfoPath());
    Show();
    c.prepare();
    boxes.Clear();
    d->ExecuteClick();
    if (c.message >= 0)
      EXPECT_TRUE(MessageShown(c.message)) << c.what;
    else
      EXPECT_TRUE(BoxShown(Sj("機種選択の書込みに失敗した。"))) << c.what;
    EXPECT_EQ(before, ReadFile(InfoPath())) << c.what;
    EXPECT_EQ(QDialog::Rejected, d->result()) << c.what;
  }
  // In a change of a full-mode set, easy mode is refused.
  {
    kdtq::IniFile ini(InfoPath());
    ini.WriteInteger("info", "Apply", 1);
  }
  const std::string before = ReadFile(InfoPath());
  ConsoleState.ChangeInProgress = true;
  w->ChangeMode = true;
  Show();
  d->Apply->Button(0)->click();
  boxes.Clear();
  d->ExecuteClick();
  EXPECT_TRUE(MessageShown(43));
  EXPECT_EQ(before, ReadFile(InfoPath()));
}

TEST_F(ModelSelectionDialog, ExecuteWritesTheSelectionAndBuildsBothPages) {
  Show();
  Choose(0, "KdTqB");
  d->Apply->Button(1)->click();
  d->ComboBox1->setCurrentIndex(4);
  CapacityConversionCase = 0;
  ProjectNotApplied = 0;
  d->ExecuteClick();
  EXPECT_EQ(QDialog::Accepted, d->result());
  kdtq::IniFile ini(InfoPath());
  EXPECT_EQ(1, ini.ReadInteger("info", "Machine", -1));
  EXPECT_EQ(1, ini.ReadInteger("info", "Apply", -1));
  EXPECT_EQ(0, ini.ReadInteger("info", "CMode1", -1));
  EXPECT_EQ(0, ini.ReadInteger("info", "CMode2", -1));
  EXPECT_EQ(4, ini.ReadInteger("info", "Cap1", -1));
  EXPECT_EQ(0, ini.ReadInteger("info", "ROM", -1));
  EXPECT_EQ(5, CapacityConversionCase);
  EXPECT_EQ(1, ProjectNotApplied);
  EXPECT_EQ("KdTqB", ModelSelection.ModelName);
  EXPECT_EQ("01-A1", ModelSelection.RomVersionText);
  EXPECT_FALSE(w->Cell(1, 0, 1).empty());
  EXPECT_FALSE(w->Cell(2, 0, 1).empty());
  EXPECT_FALSE(w->Fields[0][0]->text().isEmpty()) << "the header shows the new set";
  EXPECT_EQ(0, w->ApplyProjectFormats);

  // A model whose definition files are missing: the build's box, the dialog stays.
  for (const auto& entry : std::filesystem::directory_iterator(f->Config().ExeDir + "pfiles"))
    if (entry.path().filename().string().rfind("KdTqCH", 0) == 0) std::filesystem::remove(entry.path());
  Show();
  Choose(2, "KdTqCH");
  boxes.Clear();
  d->ExecuteClick();
  EXPECT_TRUE(BoxShown(w->Message(37)));
  EXPECT_EQ(QDialog::Rejected, d->result());
}

TEST_F(ModelSelectionDialog, ExecuteTakesTheProjectsFormats) {
  const std::string project = Dir() + "Pump.kdpn";
  kdtq::path::MakeDirs(Dir() + "Pump/");
  WriteFile(Dir() + "Pump/Pump_L.mcf", "70,05,00,00,\r\n00,00,00,00,\r\n");
  AnswerDialog(project);
  Show();
  Choose(0, "KdTqB");
  d->Apply->Button(1)->click();
  d->RadioButton2->click();
  d->SpeedButton1->click();
  d->ExecuteClick();
  EXPECT_EQ(QDialog::Accepted, d->result());
  EXPECT_EQ(1, StartMenu->PAreaTable[5].Dot);
  EXPECT_EQ(4, StartMenu->PAreaTable[5].Keta);
  EXPECT_EQ(5, StartMenu->PAreaTable[6].Keta);
  EXPECT_EQ(Dir() + "Pump/SPBList.lst", w->PAreaNameFile);
  EXPECT_NE(std::string::npos, Memo().find(project + w->Message(73)));
  EXPECT_EQ(0, ProjectNotApplied);

  // No code files: message 64, no project formats, the set is made all the same.
  AnswerDialog(Dir() + "Empty.kdpn");
  Show();
  Choose(0, "KdTqB");
  d->Apply->Button(1)->click();
  d->RadioButton2->click();
  d->SpeedButton1->click();
  boxes.Clear();
  d->ExecuteClick();
  EXPECT_TRUE(MessageShown(64));
  EXPECT_EQ(QDialog::Accepted, d->result());
  EXPECT_EQ(0, StartMenu->PAreaTable[5].Dot);
  EXPECT_EQ(5, StartMenu->PAreaTable[5].Keta);
}

TEST_F(ModelSelectionDialog, RomVersionMenuOfTheModel) {
  Show();
  Choose(0, "KdTqB");
  // Series "01-" shown "01", its group A with versions 1 and 2 offered.
  QList<QAction*> series = d->PopupMenu_ROMSel->actions();
  ASSERT_EQ(3, series.size());
  EXPECT_EQ("01", series[0]->text().toStdString());
  QMenu* groups = series[0]->menu();
  ASSERT_NE(nullptr, groups);
  QMenu* a = groups->actions().value(0)->menu();
  ASSERT_NE(nullptr, a);
  ASSERT_EQ(9, a->actions().size());
  EXPECT_EQ("01-A2", a->actions()[1]->data().toByteArray().toStdString());
  EXPECT_TRUE(a->actions()[1]->isEnabled());
  EXPECT_FALSE(a->actions()[2]->isEnabled());
  // "41-" has group A locked as a whole, its items enabled.
  QAction* locked = series[2]->menu()->actions().value(0);
  EXPECT_FALSE(locked->isEnabled());
  EXPECT_TRUE(locked->menu()->actions()[0]->isEnabled());
  // A click sets the version; outside a change nothing is checked.
  a->actions()[1]->trigger();
  EXPECT_EQ("01-A2", VersionText());
  series[1]->menu()->actions()[0]->menu()->actions()[0]->trigger();
  EXPECT_EQ("02-A1", VersionText());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(Qt::CustomContextMenu, d->ROMSelect->contextMenuPolicy());

  // A model without its list file: message 41 in box and memo, an empty menu.
  kdtq::path::RemoveFile(w->ProgramDir + "ofiles/KdTqCpopup.csv");
  Choose(0, "KdTqC");
  EXPECT_TRUE(MessageShown(41));
  EXPECT_NE(std::string::npos, Memo().find(w->Message(41)));
  EXPECT_TRUE(d->PopupMenu_ROMSel->actions().isEmpty());
  EXPECT_EQ("01-A1", VersionText());
}

TEST_F(ModelSelectionDialog, ChangeModeChecksRomChangesAgainstTheTable) {
  // The open set: KdTqB full mode, ROM 02-A1.
  {
    kdtq::IniFile ini(InfoPath());
    ini.SetAutoFlush(false);
    ini.WriteInteger("info", "Machine", 1);
    ini.WriteInteger("info", "Apply", 1);
    ini.WriteInteger("info", "Cap1", 4);
    ini.WriteInteger("info", "ROM", 2);
    ASSERT_TRUE(ini.Flush());
  }
  ModelSelection.Machine = 1;
  w->Fields[0][4]->setText("02-A1");
  ConsoleState.ChangeInProgress = true;
  w->ChangeMode = true;
  Show();
  EXPECT_EQ("KdTqB", d->Caption(d->Panel4)) << "the open set's model is shown";
  EXPECT_EQ("02-A1", VersionText());
  EXPECT_EQ(4, d->ComboBox1->currentIndex());
  EXPECT_EQ(1, d->Apply->ItemIndex());
  EXPECT_FALSE(d->CMode1->isEnabled());
  EXPECT_TRUE(d->GroupBox1->isEnabled());

  QList<QAction*> series = d->PopupMenu_ROMSel->actions();
  QAction* to01A1 = series[0]->menu()->actions()[0]->menu()->actions()[0];
  QAction* to41B1 = series[2]->menu()->actions()[1]->menu()->actions()[0];
  // 02-A -> 01-A holds "0": refused, the panel shows the open set's version.
  to01A1->trigger();
  EXPECT_TRUE(MessageShown(42));
  EXPECT_NE(std::string::npos, Memo().find(w->Message(42)));
  EXPECT_EQ("02-A1", VersionText());
  boxes.Clear();
  to41B1->trigger();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ("41-B1", VersionText());
  // Without a table every change is refused.
  SetSection("CnvRCX", {});
  to41B1->trigger();
  EXPECT_TRUE(MessageShown(42));
  EXPECT_EQ("02-A1", VersionText());
  SetSection("CnvRCX", {{"KdTqB", "../Ini/NoltMsg.txt"}});
  boxes.Clear();
  to41B1->trigger();
  EXPECT_TRUE(MessageShown(42)) << "a table name never leaves ofiles/";

  // Execute keeps the model, writes the capacity and records the conversion case.
  d->ComboBox1->setCurrentIndex(23);
  d->ExecuteClick();
  EXPECT_EQ(QDialog::Accepted, d->result());
  EXPECT_EQ(1, CapacityConversionCase);
  kdtq::IniFile ini(InfoPath());
  EXPECT_EQ(23, ini.ReadInteger("info", "Cap1", -1));
  EXPECT_EQ(2, ini.ReadInteger("info", "ROM", -1));
  EXPECT_TRUE(w->Cell(1, 0, 1).empty()) << "a change builds no pages itself";
}

TEST_F(ModelSelectionDialog, NewOpensASetAndCancelClosesIt) {
  EXPECT_TRUE(w->Item("New1")->isEnabled());
  WhenDialogRuns([](TInvSelectForm* dialog) {
    EXPECT_TRUE(dialog->Apply->isEnabled());
    dialog->PageControl2->setCurrentIndex(0);
    dialog->RadioGroup[0]->Button(1)->click();  // KdTqB
    dialog->Execute->click();
  });
  w->New1Click(nullptr);
  EXPECT_TRUE(ConsoleState.SetOpen);
  EXPECT_TRUE(ConsoleState.Modified);
  EXPECT_FALSE(w->Cell(1, 0, 1).empty());
  EXPECT_EQ("01-A1", FromQ(w->Fields[0][4]->text()));
  EXPECT_TRUE(w->Item("Close1")->isEnabled());
  EXPECT_FALSE(w->Item("InvChg1")->isEnabled()) << "the change waits for its conversion";

  ConsoleState.Modified = false;
  ASSERT_TRUE(w->Close1Click());
  WhenDialogRuns([](TInvSelectForm* dialog) { dialog->Cancel->click(); });
  w->New1Click(nullptr);
  EXPECT_TRUE(w->SelectionCancelled);
  EXPECT_FALSE(ConsoleState.SetOpen);
  EXPECT_EQ(1, w->MenuState());

  // With the change's conversion filled, the change opens the dialog in change mode.
  int converted = 0;
  Hooks().changeOpenSet = [&converted](TConMainForm*) { ++converted; };
  WhenDialogRuns([](TInvSelectForm* dialog) {
    EXPECT_FALSE(dialog->Default->isEnabled());
    EXPECT_FALSE(dialog->RadioGroup[0]->isEnabled());
    EXPECT_TRUE(ConsoleState.ChangeInProgress);
    dialog->Cancel->click();
  });
  w->InvChg1Click();
  EXPECT_EQ(0, converted);
  EXPECT_FALSE(ConsoleState.ChangeInProgress);
  EXPECT_FALSE(w->ChangeMode);
  EXPECT_NE(nullptr, ConsoleForm()) << "a cancelled change keeps the console";
}

}  // namespace
