/*
 * Puts the interface texts on the main window and its tool buttons, and runs the Window menu with
 * the MDI children it lists. LoadScreenTexts looks up message texts by key, hands them to
 * SetComponentText for the component found by name, and then wires menu actions and reads settings
 * from the main INI. The Window menu rests on two parallel arrays in the form, the actions and the
 * windows they stand for, where slot 0 is kept for the separator and an action's tag is its slot
 * number. InitWindowMenu has to run before the first entry is added, and the slot handed out on
 * adding is what removal needs later.
 */
#include "app/main/screentexts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QTabWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusTipEvent>
#include <QToolBar>

#include "app/main/commonparamform.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/progress.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/toolmodes.h"
#include "common/commalist.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/text.h"

namespace {

// Components whose caption is the text of the key of their own name.
const char* const kOwnNameCaptions[] = {
    "File", "Edit", "View", "ProjectSaveAs", "ProjectZip", "FigureFrameSetup", "Print", "CPUType",
    "ProjectClose", "CBEEND", "AddPLCH", "AddPLCL", "ListView", "RegList", "RlyList", "UsePList",
    "PLCL", "End", "MovesUp", "MovesDown", "ProgramNameChg", "ProgramNew", "ProgramDelete",
    "ProgramCopy", "GlobalCross", "Load", "DualChange", "FlashmemoryPreservation", "Reset",
    "PLCRun", "PLCStop", "FaultDisplay", "ClockSetting", "SystemInitialize", "PCCARDDownload",
    "Tool", "Environment", "EditorCustomize", "OneProgDownLoad", "Help", "Help1",
    "VersionInformation", "CircuitView", "ScanTime", "UsedMark", "Param", "Pattern",
    "POUEffective", "POUInvalid"};
// Tool buttons whose hint is the text of the key of their own name.
const char* const kOwnNameHints[] = {
    "CBEPrjOpen", "CBEPrjSave", "CBEPrint", "CBELoad", "CBEUnLoad", "ConNew", "ConPri", "ConSave",
    "ConSaveAs", "ConOpen", "ConLoad", "ConUnLoad", "MoniStr", "MoniTBk", "MoniTre",
    // the launcher buttons
    "CBE", "Con", "Moni", "Comm", "Convert", "KdHelp"};

// For a component whose text key differs from its name or whose caption takes a suffix.
// FileNewProject, for example, gets the text of NewProject followed by "(&N)", where the ampersand
// makes N the mnemonic; hint picks the tool tip instead of the caption.
struct KeyedText {
  const char* component;
  const char* key;
  const char* suffix;
  bool hint;
};
const KeyedText kOtherTexts[] = {
    {"FileNewProject", "NewProject", "(&N)", false},
    {"FileProjectOpen", "ProjectOpen", "(&J)", false},
    {"FileProjectSave", "ProjectSave", "(&S)", false},
    {"CompareCheck", "CompareCheck", "(&C)", false},
    {"ProgramAdd", "ProgramAdd", "(&A)", false},
    {"PrmSmbDOWNLOAD", "PrmSmbDOWNLOAD", "(&P)", false},
    {"SysDefDownload", "SysDefDownload", "(&S)", false},
    {"PLCConnect", "PLCConnect", "(&U)", false},
    {"GroupBox1", "GB1PLCH", "", false},
    {"GroupBox2", "GB2PLCL", "", false},
    {"Label7", "TotalTime", "", false},
    {"ProjectTreeView1", "ProjectTree_View", "", false},
    {"PLCHa", "CompileResultTask1", "", false},
    {"PLCHb", "CompileResultTask2", "", false},
    {"MovesUpMenu", "MovesUp", "", false},
    {"MovesDownMenu", "MovesDown", "", false},
    {"OnlineMenu", "Online", "", false},
    {"DownLoad", "Download", "", false},
    {"ToolButtonReset", "Reset", "", true},
    {"ToolButtonRun", "PLCRun", "", true},
    {"ToolButtonStop", "PLCStop", "", true},
    {"Resourcedialog", "ResourceDialog", "", false},
    {"MemoryLoadSave", "MemoryLoadSaveMenu", "", false},
    {"TraceBack", "TraceBackDisplay", "", false},
    {"TraceBackP", "TraceBackDisplay", "", false},
    {"TraceBackSetsH", "TraceBackSetMsg1", "", false},
    {"MenuWindow", "Window", "", false},
    {"MenuTileHorizontal", "WindowTileHorizontal", "", false},
    {"MenuTileVertical", "WindowTileVertical", "", false},
    {"MenuCascade", "WindowCascade", "", false},
    {"TrendGraph", "trend_title", "", false},
    {"RelayDisplay", "Relay_title", "", false},
    {"ResisterDisplay", "Resister_title", "", false},
    {"ProgNew", "ProgramNew", "", false},
    {"TreeDelete", "ProgramDelete", "", false},
    {"ProgCopy", "ProgramCopy", "", false},
};

}  // namespace

