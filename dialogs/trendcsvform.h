#pragma once
// The sample range of a trend CSV save: how many samples (the up-down) ending
// where (the scroll bar), drawn as a bar with the chosen window in lime.
#include <QDialog>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;

// The range bar for scroll maximum m, position p, up-down position u and bar
// width w: the position kept so the window does not run past the last sample,
// and the lime window [limeFrom, limeTo) in pixels (button face on either side).
// With fewer than two samples (m < 1) the whole bar is the window.
struct RangeBar {
  int position;
  int limeFrom;
  int limeTo;
};
RangeBar RangeBarLayout(int m, int p, int u, int w);

// The painted bar (the form's Image1).
class TRangeBarImage : public QWidget {
 public:
  explicit TRangeBarImage(QWidget* parent);
  void SetWindow(int limeFrom, int limeTo);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  int from_ = 0;
  int to_ = 0;
};

class TTrendCSVForm : public QDialog {
 public:
  explicit TTrendCSVForm(QWidget* parent = nullptr);
  // Sets the ranges for a sample count and opens on the last 101 samples.
  void Setup(int samples);

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QSpinBox* UpDown1;  // the count edit (Edit1) with its up-down
  QLabel* Panel2;
  QScrollBar* ScrollBar1;
  QFrame* Panel1;
  TRangeBarImage* Image1;
  QPushButton* Button1;
  QPushButton* Button2;

  void Edit1Change();

 private:
  bool inChange_ = false;
};
