#pragma once
// The cross reference window. One window class serves four jobs, chosen by the
// Tag its owner sets before creating it:
//   1  the uses of a symbol over every program of the project (main window);
//   4  the uses of a symbol in the program of a circuit window;
//   5  the comment list of a relay area, editable, with the comment monitor
//      that shows which relays are on in the drive: while the owner circuit
//      window monitors, the relays in view are read with each block of its
//      circuit monitor, through the same direct serial read;
//   6  renaming operands over a range of circuits.
// The window stays on top, is centred on the screen, frees itself when closed
// and is reachable through CrossForm. It searches when it is first shown
// (Show), so its owner reads Cross()->Count() right after showing it.
//
// The grid is laid out as a classic string grid: fixed rows and columns are
// ordinary cells drawn in the window colour, so grid rows and columns keep the
// numbers the layout rules use (row 0 is the title row of modes 5 and 6).
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/circuit/crosscsv.h"

class CommentProcess;
class LiveOperands;
class CrossReference;
class CSTBL;
class QGroupBox;
class QLabel;
class QPainter;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolButton;
class TCircuitForm;
class ToolFrame;
class TOnlineThread;

class TCrossForm : public QWidget {
  Q_OBJECT
 public:
  // The comment monitor's range, shared by every window of the process: the
  // first and last relay number read (the rows in view after each read).
  static int monitorFirst, monitorLast;
  static constexpr int kStateWords = 4096;  // one bit per relay 0000..FFFF

  // owner: the main window (mode 1) or a circuit window (modes 4, 5, 6); the
  // mode is the owner's Tag. symbol: the text the user typed (CP932).
  TCrossForm(QWidget* owner, const std::string& symbol);
  ~TCrossForm() override;

  // Shows the window and runs its mode's search and layout.
  void Show();
  int Mode() const { return mode_; }
  CrossReference* Cross() const { return cross_.get(); }
  const std::string& Symbol() const { return symbol_; }

  // ---- layout ----------------------------------------------------------------------
  void FormShow();
  void FormResize();
  // Fills the grid from the table: first reference column c (1 or 2); with
  // copyBack the second names are taken from column 1 into the entries.
  void FillGrid(int c, bool copyBack = false);
  void FillGrid(int c, bool copyBack, int columns);
  void Panel1DblClick();
  int FixedCols() const { return fixedCols_; }
  int FixedRows() const { return fixedRows_; }

  // ---- cells -------------------------------------------------------------------------
  std::string CellText(int col, int row) const;  // CP932
  void SetCellText(int col, int row, const std::string& cp932);
  // The cell takes typed text: the comment list (not while monitoring) and
  // the new names of mode 6 (both names when nothing was listed); never a
  // fixed cell.
  bool CellEditable(int col, int row) const;
  // The grid's draw-cell hook: true when it drew the cell itself.
  bool DrawCell(QPainter& canvas, int col, int row, const QRect& rect);
  // The hint of a location text ("" for a cell that is none).
  static std::string LocationHint(const std::string& cell);
  // The hexadecimal number of a name from its third character, and its digits.
  static int HexNumber(const std::string& text, int* digits);
  void UpdateLocationHint(int col, int row);
  // Double click: moves the circuit window to the location in the cell.
  void JumpToCircuit(int col, int row);

  // ---- files -------------------------------------------------------------------------
  // false when the file could not be read or written (the save shows MainErr18).
  bool LoadCsv(const std::string& path);
  bool SaveCsv(const std::string& path);
  void LoadButtonClick();
  void SaveButtonClick();

  // ---- comment list and monitor (mode 5) -------------------------------------------
  void SaveComments();
  bool CommentsModified() const { return commentsModified_; }
  // Starts (down) or stops the monitor; false when it could not start (no
  // relay area listed).
  bool SetCommentMonitor(bool down);
  bool MonitorRunning() const { return monitorRunning_; }
  // One pass of the monitor's thread: reads the listed relays in the range
  // when the owner's circuit monitor has read a new block; while the owner
  // does not monitor, every relay is not available.
  void RefreshCommentMonitor();
  bool RelayOn(int number) const;
  // The relay's state was read in the last read (a relay without an address,
  // or one the drive did not answer for, is not).
  bool RelayAvailable(int number) const;
  int HighestListed() const { return highestListed_; }

