/*
 * Connects the main window's project commands to their handlers. A table maps component names to
 * functions; the command seams share one dispatcher, which looks up the name of the component that
 * fired. InstallProjectSeams fills the table and installs the other tools, and
 * AttachProjectCommands then ties a main window to it, turning off the actions that have no
 * handler. Other parts add or replace commands through RegisterProjectCommand, at any time before
 * or after the window exists.
 */
#include "app/main/projectcommands.h"
#include "app/main/printtool.h"
#include "app/main/shareddialogs.h"
#include "app/shared/componentnames.h"

#include <algorithm>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

#include <cstring>
#include <map>

#include "app/circuit/listwindowstool.h"
#include "app/drivelink/commsettingstool.h"
#include "app/drivelink/firmwarewritertool.h"
#include "app/main/aboutbox.h"
#include "app/main/customizeform.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/symbolpainter.h"
#include "app/main/startmenu.h"
#include "app/shared/toolsubwindow.h"

namespace {

using Handler = std::function<void(TMainForm*, QObject*)>;

// A static inside the function is built at the first call, so a registration made early finds the
// table ready.
std::map<std::string, Handler>& Commands() {
  static std::map<std::string, Handler> table;
  return table;
}

const char* const kCommandSeams[] = {seam::kProject, seam::kProgramCommands, seam::kControlBlockEditor};

// Runs the command of the firing component; -1 when it has none.
int Dispatch(QObject* sender) {
  if (!MainForm || !sender) return -1;
  auto it = Commands().find(sender->objectName().toStdString());
  if (it == Commands().end()) return -1;
  // Copied, because a command may replace or erase its own table entry while it runs; through a
  // reference the running function could be destroyed under itself.
  Handler h = it->second;
  h(MainForm, sender);
  return 0;
}

// Only ever turns actions off, and only those whose "seam" property names one of the command
// seams. Actions of other seams are left as they are, even without a table entry.
void DisableUnhandled(TMainForm* f) {
  for (QAction* a : f->findChildren<QAction*>()) {
    const std::string s = a->property("seam").toString().toStdString();
    for (const char* name : kCommandSeams)
      if (s == name && !Commands().count(a->objectName().toStdString())) SetCommandEnabled(a, false);
  }
}

void RegisterOwnCommands() {
  auto& c = Commands();
  // An empty table stands for "not filled yet". An entry added before this function has run would
  // make it skip the built-in commands, so code that adds entries must call it first.
  if (!c.empty()) return;
  auto open = [](TMainForm* f, QObject*) { ProjectOpenClick(f); };
  auto save = [](TMainForm* f, QObject* s) { SaveProject(f, s); };
  c[ui::FileNewProject] = [](TMainForm* f, QObject*) { NewProjectClick(f); };
  c[ui::FileProjectOpen] = open;
  c[ui::ToolButtonProjectOpen] = open;
  c[ui::CBEPrjOpen] = open;
  c[ui::FileProjectSave] = save;
  c[ui::ToolButtonProjectSave] = save;
  c[ui::CBEPrjSave] = save;
  c[ui::ProjectSaveAs] = [](TMainForm* f, QObject* s) { SaveProjectAs(f, s); };
  c[ui::ProjectZip] = [](TMainForm* f, QObject*) { ZipProject(f); };
  c[ui::ProjectClose] = [](TMainForm* f, QObject*) { ProjectCloseClick(f); };
  // The task programs named after the project.
  c[ui::AddPLCH] = [](TMainForm* f, QObject*) { AddTaskMainProgram(f, 2); };
  c[ui::AddPLCL] = [](TMainForm* f, QObject*) { AddTaskMainProgram(f, 3); };
  c[ui::CircuitView] = [](TMainForm* f, QObject* s) { OpenSelectedNodeClick(f, s); };
  c[ui::ScanTime] = [](TMainForm* f, QObject*) { ScanTimeClick(f); };
  for (const char* n : {ui::UsedMark, ui::Param, ui::Pattern}) c[n] = [](TMainForm* f, QObject* s) { NodeSubItemClick(f, s); };
  c[ui::MovesUp] = c[ui::MovesUpMenu] = [](TMainForm* f, QObject*) { MovesUpClick(f); };
  c[ui::MovesDown] = c[ui::MovesDownMenu] = [](TMainForm* f, QObject*) { MovesDownClick(f); };
  c[ui::CBE] = [](TMainForm*, QObject*) {
    if (StartMenu) StartMenu->BitBtn3Click();
  };
}

// The program-add command imports old program files: it is there with the converter.
void RefreshImportCommand(TMainForm* f) {
  // Both services can come or go between calls, so the entry is set or erased each time and the
  // action follows it.
  if (Services().oldFileConversion && Services().treeAddDialog)
    Commands()[ui::ProgramAdd] = [](TMainForm* f2, QObject*) { ProgramAddClick(f2); };
  else
    Commands().erase(ui::ProgramAdd);
  if (QAction* a = f->Act(ui::ProgramAdd)) SetCommandEnabled(a, Commands().count(ui::ProgramAdd) > 0);
}

// The request object carries the path in both directions: its "path" property is read, and
// replaced by what the call leaves in the buffer, even when the call fails.
int FlashFolders(QObject* request) {
  if (!request) return -1;
  const QByteArray path = request->property("path").toByteArray();
  // The three extra zero bytes end the string and leave room for it to grow by two: a path of 10
  // bytes gets a buffer of 13.
  std::vector<char> buf(static_cast<size_t>(path.size()) + 3, '\0');
  std::memcpy(buf.data(), path.constData(), static_cast<size_t>(path.size()));
  bool ok = PrepareFlashFolders(buf.data(), buf.size(), request->property("mode").toInt());
  request->setProperty("path", QByteArray(buf.data()));
  return ok ? 0 : -1;
}

}  // namespace

