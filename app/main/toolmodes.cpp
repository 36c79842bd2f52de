/*
 * Switches the main window's commands, palettes and menus to suit the active child window.
 * UpdateActions asks DispatchToolCommand what kind of child is active; that call also sets the
 * tool mode, so even a plain query can show or hide palettes. Clicks on palette and zoom buttons
 * find their circuit window the same way and pass the command on through the seam interfaces. The
 * program list popup carries the tag of the pressed button from the menu to the chosen item, and
 * OpenTrendGraph acts on it.
 */
#include "app/main/toolmodes.h"
#include "app/shared/componentnames.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <cstring>

#include "app/circuit/edittag.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/toolbars.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/toolbars.h"
#include "app/shared/toolwindows.h"

namespace {

// The order matters: the 0 and 1 lists in SetToolMode match these names by position. The same
// holds for the console group.
const char* const kEditorGroup[] = {ui::CBEPrjOpen, ui::CBEPrjSave, ui::CBEPrint, ui::CBELoad, ui::CBEUnLoad};
const char* const kConsoleGroup[] = {ui::ConNew, ui::ConPri, ui::ConSave, ui::ConSaveAs, ui::ConOpen, ui::ConLoad, ui::ConUnLoad};
const char* const kMonitorGroup[] = {ui::MoniStr, ui::MoniTBk, ui::MoniTre};
const char* const kViewChecks[] = {ui::ViewToolBarCommon, ui::ViewToolBarLadder, ui::ViewToolBarCalculation, ui::ViewToolBarFunction};

// Surplus states are ignored, and commands beyond the end of a short list keep their state.
template <size_t N>
void SetGroup(TMainForm* f, const char* const (&group)[N], std::initializer_list<int> states) {
  size_t i = 0;
  for (int s : states) {
    if (i >= N) break;
    SetCommandEnabled(f->Act(group[i++]), s != 0);
  }
}

template <size_t N>
void SetGroupAll(TMainForm* f, const char* const (&group)[N], bool on) {
  for (const char* n : group) SetCommandEnabled(f->Act(n), on);
}

void ShowPalettes(TMainForm* f, bool on) {
  for (QToolBar* t : {f->ToolBarFunction, f->ToolBarLadder, f->ToolBarCalculation}) t->setVisible(on);
}

void ViewMarks(TMainForm* f, bool on) {
  for (const char* n : kViewChecks) {
    QAction* a = f->Act(n);
    a->setCheckable(true);
    a->setChecked(on);
  }
}

// Prepares a child window's own tool bar menu; a null menu is ignored. For a circuit window it
// also hides the three bars that ToolBarLayout keeps hidden, and their entries.
void ChildToolBarMenu(TMainForm* f, QMenu* menu, bool circuit) {
  if (!menu) return;
  menu->setTitle(MsgQ("ToolBar"));
  for (QAction* a : menu->actions()) {
    QString name = a->objectName();
    if (!name.startsWith("ViewToolBar")) continue;
    QObject::disconnect(a, &QAction::triggered, f, nullptr);
    QObject::connect(a, &QAction::triggered, f, [f, a]() { ToggleToolBarClick(f, a); });
    a->setText(MsgQ(name.toUtf8().constData()));
    a->setCheckable(true);
    if (QToolBar* t = FindToolBarFor(f, a)) a->setChecked(!t->isHidden());
    if (circuit && (name == ui::ViewToolBarMain || name == ui::ViewToolBarTrend || name == ui::ViewToolBarFunction2))
      a->setVisible(false);
  }
  if (circuit)
    for (QToolBar* t : {f->ToolBarMain, f->ToolBarTrend, f->ToolBarFunction2}) t->hide();
}

// The circuit window behind an MDI child, or null.
CircuitWindow* CircuitOf(QWidget* child) {
  // The seam may have no circuit tool installed; the result is then null, and callers treat the
  // child as no circuit window.
  CircuitWindowTool* tool = seam::Get<CircuitWindowTool>();
  return tool && child ? tool->Of(child) : nullptr;
}

CircuitWindow* ActiveCircuit(TMainForm* f) {
  QWidget* c = f->ActiveChild();
  return DispatchToolCommand(f, c, ui::CircuitForm) ? CircuitOf(c) : nullptr;
}

}  // namespace

