/*
 * Lets the user choose a window of samples by count and scroll position. Both controls call
 * Edit1Change, which has RangeBarLayout limit the position and compute the pixels, then updates
 * the scroll bar and the painted bar. Setup must be called with the sample count to set the
 * ranges.
 */
#include "dialogs/trendcsvform.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>

#include "common/messages.h"
#include "dialogs/formplace.h"
#include "painter/screentext.h"

RangeBar RangeBarLayout(int m, int p, int u, int w) {
  // Returning here also avoids the division by zero below.
  if (m < 1) return {0, 0, w};
  // With m 200, p 150, u 100 and w 160 the position drops to 100 and the lime part runs from 80 to
  // 160. A count above m makes the difference negative, and the next line lifts it to 0.
  if (m - u < p) p = m - u;
  if (p < 0) p = 0;
  const double x = static_cast<double>(w) / m;
  return {p, static_cast<int>(p * x), static_cast<int>((p + u) * x)};
}

TRangeBarImage::TRangeBarImage(QWidget* parent) : QWidget(parent) { setObjectName("Image1"); }

void TRangeBarImage::SetWindow(int limeFrom, int limeTo) {
  from_ = limeFrom;
  to_ = limeTo;
  update();
}

void TRangeBarImage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QColor face = palette().color(QPalette::Button);
  p.fillRect(rect(), face);
  // QRect includes both corner points, hence the -1 that keeps the right bound exclusive.
  p.fillRect(QRect(QPoint(from_, 0), QPoint(std::min(to_, width()) - 1, height() - 1)), QColor(0, 255, 0));
}

TTrendCSVForm::TTrendCSVForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("TrendCSVForm");
  setFixedSize(188, 179);
  auto label = [this](const char* name, int y) {
    auto* l = Place(new QLabel(this), name, 8, y, 95, 18);
    return l;
  };
  Label1 = label("Label1", 8);
  Label2 = label("Label2", 32);
  Label3 = label("Label3", 56);
  UpDown1 = Place(new QSpinBox(this), "Edit1", 104, 6, 73, 22);
  UpDown1->setMinimum(0);
  UpDown1->setSingleStep(10);
  Panel2 = Place(new QLabel(this), "Panel2", 104, 32, 73, 17);
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setFrameShadow(QFrame::Sunken);
  Panel2->setAlignment(Qt::AlignCenter);
  ScrollBar1 = Place(new QScrollBar(Qt::Horizontal, this), "ScrollBar1", 8, 72, 169, 17);
  ScrollBar1->setPageStep(0);
  Panel1 = Place(new QFrame(this), "Panel1", 8, 96, 169, 33);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(5);
  Image1 = new TRangeBarImage(Panel1);
  // The line width must be set before this, since contentsRect leaves out the frame.
  Image1->setGeometry(Panel1->contentsRect());
  Button1 = Place(new QPushButton(this), "Button1", 8, 144, 75, 25);
  Button1->setDefault(true);
  Button2 = Place(new QPushButton(this), "Button2", 104, 144, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  connect(UpDown1, &QSpinBox::valueChanged, this, [this]() { Edit1Change(); });
  connect(ScrollBar1, &QScrollBar::valueChanged, this, [this]() { Edit1Change(); });

  setWindowTitle(ToQ(GetMsgPtr("CsvTrend1")));
  Button1->setText(ToQ(GetMsgPtr("FuncWin7")));
  Button2->setText(ToQ(GetMsgPtr("FuncWin8")));
  Label1->setText(ToQ(GetMsgPtr("CsvTrend2")));
  Label2->setText(ToQ(GetMsgPtr("CsvTrend3")));
  Label3->setText(ToQ(GetMsgPtr("CsvTrend4")));
  FreeMsgFiles();
}

void TTrendCSVForm::Setup(int samples) {
  const int m = std::max(samples - 1, 0);
  ScrollBar1->setMaximum(m);
  // For 1000 samples the position first becomes 999; setting the count to 100 then pulls it back
  // to 899. For 51 samples the count is held at 50 and the position ends at 0.
  ScrollBar1->setValue(m - UpDown1->value());
  UpDown1->setMaximum(m);
  UpDown1->setValue(100);  // kept within the maximum by the up-down
  // Needed when the values did not change, as with one sample on a new form: no signal comes then,
  // and the bar would stay unset.
  Edit1Change();
}

void TTrendCSVForm::Edit1Change() {
  if (inChange_) return;
  // Moving the scroll bar below emits valueChanged, which calls this method again; the flag makes
  // that inner call return at once.
  inChange_ = true;
  const int m = ScrollBar1->maximum();
  const RangeBar bar = RangeBarLayout(m, ScrollBar1->value(), UpDown1->value(), Image1->width());
  if (bar.position != ScrollBar1->value()) ScrollBar1->setValue(bar.position);
  Image1->SetWindow(bar.limeFrom, bar.limeTo);
  Panel2->setText(QString::number(m));
  inChange_ = false;
}
