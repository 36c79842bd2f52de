#pragma once
// The parameter console window: the two setting-block grids of one parameter
// set, their header fields, the quick area selector and the console's menus
// (which stand in the main window's menu bar while the console is the active
// child). The main window reaches it through its console contract only.
#include <QWidget>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/console/consolegrid.h"
#include "app/console/consolestate.h"
#include "app/console/infoini.h"
#include "app/console/parameterset.h"
#include "app/shared/toolwindows.h"
#include "app/console/setfile.h"
#include "app/parampages/pagecontext.h"
#include "app/parampages/pareanames.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTableWidget;
class ToolFrame;

class TConMainForm : public QWidget, public ConsoleWindow, public ConsoleGridHandlers {
  Q_OBJECT
 public:
  // Use CreateConsoleWindow: it refuses when the console's files are missing.
  explicit TConMainForm(ToolFrame* main);
  ~TConMainForm() override;

  // ---- the main window's contract
  bool DataSetLoaded() const override;
  void New1Click(QObject* sender) override;
  void Open1Click(QObject* sender) override;
  void Print1Click(QObject* sender) override;
  void Save1Click(QObject* sender) override;
  void SaveAs1Click(QObject* sender) override;
  void Write1Click(QObject* sender) override;
  void Read1Click(QObject* sender) override;

  // ---- the console's own commands and events
  // false when a file is missing (the message was shown; no console opens).
  bool FormCreate();
  void FormShow();
  void FormDeactivate();
  bool FormCloseQuery();
  // false when the set stays open (the save it asked for did not happen).
  bool Close1Click();
  void Exit1Click();
  void FileComp1Click();
  void CSV1Click();
  void InvChg1Click();
  void AreaSelectChange(int k);
  // The pop-up of grid 1 or 2 opens with the grid's current cell.
  void PopupMenuPopup(int block);
  void MonitorInputClick(int block);
  void About1Click();
  void ComSetClick();
  void Help2Click();

  // Texts, positions, font, column widths and the message list; with a set
  // open the grids are built again (source 2).
  void ApplyConsoleTexts();
  // Menu state 0..7 (other values change nothing).
  void UpdateConsoleMenus(int state);
  int MenuState() const { return menuState_; }
  // 0 written; -1 not written (the old file is whole, Modified kept).
  int WriteParameterSetFile(const std::string& path);
  // false when the CSV file could not be written (message 6 shown).
  bool ExportParameterCsv(const std::string& path);
  // What the CSV form of the grids is made of.
  CsvSource CsvOfWindow();
  // The page builder hook (or, while it is empty, the "no page builder" box): 0 or -1.
  int BuildParameterPage(int cmode, int block, int source);

  // ---- editing in the grids (one handler for both grids, block 1 or 2)
  void GridKeyDown(int block, int key) override;
  bool GridSelectCell(int block, int col, int row) override;
  void GridMouseWheel(int block) override;
  void GridMouseDown(int block) override;
  void GridSetEditText(int block, int col, int row, const std::string& text) override;
  // The grids' events by their own names: each grid's twin is the one handler
  // above with its block.
  void StringGrid1KeyDown(int key) { GridKeyDown(1, key); }
  void StringGrid2KeyDown(int key) { GridKeyDown(2, key); }
  bool StringGrid1SelectCell(int col, int row) { return GridSelectCell(1, col, row); }
  bool StringGrid2SelectCell(int col, int row) { return GridSelectCell(2, col, row); }
  void StringGrid1MouseWheelUp() { GridMouseWheel(1); }
  void StringGrid2MouseWheelUp() { GridMouseWheel(2); }
  void StringGrid1MouseDown() { GridMouseDown(1); }
  void StringGrid2MouseDown() { GridMouseDown(2); }
  void StringGrid1SetEditText(int block, int col, int row, const std::string& text) {
    GridSetEditText(block, col, row, text);
  }
  // One-shot input for block 1 or 2 (Blk1, Blk2), and its end (OneIn1).
  void OneShotBlockClick(int block);
  void Blk1Click() { OneShotBlockClick(1); }
  void Blk2Click() { OneShotBlockClick(2); }
  void OneIn1Click();
  // One-shot input ends: both grids take input, the markers and the block
  // checks go, the menu offers one-shot input again. box: message 3 in a box
  // too (it always goes to the memo).
  void EndOneShotInput(bool box);
  // The rest of the inverter change once its dialog was executed: the open set
  // taken to the new selection with its values kept, and the report of what
  // the change altered.
  void ChangeOpenSet();
  // The display form of the block's stored value of parameter row - 1 (nullopt
  // when it cannot be written), and that form put into the row's value cell.
  std::optional<std::string> StoredValueText(int block, int row);
  void ShowStoredValue(int block, int row);
  // Whether the row's value cell takes no input.
  bool RowReadOnly(int block, int row);
  // The control mode of the block in the model information file.
  int BlockControlMode(int block);

  // Console message n (its text, "ErrMessage=-1" past the list), in a box,
  // and with memo also as a line of the main window's message memo.
  std::string Message(int n) const;
  void ShowMessage(int n, bool memo = false);
  void AddMemoLine(const std::string& text);