  // ---- renaming (mode 6) -----------------------------------------------------------
  void RenameEntry(int row);
  // The renaming over From..To after the question; the number of changes, -1.
  int ApplyRenaming();

  bool FormCloseQuery();

  // ---- components ------------------------------------------------------------------
  QTableWidget* StringGrid1 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* OKButton = nullptr;
  QPushButton* CancelButton = nullptr;
  QPushButton* LoadButton = nullptr;
  QPushButton* SaveButton = nullptr;
  QToolButton* AutoAllotment = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QSpinBox* From = nullptr;
  QSpinBox* To = nullptr;
  // Mode 5 where the user settings ask for relay forcing (Simulator): the note
  // that the comment monitor forces nothing (relays are forced through the
  // controller link, which the program does not have).
  QLabel* ForceNote = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildComponents();
  void SetUpMode();
  void ShowProgramSearch();
  void ShowProjectSearch();
  void ShowCommentList();
  void ShowRenameDisplay();
  void SetEditing(bool on);
  void SizeToGrid(int entries, int width);
  void LayOutSearch(int entries, int rows, int fixedCols);
  int ColumnCountFor(int c) const;
  void PlaceButtons();
  int PanelWidth() const;
  void StopMonitor();
  void MonitorEnded();
  // Reads the listed relays of the range into the state words.
  void ReadListedRelays();
  // The range := the rows in view (the first listed there, the last one
  // listed or the first of the row below them).
  void TakeRangeInView();
  int RelayNumberOf(int col, int row) const;
  void OKButtonClick();
  void OnCellChanged(int row, int col);
  TCircuitForm* Circuit() const;
  ToolFrame* MainWindow() const;

  QPointer<QWidget> owner_;
  int mode_ = 0;
  std::string symbol_;
  std::unique_ptr<char[]> workText_;
  std::unique_ptr<CSTBL> table_;
  std::unique_ptr<CommentProcess> comments_;
  std::unique_ptr<CrossReference> cross_;
  int32_t storeColor_ = 0x00FF00, inColor_ = 0xC0C0C0, outColor_ = 0x808080;
  bool hints_ = false;
  int fixedCols_ = 0, fixedRows_ = 0;
  int firstRefColumn_ = 1;
  std::vector<std::pair<int, int>> groupRows_;  // (entry, grid row) of each group's first row
  bool shown_ = false;
  bool filling_ = false;
  bool commentsModified_ = false;
  // Comment monitor.
  int monitorArea_ = -1;
  TOnlineThread* monitorThread_ = nullptr;
  bool monitorRunning_ = false;
  std::vector<uint16_t> states_;
  std::vector<uint16_t> available_;      // one bit per relay, as states_
  std::unique_ptr<LiveOperands> live_;   // the relays read, bound while the list in range stays
  static constexpr int kNoBlockSeen = -1;
  static constexpr int kOffline = -2;
  int seenBlocks_ = kNoBlockSeen;        // the owner's block count last read with
  int highestListed_ = 0;
  bool simulator_ = false;
};

// The cross reference window of the process (null when none is open).
extern QPointer<TCrossForm> CrossForm;

// Creates the window for its owner (whose Tag holds the mode) and shows it:
// its entry count, the window freed again when it found nothing; with
// unusedMessage the "<symbol> <Cross3>" box is shown then.
int CreateCrossForm(QWidget* owner, const std::string& symbol, bool unusedMessage);

// Puts the project-wide cross reference into the main window's seam; f: the
// main window whose project it searches (null: the program's main window).
void InstallCrossReferenceSeam(ToolFrame* f = nullptr);
