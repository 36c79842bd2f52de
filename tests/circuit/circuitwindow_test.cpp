// The circuit window's life on the sample project: opening a program by its
// descriptor, cell sizes and zoom, the modes and their menu states, leaving
// write mode, closing, paging, activation and the palette clicks.
#include "circuitfile/circuitengine.h"
#include "circuitfile/circuitimage.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>

#include <cstring>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/onlinethread.h"
#include "tests/circuit/pacer.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittexts.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/mdimenus.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "common/cellcode.h"
#include "common/intformat.h"
#include "common/programsettings.h"
#include "common/storefile.h"
#include "painter/symbol.h"
#include "platform/msgbox.h"
#include "tests/circuit/windowfixture.h"

namespace {

std::string Caption(TCircuitForm* w) { return FromQ(w->windowTitle()); }

std::string Texts(const std::string& file, int circuit) {
  std::vector<char> buf(8192);
  const int n = mfileread(file.c_str(), circuit, buf.data());
  return n < 0 ? std::string() : std::string(buf.data(), static_cast<size_t>(n));
}

// ---- opening ------------------------------------------------------------------------------

// Double-clicking a program whose circuit window is open (the tree's open
// command) brings that window forward, restored when it was minimised, and
// opens no second one.
TEST_F(CircuitWindowTest, OpeningAnOpenProgramBringsItsWindowForward) {
  OpenCircuitForm(main.get(), "MAIN");
  OpenCircuitForm(main.get(), "SUB");
  Settle();
  QList<QMdiSubWindow*> subs = main->MdiArea()->subWindowList();
  ASSERT_EQ(2, subs.size());
  QMdiSubWindow* mainWindow = subs[0]->windowTitle().startsWith("[MAIN]") ? subs[0] : subs[1];
  ASSERT_TRUE(mainWindow->windowTitle().startsWith("[MAIN]")) << FromQ(mainWindow->windowTitle());
  EXPECT_NE(mainWindow, main->MdiArea()->activeSubWindow());
  mainWindow->showMinimized();
  boxes.Clear();
  OpenCircuitForm(main.get(), "MAIN");
  Settle();
  EXPECT_EQ(2, main->MdiArea()->subWindowList().size());
  EXPECT_EQ(mainWindow, main->MdiArea()->activeSubWindow());
  EXPECT_FALSE(mainWindow->isMinimized());
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
}

TEST_F(CircuitWindowTest, DescriptorsNameTheProgram) {
  TCircuitForm* w = Open("MAIN");
  EXPECT_EQ("MAIN", w->programName);
  EXPECT_EQ(Work() + "MAIN", w->programPath);
  EXPECT_FALSE(w->indexedStore);
  EXPECT_TRUE(w->subDisplayDescriptor.empty());
  EXPECT_EQ(3, w->circuitCount);
  EXPECT_EQ(1, w->circuitNo);
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_EQ("[MAIN] " + Msg("CircuitNo") + "[1] " + Msg("MaxCircuitNumber") + "[3]", Caption(w));
  EXPECT_EQ(1, w->ScrollBarPage->minimum());
  EXPECT_EQ(3, w->ScrollBarPage->maximum());
  EXPECT_EQ(1, w->ScrollBarPage->value());
  CloseAll();

  w = Open("x,MAIN", 2);
  EXPECT_EQ("MAIN", w->programName);
  EXPECT_TRUE(w->indexedStore);
  CloseAll();

  // Five items: a sub-display of the second item, captioned by the message text.
  w = Open("a,SUB,b,3,2", 2);
  EXPECT_EQ("SUB", w->programName);
  EXPECT_EQ(Work() + "SUB", w->programPath);
  EXPECT_FALSE(w->indexedStore);
  EXPECT_EQ("a,SUB,b,3,2", w->subDisplayDescriptor);
  const std::string display =
      FormatTextArgs(Msg("SubDisplayCaption").c_str(),
                     {TextArg::Text("a"), TextArg::Text(Msg("CircuitNo").c_str()), TextArg::Text("b"),
                      TextArg::Number(3), TextArg::Number(2), TextArg::Text("SUB")});
  EXPECT_EQ("a] Circuit No.b line 3 slot 2 [SUB", display);
  EXPECT_EQ(display, w->programDisplayName);
  EXPECT_EQ("[" + display + "] ", Caption(w).substr(0, display.size() + 3));
  CloseAll();

  // Conversions inside the descriptor's items stay as they are.
  w = Open("a%s,SUB,b%d,3,2");
  EXPECT_EQ("a%s] Circuit No.b%d line 3 slot 2 [SUB", w->programDisplayName);
}

// ---- cell size and zoom ---------------------------------------------------------------------

TEST_F(CircuitWindowTest, ZoomLadderOfANonJapaneseSystem) {
  TCircuitForm* w = Open("MAIN");
  EXPECT_EQ(20, w->sizeTag);
  EXPECT_EQ(w->SizeItems[9], w->checkedSizeItem);
  EXPECT_TRUE(w->SizeItems[9]->isChecked());
  for (int i = 0; i < 12; ++i) {
    const bool disabled = i == 1 || i == 2 || i == 4 || i == 5 || i == 7;  // SP17 SP25 SP50 SP70 SP80
    EXPECT_EQ(!disabled, w->SizeItems[i]->isEnabled()) << w->SizeItems[i]->objectName().toStdString();
  }
  std::vector<int> steps;
  for (int i = 0; i < 6; ++i) {
    w->ZoomOut();
    steps.push_back(w->sizeTag);
  }
  EXPECT_EQ(std::vector<int>({18, 14, 8, 1, 1, 1}), steps);
  EXPECT_EQ(1, w->CircuitGrid->CellSize());
  w->ZoomIn();
  EXPECT_EQ(8, w->sizeTag);
  EXPECT_EQ(8, w->CircuitGrid->CellSize());
  EXPECT_TRUE(w->SizeItems[3]->isChecked());
  EXPECT_FALSE(w->SizeItems[9]->isChecked());
  CloseAll();
  EXPECT_EQ(8, UserIniReadInt("Magnification", 0));  // kept for the next window
}

TEST_F(CircuitWindowTest, ZoomLadderOfAJapaneseSystem) {
  ::setenv("LANG", "ja_JP.UTF-8", 1);
  UserIniWriteInt("Magnification", 8);
  TCircuitForm* w = Open("MAIN");
  for (QAction* a : w->SizeItems) EXPECT_TRUE(a->isEnabled());
  w->ZoomOut();
  EXPECT_EQ(5, w->sizeTag);
  w->ZoomIn();
  w->ZoomIn();
  EXPECT_EQ(10, w->sizeTag);
}

TEST_F(CircuitWindowTest, SavedSizeOffTheLadder) {
  // 2: used as it is, no item checked, zoom does nothing from it.
  UserIniWriteInt("Magnification", 2);
  TCircuitForm* w = Open("MAIN");
  EXPECT_EQ(2, w->sizeTag);
  EXPECT_EQ(2, w->CircuitGrid->CellSize());
  EXPECT_EQ(nullptr, w->checkedSizeItem);
  for (QAction* a : w->SizeItems) EXPECT_FALSE(a->isChecked());
  w->ZoomIn();
  w->ZoomOut();
  EXPECT_EQ(2, w->sizeTag);
  // Choosing an item from there checks it.
  w->MagnificationClick(w->SizeItems[0]);
  EXPECT_EQ(1, w->sizeTag);
  EXPECT_TRUE(w->SizeItems[0]->isChecked());
  CloseAll();
  // Sizes that give no cell or one beyond the ladder: the standard size.
  for (int saved : {0, -3, 25, 1000}) {
    UserIniWriteInt("Magnification", saved);
    w = Open("MAIN");
    EXPECT_EQ(20, w->sizeTag) << saved;
    EXPECT_EQ(20, w->CircuitGrid->CellSize()) << saved;
    CloseAll();
  }
}

// ---- modes ------------------------------------------------------------------------------------

struct MenuStates {
  std::string checked;
  bool read, write, monitor, debug, listView;
  int header;
  bool operator==(const MenuStates&) const = default;
};

MenuStates StatesOf(TCircuitForm* w) {
  std::string checked;
  for (QAction* a : {w->ReadModeMenu, w->WriteModeMenu, w->MonitorModeMenu, w->DebugModeMenu})
    if (a->isChecked()) checked += a->objectName().toStdString();
  // The state each item is given (the hidden Debug and List items read as disabled).
  auto on = [](QAction* a) { return a->property("ownEnabled").toBool(); };
  EXPECT_EQ(on(w->ReadModeMenu), w->ReadModeMenu->isEnabled());
  EXPECT_EQ(on(w->WriteModeMenu), w->WriteModeMenu->isEnabled());
  return {checked,       on(w->ReadModeMenu), on(w->WriteModeMenu), on(w->MonitorModeMenu),
          on(w->DebugModeMenu), on(w->ListViewMenu), w->headerMode};
}

void PrintTo(const MenuStates& s, std::ostream* os) {
  *os << s.checked << " " << s.read << s.write << s.monitor << s.debug << s.listView << " " << s.header;
}

TEST_F(CircuitWindowTest, MenuStatesOfEachMode) {
  TCircuitForm::monitorViewAvailable = true;
  TCircuitForm* w = Open("MAIN");
  const MenuStates read = {"ReadModeMenu", true, true, true, false, true, 0};
  const MenuStates write = {"WriteModeMenu", true, true, false, false, false, 1};
  const MenuStates monitor = {"MonitorModeMenu", true, false, true, true, false, 15};
  EXPECT_EQ(read, StatesOf(w));
  w->WriteModeMenuClick(w->WriteModeMenu);
  EXPECT_EQ(write, StatesOf(w));
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_FALSE(w->IsReadMode());
  w->ReadModeMenuClick(w->ReadModeMenu);
  EXPECT_EQ(read, StatesOf(w));
  w->SetMonitorModeMenus(true);
  EXPECT_EQ(monitor, StatesOf(w));
  EXPECT_TRUE(w->IsMonitoring());
  EXPECT_TRUE(w->IsOnline());
  EXPECT_FALSE(w->IsDebugMode());
  w->SetReadModeMenus(true);
  EXPECT_EQ(read, StatesOf(w));
  // Write mode is entered from read mode only.
  w->SetMonitorModeMenus(true);
  w->WriteModeMenuClick(w->WriteModeMenu);
  EXPECT_EQ(monitor, StatesOf(w));
  w->SetReadModeMenus(true);
  // Until the monitor view exists its item stays disabled in every state.
  EXPECT_TRUE(w->MonitorModeMenu->isEnabled());
  TCircuitForm::monitorViewAvailable = false;
  w->SetReadModeMenus(true);
  EXPECT_FALSE(w->MonitorModeMenu->isEnabled());
  EXPECT_FALSE(w->DebugModeMenu->isVisible());
  EXPECT_FALSE(w->ListViewMenu->isVisible());
}

TEST_F(CircuitWindowTest, HandlersInstalledPerMode) {
  TCircuitForm* w = Open("MAIN");
  const CircuitModeHandlers& h = w->CurrentHandlers();
  EXPECT_EQ(&TCircuitForm::FormActivate, h.activate);
  EXPECT_EQ(&TCircuitForm::ScrollBarPageChange, h.pageChange);
  EXPECT_EQ(&TCircuitForm::CircuitGridTopLeftChanged, h.topLeftChanged);
  EXPECT_EQ(&TCircuitForm::CircuitGridSelectCell, h.selectCell);
  EXPECT_EQ(&TCircuitForm::MonitorCloseQuery, h.closeQuery);  // the read-mode set, installed on show
  EXPECT_EQ(nullptr, w->CircuitGrid->popupMenu);
  w->WriteModeMenuClick(w->WriteModeMenu);
  EXPECT_EQ(&TCircuitForm::WriteModeCloseQuery, h.closeQuery);
  EXPECT_EQ(&TCircuitForm::FormActivate, h.activate);  // unchanged by write mode
  EXPECT_EQ(main->PopupMenuEdit, w->CircuitGrid->popupMenu);
  EXPECT_FALSE(w->PageChange->isEnabled());
  w->ReadModeMenuClick(w->ReadModeMenu);
  EXPECT_EQ(&TCircuitForm::MonitorCloseQuery, h.closeQuery);
  EXPECT_EQ(nullptr, w->CircuitGrid->popupMenu);
  EXPECT_TRUE(w->PageChange->isEnabled());

  // The creation set lacks the resize, close-query and double-click handlers.
  const CircuitModeTable t = CreationTable();
  EXPECT_FALSE(t.resize.has_value());
  EXPECT_FALSE(t.closeQuery.has_value());
  EXPECT_FALSE(t.dblClick.has_value());
  EXPECT_TRUE(t.activate.has_value());
  // Grid row 0 (the slot numbers) is never the cursor's.
  bool can = true;
  w->CircuitGridSelectCell(5, 0, can);
  EXPECT_FALSE(can);
  w->CircuitGridSelectCell(5, 1, can);
  EXPECT_TRUE(can);
}

TEST_F(CircuitWindowTest, EditItemsOnlyInWriteMode) {
  TCircuitForm* w = Open("MAIN");
  for (QAction* a : w->EditItems()) EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
  w->WriteModeMenuClick(w->WriteModeMenu);
  EXPECT_TRUE(w->WriteModeEnabledAction->isEnabled());
  for (QAction* a : {w->SelectM, w->CancelM, w->LineInsert, w->LineClear, w->LineDelete}) EXPECT_TRUE(a->isEnabled());
  for (QAction* a : {w->CutM, w->CopyM, w->PasteM}) EXPECT_FALSE(a->isEnabled());
  EXPECT_EQ(0x750D0000, TagOf(w->LineInsert));  // F6 and the line page
  EXPECT_EQ(0x760D0000, TagOf(w->LineClear));
  EXPECT_EQ(0x770D0000, TagOf(w->LineDelete));
  w->ReadModeMenuClick(w->ReadModeMenu);
  for (QAction* a : w->EditItems()) EXPECT_FALSE(a->isEnabled());
}

TEST_F(CircuitWindowTest, ProgramWithoutCircuitOpensInWriteMode) {
  TCircuitForm* w = Open("EMPTY");
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_EQ(1, w->circuitCount);
  EXPECT_EQ(1, w->ScrollBarPage->maximum());
  EXPECT_EQ(1, w->headerMode);
}

// A store that fails: the window keeps write mode; asked from the menu, the
// question decides, No keeps write mode, Yes leaves it.
TEST_F(CircuitWindowTest, StoreErrorWhenLeavingWriteMode) {
  TCircuitForm* w = Open("MAIN");
  SetProjectModified(main.get(), false);
  w->WriteModeMenuClick(w->WriteModeMenu);
  SetCircuitCompiler([](S_ANALYS&) { return -1; });
  boxes.Clear();
  w->ReadModeMenuClick(nullptr);
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_EQ("", Boxes());  // no question without a sender
  boxes.Answer(kdtq::kIdNo);
  w->ReadModeMenuClick(w->ReadModeMenu);
  EXPECT_TRUE(w->IsWriteMode());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("Sym_Msg3"), boxes.boxes()[0].text);
  EXPECT_EQ(Msg("Title"), boxes.boxes()[0].caption);
  EXPECT_EQ(unsigned(kdtq::kMbYesNo | kdtq::kMbIconQuestion), boxes.boxes()[0].flags);
  boxes.Answer(kdtq::kIdYes);
  w->ReadModeMenuClick(w->ReadModeMenu);
  EXPECT_TRUE(w->IsReadMode());
  SetCircuitCompiler(nullptr);
  EXPECT_FALSE(IsProjectModified(main.get()));  // nothing was stored
}

