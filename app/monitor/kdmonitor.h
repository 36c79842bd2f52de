#pragma once
// The drive monitor window "KdMonitor": a child window of the main window that
// shows up to ten channels of drive data in three modes (trace-back, storage,
// trend). It holds the controls by their component names, the seven per-channel
// control arrays, and the handlers; the state every monitor file shares is
// kdmon::State() (monitorstate.h).
//
// The window is split over several files:
//   kdmonitor.cpp        life cycle: creation, activation, close, destruction
//   monitorlayout.cpp    the controls (what a form resource would hold)
//   channelsettings.cpp  channel definitions, the per-channel settings, the unit
//                        and scale lists
//   livewindow.cpp       the strip chart while a trend is sampled
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/shared/toolwindows.h"
#include "app/monitor/graphgeometry.h"
#include "app/monitor/liveplot.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QFrame;
class ToolFrame;
class TRadioGroup;

namespace kdmon {

class TForm3;
class thrd;
enum class AcquisitionState : int;
struct ChannelBlock;
struct CsvData;
struct LogDataSet;
struct TrailerValues;
struct TrendLimits;
constexpr int kChannelCount = 10;

class TKdMonitor : public QWidget, public MonitorWindow {
  Q_OBJECT
 public:
  // Creates the window's controls and runs FormCreate. main may be null (tests).
  explicit TKdMonitor(ToolFrame* main, QWidget* parent = nullptr);
  ~TKdMonitor() override;

  ToolFrame* Main() const { return main_; }
  QMdiSubWindow* SubWindow() const;

  // ---- MonitorWindow --------------------------------------------------------
  void Traceback1Click(MonitorMode mode) override;

  // ---- life cycle ------------------------------------------------------------
  void FormCreate();
  void FormActivate();
  void FormClose();
  // Before the window closes: true when no capture would be lost, or the user
  // agreed to lose the storage capture or trend shown (neither saved nor loaded).
  bool MayDiscardCapture();
  void FormDestroy();
  void EXit1Click();
  // Where creation ended: 0 complete, 6 no settings file, 11 no definition file.
  int CreationEndedAt() const { return creationEndedAt_; }

  // ---- channel definitions and settings ---------------------------------------
  void LoadChannelDefinitions();
  void SetUserChannelItem(QComboBox* list, const std::string& text, int index);
  void LoadOrSaveChannelSettings(bool load);
  void RefillUnitAndScaleLists(bool keepSelection);
  // Resets channel row i as a trace-back start does (no signal, default colour,
  // 0 level "5", shown).
  void ResetChannelRow(int i);

  // ---- drive model, definitions and ratings (monitormodel.cpp) -------------------
  // The definition file of the chosen model position into DefinitionList.
  void LoadModelDefinitions();
  // The file [MoniMES] names for a model position ("TraceBkTq.mes" when none).
  std::string ModelDefinitionFile(int position) const;
  // The definition file LoadModelDefinitions reads for the model list position
  // under the definition kind.
  std::string DefinitionFileAt(int position, uint16_t kind) const;
  // Reads the connected drive's rating words (the caller holds the link open);
  // true when every read succeeded.
  bool ReadDriveRatings();
  // Recomputes the per-drive ScaleGroupFactors and the model's rows of
  // ScaleChoices.
  void ComputeDriveScaleFactors();
  // A signed 16-bit sample or rating as unsigned where the model and channel ask
  // for it (mode 10 always; 0 trace-back, 1 storage, 2 trend by the channel's
  // signal; any other mode: a notice, value unchanged).
  double UnsignedChannelValue(double value, int position, int channel, int mode) const;

  // ---- captions ----------------------------------------------------------------
  void LoadMonitorCaptions();

