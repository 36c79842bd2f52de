#pragma once
// What the console's windows and commands share: the console state, the tools
// its windows and commands install (function hooks, empty until installed),
// the menu-state table, the console texts and two small
// helpers over the parameter definition lines.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TConMainForm;
struct PageContext;

struct ConsoleStateData {
  bool SetOpen = false;      // a parameter set is open (or a file compare runs)
  bool Modified = false;     // the open set changed since it was made, opened or saved
  bool CompareView = false;  // the grids show a file compare
  char TransferMode = 'w';   // 'w' write, 'o' one-shot input, 'r' after Close
  std::string CurrentFile;   // the open .cds file (CP932)
  bool ChangeInProgress = false;  // a capacity, mode or ROM change of the open set runs
};
extern ConsoleStateData ConsoleState;

// Set by the model selection's Execute, read by the pages while a change of
// the open set rebuilds them: the capacity conversion (0 small to small, 1 small
// to large, 2 large to small, 3 large to large; 5 a new set) and whether the
// control block editor project's formats were left out (1 at start).
extern int CapacityConversionCase;
extern uint8_t ProjectNotApplied;

// Tools of the console, installed by the windows and commands that provide
// them. An empty hook leaves its menu items disabled.
struct ConsoleHooks {
  // Fills a block's grid (1 or 2) for control mode cmode from the parameter
  // definition file; source 0 defaults, 1 the loaded set, 2 rebuild, 3 after
  // a drive read. 0 done, -1 failed (it has shown why).
  std::function<int(TConMainForm*, int cmode, int block, int source)> buildParameterPage;
  // The model selection dialog: for New (change false) or the inverter change.
  std::function<void(TConMainForm*, bool change)> modelSelection;
  // The rest of the inverter change once its dialog was executed: the open set
  // taken to the new selection with its values kept. The change is offered
  // only when this is filled too.
  std::function<void(TConMainForm*)> changeOpenSet;
  std::function<void(TConMainForm*)> write;    // parameters to the drive
  std::function<void(TConMainForm*)> read;     // parameters from the drive
  std::function<void(TConMainForm*)> compare;  // the file compare dialog, modal
  std::function<void(TConMainForm*)> print;    // the print dialog, modal
  // One-shot input: block 1 or 2, 0 off.
  std::function<void(TConMainForm*, int block)> oneShot;
};
ConsoleHooks& Hooks();
// A page builder over the pages' view of the window (the program hands in the
// one dispatch of the parameter pages; tests may hand in their own).
using PageBuilder = int (*)(PageContext& ctx, int cmode, int block, int source);
// Fills buildParameterPage: each build runs `build` over the window's
// PageContext and keeps the definition lines it loaded in the window.
void InstallPageBuilder(PageBuilder build);
// The names of the hooks nobody has filled yet, in declaration order.
std::vector<std::string> EmptyConsoleHooks();

// The items the menu states switch: the console's menu items, then the main
// window's console tool buttons.
inline constexpr int kConsoleMenuItems = 20;
extern const char* const kConsoleMenuItemNames[kConsoleMenuItems];
// The table of a state 0..7: 1 enabled, 0 disabled, -1 unchanged; nullptr for
// any other state.
const std::array<int8_t, kConsoleMenuItems>* ConsoleMenuState(int state);
// Whether the hook an item needs is filled (items without a hook: true).
bool ConsoleMenuItemHooked(const char* item);

// Index in the definition lines of parameter 0 of a control mode; -1 (after
// the message) for a mode other than 0..3.
int CpfModeLineOffset(int cmode);
// The unsigned flag (bit 0 of field 7) of parameter `parameter`'s definition
// line under control mode cmode (0..2); false for a missing line or field, or
// another mode.
bool UnsignedParameterFlag(const std::vector<std::string>& cpfLines, int cmode, int parameter);
// Lines "[code]old -> new" for rows 1..499 whose code is not empty and whose
// text changed ("none" for an empty side); true when a line was added.
bool ListChangedSettings(const std::vector<std::string>& oldValues, const std::vector<std::string>& codes,
                         const std::vector<std::string>& newValues, std::vector<std::string>& lines);

// Caption keys of the 15 area check boxes of the console's dialogs, in area
// order (Fund, A, b, c, d, E, F, G, H, i, J, L, n, o, P).
extern const char* const kAreaCaptionKeys[15];

// The most a console text file may hold.
inline constexpr size_t kMaxConsoleTextBytes = 1u << 20;
// The console text file in the texts folder.
std::string ConsoleTextFile();
// The numbered messages: as many entries as [IndicateMessage] has keys; entry
// i is key "i", "ErrMessage=-1" when that key is missing. Empty when the file
// cannot be read.
std::vector<std::string> LoadConsoleMessages(const std::string& path);
// A window text: the value of the first "key=value" line of the file with
// that key (any section, any letter case), untrimmed; "" when there is none.
std::string ConsoleCaption(const std::vector<std::string>& lines, const std::string& key);
// The same, the window's design text (ASCII) when the key is missing or empty.
std::string ConsoleCaptionOr(const std::vector<std::string>& lines, const std::string& key, const char* design);
// The same read from the console text file now; design (CP932) when the file or
// the key is missing.
std::string ConsoleTextOr(const std::string& key, const char* design);
// A name of the model information file's choice lists ([Apply], [Control], ...)
// as the model dialog shows it: its text in [ModelChoiceTexts] of the language's
// console text file, else the name itself.
std::string ModelChoiceText(const std::string& name);