  // Grid access by the grid's own coordinates: row 0 the column titles,
  // parameter n in row n + 1 (rows 1..499). Block 1 or 2. Texts CP932.
  QTableWidget* Grid(int block) const { return block == 2 ? StringGrid2 : StringGrid1; }
  std::string Cell(int block, int col, int row) const;
  // A value cell outside its row's setting range is marked (colours and a tip).
  void SetCell(int block, int col, int row, const std::string& text);
  // Whether the row's value cell is marked as outside the setting range.
  bool MarkedOutsideRange(int block, int row) const;
  void ClearGrids();
  // The grid's top visible row (1..499) and current cell.
  int TopRow(int block) const;
  void SelectCell(int block, int col, int row);
  int CurrentRow(int block) const;
  int CurrentCol(int block) const;
  QAction* Item(const std::string& name) const;
  // The model information file and the header texts of the open set.
  InfoIni& Info() { return *info_; }
  ConsoleHeader Header;
  // Shows the header texts in their fields.
  void ShowHeader();
  ParameterSetTarget SetTarget();
  // What the parameter pages see of the window, brought up to date with the
  // console's state at each call.
  PageContext& Pages();

  std::vector<std::string> ConsoleMessageList;
  std::vector<std::string> CpfLines;
  std::string ProgramDir;
  bool ChangeMode = false;
  bool SelectionCancelled = false;
  bool CloseConfirmed = false;
  int ApplyProjectFormats = 0;
  // The last key press met a text that is no value (either grid).
  bool NonNumericEntry = false;
  // The current row at the last key press in grid 1 / grid 2.
  int LastKeyRow1 = 0;
  int LastKeyRow2 = 0;
  // Decimal places of parameters 12 and 14 before the last change of the open
  // set (-1: not known).
  int16_t OldMotorCapacityDecimals = 0;
  int16_t OldRatedCurrentDecimals = 0;
  std::string PAreaNameFile;

  // controls
  QLabel* Label1 = nullptr;
  QLineEdit* f_path = nullptr;
  QLabel* q_sel = nullptr;
  QComboBox* AreaSelect = nullptr;
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QWidget* TabSheet2 = nullptr;
  QLabel* Labels[2][5] = {};     // mac1_Labl, mode1_Labl, cap1_Labl, aply1_Labl, rom1_Labl (block 2: ...2_Labl)
  QLineEdit* Fields[2][5] = {};  // mac_1, mode_1, cap_1, aply_1, rom_1 (block 2: mac_2 ...)
  QFrame* Panel9 = nullptr;
  QFrame* Panel10 = nullptr;
  QTableWidget* StringGrid1 = nullptr;
  QTableWidget* StringGrid2 = nullptr;
  QMenu* File1 = nullptr;
  QMenu* Show1 = nullptr;
  QMenu* Exec1 = nullptr;
  QMenu* Comm1 = nullptr;
  QMenu* Help1 = nullptr;
  QMenu* BlkChg = nullptr;
  QMenu* PopupMenu[2] = {};

  ToolFrame* Main() const { return main_; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void BuildControls();
  static void SetMarker(QFrame* panel, bool red);
  void MarkSettingRange(int block, int row);
  void BuildMenus();
  QAction* AddItem(QMenu* menu, const char* name, void (TConMainForm::*slot)());
  void SetFileCaption(const std::string& path);
  bool AskSaveName(const char* ext, std::string& path);
  std::string CaptionOf(const char* key) const;
  // The window's own caption (CP932): its title without a file, and the
  // title of its questions.
  std::string FormCaption() const;
  // The title: the caption, and the open set's file name in brackets.
  void ShowTitle();
  // A file dialog's filter in the language's texts; design when the key is missing.
  std::string FileFilter(const char* key, const char* design) const;
  // Around a block-1 page build from source (before it, after it): the
  // P-area names the set has, which a save writes.
  void KeepPAreaNames(int source, bool before);
  std::string PAreaName(int k) const;

  ToolFrame* main_;
  std::unique_ptr<InfoIni> info_;
  PageContext pages_;
  std::unique_ptr<ParameterGrid> gridView_[2];
  std::unique_ptr<PageReporter> reporter_;
  std::map<std::string, QAction*> items_;
  std::vector<std::string> textLines_;
  std::string titleFile_;  // the set the title names; "" for none
  int menuState_ = 4;
  // The P-area names of the open set (what a save writes to P_INFO): the names
  // the pages loaded, kept through builds that show other texts there.
  std::array<std::string, kPAreaNameCount> pAreaNames_;
  bool namesInGrid_ = false;  // the grid's P-area rows show the names
  // The console tool buttons as the menu states left them (ConNew .. ConUnLoad).
  int8_t buttons_[7] = {1, 1, 0, 0, 0, 0, 1};
};

// Creates the console window as a maximised child of the main window; null
// (after the message) when its files are missing.
TConMainForm* CreateConsoleWindow(ToolFrame* main);
// The open console window or null.
TConMainForm* ConsoleForm();
// Fills the seam "Console": it creates the one window or brings it back.
void InstallConsoleSeam();
