#pragma once
// What the main window asks of its tool windows: one small contract per kind of
// child. A tool installs an object of its contract in its seam (seams.h); the
// main window's commands reach the tool only through these operations.
//
// A contract's Run is the seam's own command: it opens the tool (creates its
// window, or brings the open one back) for the component that fired.
#include <string>

#include "app/shared/pareatable.h"
#include "app/shared/seams.h"

class QObject;
class QWidget;

// A tool that shows windows of its kind inside the main window.
template <class Window>
class WindowTool : public seam::Tool {
 public:
  // The tool's window shown by child (an MDI child or its widget), or null.
  virtual Window* Of(QWidget* child) = 0;
  // The tool's most recently opened window that is still open, or null.
  virtual Window* Current() = 0;
};

// ---- circuit windows (one per open program) ---------------------------------------
class CircuitWindow {
 public:
  virtual ~CircuitWindow() = default;
  // false while the window has no circuit model loaded.
  virtual bool IsLoaded() const = 0;
  virtual bool IsReadMode() const = 0;
  virtual bool IsWriteMode() const = 0;
  virtual bool IsDebugMode() const = 0;
  virtual void ZoomIn() = 0;
  virtual void ZoomOut() = 0;
  // An editing command of a palette button or the edit popup (the component).
  virtual void RunEditCommand(QObject* sender) = 0;
  // A block planted at the line end or in the line at the cursor: the four code
  // bytes of the item's Tag, as the items of the popup's block menus do (a
  // window that edits nothing ignores them).
  virtual void PaletteOutputClick(QObject*) {}
  virtual void PaletteInlineClick(QObject*) {}
  // Takes the colours of the settings dialog.
  virtual void ApplyColorSettings() = 0;
  // The program the window shows (code page 932).
  virtual std::string ProgramName() const { return {}; }
  // Shows circuit n with the cursor on ladder line `line`, element slot
  // `slot` (both from 1; slot 12 is the output): a window in write mode
  // stores each circuit it pages past, as its paging keys do.
  virtual void ShowPlace(int /*circuit*/, int /*line*/, int /*slot*/) {}
};

class CircuitWindowTool : public WindowTool<CircuitWindow> {
 public:
  static constexpr const char* kSeam = seam::kCircuitWindow;
  // Run: creates and shows the circuit window of the program the main window
  // chose (its project state's CircuitProgramName and group-4 index).
};

// ---- the parameter console (one window) --------------------------------------------
class ConsoleWindow {
 public:
  virtual ~ConsoleWindow() = default;
  // Both parameter grids hold a data set.
  virtual bool DataSetLoaded() const = 0;
  // The console's file, print and transfer commands, with the main window's
  // tool button as sender.
  virtual void New1Click(QObject* sender) = 0;
  virtual void Open1Click(QObject* sender) = 0;
  virtual void Print1Click(QObject* sender) = 0;
  virtual void Save1Click(QObject* sender) = 0;
  virtual void SaveAs1Click(QObject* sender) = 0;
  virtual void Write1Click(QObject* sender) = 0;  // parameters to the drive
  virtual void Read1Click(QObject* sender) = 0;   // parameters from the drive
};

class ConsoleTool : public WindowTool<ConsoleWindow> {
 public:
  static constexpr const char* kSeam = seam::kConsole;
};

// ---- the drive monitor (one window) ------------------------------------------------
enum class MonitorMode { Traceback, Storage, Trend };

class MonitorWindow {
 public:
  virtual ~MonitorWindow() = default;
  // The monitor's mode switch (its menu items Traceback1, Strage1, TRend1).
  virtual void Traceback1Click(MonitorMode mode) = 0;
};

class MonitorTool : public WindowTool<MonitorWindow> {
 public:
  static constexpr const char* kSeam = seam::kMonitor;
};

// ---- trend graph windows -----------------------------------------------------------
class TrendWindow {
 public:
  virtual ~TrendWindow() = default;
  // The program whose relays and registers the window shows.
  virtual std::string ProgramName() const = 0;
  // The main window's trend tool bar: pause, grid, print, bitmap and CSV save,
  // and the history scroll bar's new position.
  virtual void PauseClick() = 0;
  virtual void KeisenClick() = 0;
  virtual void PrintClick() = 0;
  virtual void BmpSaveClick() = 0;
  virtual void CsvSaveClick() = 0;
  virtual void HistoryScroll(int position) = 0;
};

