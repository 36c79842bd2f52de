#pragma once
// The online trend window: up to 8 registers and 8 relays of the running
// drive drawn as time traces. An MDI child of the main window whose menus
// stand in the main window's menu bar while it is current; its pause, grid,
// print and save buttons, its sampling time and its history scroll bar live in
// the main window's trend tool bar.
//
// A refresh thread (TTrendReflash) hands two steps to the GUI thread in a
// loop: SampleTrendChannels reads every enabled channel with one request each
// (the drive link is opened and closed around the pass, so other tools may
// take it in between), and AppendTrendSample paces: most passes only add their
// duration, and the one that reaches the target interval becomes a sample
// that is drawn, kept in the history and, with automatic saving on, written
// into CSV files.
//
// Everything is drawn into an off-screen bitmap of the screen's size in graph
// units (652 x 403 of them across the window); the bitmap is copied onto the
// window's picture, on which the grid dots are drawn.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/circuit/trendlogic.h"
#include "app/shared/toolframe.h"
#include "app/shared/toolwindows.h"
#include "common/monitoritem.h"

class CommentProcess;
class CSTBL;
class QAction;
class QMenu;
class QMenuBar;
class QPainter;
class QScrollBar;
class QTimer;
class STRBuf;
class ToolFrame;
class TOnlineThread;

class TTrendGraphForm : public QWidget, public TrendWindow {
  Q_OBJECT
 public:
  static constexpr int kChannels = 16;  // 0..7 registers, 8..15 relays
  static constexpr int kAddressOffset = 0x10000;  // kept on the stored addresses
  // Window states.
  static constexpr int kStateDrawing = 4;
  static constexpr int kStateStopped = 6;  // closing, or minimised and not reading
  static constexpr int kStateMinimisedReading = 7;
  // Longest history row: room for the row number, the time and 16 fields of
  // the widest real text.
  static constexpr int kHistoryLineLimit = 400;

  // What the window takes from outside; tests replace them.
  struct Hooks {
    std::function<int64_t()> clock;                                  // monotonic milliseconds
    std::function<std::string()> timeOfDay;                          // the time column of a row
    std::function<void(const char* program, MonitorItemRecord* table)> setDialog;
    std::function<void(const char* program, MonitorItemRecord* table)> relayDialog;
    std::function<int(int rows, int* first, int* count)> csvRangeDialog;  // 1 OK, 2 cancelled
    // The window's picture to the printer; false when nothing was printed.
    std::function<bool(const QImage& page)> printPicture;
  };
  static Hooks& Hook();
  static void ResetHooks();

  // main: the main window; program: the program whose trend this is (CP932).
  TTrendGraphForm(ToolFrame* main, const std::string& program);
  ~TTrendGraphForm() override;

  // TrendWindow
  std::string ProgramName() const override { return programName_; }
  void PauseClick() override;
  void KeisenClick() override;
  void PrintClick() override;
  void BmpSaveClick() override;
  void CsvSaveClick() override;
  void HistoryScroll(int position) override;

  // ---- life ------------------------------------------------------------------
  void FormCreate();
  void FormShow();
  // Timer1: makes the refresh thread, watches the minimised state.
  void TrendTimerTick();
  // The refresh thread's two steps.
  void SampleTrendChannels();
  void AppendTrendSample();
  // Ends the thread (waiting with events handled) and frees what the window holds.
  void FormClose();

  // ---- commands ----------------------------------------------------------------
  void AutoCsvSaveClick();
  void DisplaysettingClick();
  void Displaysetting2Click();
  void SamplingTimeMenuClick();
  void TrendCommentViewClick();
  // Resolves the channels' addresses; onlyRead: a channel stays off unless
  // its read flag was set.
  void ResolveChannels(bool onlyRead);

  // ---- drawing (trenddraw.cpp) ---------------------------------------------------
  void ComputeLayout();
  void DrawFrame(bool clear);
  void PrepareScaling();
  void DrawLegend();
  // shift: graph units to the left (0 for a new sample).
  void DrawRegisterTraces(int phase, int shift);
  void DrawRelayTraces(int phase, int shift);
  void ScrollGraph();
  void UpdateTimeAxis();
  void RedrawFromHistory();
  void CopyToPicture();
  void DrawGrid();
  // The file commands' work, apart from their dialogs.
  bool SaveBitmapFile(const std::string& path);
  // Rows first .. first + count - 1 of the history, each ended by CR LF.
  bool SaveCsvRange(const std::string& path, int first, int count);

