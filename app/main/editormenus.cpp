/*
 * Fills the circuit editor's popup menu and puts pictures on menu items. BuildEditorMenus wires
 * the fixed items the window already holds, then turns the two function files into groups and
 * items, keeping each new action in a slot of PopupPaletteItems. When the popup opens, its edit
 * items take their enabled states from the active circuit window, and clicks are passed on to that
 * window. The seam handlers run the building and the picture loading on the global MainForm.
 */
#include "app/main/editormenus.h"
#include "common/blockargs.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/edittag.h"
#include "app/circuit/functionmenu.h"
#include "app/main/customizeform.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/main/toolbars.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr size_t kMaxFunctionFile = 1 << 20;

// Designed leaves the enabled state as the form's item table set it; the other two values override
// it.
enum class State { Designed, Enabled, Disabled };
struct FixedItem {
  const char* name;
  const char* captionKey;
  State state;
  uint32_t tag;  // 0: as designed
};
// The states given here last until the popup first opens over a circuit window, when
// EnableEditPopupItems sets the edit items anew.
const FixedItem kFixedItems[] = {
    {"LineTo", "pfdtbl[200]", State::Designed, 0},
    {"Select", "pfdtbl[202]", State::Enabled, 0},
    {"Cut", "pfdtbl[203]", State::Disabled, 0},
    {"Copy", "pfdtbl[204]", State::Disabled, 0},
    {"Paste", "pfdtbl[205]", State::Disabled, 0},
    {"Cancel", "pfdtbl[206]", State::Designed, 0},
    {"LineIns", "pfdtbl[135]", State::Designed, edittag::KeyTag(0x75, 13)},  // F6 on the line page
    {"LineDel", "pfdtbl[136]", State::Designed, edittag::KeyTag(0x76, 13)},  // F7
    {"LineClr", "pfdtbl[137]", State::Designed, edittag::KeyTag(0x77, 13)},  // F8
};

TCircuitForm* ActiveCircuitForm(TMainForm* f) { return f ? CircuitFormOf(f->ActiveChild()) : nullptr; }

// An action does not own the menu set on it, so a group's menu is deleted separately. The items
// inside belong to the main window, so they outlive that menu and their own slots still point to
// live actions.
void ClearPopupSlots(TMainForm* f) {
  for (QAction*& a : f->PopupPaletteItems) {
    if (a) {
      delete a->menu();
      delete a;
    }
    a = nullptr;
  }
}

// False for an empty name, a missing file or a failed read. The name may differ in case from the
// file on disk and may use the other path separator.
bool LoadFunctionFile(const std::string& iniDir, const std::string& name, std::vector<std::string>& lines) {
  if (name.empty()) return false;
  const std::string path = kdtq::path::FindCaseInsensitive(iniDir + kdtq::path::ToSlash(name));
  return kdtq::path::FileExists(path) && ReadTextLines(path, lines, kMaxFunctionFile);
}

}  // namespace