void RegisterProjectCommand(const std::string& component, Handler handler) {
  // The built-in commands go in first, so that an entry of the same name given here replaces the
  // built-in one and is not overwritten later.
  RegisterOwnCommands();
  Commands()[component] = std::move(handler);
  if (MainForm)
    if (QAction* a = MainForm->Act(QString::fromStdString(component))) SetCommandEnabled(a, true);
}

void InstallProjectSeams() {
  RegisterOwnCommands();
  InstallMainCommands();
  InstallCustomizeSeam();
  InstallSymbolPainterSeam();
  for (const char* s : kCommandSeams) seam::Set(s, Dispatch);
  seam::Set(seam::kFlashFolders, FlashFolders);
  InstallSettingsSeam();
  InstallConversionSeam();
  InstallCompareSeam();
  InstallResourceMonitorSeam();
  InstallPrintSeam();
  // The window is asked for through a function, so the tool gets the main window of the moment it
  // asks and not the one, or null, of this moment.
  seam::Install(MakeCommSettingsTool([]() -> QWidget* { return MainForm; }));
  seam::Install(MakeListWindowTool());
  // The read-back knows the drive's code: it counts what an image does not carry.
  seam::Install(MakeFirmwareWriterTool({ProjectModelIndex, UseEnglishTexts, [](const BootImage& image) {
                                          ReadBackTool* t = seam::Get<ReadBackTool>();
                                          // Without an installed read-back tool the count is -1,
                                          // meaning unknown rather than none.
                                          return t ? t->UncarriedElements(image) : -1;
                                        }}));
  // A tool window asks with itself as the box's owner; the menu item with none.
  seam::Set(seam::kAboutBox, [](QObject* sender) {
    ShowAboutBox(sender && sender->isWidgetType() ? static_cast<QWidget*>(sender) : MainForm);
    return 0;
  });
  seam::Set(seam::kHelp, [](QObject*) {
    if (!StartMenu) return -1;
    StartMenu->BitBtn5Click();
    return 0;
  });
  seam::Set(seam::kStartMenu, [](QObject*) {
    if (!MainForm) return -1;
    // Done at every request, also when the menu is already open, so the commands match the
    // services present now.
    AttachProjectCommands(MainForm);
    if (!StartMenu) {
      auto* menu = new TStartMenu(MainForm);
      QMdiSubWindow* sub = AddToolSubWindow(MainForm->MdiArea(), menu);
      sub->setObjectName(ui::StartMenuFrame);
      sub->installEventFilter(menu);
      // Wider where a launcher is (a long word in the language): nothing is cut.
      sub->resize(std::max(649, sub->minimumSizeHint().width()), 477);
      // Clears the global pointer with the menu, so that the next request builds a new one and the
      // help and menu commands do not use a deleted object.
      QObject::connect(menu, &QObject::destroyed, []() { StartMenu = nullptr; });
      seam::OnChange([]() {
        // This callback is not tied to the menu's life and can run after it has closed, hence the
        // test.
        if (StartMenu) StartMenu->RefreshLaunchers();
      });
      menu->show();
    }
    return 0;
  });
}

void AttachProjectCommands(TMainForm* f) {
  RegisterOwnCommands();
  // The property marks a tree that is already connected. This function runs repeatedly, and a
  // second connection would open a node twice for one double click.
  if (!f->ProjectTree->property("projectCommands").toBool()) {
    f->ProjectTree->setProperty("projectCommands", true);
    QObject::connect(f->ProjectTree, &QTreeWidget::itemDoubleClicked, f,
                     [f](QTreeWidgetItem*, int) { OpenSelectedNodeClick(f, f->ProjectTree); });
    // The signal comes after the form's own destructor has run, so the pointer may identify the
    // form but its members must not be used.
    QObject::connect(f, &QObject::destroyed, [f]() { DropProjectState(f); });
  }
  AttachMainCommands(f);
  // The order matters: the import entry must be settled before DisableUnhandled consults the
  // table, and the restriction for a closed project comes last so that no earlier step undoes it.
  RefreshImportCommand(f);
  DisableUnhandled(f);
  if (!IsProjectOpen(f)) DisableProjectCommands(f);
}