// A circuit the store refuses: one message that names program, circuit and
// cell, with the cursor on that cell, no word of a program without circuits,
// the memo line before the compile's verdict, and then the question.
TEST_F(CircuitWindowTest, StoreRefusalNamesProgramCircuitAndCell) {
  TCircuitForm* w = Open("MAIN");
  w->WriteModeMenuClick(w->WriteModeMenu);
  SetCircuitCompiler([](S_ANALYS& e) {
    e.errCode = 2;
    e.errRow = 4;
    e.errCol = 18;
    return -1;
  });
  main->InformationMemo->clear();
  boxes.Clear();
  boxes.Answer(kdtq::kIdOk);
  boxes.Answer(kdtq::kIdNo);
  w->ReadModeMenuClick(w->ReadModeMenu);
  SetCircuitCompiler(nullptr);
  EXPECT_TRUE(w->IsWriteMode());
  const std::string place = "MAIN  " + Msg("PlacePage") + "1 [2][3] ";
  ASSERT_EQ(2u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ(place + Msg("Serr_mes[2]"), boxes.boxes()[0].text);
  EXPECT_EQ(Msg("Sym_Msg3"), boxes.boxes()[1].text);
  EXPECT_FALSE(BoxShown(Msg("Serr_mes[40]")));
  EXPECT_EQ(4, w->CursorRow());
  EXPECT_EQ(9, w->CursorColumn());
  const std::string memo = FromQ(main->InformationMemo->toPlainText());
  const size_t at = memo.find(place + Msg("Serr_mes[2]"));
  ASSERT_NE(std::string::npos, at) << memo;
  EXPECT_LT(at, memo.find(Msg("CompileComment26")));
}

TEST_F(CircuitWindowTest, ClosingInWriteModeStoresFirst) {
  QPointer<TCircuitForm> w = Open("MAIN");
  w->WriteModeMenuClick(w->WriteModeMenu);
  circuit::ImageView(w->imageRowPointers).Put(1, 96, "VALVE", 5);
  boxes.Clear();
  TitleLog captions({w, w->SubWindow(), main.get()});
  w->SubWindow()->close();
  Settle();
  EXPECT_TRUE(w.isNull());
  // Closing gives the window no caption of its own on the way.
  EXPECT_FALSE(captions.titles.join('\n').contains("End processing")) << captions.titles.join('\n').toStdString();
  EXPECT_NE(std::string::npos, Texts(Work() + "MAIN.msg", 1).find("VALVE"));
  EXPECT_TRUE(IsProjectModified(main.get()));
  EXPECT_TRUE(BoxShown(Msg("Sym_Msg70"))) << Boxes();
  EXPECT_TRUE(main->MdiArea()->subWindowList().empty());
}

TEST_F(CircuitWindowTest, ClosingRefusedWhileTheStoreFailsAndNoIsAnswered) {
  QPointer<TCircuitForm> w = Open("MAIN");
  w->WriteModeMenuClick(w->WriteModeMenu);
  SetCircuitCompiler([](S_ANALYS&) { return -1; });
  boxes.Answer(kdtq::kIdNo);
  w->SubWindow()->close();
  Settle();
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(w->IsWriteMode());
  EXPECT_FALSE(w->closing);
  boxes.Answer(kdtq::kIdYes);
  w->SubWindow()->close();
  Settle();
  EXPECT_TRUE(w.isNull());
  SetCircuitCompiler(nullptr);
}

TEST_F(CircuitWindowTest, SecondCloseDoesNothing) {
  TCircuitForm* w = Open("MAIN");
  const std::string caption = Caption(w);
  w->FormClose();
  EXPECT_EQ(nullptr, w->circuitModel);
  EXPECT_EQ(nullptr, w->workText.get());
  EXPECT_EQ(caption, Caption(w));  // the window's own caption to the end
  EXPECT_EQ(20, UserIniReadInt("Magnification", 0));
  UserIniWriteInt("Magnification", 5);
  UserIniWriteInt("CircuitFormWidth", 123);
  w->FormClose();
  EXPECT_EQ(5, UserIniReadInt("Magnification", 0));
  EXPECT_EQ(123, UserIniReadInt("CircuitFormWidth", 0));
}

TEST_F(CircuitWindowTest, BoundsAndHeaderSideFromTheUserSettings) {
  UserIniWriteInt("CircuitFormWidth", 400);
  UserIniWriteInt("CircuitFormHeight", 300);
  UserIniWriteInt("HeaderControl->Align", 2);
  TCircuitForm* a = Open("MAIN");
  EXPECT_TRUE(a->headerAtBottom);
  EXPECT_EQ(QRect(0, 20, 400, 300), a->SubWindow()->geometry());
  UserIniWriteInt("HeaderControl->Align", 7);  // anything but 2: on top
  TCircuitForm* b = Open("SUB");
  EXPECT_FALSE(b->headerAtBottom);
  EXPECT_EQ(40, b->SubWindow()->geometry().top());  // 20 pixels per open child
  b->SubWindow()->close();
  EXPECT_EQ(1, UserIniReadInt("HeaderControl->Align", 0));
  a->SubWindow()->close();
  EXPECT_EQ(2, UserIniReadInt("HeaderControl->Align", 0));
}

// ---- paging, base, activation ----------------------------------------------------------------

TEST_F(CircuitWindowTest, PageBarChangeShowsTheCircuit) {
  TCircuitForm* w = Open("MAIN");
  w->ScrollBarPage->setValue(2);
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_EQ("[MAIN] " + Msg("CircuitNo") + "[2] " + Msg("MaxCircuitNumber") + "[3]", Caption(w));
  EXPECT_EQ("PUMP ON", Row(w, 1, 96, 7));
  EXPECT_EQ(Msg("CircuitNo") + "2", FromQ(w->ScrollBarPage->toolTip()));
  // The same circuit again is drawn again.
  std::memset(w->imageRows[1] + 96, ' ', 7);
  w->setWindowTitle("x");
  w->ScrollBarPageChange();
  EXPECT_EQ("PUMP ON", Row(w, 1, 96, 7));
  EXPECT_EQ("[MAIN] " + Msg("CircuitNo") + "[2] " + Msg("MaxCircuitNumber") + "[3]", Caption(w));
  // In read mode the user's scroll moves the circuit number with it.
  w->ScrollBarPageScroll(3);
  EXPECT_EQ(3, w->circuitNo);
}

TEST_F(CircuitWindowTest, PageBarScrollInWriteModeMovesOnlyThroughTheStore) {
  TCircuitForm* w = Open("MAIN");
  w->WriteModeMenuClick(w->WriteModeMenu);
  // The bar's step is the next key: the shown circuit is stored, then the next shown.
  w->ScrollBarPage->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(2, w->ScrollBarPage->value());
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_TRUE(IsProjectModified(main.get()));
  // A step back past the first circuit: the bar stays with the circuit shown.
  w->ScrollBarPage->triggerAction(QAbstractSlider::SliderSingleStepSub);
  w->ScrollBarPage->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(1, w->ScrollBarPage->value());
  EXPECT_EQ(1, w->circuitNo);
}

TEST_F(CircuitWindowTest, NumberBase) {
  TCircuitForm* w = Open("MAIN");
  char before[60][150];
  std::memcpy(before, w->imageRows, sizeof before);
  w->ToggleNumberBase(10);
  EXPECT_EQ(10, w->numberBase);
  EXPECT_EQ(0, std::memcmp(before, w->imageRows, sizeof before));
  w->ToggleNumberBase(16);
  EXPECT_EQ(16, w->numberBase);
  w->ToggleNumberBase(16);
  EXPECT_EQ(16, w->numberBase);
  w->ToggleNumberBase(7);  // any other base toggles
  EXPECT_EQ(10, w->numberBase);
}

TEST_F(CircuitWindowTest, ActivationShowsPanelsAndTheWindowsMenus) {
  main->LeftPanel->hide();
  auto* panel4 = qobject_cast<QWidget*>(main->Component(ui::Panel4));
  ASSERT_NE(nullptr, panel4);
  panel4->hide();
  const QList<QAction*> own = main->menuBar()->actions();
  TCircuitForm* a = Open("MAIN");
  EXPECT_FALSE(main->LeftPanel->isHidden());
  EXPECT_FALSE(panel4->isHidden());
  EXPECT_TRUE(main->Act(ui::ProjectTreeView1)->isChecked());
  EXPECT_EQ(QList<QMenu*>({a->File, a->CircuitEdit, a->View}), MergedChildMenus(main.get()));
  const QList<QAction*> bar = main->menuBar()->actions();
  EXPECT_LT(bar.indexOf(a->View->menuAction()), bar.indexOf(main->MainMenuWindow->menuAction()));
  // The window's File, Edit and View stand in the places of the main window's
  // own: each title once, in the main window's order.
  QList<QAction*> merged = own;
  merged.replace(own.indexOf(main->MainMenuFile->menuAction()), a->File->menuAction());
  merged.replace(own.indexOf(main->MainMenuEdit->menuAction()), a->CircuitEdit->menuAction());
  merged.replace(own.indexOf(main->MainMenuView->menuAction()), a->View->menuAction());
  EXPECT_EQ(merged, bar);
  QStringList titles;
  for (QAction* m : bar)
    if (m->isVisible()) titles << m->text();
  EXPECT_EQ(titles.removeDuplicates(), 0) << titles.join(' ').toStdString();
  EXPECT_EQ(1, titles.count(main->MainMenuFile->title()));
  QPointer<TCircuitForm> b = Open("SUB");
  EXPECT_EQ(QList<QMenu*>({b->File, b->CircuitEdit, b->View}), MergedChildMenus(main.get()));
  EXPECT_FALSE(main->menuBar()->actions().contains(a->File->menuAction()));
  main->MdiArea()->setActiveSubWindow(a->SubWindow());
  EXPECT_EQ(QList<QMenu*>({a->File, a->CircuitEdit, a->View}), MergedChildMenus(main.get()));
  CloseAll();
  EXPECT_TRUE(MergedChildMenus(main.get()).isEmpty());
  EXPECT_EQ(own, main->menuBar()->actions());
}

// The View menu's four tool bar items toggle the main window's editor tool bars
// by their Tags and show each bar's state.
TEST_F(CircuitWindowTest, ToolBarItemsToggleTheEditorToolBars) {
  TCircuitForm* w = Open("MAIN");
  QToolBar* bars[4] = {main->ToolBarLadder, main->ToolBarCalculation, main->ToolBarFunction, main->ToolBarFunction2};
  for (int i = 0; i < 3; ++i) {
    QAction* item = w->toolBarItems[i];
    EXPECT_EQ(i, TagOf(item));
    const bool shown = !bars[i]->isHidden();
    item->trigger();
    EXPECT_EQ(!shown, !bars[i]->isHidden()) << i;
    EXPECT_EQ(!bars[i]->isHidden(), item->isChecked()) << i;
    item->trigger();
    EXPECT_EQ(shown, !bars[i]->isHidden()) << i;
    EXPECT_EQ(shown, item->isChecked()) << i;
  }
  // The main window keeps the second function bar hidden; the item says so.
  w->toolBarItems[3]->trigger();
  EXPECT_TRUE(bars[3]->isHidden());
  EXPECT_FALSE(w->toolBarItems[3]->isChecked());
}

TEST_F(CircuitWindowTest, CursorOperations) {
  TCircuitForm* w = Open("MAIN");
  w->SetCursorRow(4);
  EXPECT_EQ(5, w->CircuitGrid->Row());
  EXPECT_EQ(4, w->CursorRow());
  w->SetCursorRow(200);
  EXPECT_EQ(TCircuitForm::kGridRows - 1, w->CircuitGrid->Row());
  w->SetCursorRow(-1);  // grid row 0 refuses the cursor
  EXPECT_EQ(TCircuitForm::kGridRows - 1, w->CircuitGrid->Row());
  w->SetCursorColumn(7);
  EXPECT_EQ(9, w->CircuitGrid->Col());
  EXPECT_EQ(7, w->CursorColumn());
  EXPECT_EQ(7, w->CaretColumn());
  for (int c : {-1, 54, 90}) {
    w->SetCursorColumn(c);
    EXPECT_EQ(2, w->CircuitGrid->Col()) << c;
  }
  w->SetCursorColumn(53);
  EXPECT_EQ(55, w->CircuitGrid->Col());
}

TEST_F(CircuitWindowTest, CursorFollowsTheScrolledGridInWriteModeOnly) {
  TCircuitForm* w = Open("MAIN");
  w->SubWindow()->resize(600, 300);
  QApplication::processEvents();
  w->CircuitGrid->SetTopRow(20);
  EXPECT_EQ(1, w->CursorRow());  // read mode: the cursor stays
  w->CircuitGrid->SetTopRow(1);
  w->WriteModeMenuClick(w->WriteModeMenu);
  w->CircuitGrid->SetTopRow(20);
  EXPECT_EQ(19, w->CursorRow());
  w->CircuitGrid->SetTopRow(1);
  const int last = 1 + w->CircuitGrid->VisibleRowCount() - 2;
  EXPECT_EQ(last, w->CursorRow());
  EXPECT_EQ(1, w->CircuitGrid->TopRow());  // the cursor's move did not scroll the grid again
}

TEST_F(CircuitWindowTest, RefreshThreadEndsBeforeTheWindowCloses) {
  QPointer<TCircuitForm> w = Open("MAIN");
  int steps = 0, ended = 0;
  auto* t = new TCurcuitReflash(false, w, [&steps]() { ++steps; });
  QPointer<TOnlineThread> alive(t);
  t->SetOnTerminate([&ended, w]() {
    ++ended;
    w->MonitorThreadEnded();
  });
  w->refreshThread = t;
  w->refreshRunning = true;
  ASSERT_TRUE(ProcessUntil([&] { return steps > 0; }));
  w->SubWindow()->close();
  EXPECT_EQ(1, ended);
  Settle();
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(alive.isNull());
  EXPECT_EQ(1, ended);
}

TEST_F(CircuitWindowTest, StatusTexts) {
  TCircuitForm* w = Open("MAIN");
  w->ShowCircuitCountStatus(42);
  EXPECT_EQ(Msg("Sym_Msg15") + " 42 " + Msg("Sym_Msg16"), FromQ(main->StatusPanelText(1)));
}

TEST_F(CircuitWindowTest, ColourSettings) {
  TCircuitForm* w = Open("MAIN");
  EXPECT_EQ(0xFFFFFF, w->painter->BackColor);
  w->ApplyColorSettings();
  EXPECT_EQ(0, w->painter->FontColor);
  UserIniWriteInt("FontColor", 0x0000FF);
  UserIniWriteInt("BackColor", 0x102030);
  w->ApplyColorSettings();
  EXPECT_EQ(0x0000FF, w->painter->FontColor);
  EXPECT_EQ(0x102030, w->painter->BackColor);
  EXPECT_EQ(QColor(0x30, 0x20, 0x10).rgb(), w->snapshotBitmap->pixel(700, 700));
}

// ---- palette clicks ------------------------------------------------------------------------

TEST_F(CircuitWindowTest, PaletteClicksWriteTheElementCodeAboveTheCursor) {
  TCircuitForm* w = Open("MAIN");
  QAction item(nullptr);
  SetTag(&item, 0x11223344);
  const std::string blank(150 - 1, ' ');
  // Read mode: nothing.
  w->SetCursorRow(10);
  w->PaletteOutputClick(&item);
  w->PaletteInlineClick(&item);
  EXPECT_EQ(blank.substr(0, 118), Row(w, 9, 0, 118));

  w->WriteModeMenuClick(w->WriteModeMenu);
  w->SetCursorRow(10);
  w->SetCursorColumn(7);
  const int header = w->headerMode, kind = w->entryKind;
  w->PaletteOutputClick(&item);
  EXPECT_EQ(std::string("\x44\x33\x22\x11", 4), Row(w, 9, 81, 4));
  EXPECT_EQ(header, w->headerMode);
  EXPECT_EQ(kind, w->entryKind);
  // The inline element at the start of the slot under the caret (cell 7: bytes
  // 8..). The block call cannot stand on the wire cell there, so nothing more
  // is placed (a placement: CircuitKeys.PaletteClicksPlaceTheirElementWithTheCodeAbove).
  // The output click moved the cursor on to the element's operand: back to the cell.
  w->PlaceSymbolAtCursor(10, 7, 0);
  w->PaletteInlineClick(&item);
  EXPECT_EQ(std::string(" \x44\x33\x22\x11", 5), Row(w, 9, 8, 5));
  EXPECT_EQ("   ", Row(w, 9, 13, 3));
  // A range being held: nothing.
  std::memset(w->imageRows[9], ' ', 118);
  TCircuitForm::SetEditItemEnabled(w->CopyM, true);
  w->PaletteOutputClick(&item);
  w->PaletteInlineClick(&item);
  EXPECT_EQ(blank.substr(0, 118), Row(w, 9, 0, 118));
}

}  // namespace
