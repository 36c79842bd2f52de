/*
 * Keeps a table from seam name to handler, where a missing entry is what makes a seam open. Set
 * changes the table and then calls the listeners, while Run looks a handler up and calls it. The
 * fixed name list decides what Set accepts and the order in which OpenNames reports.
 */
#include "app/main/seams.h"

#include <map>

namespace seam {
namespace {
std::map<std::string, Handler>& Table() {
  static std::map<std::string, Handler> table;
  return table;
}
std::vector<std::function<void()>>& Listeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}
void Notify() {
  for (auto& l : Listeners()) l();
}
}  // namespace

const std::vector<std::string>& AllNames() {
  static const std::vector<std::string> names = {
      kFlashFolders, kSymbolPainter, kEditorMenus,
      kMenuPictures, kVariantAddFiles, kStartMenu, kModelSelect, kControlBlockEditor,
      kProject, kProgramCommands, kCircuitWindow, kTrendGraph, kConsole, kMonitor,
      kFirmwareWriter, kReadBack, kOnlineCommands, kPrinting, kConversion, kSettings,
      kCompare, kCommSettings, kListWindows, kCrossReference, kCustomize, kHelp, kAboutBox,
      kMessageList};
  return names;
}

static bool Known(const std::string& name) {
  for (const std::string& n : AllNames())
    if (n == name) return true;
  return false;
}

bool Set(const std::string& name, Handler h) {
  if (!Known(name)) return false;
  // An empty handler erases the entry instead of being stored, since IsOpen tests only for the
  // key's presence.
  if (h)
    Table()[name] = std::move(h);
  else
    Table().erase(name);
  // Comes after the table change, so a listener that calls IsOpen sees the new state.
  Notify();
  return true;
}

bool IsOpen(const std::string& name) { return Table().find(name) == Table().end(); }

int Run(const std::string& name, QObject* sender) {
  auto it = Table().find(name);
  if (it == Table().end()) return -1;
  // The copy keeps the callable alive if Set overwrites or erases the entry during the call.
  Handler h = it->second;  // a handler may replace itself while it runs
  return h(sender);
}

std::vector<std::string> OpenNames() {
  std::vector<std::string> open;
  for (const std::string& n : AllNames())
    if (IsOpen(n)) open.push_back(n);
  return open;
}

void OnChange(std::function<void()> listener) { Listeners().push_back(std::move(listener)); }
void ClearListenersForTest() { Listeners().clear(); }
void ResetForTest() {
  Table().clear();
  Notify();
}

}  // namespace seam