class TrendTool : public WindowTool<TrendWindow> {
 public:
  static constexpr const char* kSeam = seam::kTrendGraph;
  // Opens the trend graph of a program (name CP932) for the component that fired.
  virtual int Open(const std::string& programName, QObject* sender) = 0;
};

// ---- relay, register and used-register lists ---------------------------------------
class ListWindowTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kListWindows;
  // The operand selection dialog as a read-only list; its kind and list-only
  // mode are the main window's ListViewKind / ListViewActive / ListViewPending.
  virtual int ShowOperandList(QObject* sender) = 0;
  // The used-P-register list window, non-modal.
  virtual int ShowUsedRegisterList(QObject* sender) = 0;
  // The View menu's list items: UsePList opens the used-register list, the
  // others the operand list.
  int Run(QObject* sender) override;
};

// ---- the project-wide cross reference ----------------------------------------------
class CrossReferenceTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kCrossReference;
  // Creates the cross reference window of a symbol (CP932) over the whole
  // project; its entry count, -1 when no window could be made.
  virtual int CreateCrossForm(const std::string& symbol) = 0;
};

// ---- compare with another project --------------------------------------------------
class CompareTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kCompare;
  // Compares the open project (its name, CP932) with a project file.
  virtual int Compare(const std::string& projectFile, const std::string& projectName) = 0;
};

// ---- the print dialog --------------------------------------------------------------
class PrintTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kPrinting;
  // The print dialog, modal.
  virtual int QvPrintMain() = 0;
  int Run(QObject*) override { return QvPrintMain(); }
};

// ---- the communication settings window ---------------------------------------------
class CommSettingsTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kCommSettings;
  // Run: shows the window modally; it is made at first use with the main window
  // as owner and hidden, not freed, when it closes.
  // The language chosen in the window (0 Japanese, 1 English), which the main
  // window stores as "EIGO" when the program ends; -1 while no window was made.
  virtual int LanguageIndex() const = 0;
  // A window of its own over owner with the port settings only (its language
  // choice and language apply button disabled), shown modally and freed.
  virtual int RunPortSettings(QWidget* owner) = 0;
};

// ---- the firmware writer ----------------------------------------------------------
class FirmwareWriterTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kFirmwareWriter;
  // Opens the writer window modally over owner with the captions (CP932) of its
  // Exec button, its Close button and the window; the window is freed when it
  // closes.
  virtual int ShowWriter(QWidget* owner, const std::string& execCaption, const std::string& closeCaption,
                         const std::string& formCaption) = 0;
  // The Load command: the writer over the main window with the captions of the
  // keys "WriteExeBtn", "WriteEndBtn" and "WriteForm".
  int Run(QObject* sender) override;
};

// ---- the program read-back ----------------------------------------------------------
struct BootImage;
class ReadBackTool : public seam::Tool {
 public:
  static constexpr const char* kSeam = seam::kReadBack;
  // Run: the read-back window over the main window, modal.
  // The elements of a user-program image (the drive memory a download puts
  // there) whose operand its code does not carry, as a read-back would list
  // them; -1 when it cannot tell (no code tables, no user program).
  virtual int UncarriedElements(const BootImage& image) = 0;
};

// ---- the start menu ----------------------------------------------------------------
class StartMenuWindow {
 public:
  virtual ~StartMenuWindow() = default;
  virtual void BitBtn1Click() = 0;  // console
  virtual void BitBtn2Click() = 0;  // monitor
  virtual void BitBtn3Click() = 0;  // control block editor
  virtual int BitBtn4Click() = 0;   // communication settings (their result)
  virtual void BitBtn5Click() = 0;  // help
  virtual void BitBtn6Click() = 0;  // conversion
  // The start menu's frame in the main window.
  virtual QWidget* Frame() const = 0;
  // The P-area table the start menu keeps for the project.
  virtual PAreaRecords& PAreas() = 0;
};

// True when the most recent circuit window has a circuit loaded and is in read mode.
bool CurrentCircuitReadMode();

// The start menu while it exists (it names itself when made and goes when it
// is freed), else null.
StartMenuWindow* TheStartMenu();
void SetStartMenu(StartMenuWindow* menu);
