#pragma once
// Tools and services that come with later parts of the program are reached
// through one named seam each. A seam is open until its part installs a handler;
// while it is open every command bound to it stays disabled and a call through it
// does nothing and reports failure, so no command pretends to work.
#include <functional>
#include <string>
#include <vector>

class QObject;

namespace seam {

// The handler gets the component that fired (a menu item, a tool button) or null.
// Its result is the caller's to interpret (0 or more: done).
using Handler = std::function<int(QObject* sender)>;

// Names of every seam, in a fixed order.
inline constexpr const char* kFlashFolders = "FlashFolders";        // the simulator's flash memory folders
inline constexpr const char* kSymbolPainter = "SymbolPainter";  // create (sender null) / free the cell painter
inline constexpr const char* kEditorMenus = "EditorMenus";      // circuit popup menu and palettes
inline constexpr const char* kMenuPictures = "MenuPictures";    // pictures of MainMenu / TreePopupMenu
inline constexpr const char* kVariantAddFiles = "VariantAddFiles";  // standard address lists, variant 0
inline constexpr const char* kStartMenu = "StartMenu";
inline constexpr const char* kModelSelect = "ModelSelect";
inline constexpr const char* kControlBlockEditor = "ControlBlockEditor";
inline constexpr const char* kProject = "Project";  // project new/open/save/close/zip commands
inline constexpr const char* kProgramCommands = "ProgramCommands";  // tree and program commands
inline constexpr const char* kCircuitWindow = "CircuitWindow";
inline constexpr const char* kTrendGraph = "TrendGraph";
inline constexpr const char* kConsole = "Console";
inline constexpr const char* kMonitor = "Monitor";
inline constexpr const char* kFirmwareWriter = "FirmwareWriter";
inline constexpr const char* kReadBack = "ReadBack";
inline constexpr const char* kOnlineCommands = "OnlineCommands";
inline constexpr const char* kPrinting = "Printing";
inline constexpr const char* kConversion = "Conversion";
inline constexpr const char* kSettings = "Settings";
inline constexpr const char* kCompare = "Compare";
inline constexpr const char* kCommSettings = "CommSettings";
inline constexpr const char* kListWindows = "ListWindows";
inline constexpr const char* kCrossReference = "CrossReference";
inline constexpr const char* kCustomize = "Customize";
inline constexpr const char* kHelp = "Help";
inline constexpr const char* kAboutBox = "AboutBox";
inline constexpr const char* kMessageList = "MessageList";  // memo clear / save

const std::vector<std::string>& AllNames();

// Installs (or, with an empty handler, removes) the handler of a known seam;
// false for an unknown name.
bool Set(const std::string& name, Handler h);
bool IsOpen(const std::string& name);
// Runs the seam's handler; -1 when the seam is open.
int Run(const std::string& name, QObject* sender);
// The seams that have no handler yet.
std::vector<std::string> OpenNames();
// Listeners told when a seam is filled or emptied (the main window refreshes the
// enabled state of the commands bound to it).
void OnChange(std::function<void()> listener);
void ClearListenersForTest();
void ResetForTest();  // every seam open again

}  // namespace seam