// Each mode changes only the groups it names and leaves the others as the previous mode set them;
// an unlisted number changes nothing. BuildPalettes ends with UpdateActions, which can lead back
// here with mode 20, so CompleteStart has to bear being called again during the build.
void SetToolMode(TMainForm* f, int mode) {
  // The palettes these modes show are built at their first use at the latest.
  if (mode == 0 || mode == 10 || mode == 20) f->CompleteStart();
  switch (mode) {
    case -20:
      ShowPalettes(f, false);
      f->TopControlBarHeight = 23;
      break;
    case 0:
    case 10:
      // Enables CBEPrjSave, CBEPrint and CBELoad, and disables CBEPrjOpen and CBEUnLoad. Mode 15
      // sets the exact opposite.
      SetGroup(f, kEditorGroup, {0, 1, 1, 1, 0});
      ShowPalettes(f, true);
      ViewMarks(f, true);
      f->SetLeftPanelWidth(165);
      break;
    case 1:
      SetGroupAll(f, kEditorGroup, false);
      ShowPalettes(f, false);
      ViewMarks(f, false);
      f->TopControlBarHeight = 23;
      break;
    case 2:
      SetGroupAll(f, kEditorGroup, false);
      SetGroup(f, kConsoleGroup, {1, 0, 0, 0, 1, 0, 1});
      SetGroupAll(f, kMonitorGroup, false);
      break;
    case 3:
      SetGroupAll(f, kConsoleGroup, false);
      break;
    case 4:
      SetGroupAll(f, kEditorGroup, false);
      SetGroupAll(f, kConsoleGroup, false);
      SetGroupAll(f, kMonitorGroup, true);
      break;
    case 5:
      SetGroupAll(f, kMonitorGroup, false);
      break;
    case 6:
      SetGroupAll(f, kEditorGroup, false);
      // Differs from mode 2 in the last two places only: ConLoad is enabled and ConUnLoad
      // disabled.
      SetGroup(f, kConsoleGroup, {1, 0, 0, 0, 1, 1, 0});
      SetGroupAll(f, kMonitorGroup, false);
      break;
    case 15:
      SetGroup(f, kEditorGroup, {1, 0, 0, 0, 1});
      SetGroupAll(f, kConsoleGroup, false);
      SetGroupAll(f, kMonitorGroup, false);
      break;
    case 20:
      // Set each time a circuit child is dispatched, so it leaves the command groups alone; mode
      // -20 is its counterpart for the console and the monitor.
      ShowPalettes(f, true);
      f->TopControlBarHeight = 165;
      break;
    default:
      return;
  }
}

// In an MDI area the child is the frame window, while the name sits on the widget inside it. A
// frame without content gives its own name, and null an empty one.
std::string ChildComponentName(QWidget* child) {
  if (!child) return {};
  if (auto* sub = qobject_cast<QMdiSubWindow*>(child))
    if (sub->widget()) child = sub->widget();
  return child->objectName().toStdString();
}

bool DispatchToolCommand(TMainForm* f, QWidget* child, const char* kind) {
  if (!child) return false;
  std::string name = ChildComponentName(child);
  std::string k = kind ? kind : "";
  if (k.size() >= 100) k.resize(99);
  // Tool-mode follow-up by the child's full name.
  if (name == ui::CircuitForm)
    SetToolMode(f, 20);
  else if (name == ui::ConMainForm || name == ui::KdMonitor)
    SetToolMode(f, -20);
  // Compares only the beginning: kind "Abc" matches a child "Abc1" but not "Ab". A null or empty
  // kind matches every child that exists.
  std::string cut = name.substr(0, std::min(name.size(), k.size()));
  return cut == k;
}

bool IsCircuitWriteMode(QWidget* w) {
  CircuitWindow* c = CircuitOf(w);
  return c && c->IsLoaded() && c->IsWriteMode();
}

bool IsCircuitDebugMode(QWidget* w) {
  CircuitWindow* c = CircuitOf(w);
  return c && c->IsLoaded() && c->IsDebugMode();
}

// Palette buttons need a loaded circuit window in write mode, the zoom commands only an active
// one. The slots are null before BuildPalettes and after the layout is saved, hence the check in
// the loop.
void TMainForm::UpdateActions() {
  QWidget* active = ActiveChild();
  bool circuit = DispatchToolCommand(this, active, ui::CircuitForm);
  bool trend = DispatchToolCommand(this, active, ui::TrendGraphForm);
  bool write = circuit && IsCircuitWriteMode(active);
  Act(ui::ActiCircuitForm)->setEnabled(circuit);
  Act(ui::ActiTrendGraphForm)->setEnabled(trend);
  Act(ui::ActiCircuitFormWrite)->setEnabled(write);
  for (const char* n : {ui::ZoomIn, ui::ZoomOut}) SetCommandEnabled(Act(n), circuit);
  for (QAction* a : ToolBarTrend->actions())
    if (!a->isSeparator() && !a->objectName().isEmpty()) SetCommandEnabled(a, trend);
  for (QAction* b : PaletteButtons)
    if (b) SetCommandEnabled(b, write && !b->property(kPaletteWithoutKey).toBool());
  for (const char* n : {ui::ActiToolBarMain, ui::ActiToolBarCommon, ui::ActiToolBarTrend, ui::ActiToolBarLadder,
                        ui::ActiToolBarCalculation, ui::ActiToolBarFunction, ui::ActiToolBarFunction2}) {
    QAction* a = Act(n);
    a->setCheckable(true);
    if (QToolBar* t = FindToolBarFor(this, a)) a->setChecked(!t->isHidden());
  }
  // The list windows these belong to do not exist in this program.
  for (const char* n : {ui::LineDelete, ui::HexDex, ui::RelayONOFF, ui::ResisterChange}) SetCommandEnabled(Act(n), false);
}