  // ---- handlers of the window's controls --------------------------------------
  void Traceback1Click(QObject* sender);
  void CbName0Change(QObject* sender);
  void CbUnit0Change(QObject* sender);
  void CbScale0Change(QObject* sender);
  void CheckFlgVClick(QObject* sender);
  void CB0Click(QObject* sender);
  // Ticks or unticks a channel's show box as a click would: a change runs the
  // box's click handler, which keeps the colour list in step.
  void SetChannelShown(int ch, bool shown);
  void CB_MacChange(QObject* sender);
  void ChannelInitialize1Click(QObject* sender);
  void RadioGroup1Click(QObject* sender);
  void LoadfromKdTq1Click(QObject* sender);
  void BuExecClick(QObject* sender);
  void OpenLogFile1Click(QObject* sender);
  void SaveLogFile1Click(QObject* sender);
  void SaveCSVFile1Click(QObject* sender);
  void SaveCSVFileOrg1Click(QObject* sender);
  void PrintClick(QObject* sender);
  void Copy1Click(QObject* sender);
  void Com1Click(QObject* sender);
  void ComSetClick(QObject* sender);
  void Help2Click(QObject* sender);
  void Ver1Click(QObject* sender);
  void Timer1Timer();

  // ---- the graph (filled by the drawing) -----------------------------------------
  // Draws the whole graph; false when its picture could not be allocated (out of
  // drawing resources).
  virtual bool DrawGraph();
  virtual void DrawFlagGraph();
  // Makes the live trend plot take the rows' current settings.
  virtual void PrepareLiveChannels();

  // ---- the live trend plot (livewindow.cpp) ------------------------------------------
  // Hides the scroll box and sets up the strip chart in its place: the picture,
  // the grid and the channels. The trend start then clears Live.LivePenDown, sets
  // Live.LiveDrawnIndex and TrendHead to 0 and starts Timer1.
  void PrepareLivePlot();
  // One tick of the strip chart: draws the trend slots published since the last
  // tick and shows the picture.
  void LiveTick();
  // The strip chart is on display: a trend is being sampled.
  bool LivePlotRunning() const;
  // The strip chart set up again for the scroll box's place as it now is, with
  // the newest samples drawn so far that fit its width drawn again.
  void RebuildLivePlot();
  LivePlotState Live;
  // Draws the cursor line with the inverting pen (a second call erases it).
  virtual void DrawCursorLine(const QPoint& top, const QPoint& bottom);

  // ---- the graph's picture, cursor and selection (graphdraw.cpp, graphcursor.cpp) ----
  // A dotted line in the grid colour, one pixel every step along it (x1 <= x2,
  // y1 <= y2); start equal to end sets one pixel.
  void DrawDottedLine(int x1, int y1, int x2, int y2, int step);
  // The outline of the rectangle with corners a and b with the inverting pen (a
  // second call erases it).
  virtual void DrawSelectionFrame(const QPoint& a, const QPoint& b);
  void EraseSelection();
  void CursorOff();
  // Mouse on the picture (x, y in picture pixels, any button).
  void Image1MouseDown(int x, int y);
  void Image1MouseMove(int x, int y);
  void Image1MouseUp(int x, int y);
  void CheckBox1Click(QObject* sender);
  void TrackBar1Change(QObject* sender);
  void FormResize();
  // resize = ResizeAllowed: the window keeps its size while a trend is sampled.
  void FormCanResize(int newWidth, int newHeight, bool& resize);
  // The layout of the last full redraw.
  GraphGeometry LastGraph;
  // Where the last full redraw wrote its labels (the time labels, then the
  // channel labels): no two of them meet.
  std::vector<QRect> LastLabels;
  // Height of the picture's font (F).
  int GraphFontHeight() const;
  // Hooks the picture's painting and mouse, the redraw on a resize and the
  // size guard (again once the window sits in its sub-window).
  void InstallGraphEvents();

  // ---- the record on display and the cursor read-out (recorddisplay.cpp) -----------
  void ShowTraceBackRecord();
  // Writes the rows' values and the cursor time; slot -1: at the cursor position,
  // else that trend ring slot.
  void ShowCursorValues(int slot);
  void UpdateCursor();

  // ---- the stored trace-back blocks of the drive (traceback.cpp) ---------------------
  // The block list of the open link's drive in dialog; true when a block was
  // chosen with OK. code: the drive's identification.
  bool ChooseTraceBlock(TForm3& dialog, int code);
  // Reads the chosen block into the record and checks it.
  bool ReadTraceBlock(TForm3& dialog, int code);

  // ---- log files and CSV (logcommands.cpp) -------------------------------------------
  // Channel row c as a log keeps it, and back (the name list's user entry from
  // its "name/address" text, a user 0 level as item 48).
  ChannelBlock ChannelBlockOf(int c) const;
  void RestoreChannel(int c, const ChannelBlock& block);
  // The data set of the current mode as a log file holds it.
  LogDataSet CurrentLogDataSet() const;
  // The data set of the current mode as the CSV export reads it.
  CsvData CurrentCsvData() const;
  // The mode's caption followed by ": " and the file's name.
  void SetLogCaption(const std::string& path);

