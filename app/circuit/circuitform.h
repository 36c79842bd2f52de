#pragma once
// The circuit window: an MDI child of the main window in which one program of
// the project is shown and edited. The program lives in its circuit engine
// (S_ANALYS); the window owns the circuit image the engine draws into, lays it
// on its grid, and is in one of the modes read (the circuits are shown and
// paged), write (the circuit under the cursor is edited and stored when the
// user pages or leaves the mode) and monitor (the drive's live values over the
// circuit). The mode menu's debug mode item stays hidden and disabled.
//
// The window is split over several files, one per concern:
//   circuitform.cpp      creation, components, showing and closing
//   circuitmodes.cpp     the modes, their menu states and handler tables,
//                        leaving write mode, entering monitor mode
//   circuitopen.cpp      binding to the program, cell size and zoom
//   circuitactivate.cpp  activation, paging, grid scrolling, number base,
//                        tool bar items and palette clicks
//   circuitgriddraw.cpp  the cells of the grid and its margins
//   circuitgridview.cpp  the caret box, resizing, paging by number, the lists
//   circuitheader.cpp    the function-key header
//   circuitmouse.cpp     clicks and help texts under the mouse
//   operandentry.cpp     operand lists and block windows opened on an element
//   circuitkeys.cpp      the key dispatch and the cursor's entry
//   circuitmonitor.cpp   the monitor view
//
// Each mode installs its set of event handlers from one table per mode
// (CircuitModeTable): the keys of the grid, the page bar and the caret box all
// go to the caret box's current key handlers.
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/circuit/entrybox.h"
#include "app/shared/toolwindows.h"
#include "common/monitoritem.h"

class CircuitDrawGrid;
class CircuitHeaderControl;
class CrossReference;
class TFindDialog;
class CSTBL;
class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QImage;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QPainter;
class QMenu;
class QScrollBar;
class QSplitter;
class QThread;
class QTimer;
class S_ANALYS;
class SYMBOL;
class TCircuitForm;
class ToolFrame;
class TOnlineThread;
namespace kdtq {
class IniFile;
}

// The event handlers a mode installs. A null handler does nothing.
struct CircuitModeHandlers {
  // Keys of the caret box (and of the grid and the page bar): true when used.
  using KeyHandler = bool (TCircuitForm::*)(QKeyEvent* e);
  using Handler = void (TCircuitForm::*)();
  using SelectCellHandler = void (TCircuitForm::*)(int col, int row, bool& canSelect);
  // false refuses the close.
  using CloseQueryHandler = bool (TCircuitForm::*)();

  KeyHandler editKeyPress = nullptr;
  KeyHandler editKeyDown = nullptr;
  Handler activate = nullptr;
  Handler pageChange = nullptr;
  Handler resize = nullptr;
  Handler topLeftChanged = nullptr;
  SelectCellHandler selectCell = nullptr;
  CloseQueryHandler closeQuery = nullptr;
  Handler dblClick = nullptr;
  Handler timerTick = nullptr;
  bool editPopup = false;  // the grid's popup is the main window's edit popup
};

// One mode's table: an empty entry leaves the handler installed as it is.
struct CircuitModeTable {
  std::optional<CircuitModeHandlers::KeyHandler> editKeyPress, editKeyDown;
  std::optional<CircuitModeHandlers::Handler> activate, pageChange, resize, topLeftChanged;
  std::optional<CircuitModeHandlers::SelectCellHandler> selectCell;
  std::optional<CircuitModeHandlers::CloseQueryHandler> closeQuery;
  std::optional<CircuitModeHandlers::Handler> dblClick, timerTick;
  std::optional<bool> editPopup;
};

class TCircuitForm;
// The handler tables of the modes (circuitmodes.cpp).
const CircuitModeTable& ReadModeTable();
const CircuitModeTable& WriteModeTable();
const CircuitModeTable& MonitorModeTable();
// Installed at creation: the read-mode set without the resize, close-query
// and double-click handlers.
CircuitModeTable CreationTable();