void BuildEditorMenus(TMainForm* f) {
  if (!f || !f->PopupMenuEdit) return;
  QMenu* popup = f->PopupMenuEdit;
  // 1, 2. The popup's own handler and the fixed items.
  QObject::disconnect(popup, &QMenu::aboutToShow, f, nullptr);
  // The disconnect before it drops earlier links from this signal to the window, so a second build
  // does not run the handler twice. The fixed items below are treated the same way.
  QObject::connect(popup, &QMenu::aboutToShow, f, [f]() { EnableEditPopupItems(f); });
  for (const FixedItem& it : kFixedItems) {
    QAction* a = f->Act(it.name);
    if (!a) continue;
    a->setText(MsgQ(it.captionKey));
    if (it.state != State::Designed) SetCommandEnabled(a, it.state == State::Enabled);
    if (it.tag) SetTag(a, static_cast<int>(it.tag));
    QObject::disconnect(a, &QAction::triggered, f, nullptr);
    QObject::connect(a, &QAction::triggered, f, [f, a]() { ForwardEditPopupClick(f, a); });
  }
  // 3, 4. The function files; without both there are no further items and no shortcuts.
  ClearPopupSlots(f);
  // The old slots are already cleared here, so a return for a missing INI or function file leaves
  // the popup with its fixed items only.
  kdtq::IniFile* ini = f->Config().MainIni.get();
  if (!ini) return;
  const std::string iniDir = IniDirPath();
  std::vector<std::string> file1, file2;
  if (!LoadFunctionFile(iniDir, ini->ReadString("DefFile", "FuncFile1", ""), file1) ||
      !LoadFunctionFile(iniDir, ini->ReadString("DefFile", "FuncFile2", ""), file2))
    return;
  const std::string bmpDir =
      kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  // 5. Groups and function-block menus, each item in its slot.
  const std::vector<funcmenu::Entry> entries = funcmenu::Layout(file1, file2);
  // Runs parallel to entries, so e.parent can serve as an index into it. A group must come before
  // its items: its action and menu have to exist when an item is added.
  std::vector<QAction*> made(entries.size(), nullptr);
  for (size_t k = 0; k < entries.size(); ++k) {
    const funcmenu::Entry& e = entries[k];
    auto* a = new QAction(f);
    // Named after the entry unless the main window has a component of that name.
    if (!e.name.empty() && !FindFormComponent(f, e.name.c_str())) a->setObjectName(ToQ(e.name));
    // The name becomes a file name: one that would leave the bitmap folder gets no picture.
    if (FunctionArgument::IsPlainName(e.name.c_str())) {
      const QIcon icon = BitmapIcon(bmpDir + e.name + ".bmp");
      if (!icon.isNull()) a->setIcon(icon);
    }
    a->setText(ToQ(e.caption));
    f->PopupPaletteItems[e.slot] = a;
    made[k] = a;
    // A negative parent marks a group: it gets a submenu and goes into the popup itself, with no
    // tag and no click handler.
    if (e.parent < 0) {
      a->setMenu(new QMenu(popup));
      popup->addAction(a);
      continue;
    }
    SetTag(a, static_cast<int>(e.tag));
    made[e.parent]->menu()->addAction(a);
    switch (e.kind) {
      case funcmenu::Kind::OutputItem:
        QObject::connect(a, &QAction::triggered, f, [f, a]() { ForwardPaletteOutputClick(f, a); });
        break;
      case funcmenu::Kind::InlineItem:
        QObject::connect(a, &QAction::triggered, f, [f, a]() { ForwardPaletteInlineClick(f, a); });
        break;
      default:
        QObject::connect(a, &QAction::triggered, f, [f, a]() { ForwardEditPopupClick(f, a); });
        break;
    }
  }
  // 6.
  ApplyPopupMenuShortcuts(f);
}

// Without an active circuit window the items keep the states they had.
void EnableEditPopupItems(TMainForm* f) {
  TCircuitForm* w = ActiveCircuitForm(f);
  if (!w) return;
  const std::pair<const char*, QAction*> pairs[] = {
      {"Select", w->SelectM}, {"Cut", w->CutM}, {"Copy", w->CopyM}, {"Paste", w->PasteM}, {"Cancel", w->CancelM}};
  for (const auto& [name, own] : pairs)
    if (QAction* a = f->Act(name)) SetCommandEnabled(a, TCircuitForm::EditItemEnabled(own));
}

void ForwardEditPopupClick(TMainForm* f, QObject* item) {
  if (TCircuitForm* w = ActiveCircuitForm(f)) w->RunEditCommand(item);
}

void ForwardPaletteOutputClick(TMainForm* f, QObject* item) {
  if (TCircuitForm* w = ActiveCircuitForm(f)) w->PaletteOutputClick(item);
}

void ForwardPaletteInlineClick(TMainForm* f, QObject* item) {
  if (TCircuitForm* w = ActiveCircuitForm(f)) w->PaletteInlineClick(item);
}

void LoadToolButtonImages(TMainForm* f, QWidget* window, QWidget* menu) {
  kdtq::IniFile* ini = f ? f->Config().MainIni.get() : nullptr;
  if (!ini || !window || !menu) return;
  const std::vector<std::string> list = ini->ReadSection("ToolButtonImage");
  const std::string section = FromQ(window->objectName() + menu->objectName());
  const std::string folder = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  auto picture = [&](QAction* a) {
    if (a->isSeparator() || a->objectName().isEmpty()) return;
    // The index counts the key names of [ToolButtonImage], and the key name itself is the file
    // name: index 2 takes the third key. An index below 0 or past the list leaves the item's icon
    // alone.
    const int index = ini->ReadInteger(section, FromQ(a->objectName()), -1);
    if (index < 0 || index >= static_cast<int>(list.size())) return;
    const QIcon icon = BitmapIcon(folder + kdtq::path::ToSlash(list[index]));
    if (!icon.isNull()) a->setIcon(icon);
  };
  // Goes two levels deep: the items of menu and those of their direct submenus.
  for (QAction* a : menu->actions()) {
    picture(a);
    if (QMenu* sub = a->menu())
      for (QAction* s : sub->actions()) picture(s);
  }
}

void InstallEditorMenusSeams() {
  seam::Set(seam::kEditorMenus, [](QObject*) {
    if (!MainForm) return -1;
    BuildEditorMenus(MainForm);
    return 0;
  });
  seam::Set(seam::kMenuPictures, [](QObject*) {
    if (!MainForm) return -1;
    LoadToolButtonImages(MainForm, MainForm, MainForm->menuBar());
    LoadToolButtonImages(MainForm, MainForm, MainForm->TreePopupMenu);
    return 0;
  });
}
