#pragma once
// The controller's resources while it runs: for a chosen task level the start
// cycle and execution time now, largest and smallest as the controller measures
// them, the extremes seen since the dialog opened (or was cleared) and the POU
// memory used. Polls the controller from its timer through the controller link;
// where no link can be opened it says so in the window and stops.
#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class TRInfForm : public QDialog {
 public:
  static constexpr int kRows = 6;

  explicit TRInfForm(QWidget* parent = nullptr);
  ~TRInfForm() override;

  // The poll base after one value: 1000 for a value of 0, else the larger.
  static uint32_t PollBase(uint32_t base, uint32_t value) { return value == 0 ? 1000 : (value > base ? value : base); }
  // The kept largest / smallest after one value (0 kept: nothing kept yet).
  static uint32_t KeepMax(uint32_t kept, uint32_t value) { return kept != 0 && kept >= value ? kept : value; }
  static uint32_t KeepMin(uint32_t kept, uint32_t value) { return kept != 0 && value >= kept ? kept : value; }
  // The next poll interval after a tick whose values gave base b.
  static int NextInterval(uint32_t base) {
    const int ms = static_cast<int>(base / 1000) * 5;
    return ms <= 100 ? 1000 : ms;
  }

  QLabel* Label13;
  QComboBox* TaskLebel;
  QLabel* Label1;
  QLabel* Label2;
  QLabel* RowLabels[kRows];   // Label21 .. Label26
  QLabel* ValuePanels[kRows];  // Panel2 .. Panel7
  QLabel* MaxPanels[kRows];    // SignalNowMax .. RunMinMax
  QLabel* MinPanels[kRows];    // SignalNowMin .. RunMinMin
  QLabel* Label7;
  QLabel* Panel8;
  QLabel* Label9;
  // Says that no controller link could be opened (hidden until then).
  QLabel* LinkMessage;
  QPushButton* ClearButton;
  QPushButton* CloseBitBtn;
  QTimer* Timer1;

  // The poll interval in ms; 0 is stopped.
  int Interval() const { return interval_; }
  uint32_t KeptMax(int row) const { return keptMax_[row]; }
  uint32_t KeptMin(int row) const { return keptMin_[row]; }
  bool LinkOpen() const { return linkOpen_; }
  // How long the first tick waits between its two 0x0606 commands.
  int settleMs = 500;

  void Timer1Timer();
  void ClearButtonClick();
  void CloseBitBtnClick();
  void done(int result) override;  // the form's close

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow

 private:
  void FormCreate();
  void SetInterval(int ms);
  void Stop();
  void FirstTick();
  void LaterTick();
  // 0x0607 and the link's close, once, when the link was opened.
  void CloseLink();

  int interval_ = 0;
  bool linkOpen_ = false;
  bool closing_ = false;
  uint32_t keptMax_[kRows] = {};
  uint32_t keptMin_[kRows] = {};
};