// Sets the caption (or hint) of any kind of component found by name.
void SetComponentText(TMainForm* f, const QString& name, const QString& text, bool hint) {
  // An unknown name is passed over silently, so a table may name a component the form lacks.
  QObject* o = f->Component(name);
  if (!o) return;
  // The order of the casts matters: QMenu, QToolBar, QGroupBox and QLabel are all QWidgets too, so
  // the general QWidget case has to stay last or it would catch them.
  if (auto* m = qobject_cast<QMenu*>(o)) {
    m->setTitle(text);
  } else if (auto* a = qobject_cast<QAction*>(o)) {
    if (hint) {
      a->setToolTip(text);
      a->setStatusTip(text);
    } else {
      a->setText(text);
    }
  } else if (auto* t = qobject_cast<QToolBar*>(o)) {
    t->setWindowTitle(text);
  } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
    g->setTitle(text);
  } else if (auto* l = qobject_cast<QLabel*>(o)) {
    l->setText(text);
  } else if (auto* w = qobject_cast<QWidget*>(o)) {
    // Other widgets take only a hint; a caption meant for one of them has no effect.
    if (hint) w->setToolTip(text);
  }
}

void LoadScreenTexts(TMainForm* f) {
  // 1. The program lists.
  Model(f).ClearProgramLists();
  // 2. Title.
  f->setWindowTitle(MsgQ("Title"));
  // The left panel's page shows a caption, not its component name.
  if (f->PageControl1) f->PageControl1->setTabText(0, MsgQ("TabSheet1"));
  // 3. Captions and hints.
  for (const char* n : kOwnNameCaptions) SetComponentText(f, n, MsgQ(n), false);
  for (const char* n : kOwnNameHints) SetComponentText(f, n, MsgQ(n), true);
  for (const KeyedText& t : kOtherTexts)
    SetComponentText(f, t.component, MsgQ(t.key) + QString::fromUtf8(t.suffix), t.hint);
  // The compile setting's first choice (the scan division worked out by the
  // compile); the others are the division's numbers.
  if (f->PLCBRK && f->PLCBRK->count() > 0) f->PLCBRK->setItemText(0, MsgQ("CompileDivisionAuto"));
  SetCommandEnabled(f->Act("CPUType"), !f->UseVane());
  // May be null. The reads below then use the same defaults as for a missing key, or leave the
  // lists empty.
  kdtq::IniFile* ini = f->Config().MainIni.get();
  // 4. Handlers and Tags.
  QObject::connect(f->Act("End"), &QAction::triggered, f, &QWidget::close, Qt::UniqueConnection);
  QMdiArea* mdi = f->MdiArea();
  QObject::connect(f->Act("MenuTileHorizontal"), &QAction::triggered, mdi, &QMdiArea::tileSubWindows, Qt::UniqueConnection);
  QObject::connect(f->Act("MenuTileVertical"), &QAction::triggered, mdi, &QMdiArea::tileSubWindows, Qt::UniqueConnection);
  QObject::connect(f->Act("MenuCascade"), &QAction::triggered, mdi, &QMdiArea::cascadeSubWindows, Qt::UniqueConnection);
  // Tied to aboutToShow, so the program commands seam runs with the menu just before it opens.
  for (QMenu* m : {f->MainMenuEdit, f->TreePopupMenu})
    QObject::connect(m, &QMenu::aboutToShow, f, [m]() { seam::Run(seam::kProgramCommands, m); });
  QObject::connect(f->Act("ZoomIn"), &QAction::triggered, f, [f]() { ZoomInClick(f); });
  QObject::connect(f->Act("ZoomOut"), &QAction::triggered, f, [f]() { ZoomOutClick(f); });
  SetTag(f->Act("UsedMark"), 1);
  SetTag(f->Act("Param"), 2);
  SetTag(f->Act("Pattern"), 3);
  // These two tags come from the INI's Image section, unlike the fixed 1 to 3 above, and are 0
  // without an INI.
  SetTag(f->Act("POUEffective"), ini ? ini->ReadInteger("Image", "Effective", 0) : 0);
  SetTag(f->Act("POUInvalid"), ini ? ini->ReadInteger("Image", "Invalid", 0) : 0);
  // 5. File dialogs.
  f->OpenDialogTitle = LookupMsgText("MainFileNew");
  f->OpenDialogFilter = LookupMsgText("OpenProjectZipFilter");
  // Opening and saving share one dialog title; only the filters differ.
  f->SaveDialogTitle = f->OpenDialogTitle;
  f->SaveDialogFilter = LookupMsgText("SaveProjectZipFilter");
  f->SaveDialogDefaultExt = LookupMsgText("ProjectFilter");
  // 6.
  f->TreeAddText = LookupMsgText("TreeAdd1");
  // 7. Names of the group parents by group code.
  for (auto& n : f->GroupParentNames) n.clear();
  if (ini) {
    // The key is the parent's name and the second field of its value the group code. Code 2 goes
    // to index 0 and code 6 to index 4; if two keys carry the same code, the later one wins. Names
    // were cleared above, so a code the INI does not mention keeps an empty name.
    for (const std::string& key : ini->ReadSection("ProjectParentForm")) {
      std::vector<std::string> fields = SplitCommaList(ini->ReadString("ProjectParentForm", key, ""));
      if (fields.size() < 2) continue;
      // The fallback 0 lies outside 2 to 6, so an entry without a usable code is dropped by the
      // next line.
      int code = IntegerOr(fields[1], 0);
      if (code >= 2 && code <= 6) f->GroupParentNames[code - 2] = key;
    }
  }
  // 8. Sub-item lists of new program nodes.
  f->TaskAddList = ini ? ini->ReadSection("TaskAddList") : std::vector<std::string>{};
  // Reported for a missing INI as well as for an empty section; loading goes on with the empty
  // list.
  if (f->TaskAddList.empty()) ShowPlainMessage(kdtq::Utf8ToCp932("pSetIni TaskAddList　Error!").c_str());
  f->SubAddList = ini ? ini->ReadSection("SubAddList") : std::vector<std::string>{};
  if (f->SubAddList.empty()) ShowPlainMessage(kdtq::Utf8ToCp932("pSetIni SubAddList　Error!").c_str());
  // 9. Hints.
  f->HintHidePauseMs = ini ? ini->ReadInteger("Help", "HintHidePause", 5000) : 5000;
  f->HintPauseMs = ini ? ini->ReadInteger("Help", "HintPause", 300) : 300;
}

