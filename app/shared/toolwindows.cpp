/*
 * Connects callers to the tool windows: it reads the mode of the current circuit window, holds the
 * start menu's pointer without owning it, and turns the general Run of two tools into their own
 * operations.
 */
#include "app/shared/toolwindows.h"

#include <QObject>

#include "app/shared/componentnames.h"
#include "app/shared/framewindow.h"
#include "common/messages.h"

namespace {
StartMenuWindow* g_startMenu = nullptr;
}  // namespace

bool CurrentCircuitReadMode() {
  auto* tool = seam::Get<CircuitWindowTool>();
  CircuitWindow* c = tool ? tool->Current() : nullptr;
  // False also without a tool, a current window or a loaded circuit, so it does not prove write
  // mode.
  return c && c->IsLoaded() && c->IsReadMode();
}

StartMenuWindow* TheStartMenu() { return g_startMenu; }
void SetStartMenu(StartMenuWindow* menu) { g_startMenu = menu; }

// The sender's object name alone picks the list; a null sender gets the operand list.
int ListWindowTool::Run(QObject* sender) {
  if (sender && sender->objectName() == ui::UsePList) return ShowUsedRegisterList(sender);
  return ShowOperandList(sender);
}

int FirmwareWriterTool::Run(QObject*) {
  const std::string exec = LookupMsgText("WriteExeBtn");
  const std::string close = LookupMsgText("WriteEndBtn");
  const std::string form = LookupMsgText("WriteForm");
  return ShowWriter(FrameWindow(), exec, close, form);
}