  // ---- channel display controls (channelcontrols.cpp) --------------------------------
  void PickUserZeroLevel(QObject* sender);
  // The horizontal scale item of the last handled change: the fallback when a
  // redraw runs out of drawing resources.
  int LastHScaleIndex = 0;
  // The flag view is on while CheckFlgV is ticked.
  bool FlagViewOn() const;

  // A line in the main window's message list (CP932).
  void AddMemoLine(const std::string& text);

  // ---- modes and acquisition (monitormodes.cpp, startsequence.cpp) ------------------
  // Enter (13) in EdPch, and leaving it, apply the pitch.
  void EdPchKeyPress(QObject* sender, char key);
  void EdPchExit(QObject* sender);
  // SamplePitchMs from EdPch (0..255, EdPch shows the value used) and the
  // horizontal scale list that goes with it.
  void ApplySamplingPitch();
  // The acquisition state and the caption of BuExec.
  void SetExecState(AcquisitionState state);
  // The main window's status bar text (CP932; empty clears it).
  void SetStatusText(const std::string& cp932);
  void SetSaveItemsEnabled(bool enabled);
  // The start of storage (storageacquisition.cpp) and of trend (the trend
  // sampling), run by the start sequence with the link open and the window
  // locked; each closes the link itself when it fails.
  void StartStorage(int modelCode);
  void StartTrend();
  // The drive address of the signal chosen in each channel's name box (0: none).
  std::array<uint32_t, kChannelCount> ChosenChannelAddresses() const;
  // For a running acquisition: every name box disabled, and the unit, scale,
  // 0-level and colour boxes of the channels from inUse on.
  void LockChannelRows(int inUse);
  // The acquisition worker (acquisitionthreads.h): started, owned and joined by
  // the window.
  void StartWorker(std::unique_ptr<thrd> worker);
  // Waits for the worker to end, delivering its calls to this thread meanwhile
  // (at a close they do nothing), and frees it.
  void JoinWorker();
  bool WorkerRunning() const;
  thrd* Worker() const { return worker_.get(); }
  // The Mode menu, the main window's monitor tool buttons and the model choice
  // (locked while an acquisition runs).
  void SetAcquisitionControlsEnabled(bool enabled);
  // The scale lists of all channels rebuilt for a start, with the trend filter
  // marks (FilterFlag, FilterLimit).
  void RebuildScaleListsForStart();

  // ---- controls ------------------------------------------------------------------
  std::array<QCheckBox*, kChannelCount> CB{};
  std::array<QComboBox*, kChannelCount> CbName{}, CbUnit{}, CbScale{}, Cb0Lvl{}, CbColr{};
  std::array<QLineEdit*, kChannelCount> EdValue{};
  QLabel *LbName0 = nullptr, *LbName1 = nullptr;
  QLabel *Unit_Label1 = nullptr, *Unit_Label2 = nullptr, *Scale_Label1 = nullptr, *Scale_Label2 = nullptr;
  QLabel *Level_Label1 = nullptr, *Level_Label2 = nullptr, *Color_Label1 = nullptr, *Color_Label2 = nullptr;
  QLabel *Value_Label1 = nullptr, *Value_Label2 = nullptr;
  QWidget* Panel1 = nullptr;
  QComboBox* CbHScale = nullptr;
  QLabel* Label18 = nullptr;
  QComboBox* CbBkGnd = nullptr;
  QComboBox* CbGld = nullptr;
  QLabel *BackGround = nullptr, *Grid = nullptr;
  QCheckBox* CheckFlgV = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  QComboBox* CB_Mac = nullptr;
  QLabel* Label1 = nullptr;
  QFrame* Panel2 = nullptr;
  TRadioGroup* RdStMd = nullptr;
  QLabel *Label20 = nullptr, *Label21 = nullptr, *Label22 = nullptr, *Label23 = nullptr, *Label24 = nullptr;
  QLineEdit* EdTrgCh = nullptr;
  QLineEdit* EdTrgLvl = nullptr;
  QComboBox* CbTrgD = nullptr;
  QComboBox* CbTrgP = nullptr;
  QLineEdit* EdPch = nullptr;
  QComboBox* TcCBx = nullptr;
  QPushButton* BuExec = nullptr;
  QFrame* Panel3 = nullptr;
  QLineEdit* EdRun = nullptr;
  std::array<QLineEdit*, 16> Edit{};  // Edit1..Edit15 at their numbers (0 unused)
  QLabel *RunTime = nullptr, *Date = nullptr, *Time = nullptr, *Trgpoint = nullptr, *ROM = nullptr,
         *InvMode = nullptr, *Cap = nullptr, *SetBlock = nullptr, *Counter = nullptr, *Machine = nullptr,
         *TrcPitch = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QSlider* TrackBar1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* Image2 = nullptr;
  QMenu *File1 = nullptr, *Copy1Menu = nullptr, *Data2 = nullptr, *Mode1 = nullptr, *Com1 = nullptr,
        *Help1 = nullptr;
  QAction *OpenLogFile1 = nullptr, *SaveLogFile1 = nullptr, *SaveCSVFile1 = nullptr, *SaveCSVFileOrg1 = nullptr,
          *Print = nullptr, *EXit1 = nullptr, *Copy1 = nullptr, *LoadfromKdTq1 = nullptr, *Traceback1 = nullptr,
          *Strage1 = nullptr, *TRend1 = nullptr, *ComSet = nullptr, *Help2 = nullptr, *Ver1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ChannelInitialize1 = nullptr;
  QTimer* Timer1 = nullptr;