// ---- Window menu ---------------------------------------------------------------

void InitWindowMenu(TMainForm* f) {
  QObject::connect(f->MainMenuWindow, &QMenu::aboutToShow, f, [f]() { WindowMenuClick(f); });
  // The slots are only set to null, not deleted, so this belongs before any entry exists.
  for (int i = 0; i < TMainForm::kWindowMenuSlots; ++i) {
    f->WindowMenuItems[i] = nullptr;
    f->WindowMenuForms[i] = nullptr;
  }
  f->WindowMenuCount = 0;
}

// Adds a checkable entry for a window and returns its slot number through slot, which may be null.
// The separator is made together with the first entry.
void AddWindowMenuEntry(TMainForm* f, QWidget* child, int* slot) {
  if (f->WindowMenuCount == 0 && !f->WindowMenuItems[0]) {
    QAction* sep = f->MainMenuWindow->addSeparator();
    sep->setObjectName("WindowMenuSeparator");
    f->WindowMenuItems[0] = sep;
  }
  int free = -1;
  // The lowest free slot is reused: with 1, 2 and 3 taken and 2 removed, the next window gets slot
  // 2, although its action is appended at the end of the menu.
  for (int i = 1; i < TMainForm::kWindowMenuSlots; ++i) {
    if (!f->WindowMenuItems[i]) {
      free = i;
      break;
    }
  }
  // Every slot taken: no entry, the slot value stays, and the count does not move
  // (it follows the entries that exist).
  if (free < 0) return;
  auto* a = new QAction(child ? child->windowTitle() : QString(), f->MainMenuWindow);
  // WindowMenuEntryClick finds the window through this tag, so it must equal the array index.
  SetTag(a, free);
  a->setCheckable(true);
  QObject::connect(a, &QAction::triggered, f, [f, a]() { WindowMenuEntryClick(f, a); });
  f->MainMenuWindow->addAction(a);
  f->WindowMenuItems[free] = a;
  f->WindowMenuForms[free] = child;
  if (slot) *slot = free;
  ++f->WindowMenuCount;
}