// The range-edit enables shared by all circuit windows: Select, Cancel, Cut,
// Copy, Paste and the range phase.
struct RangeEnableState {
  bool select = true, cancel = true, cut = false, copy = false, paste = false;
  int phase = 0;
};
RangeEnableState RangeEnables();
// A cell of the clip rows (lead byte high); 0 outside them.
uint16_t ClipCell(int row, int byteColumn);
// Back to the start state (Select and Cancel on; Cut, Copy and Paste off; no
// range) with empty clip rows.
void ResetRangeState();
// The range state machine of the range editing (code 6 select, 7 cut, 8 copy,
// 9 paste, 10 cancel, 11 the corner under the mouse); false when it did not act.
bool ApplyRangeOperation(SYMBOL* painter, char** rows, int code, int& column, int& row, int size);

class TCircuitForm : public QWidget, public CircuitWindow {
  Q_OBJECT
 public:
  static constexpr int kGridCols = 57;
  static constexpr int kGridRows = 58;
  static constexpr int kImageRows = 60;
  static constexpr int kImageRowBytes = 150;
  static constexpr int kStateRowBytes = 300;
  static constexpr int kStateRowEntries = kStateRowBytes / 4;  // 32-bit colours of a state row
  static constexpr int kMonitorSlots = 231;
  static constexpr int kSnapshotSide = 1440;
  static constexpr int kWorkTextBytes = 500;
  // The cell sizes of the Magnification items SP5 .. SP120, in pixels.
  static constexpr std::array<int, 12> kSizeTags = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24};

  // Monitor mode can be chosen from the menu once the monitor view exists.
  static bool monitorViewAvailable;

  // Creates the window for the program the main window chose (its project
  // state's CircuitProgramName and group-4 index); FormShow runs when it is
  // first shown.
  explicit TCircuitForm(ToolFrame* main, QWidget* parent = nullptr);
  ~TCircuitForm() override;

  // ---- what the main window asks (CircuitWindow) -----------------------------------
  bool IsLoaded() const override { return circuitModel != nullptr; }
  bool IsReadMode() const override { return circuitModel && modeStates[0]; }
  bool IsWriteMode() const override { return circuitModel && modeStates[1]; }
  bool IsDebugMode() const override { return circuitModel && modeStates[3]; }
  void ZoomIn() override;
  void ZoomOut() override;
  void RunEditCommand(QObject* sender) override;
  void ApplyColorSettings() override;
  std::string ProgramName() const override { return programName; }
  void ShowPlace(int circuit, int line, int slot) override;

  // The group of this window's program (CSParentCheck on its caption's name):
  // 0 high-speed task, 1 low-speed task.
  int CircuitGroup();

  // Monitoring: a circuit model and the monitor state; online is the same.
  bool IsMonitoring() const { return circuitModel && modeStates[2]; }
  bool IsOnline() const { return IsMonitoring(); }

  // ---- life ---------------------------------------------------------------------
  void InitialiseWindow();
  void FormShow();
  // The smallest frame that shows the window's controls whole.
  QSize MinimumFrameSize() const;
  // Frees what the window holds; a second call does nothing.
  void FormClose();
  // Closes the window's MDI sub-window (or the window itself when it has none).
  void CloseWindow();

  // ---- modes --------------------------------------------------------------------
  void WriteModeMenuClick(QObject* sender);
  void ReadModeMenuClick(QObject* sender);
  void MonitorModeMenuClick(QObject* sender);
  void DebugModeMenuClick(QObject*) {}
  void ListViewMenuClick(QObject*) {}
  void EndMenuClick(QObject*) { CloseWindow(); }
  void WriteModeEnabledActionUpdate();
  bool WriteModeCloseQuery();
  void SetReadModeMenus(bool checked);
  void SetWriteModeMenus(bool checked);
  void SetMonitorModeMenus(bool checked);
  void SetHeaderMode(int mode);
  void CopyModeStates();
  void InstallModeHandlers(const CircuitModeTable& table);
  const CircuitModeHandlers& CurrentHandlers() const { return handlers_; }
  void InstallTimerTick(CircuitModeHandlers::Handler tick) { handlers_.timerTick = tick; }

  // ---- program, cell size -------------------------------------------------------
  int OpenCircuitContext();
  // sender: one of the twelve size items, or null (restores the saved size).
  void MagnificationClick(QAction* sender);
  void ApplySizeTag(int size);
  void ShowCircuitCountStatus(int n);
  // "[program] No.[n] Max[count]" as the window's caption.
  void ShowCircuitCaption();

  // ---- cursor ---------------------------------------------------------------------
  int CursorRow() const;     // image row
  int CursorColumn() const;  // image cell
  int CaretColumn() const;   // image cell under the caret
  void SetCursorRow(int r);
  void SetCursorColumn(int c);
  void CommitCursorCell();

  // ---- activation, paging, number base, palettes ------------------------------
  void FormActivate();
  void ScrollBarPageChange();
  void CircuitGridTopLeftChanged();
  void CircuitGridSelectCell(int col, int row, bool& canSelect);
  void ToolBarToggleClick(QAction* item);
  void ToggleNumberBase(int requested);
  void PaletteOutputClick(QObject* item) override;
  void PaletteInlineClick(QObject* item) override;

  // ---- grid drawing (circuitgriddraw.cpp) ------------------------------------------
  // The grid's draw-cell hook: the margins, else the cell of the mode.
  void CircuitGridDrawCell(QPainter& canvas, int column, int row, const QRect& rect);
  // A cell of the top margin row or the left margin column.
  void DrawGridMargin(QPainter& canvas, int column, int row, const QRect& rect);
  // One circuit cell of read and write mode (grid column >= 1, grid row >= 1).
  void PaintCell(QPainter& canvas, int column, int row);
  // Every visible cell again: on the grid (drawn at its next paint), or at
  // once on another canvas laid out as the grid (the snapshot bitmap).
  void RepaintVisibleCells();
  void RepaintVisibleCells(QPainter& canvas);
  // One image row again: into the snapshot bitmap (monitor drawing) and on the grid.
  void RepaintImageRow(int row);
  // A cell's rectangle as the grid lays it out, also for a cell outside the
  // grid or scrolled out of view.
  QRect GridCellRect(int column, int row) const;
  // The canvas set up as the cells expect it: the painter's colours with a
  // solid brush of the background colour.
  void PrepareGridCanvas(QPainter& canvas) const;
  // What every circuit cell's drawing reads besides its own image row (the
  // cell size, the scroll, the circuit, the colours, the mode of drawing): a
  // change of it has the whole grid drawn.
  using GridView = std::array<int64_t, 14>;
  GridView GridViewNow() const;
  // Whether the element slot at image row r, grid column `column` shows a
  // function block whose arguments are not all set (drawn in yellow); the
  // slots of row r so, a bit per slot.
  bool DrawsUnsetBlock(int r, int column);
  uint32_t UnsetBlocksOfRow(int r);
  // What the grid last drew of an image row: valid while the row on the
  // screen is one drawing of these bytes and slots.
  struct DrawnRow {
    bool valid = false;
    std::string bytes;
    uint32_t unset = 0;
  };
  // The grid's painted hook: notes the rows a paint event drew whole, and
  // forgets a row drawn in part in another state than the one noted.
  void NoteGridPainted(const QRegion& drawn);
  // Whether the grid shows image row r as it is now (a valid note of its
  // bytes and slots, both unchanged).
  bool DrawnAsItIs(int r);
  // Grid row gridRow across the whole viewport (margin, cells and beyond).
  QRect GridRowBand(int gridRow) const;
  // Has the grid draw the visible rows whose bytes or slots differ from what
  // it last drew of them (all of it when the view changed).
  void DrawChangedRows();
  // Asks for the whole grid at its next paint, unless a change of mode under
  // way draws only the rows it changed (wholeGridHeld > 0; see
  // ReadModeMenuClick).
  void AskWholeGrid();
  int wholeGridHeld = 0;
  std::array<DrawnRow, kImageRows> drawnRows;
  GridView drawnView{};

  // ---- caret box, resize, paging (circuitgridview.cpp) --------------------------------
  void PlaceEditOverCell(int row, int column, int size);
  // The caret box's width for an in-place text of length bytes.
  void FitEditWidth(int length, int size);
  // Screen position just below and right of the cursor cell, for the windows
  // opened beside the cursor.
  int PopupTop() const;
  int PopupLeft() const;
  void ShowReadCursor();
  void ShowMonitorEditor();
  // The focus came to the grid or the caret box: the pending caret position.
  void EditEnter();
  // The window was resized (write mode keeps the caret box on a shown cell).
  void FormResize();
  // The page bar moved by the user to position.
  void ScrollBarPageScroll(int position);
  // Asks for a circuit number and shows that circuit.
  void PageChangeClick();
  // A function block was chosen in SPBList.
  void SPBListSelect(int index);
  // Turns the block the block list was shown for into the block named (its
  // own glyph for a fixed block, a block call with the name above it for a
  // general one) and asks for its arguments; false when the list was shown
  // for a block call and a general block was chosen (its name is entered).
  bool ReplaceListedBlock(const std::string& name);
  void CirRlyClick();
  void CirRegClick();
  void CirP_RegClick();
  // Copies the visible part of the grid into snapshotBitmap.
  void CopyGridToSnapshot();

  // ---- header (circuitheader.cpp) ----------------------------------------------------
  void HeaderControlDrawSection(QPainter& canvas, int section, const QRect& rect, bool pressed);
  // Every state HeaderControlDrawSection reads, as one value: the header keeps
  // its drawings under it.
  QString HeaderContentKey() const;
  void HeaderControlSectionClick(int section);
  // The classic key code a section's click stands for: F1..F10 (112..121),
  // Shift (16), F12 (123) for the flip section; 0 for no section.
  static int HeaderSectionKey(int section);
  // The fixed text of the Shift section (10) and the flip section (11); empty
  // for the others.
  std::string HeaderSectionText(int section) const;
  // Puts the header at the top or at the bottom of the window.
  void PlaceHeader(bool bottom);

  // ---- mouse (circuitmouse.cpp) --------------------------------------------------------
  // x, y on the grid's viewport; EditMouseDown takes them on the caret box.
  void CircuitGridMouseDown(Qt::MouseButton button, int x, int y);
  void EditMouseDown(Qt::MouseButton button, int x, int y);
  void GridMouseAction(Qt::MouseButton button, int x, int y);
  void CircuitGridMouseMove(Qt::MouseButtons buttons, int x, int y);

  // ---- element context and operand entry (operandentry.cpp) -------------------------
  // The write-mode double click: the operand list of a contact or a register
  // element, or the parameter window of a function block.
  void CircuitGridDblClick();
  // What the double click does on the element at image row r, cell column c.
  void ElementEntryAt(int r, int c);
  // Offers the operand or the block list for the element the key dispatch just
  // placed: check-table position, image row, cell column.
  void AfterElementPlaced(int position, int row, int column);
  // The check table of the installed code tables, made on first use.
  const CSTBL& CheckTable();
  // The entry loaded at (row, cell) leaves it: when that is an element's
  // operand field (above the element, beside an output), what was typed is
  // put at the field's start; text that is no operand is refused, named with
  // its place, and the box shows the field as it is again. false when refused.
  bool TakeOperandEntry(int row, int column);
  // The element whose operand field the entry loaded at (row, cell) is: the
  // row above an element that takes an operand, or an output's name beside it.
  // The element's image row and glyph cell column, or false.
  bool OperandFieldAt(int row, int column, int* elementRow = nullptr, int* elementByte = nullptr);

  // ---- keys and entry (circuitkeys.cpp) ----------------------------------------------
  // A key of the grid, the page bar or the caret box: to the caret box's current
  // handlers; true when one used it.
  bool CircuitGridKeyDown(QKeyEvent* e);
  // A key let go on the grid or the caret box: Shift pressed and let go with
  // no other key between goes to the handlers then (held for a capital letter
  // it turns no page over).
  bool CircuitGridKeyUp(QKeyEvent* e);
  // The key handlers of the modes: true when the key was used (consumed).
  bool ReadKeyDown(QKeyEvent* e);
  bool WriteKeyDown(QKeyEvent* e);
  bool WriteKeyPress(QKeyEvent* e);
  // The same with the classic key code (keycodes.h); key is cleared when used.
  void ReadKey(int& key);
  void WriteKey(int& key, Qt::KeyboardModifiers modifiers);
  // A typed character (its code page 932 bytes) over the entry: true when the
  // window placed it itself.
  bool WriteChar(const std::string& ch);
  // Before the first character typed into a freshly loaded operand field: the
  // field is emptied, so what is typed is the whole operand.
  void ReplaceUntypedOperand();
  // Text the input method committed: typed character by character.
  void CommitInputText(const std::string& cp932);
  // Moves the cursor to an image cell, commits what was typed at the previous
  // place and loads the text under the new one. key: a classic virtual-key
  // code (F1 = 112 ... F10 = 121, 33 Page Up, ...), 0 none. true when the key
  // is left to the caret box (a step inside the same text).
  bool PlaceSymbolAtCursor(int row, int column, int key);
  // The window's key dispatch; key is cleared when consumed. The one place a
  // mode's key reaches the engine's element, line, cursor and page operations.
  void CircuitGridKeyDispatch(QObject* sender, int& key, Qt::KeyboardModifiers shift);
  // ---- find and the cross reference window (circuitfind.cpp) -------------------------
  // The renaming window (Tag 6) and the cross reference of a symbol the user
  // types (Tag 4).
  void OpenCrossReference();
  void CrossReferenceSearch();
  void ReplaceClick();
  // The comment list of a relay area the user types (Tag 5).
  void CommentClick();
  // The find dialog: shown, Find Next, closed. The search object lives while
  // the dialog shows; findHit is the hit shown (-1 none yet).
  void FindClick();
  void FindDialogShow();
  void FindDialogFind();
  void FindDialogClose();
  int HitCircuit(int index) const;
  int HitLine(int index) const;
  int HitSlot(int index) const;
  TFindDialog* FindDialog = nullptr;
  std::shared_ptr<CrossReference> findSearch;
  int findHit = -1;

  // ---- edit commands, ranges and the line tool (circuitrange.cpp) ---------------------
  void DrawRangeView();
  // The range view over the grid's cells (the grid's last paint step).
  void PaintRangeView(QPainter& canvas);
  // The line drawing tool: true when it took the sender (the main window's
  // LineTo item, or the grid while a line is being drawn).
  bool LineTool(QObject* sender);
  // A range corner rounded to its ladder line's last row and to its slot.
  static int RangeRowOf(int row);
  static int RangeColumnOf(int column);
  // The image cell an arrow key moves a range corner to from the cell (row,
  // column): the same place in the next ladder line or slot that way (key
  // kLeft .. kDown), so that the corner moves by whole lines and slots as a
  // click there would move it; the cell itself at the circuit's edge.
  static QPoint RangeStep(int row, int column, int key);
  // The function blocks of a range being cut or copied (its other corner
  // given) go into the clip with their arguments and values; a paste with
  // its top-left at (row, cell) gives each block it put down those again.
  void CopyRangeBlocks(int lastRow, int lastCell);
  void PasteRangeBlocks(int firstRow, int firstCell);
  // The line page's copy (key F10) of the cursor's ladder line into the first
  // blank line below it, its blocks' arguments and values going along.
  void DuplicateLine(int key);
  // The caret box's text := length bytes of image row `row` from byteOffset.
  void LoadEditFromRow(char* const* rows, int row, int byteOffset, int length);
  // A range is being selected or held (Cut or Copy on, or Select off).
  bool RangeSelecting() const;
  // The Edit menu's range command a key of the line page gives (F2 select, F3
  // cut, F4 copy, F5 paste) while the menu offers it; null otherwise.
  QAction* RangeKeyCommand(int key) const;
  // Whether the key of header section 0..9 acts now: the line page's range
  // keys as the Edit menu offers them, and while a range is held none else.
  bool HeaderKeyOffered(int section) const;
  // Length of the text last loaded into a caret box (all circuit windows).
  static int loadedLength;

  // ---- monitor view (circuitmonitor.cpp) ------------------------------------------
  // One refresh step, handed to the GUI thread by the refresh thread: reads
  // the items in state 0 and computes the power flow (state 1 when complete);
  // a complete block also refreshes the block windows opened from here.
  void RefreshCircuitMonitor();
  // The monitor timer: the first tick creates the refresh thread; a tick in
  // state 1 draws the new block and sets state 0.
  void MonitorTimerTick();
  // The refresh thread's end handler: refreshRunning := false.
  void MonitorThreadEnded();
  void MonitorActivate();
  void MonitorPageChange();
  // Draws circuitNo and lists its operands; false for circuit 0.
  bool LoadMonitorCircuit();
  void RedrawMonitorAll();
  void RedrawMonitorVisible();
  // A grid cell of monitor mode, and one cell into the snapshot bitmap
  // (image row, grid column - 1).
  void DrawMonitorGridCell(QPainter& canvas, int column, int row, const QRect& rect);
  void DrawMonitorCell(int row, int column);
  // The cursor block at a grid cell (toggle: the blink phase changes first).
  void DrawCursorBlock(int column, int row, bool toggle);
  // The cursor block onto a grid canvas, as the phase and flags say: in the
  // on phase the left half of the cell filled in the cursor colour, off and
  // solid the same in the background colour, otherwise nothing.
  void PaintCursorBlock(QPainter& canvas, const QRect& cell);
  void SetCursorBlink(bool on, bool solidWhenOff);
  void CursorBlinkTick();
  void MonitorSelectCell(int column, int row, bool& canSelect);
  // The 32-bit colour entries of a state row (image row 0..59).
  int32_t* StateRow(int row);
  // The text shown under an element for one item (empty: none), as the
  // overlay draws it: kind letter, the item, the number base.
  static std::string MonitorValueText(char kind, const MonitorItemRecord& item, int base);
  // Items in use from the first one rly_a_set gives out, at most the table.
  int MonitorItemsInUse() const;

  // ---- monitor keys and element actions (circuitmonitorkeys.cpp) -----------------------
  bool IgnoreKeyPress(QKeyEvent* e);
  bool MonitorKeyDown(QKeyEvent* e);
  void MonitorDblClick();
  void ApplySubSelect();
  bool SubSelectKeyPress(QKeyEvent* e);
  void OpenCalledProgram();
  // The monitor's parameter window of the block at the cursor (live values);
  // returns when it hides again.
  void OpenMonitorBlockWindow();
  // false refuses to close the window (a parameter window of the monitor shows).
  bool MonitorCloseQuery();
  // Read mode's F2: monitor mode once the controller link's address tables
  // are usable (its code engine made first when there is none).
  void ReadModeMonitorHandOver();
  // Waits for the refresh thread to end: asks it to stop, then sleeps 10 ms and
  // handles pending events until its end handler cleared refreshRunning, and
  // joins it.
  void StopRefreshThread();

  // ---- components (names as the rest of the program looks them up) -------------
  ToolFrame* Main = nullptr;
  CircuitDrawGrid* CircuitGrid = nullptr;
  CircuitEntryBox* Edit = nullptr;
  CircuitHeaderControl* HeaderControl = nullptr;
  QWidget* PanelPage = nullptr;
  QScrollBar* ScrollBarPage = nullptr;
  QWidget* ListPanel = nullptr;
  QScrollBar* ListScrollBar = nullptr;
  QMenu* ListPopupMenu = nullptr;
  QSplitter* Splitter1 = nullptr;
  QFrame* Bevel1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QListWidget* SubSelect = nullptr;
  QComboBox* SPBList = nullptr;
  QTimer* Timer1 = nullptr;
  std::string OpenDialog1Filter = "smb|*.smb";
  // MenuFile
  QMenu* File = nullptr;
  QAction* ReadModeMenu = nullptr;
  QAction* WriteModeMenu = nullptr;
  QAction* MonitorModeMenu = nullptr;
  QAction* DebugModeMenu = nullptr;
  QAction* ListViewMenu = nullptr;
  QAction* EndMenu = nullptr;
  QActionGroup* ModeGroup = nullptr;
  QMenu* CircuitEdit = nullptr;
  QAction* SelectM = nullptr;
  QAction* CutM = nullptr;
  QAction* CopyM = nullptr;
  QAction* PasteM = nullptr;
  QAction* CancelM = nullptr;
  QAction* LineInsert = nullptr;
  QAction* LineClear = nullptr;
  QAction* LineDelete = nullptr;
  QAction* Find = nullptr;
  QAction* Replace = nullptr;
  QAction* Comment = nullptr;
  QMenu* View = nullptr;
  QAction* PageChange = nullptr;
  QMenu* Magnification = nullptr;
  std::array<QAction*, 12> SizeItems{};  // SP5 .. SP120
  QAction* CrossReferenceMenu = nullptr;
  QAction* GlobalCross = nullptr;
  QMenu* ToolBar = nullptr;
  QMenu* RlyRegList = nullptr;
  QAction* CirRly = nullptr;
  QAction* CirReg = nullptr;
  QAction* CirP_Reg = nullptr;
  QAction* WriteModeEnabledAction = nullptr;
  // The eight edit items the write-mode action governs.
  std::array<QAction*, 8> EditItems() const {
    return {SelectM, CutM, CopyM, PasteM, CancelM, LineInsert, LineClear, LineDelete};
  }
  // An edit item's own state; it can be used when that is on and the window is
  // in write mode.
  static void SetEditItemEnabled(QAction* item, bool on);
  static bool EditItemEnabled(const QAction* item);
  QMdiSubWindow* SubWindow() const;

  // ---- fields -------------------------------------------------------------------
  int windowMenuSlot = -1;
  std::string circuitFontName;
  std::string circuitNoLabel, circuitCountLabel;  // "CircuitNo", "MaxCircuitNumber"
  std::string programDisplayName;
  std::unique_ptr<char[]> workText;  // null once the window is closed
  char imageRows[kImageRows][kImageRowBytes] = {};
  char* imageRowPointers[kImageRows] = {};
  int previousRow = 1, previousColumn = 0;
  int pendingElementCode = 0;
  // While a block menu places a fixed block, or a tool bar button a program
  // call: its glyph, which the key dispatch places instead of the page's
  // block call (0 otherwise).
  uint16_t plantedBlockGlyph = 0;
  // The block cell (image row, cell column) the block list was shown for.
  int listedBlockRow = 0, listedBlockColumn = 0;
  int entryKind = -1;
  int pendingCaret = -1;
  int headerMode = 0;
  // While a block's parameter window opened from the circuit shows, the
  // header mode is -1 (no function key acts, the window refuses to close) and
  // this is the page the header shows greyed meanwhile, and shows again when
  // the window is gone (a change of mode meanwhile replaces it); -1 none.
  int heldHeaderMode = -1;
  int storeRow = 1, storeColumn = 0;
  int circuitCount = 1;
  int circuitNo = 1;
  int programSize = 0;
  uint8_t lineTool = 0;
  bool repainting = false;
  std::array<QAction*, 4> toolBarItems{};  // Tags 0..3
  TOnlineThread* refreshThread = nullptr;
  bool refreshRunning = false;
  std::unique_ptr<QImage> snapshotBitmap;
  std::unique_ptr<int32_t[]> stateRows;  // kImageRows x kStateRowEntries
  QRect monitorDrawn;                    // grid cells drawn into the snapshot since it was filled
  int refreshState = -1;                 // -1 no thread, 0 waiting, 1 new data
  // Blocks of the circuit read whole since the window was made: the comment
  // monitor reads with each new one.
  int monitorBlocks = 0;
  std::unique_ptr<int32_t[]> monitorAddresses;
  std::unique_ptr<uint8_t[]> monitorSlotFlags;
  std::unique_ptr<MonitorItemRecord[]> monitorItems;
  char monitorMessage[10] = {};
  char monitorStatusTexts[16][50] = {};
  char monitorWork1[20] = {}, monitorWork2[20] = {};
  uint8_t monitorWorkByte = 0;
  bool closing = false;
  QAction* checkedSizeItem = nullptr;
  int savedSizeTag = 20;
  bool modeStates[4] = {true, false, false, false};  // read, write, monitor, debug
  std::unique_ptr<kdtq::IniFile> codeIni;
  // The code tables' check table, made on first use (operand entry).
  std::shared_ptr<CSTBL> checkTable;
  int rangeStartRow = 0, rangeStartColumn = 0, rangeEndRow = 0, rangeEndColumn = 0;
  int rangePhase = 0;
  // The last end the line tool drew to (row, cell); -1 none.
  int lineEndRow = -1, lineEndColumn = -1;
  // The snapshot holds the range view the grid shows over its cells.
  bool rangeViewShown = false;
  // Shift is down and no other key was pressed since.
  bool shiftAlone = false;
  // The entry was loaded and nothing was typed into it since: the first
  // character typed into an operand field replaces the operand.
  bool entryUntyped = false;
  bool blinkOn = false;
  uint8_t blinkFill = 0;  // the cursor block is solid while its blink phase is off
  S_ANALYS* circuitModel = nullptr;
  std::string programName, programPath;
  std::string subDisplayDescriptor;
  bool indexedStore = false;
  std::string lastFindText;
  int sizeTag = 20;
  std::unique_ptr<SYMBOL> painter;
  int numberBase = 10;
  std::string linkStatusText;
  int32_t execTime[100] = {};
  int32_t spbExecTime[20] = {};
  bool headerAtBottom = false;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void FormCreate();
  void BuildComponents();
  void BuildMenus();
  void CaptionComponents();
  void SetGridBackground();
  // Connects the grid's drawing, mouse and focus, the header and the view
  // commands to the window (circuitgriddraw.cpp).
  void ConnectGridView();
  void SetTimerInterval(int ms);
  void TimerTick();
  void MainStatusSimpleText(const QString& text);
  void LeaveMonitorMode();
  // "PROGRAM  Page:n [line][slot]": where a message of the shown circuit points.
  std::string CellPlaceText(int row, int byteColumn) const;
  // The store's refusal, located at the store cell: memo lines and one box.
  void ReportStoreFault(const std::vector<std::string>& texts);

  CircuitModeHandlers handlers_;
  bool shownOnce_ = false;
  bool activeChild_ = false;
};