  // ---- state (read by the tests) ----------------------------------------------------
  const QImage& Bitmap() const { return bitmap_; }
  const QImage& Picture() const { return picture_; }
  MonitorItemRecord* Channels() { return channels_.data(); }
  STRBuf& History() { return *history_; }
  trend::Pacer& Pacing() { return pacer_; }
  int Phase() const { return phase_; }
  int WindowState() const { return windowState_; }
  bool Running() const { return running_; }
  bool Paused() const;
  bool GridOn() const;
  bool SamplingAllowed() const { return samplingAllowed_; }
  const std::string& StatusText() const { return statusText_; }
  const std::string& IntervalText() const { return intervalText_; }
  int AutoSaveCount() const { return autoSaveCount_; }
  int AutoSaveFileNumber() const { return autoSaveNumber_; }
  const std::string& AutoSaveBase() const { return autoSaveBase_; }
  int LateThresholdMs() const { return lateMs_; }
  uint32_t TrendColour() const { return trendColour_; }
  uint32_t BackColour() const { return backColour_; }
  uint32_t GraphColour() const { return graphColour_; }
  int Kind(int channel) const { return kinds_[channel]; }
  // Marks the window running without a refresh thread (the tests run the steps).
  void SetRunningForTest(bool on) { running_ = on; }
  TOnlineThread* RefreshThread() const { return thread_; }
  // The unit to pixel conversions of the current layout.
  int X(double units) const;
  int Y(double units) const;

  // ---- components ----------------------------------------------------------------
  QWidget* Image1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction *PausePOPUP = nullptr, *KeisenPOPUP = nullptr, *Displaysetting = nullptr, *Displaysetting2 = nullptr,
          *TrendGraphClose = nullptr;
  QMenuBar* MainMenu = nullptr;
  QMenu *File = nullptr, *Edit = nullptr, *View = nullptr, *ToolBar = nullptr;
  QAction *PauseMenu = nullptr, *PrintMenu = nullptr, *BMPSaveMenu = nullptr, *CSVSaveMenu = nullptr,
          *AutoCsvSave = nullptr, *EndMenu = nullptr;
  QAction *ResisterSetMenu = nullptr, *RelaySetMenu = nullptr, *SamplingTimeMenu = nullptr;
  QAction *KeisenMenu = nullptr, *TrendCommentView = nullptr;
  QTimer* Timer1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildComponents();
  void ApplyPause(bool on);
  void ApplyGrid(bool on);
  void StopThread();
  bool IsActiveForm() const;
  void ShowStatus();
  void ClearHistory();
  void AddHeaderRow();
  void AddSampleRow();
  void AutoSaveAfterRow(int slot);
  void SetCaption(bool autoSaving);
  bool IncludedRegister(int ch) const;
  bool IncludedRelay(int ch) const;
  std::string ChannelLabel(int ch) const;
  void DrawText(QPainter& p, double halfColumn, int row, const std::string& cp932, bool small = false);
  void BlankText(QPainter& p, double halfColumn, int row, int halfColumns);
  void DrawDivision(QPainter& p, int row, const std::string& text);
  double TextPixels(bool small) const;
  void DrawTitle(QImage& target);
  QScrollBar* TrendScrollBar() const;
  QColor Colour(uint32_t bgr) const;
  void DrawRegisterSample(QPainter& p, int phase, int shift, const std::array<double, 8>& values,
                          const std::array<bool, 8>& present);
  void DrawRelaySample(QPainter& p, int phase, int shift, const std::array<int, 8>& states,
                       const std::array<bool, 8>& present);
  void RememberBounds();

  FramePointer main_;
  std::string programName_;
  CSTBL* table_ = nullptr;
  CommentProcess* comments_ = nullptr;
  QImage bitmap_, picture_;
  std::unique_ptr<STRBuf> history_;
  std::array<MonitorItemRecord, kChannels> channels_{};
  std::array<int, 8> kinds_{};
  std::array<double, 8> ranges_{};
  std::array<int, 8> zeroOffsets_{};
  std::array<int, 8> previousY_{};
  uint16_t relayStates_ = 0, relayPrevious_ = 0;
  // Auto save.
  std::string autoSaveBase_;
  int autoSaveCount_ = 0;
  int autoSaveNumber_ = 1;
  // Flags.
  bool newData_ = false, running_ = false, samplingAllowed_ = true;
  int windowState_ = kStateDrawing;
  bool asking_ = false;
  TOnlineThread* thread_ = nullptr;
  trend::Pacer pacer_;
  int sinceRelabelMs_ = 0;
  int phase_ = 0;
  int rowCounter_ = 0;
  int lateMs_ = trend::kDefaultLateMs;
  std::string statusText_ = "Offline";
  std::string intervalText_;
  // Colours 0x00BBGGRR.
  uint32_t fontColour_ = 0, backColour_ = 0, trendColour_ = 0, graphColour_ = 0;
  std::string fontName_;
  // Layout.
  double unitX_ = 1, unitY_ = 1, rowHeight_ = 16, columnWidth_ = 16;
  int windowMenuSlot_ = -1;
  bool shown_ = false, closed_ = false;
};

// Opens the trend window of a program as an MDI child of f, shows and
// activates it (null for an empty program name).
TTrendGraphForm* OpenTrendGraphForm(ToolFrame* f, const std::string& program);
// The trend windows as the main window reaches them (its TrendGraph seam).
void InstallTrendGraphSeam();
// The trend window behind an MDI child (the sub-window or its widget), or null.
TTrendGraphForm* TrendGraphFormOf(QWidget* child);