// Expects the slot that AddWindowMenuEntry gave out. Slot 0 is refused because it holds the
// separator; child serves only for the text of an error message.
void RemoveWindowMenuEntry(TMainForm* f, QWidget* child, int slot) {
  if (slot < 1 || slot >= TMainForm::kWindowMenuSlots || !f->WindowMenuItems[slot]) {
    ProgressCallbackProc("DelMenuWindow Error", 8);
    return;
  }
  QAction* a = f->WindowMenuItems[slot];
  // An action that is no longer in the menu is reported, but it is still deleted and its slot
  // freed, so the arrays and the count stay in step.
  if (!f->MainMenuWindow->actions().contains(a))
    ProgressCallbackProc(FromQ(child ? child->windowTitle() : QString()).c_str(), 8);
  else
    f->MainMenuWindow->removeAction(a);
  delete a;
  f->WindowMenuItems[slot] = nullptr;
  f->WindowMenuForms[slot] = nullptr;
  --f->WindowMenuCount;
  // The separator goes with the last entry. Clearing slot 0 as well is what lets
  // AddWindowMenuEntry create a new separator next time.
  if (f->WindowMenuCount <= 0) {
    f->WindowMenuCount = 0;
    QAction* sep = f->WindowMenuItems[0];
    if (sep) {
      if (!f->MainMenuWindow->actions().contains(sep)) ProgressCallbackProc("WindowMenu[0]Error", 8);
      f->MainMenuWindow->removeAction(sep);
      delete sep;
    }
    f->WindowMenuItems[0] = nullptr;
  }
}

// Accepts either the MDI frame itself or the widget inside it; null when neither is in the area.
static QMdiSubWindow* SubWindowOf(TMainForm* f, QWidget* child) {
  for (QMdiSubWindow* s : f->MdiArea()->subWindowList())
    if (s == child || s->widget() == child) return s;
  return nullptr;
}

// Works out the check mark afresh each time the menu is about to open, so nothing has to track
// window activation in between.
void WindowMenuClick(TMainForm* f) {
  // Clicking a checkable action toggles its mark, so old marks are cleared first. setChecked does
  // not emit triggered, hence no window is switched here.
  for (QAction* a : f->WindowMenuItems)
    if (a && a->isCheckable()) a->setChecked(false);
  QWidget* active = f->ActiveChild();
  if (!active) return;
  for (int i = 0; i < TMainForm::kWindowMenuSlots; ++i) {
    QWidget* w = f->WindowMenuForms[i];
    if (w && (w == active || SubWindowOf(f, w) == f->MdiArea()->activeSubWindow())) {
      if (i >= 1 && f->WindowMenuItems[i]) f->WindowMenuItems[i]->setChecked(true);
      return;
    }
  }
}

void WindowMenuEntryClick(TMainForm* f, QObject* sender) {
  int slot = TagOf(sender);
  if (!sender || slot == 0) {
    ProgressCallbackProc("WindowChangeClick Error", 8);
    return;
  }
  // A slot whose window is gone is ignored without a message, unlike the missing tag above.
  if (slot < 1 || slot >= TMainForm::kWindowMenuSlots || !f->WindowMenuForms[slot]) return;
  QMdiSubWindow* target = SubWindowOf(f, f->WindowMenuForms[slot]);
  if (!target) return;
  QMdiSubWindow* active = f->MdiArea()->activeSubWindow();
  // With a maximized window in front, the windows are first cascaded, then the chosen one is
  // shown, activated and maximized, so the user still sees a maximized window after the switch.
  if (active && active->isMaximized()) {
    f->MdiArea()->cascadeSubWindows();
    target->show();
    f->MdiArea()->setActiveSubWindow(target);
    target->showMaximized();
  } else {
    target->show();
    f->MdiArea()->setActiveSubWindow(target);
  }
}

bool CloseAllMdiChildren(TMainForm* f) {
  // The project's settings pages go with its windows: their values reach the
  // work folder before anything asks whether to save.
  CloseParamForms(f);
  QMdiArea* mdi = f->MdiArea();
  // The start menu lives as long as the program: it is not one of the children closed.
  auto closable = [mdi]() {
    // Built anew on each call, because closing a window changes the area's list.
    QList<QMdiSubWindow*> list;
    for (QMdiSubWindow* s : mdi->subWindowList())
      if (s->objectName() != ui::StartMenuFrame) list.append(s);
    return list;
  };
  if (closable().isEmpty()) return true;
  SetHourglass(true);
  // A refusal ends the loop instead of returning at once, so the hourglass is switched off on that
  // path too. Windows closed before the refusal stay closed.
  bool refused = false;
  for (int i = 0; i < 1000 && !closable().isEmpty() && !refused; ++i) {
    // A window that keeps data the user chose not to lose stays open.
    refused = !closable().first()->close();
    QApplication::processEvents();
    // processEvents can leave deferred deletions waiting. Sending them here takes a window that
    // deletes itself on closing out of the list before the next round picks the first one; the
    // limit of 1000 rounds stops the loop if one stays listed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  SetHourglass(false);
  return !refused;
}

// The hint reaches panel 3 only when the dispatch for "CircuitForm" returns true. An empty hint
// leaves the panel's text as it was, but the dispatch has run by then, as it is tested first.
void ShowHintInStatusBar(TMainForm* f, const QString& hint) {
  if (DispatchToolCommand(f, f->ActiveChild(), "CircuitForm") && !hint.isEmpty()) f->StatusPanels[3]->setText(hint);
}
