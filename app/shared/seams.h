#pragma once
// Each tool and service the main window starts is reached through one named
// seam. A seam is open while no object is installed in it; while it is open
// every command bound to it stays disabled and a call through it does nothing
// and reports failure, so no command pretends to work.
//
// A tool window installs an object of its contract (toolwindows.h): the main
// window calls the contract's typed operations on it, never a slot or a
// component name. A service without a window installs a plain handler.
//
// The program fills every seam at start but OnlineCommands: the controller
// commands of the Online menu bound to it (writing the program and parameters
// or the system definition, connect, run, stop and the rest) have no handler,
// so they stay hidden and disabled.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace seam {

// The handler gets the component that fired (a menu item, a tool button) or null.
// Its result is the caller's to interpret (0 or more: done).
using Handler = std::function<int(QObject* sender)>;

// What a seam holds: the seam's own command (opening its tool, running its
// service) and, for a tool window, the operations of its contract.
class Tool {
 public:
  virtual ~Tool() = default;
  // The component that fired or null; 0 or more: done.
  virtual int Run(QObject* sender) = 0;
};

// Names of every seam, in a fixed order. "open" marks the seam nothing fills.
inline constexpr const char* kFlashFolders = "FlashFolders";        // the simulator's flash memory folders
inline constexpr const char* kSymbolPainter = "SymbolPainter";      // create (sender null) / free the cell painter
inline constexpr const char* kEditorMenus = "EditorMenus";          // circuit popup menu and palettes
inline constexpr const char* kMenuPictures = "MenuPictures";        // pictures of MainMenu / TreePopupMenu
inline constexpr const char* kVariantAddFiles = "VariantAddFiles";  // standard address lists, variant 0
inline constexpr const char* kStartMenu = "StartMenu";
inline constexpr const char* kModelSelect = "ModelSelect";                // the project kind window
inline constexpr const char* kControlBlockEditor = "ControlBlockEditor";
inline constexpr const char* kProject = "Project";  // project new/open/save/close/zip commands
inline constexpr const char* kProgramCommands = "ProgramCommands";  // tree and program commands
inline constexpr const char* kCircuitWindow = "CircuitWindow";      // CircuitWindowTool
inline constexpr const char* kTrendGraph = "TrendGraph";            // TrendTool
inline constexpr const char* kConsole = "Console";                  // ConsoleTool
inline constexpr const char* kMonitor = "Monitor";                  // MonitorTool
inline constexpr const char* kFirmwareWriter = "FirmwareWriter";    // FirmwareWriterTool
inline constexpr const char* kReadBack = "ReadBack";                // ReadBackTool (filled at the entry)
inline constexpr const char* kOnlineCommands = "OnlineCommands";    // open: the drive's online controller commands
inline constexpr const char* kPrinting = "Printing";                // PrintTool
inline constexpr const char* kConversion = "Conversion";            // the old-series conversion window
inline constexpr const char* kSettings = "Settings";                // the environment colours dialog
inline constexpr const char* kCompare = "Compare";                  // CompareTool
inline constexpr const char* kResourceMonitor = "ResourceMonitor";  // the controller resource monitor dialog
inline constexpr const char* kCommSettings = "CommSettings";        // CommSettingsTool
inline constexpr const char* kListWindows = "ListWindows";          // ListWindowTool
inline constexpr const char* kCrossReference = "CrossReference";    // CrossReferenceTool
inline constexpr const char* kCustomize = "Customize";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kAboutBox = "AboutBox";
inline constexpr const char* kMessageList = "MessageList";  // memo clear / save

const std::vector<std::string>& AllNames();

// Installs (or, with null, removes) the object of a known seam; false for an
// unknown name.
bool Install(const std::string& name, std::shared_ptr<Tool> tool);
// A tool window's contract names its seam (Contract::kSeam).
template <class Contract>
bool Install(std::shared_ptr<Contract> tool) {
  return Install(Contract::kSeam, std::shared_ptr<Tool>(std::move(tool)));
}
// Installs (or, with an empty handler, removes) a plain handler.
bool Set(const std::string& name, Handler h);

// The object in a seam, or null while the seam is open.
Tool* Find(const std::string& name);
// The contract installed in its seam, or null (open, or filled by a plain
// handler that offers no contract).
template <class Contract>
Contract* Get() {
  return dynamic_cast<Contract*>(Find(Contract::kSeam));
}

bool IsOpen(const std::string& name);
// Runs the seam's command; -1 when the seam is open.
int Run(const std::string& name, QObject* sender);
// The seams that have nothing installed yet.
std::vector<std::string> OpenNames();
// Listeners told when a seam is filled or emptied (the main window refreshes the
// enabled state of the commands bound to it).
void OnChange(std::function<void()> listener);
void ClearListenersForTest();
void ResetForTest();  // every seam open again

}  // namespace seam
