/*
 * Keeps one table from seam name to installed tool and tells the listeners when a seam is set or
 * emptied. Install admits only the names in AllNames, and Set wraps a plain handler so that it
 * takes the same path. The lookups and Run read that table, where a missing entry means an open
 * seam.
 */
#include "app/shared/seams.h"

#include <map>

namespace seam {
namespace {
// A plain handler as a seam's object.
class HandlerTool : public Tool {
 public:
  explicit HandlerTool(Handler h) : h_(std::move(h)) {}
  int Run(QObject* sender) override { return h_(sender); }

 private:
  Handler h_;
};

// Built on first use, so it is ready even for a call made while the statics of other files are
// initialised.
std::map<std::string, std::shared_ptr<Tool>>& Table() {
  static std::map<std::string, std::shared_ptr<Tool>> table;
  return table;
}
std::vector<std::function<void()>>& Listeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}
// A listener must not call OnChange from here: growing the vector would invalidate the loop's
// iterators.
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
      kCompare, kResourceMonitor, kCommSettings, kListWindows, kCrossReference, kCustomize, kHelp, kAboutBox,
      kMessageList};
  return names;
}

static bool Known(const std::string& name) {
  for (const std::string& n : AllNames())
    if (n == name) return true;
  return false;
}

bool Install(const std::string& name, std::shared_ptr<Tool> tool) {
  if (!Known(name)) return false;
  // A null tool is never stored but erases the entry, so IsOpen needs only the presence of the
  // name.
  if (tool)
    Table()[name] = std::move(tool);
  else
    Table().erase(name);
  Notify();
  return true;
}

bool Set(const std::string& name, Handler h) {
  return Install(name, h ? std::make_shared<HandlerTool>(std::move(h)) : nullptr);
}

// The table keeps ownership: the pointer may dangle once the seam is replaced or emptied.
Tool* Find(const std::string& name) {
  auto it = Table().find(name);
  return it == Table().end() ? nullptr : it->second.get();
}

bool IsOpen(const std::string& name) { return Table().find(name) == Table().end(); }

int Run(const std::string& name, QObject* sender) {
  auto it = Table().find(name);
  if (it == Table().end()) return -1;
  std::shared_ptr<Tool> t = it->second;  // a tool may replace itself while it runs
  return t->Run(sender);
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