// Drops a four-letter prefix to get the bar's name: "ViewToolBarLadder" finds "ToolBarLadder". A
// name of four letters or fewer gives null.
QToolBar* FindToolBarFor(TMainForm* f, const QObject* component) {
  if (!component) return nullptr;
  QString name = component->objectName();
  if (name.size() <= 4) return nullptr;
  return f->Bar(name.mid(4));
}

void ToggleToolBarClick(TMainForm* f, QObject* sender) {
  QToolBar* t = FindToolBarFor(f, sender);
  if (!t) return;
  t->setVisible(t->isHidden());
  extern void ToolBarLayout(TMainForm*, int);
  // Operation 0 brings the View check marks in line with the bar's new state.
  ToolBarLayout(f, 0);
}

void InitCircuitToolBarMenu(TMainForm* f, QMenu* menu) { ChildToolBarMenu(f, menu, true); }
void InitTrendToolBarMenu(TMainForm* f, QMenu* menu) { ChildToolBarMenu(f, menu, false); }

void ZoomInClick(TMainForm* f) {
  if (CircuitWindow* c = ActiveCircuit(f)) c->ZoomIn();
}

void ZoomOutClick(TMainForm* f) {
  if (CircuitWindow* c = ActiveCircuit(f)) c->ZoomOut();
}

void PaletteButtonClick(TMainForm* f, QObject* button) {
  CircuitWindow* c = ActiveCircuit(f);
  if (!c) return;
  // The tag's top byte was built as 0x70 plus the group, so 0x7A gives group 10. Groups other than
  // 10 and 11 hand the button itself to the editor as the command.
  const int group = edittag::KeyOf(static_cast<uint32_t>(TagOf(button))) - 0x70;
  if (!IsBlockMenuGroup(group)) {
    c->RunEditCommand(button);
    return;
  }
  // A block button: its code text planted like an item of the block menu.
  QObject item;
  // The item lives on the stack and stands in for a menu entry, so it is valid only during the
  // click call below.
  SetTag(&item, static_cast<int>(edittag::CodeTag(button->property(kBlockCodeProperty).toString().toStdString())));
  item.setProperty(edittag::kCallGlyphProperty, TagOf(button) & 0xFFFF);
  if (group == kBlockMenuLineEnd)
    c->PaletteOutputClick(&item);
  else
    c->PaletteInlineClick(&item);
}

// Operation 0 creates the missing items, 1 matches them to the task programs, 2 deletes them and
// clears the slots, so that 0 can start afresh. An item with empty text is one that is not in the
// menu.
void ProgramListMenu(TMainForm* f, int operation) {
  auto& items = f->ProgramListItems;
  if (operation == 0) {
    for (auto& it : items) {
      if (!it) it = new QAction(f);
    }
  } else if (operation == 1) {
    const auto& list = Model(f).AllTaskPrograms;
    for (int i = 0; i < TMainForm::kProgramListSlots; ++i) {
      QAction* it = items[i];
      if (!it) continue;
      if (i < static_cast<int>(list.size())) {
        // Only an item that is not yet in the menu is added and connected; on later refreshes just
        // its text changes.
        if (it->text().isEmpty()) {
          f->ProgListPopupMenu->addAction(it);
          QObject::connect(it, &QAction::triggered, f, [f, it]() { ProgramListItemClick(f, it); });
        }
        it->setText(ToQ(list[i]));
      } else {
        // Filled slots lie together at the front, so the first empty one ends the work. When the
        // list shrinks from 5 to 3 programs, slots 3 and 4 are emptied and slot 5 stops the loop.
        if (it->text().isEmpty()) break;
        f->ProgListPopupMenu->removeAction(it);
        QObject::disconnect(it, &QAction::triggered, f, nullptr);
        it->setText(QString());
      }
    }
    bool any = !list.empty();
    for (const char* n : {ui::ToolButtonTrend, ui::ToolButtonRelay, ui::ToolButtonResister}) SetCommandEnabled(f->Act(n), any);
  } else if (operation == 2) {
    for (auto& it : items) {
      if (!it) continue;
      if (!it->text().isEmpty()) f->ProgListPopupMenu->removeAction(it);
      delete it;
      it = nullptr;
    }
  }
}

void ProgramListButtonMouseDown(TMainForm* f, QObject* button) { SetTag(f->ProgListPopupMenu, TagOf(button)); }

void ProgramListItemClick(TMainForm* f, QAction* item) {
  // OpenTrendGraph looks at the tag of its sender, so the item takes over the tag that the button
  // press left on the menu.
  SetTag(item, TagOf(f->ProgListPopupMenu));
  OpenTrendGraph(f, item, FromQ(item->text()));
}

// Only tag 1, the trend button's, opens a window, and only when a trend tool is installed;
// otherwise nothing is opened.
void OpenTrendGraph(TMainForm*, QObject* sender, const std::string& programName) {
  SetHourglass(true);
  if (TagOf(sender) == 1)
    if (TrendTool* trend = seam::Get<TrendTool>()) trend->Open(programName, sender);
  SetHourglass(false);
}