  // The per-channel control arrays, indexed by channel 0 to 9.
  std::array<QComboBox*, kChannelCount> ChannelNameBox{}, ChannelUnitBox{}, ChannelScaleBox{}, ChannelZeroBox{},
      ChannelColorBox{};
  std::array<QLineEdit*, kChannelCount> ChannelValueEdit{};
  std::array<QCheckBox*, kChannelCount> ChannelShowBox{};

  // Graph selection and cursor (used by the graph).
  bool SelectionDragging = false;
  QPoint SelectionStart, SelectionEnd, CursorTop, CursorBottom;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void BuildControls();  // monitorlayout.cpp
  void BuildMenus();     // monitorlayout.cpp
  void ConnectHandlers();
  int SettingInt(const char* key, int fallback);
  int BadSetting(const char* key, int fallback);
  int ChannelOf(const QObject* control, const std::array<QComboBox*, kChannelCount>& boxes) const;
  // Redraw after a display setting changed: the graph (and the flag view in the
  // trace-back mode) when data are on display, else the live trend's set-up.
  void RedrawAfterChange();
  // Opening a log (logcommands.cpp).
  void OpenStorageData(const LogDataSet& data);
  bool OpenTrendLog(std::string_view file, const TrailerValues& trailer, const std::string& broken);
  // What the checks of a trend log meet once the log's model is chosen (the
  // definition file of that model under kind), worked out without changing
  // the window.
  TrendLimits TrendLimitsOf(std::string_view file, uint16_t kind) const;
  void ShowOpenedDataSet(bool fromTrend);
  void SaveCsv(bool raw);

  // The Stop and Next presses (startsequence.cpp).
  void StopPress();
  void NextPress();

  ToolFrame* main_;
  QObject* graphEvents_ = nullptr;
  std::unique_ptr<thrd> worker_;
  int creationEndedAt_ = 0;
  bool closed_ = false;
  bool discardAsked_ = false;  // Exit asked before it closes the window
  bool rowsFromSettings_ = false;  // the channel rows were filled from the settings
  bool destroyed_ = false;
};

// Creates the monitor as a maximised MDI child of main, its menus merged into
// the main menu, and shows it. Returns the window.
TKdMonitor* CreateMonitorWindow(ToolFrame* main);
// The value of a general settings key in the starter settings file, taken when
// the saved value cannot be read.
int StarterSetting(const char* key);
// The open monitor window, or null.
TKdMonitor* KdMonitor();
// Fills the Monitor seam: the start menu and the main window's monitor commands
// reach the one monitor window through it.
void InstallMonitorSeam();

// The colour swatch of a colour list item: the item rectangle shrunk by one
// pixel on each side, filled with the palette colour, outlined with the pen.
class ColorItemDelegate;

}  // namespace kdmon
