/*
 * Polls the controller from a timer and shows six values of a chosen level with their kept
 * extremes. Showing the dialog starts 100 ms ticks; FirstTick opens the link, shows the memory
 * figure and starts the measurement. After that LaterTick stops the measurement, reads the values,
 * starts it again and picks the next interval. The interval is also state: 100 without an open
 * link means still connecting, 0 means stopped. Closing goes through CloseLink, which ends the
 * measurement before it closes the link.
 */
#include "dialogs/rinfform.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstring>
#include <string>

#include "common/intformat.h"
#include "common/lebytes.h"
#include "common/messages.h"
#include "common/numbertext.h"
#include "common/programsettings.h"
#include "ctrllink/loadercommands.h"
#include "ctrllink/qvdll.h"
#include "dialogs/formplace.h"
#include "painter/screentext.h"

namespace {

// Guards the timer handler against a tick starting while one runs (the first
// tick's wait lets the timer through).
bool g_busy = false;

using ctrllink::kCmdStatus;
using ctrllink::kCmdTaskMeasureReset;
using ctrllink::kCmdTaskMeasureStart;
using ctrllink::kCmdTaskMeasureStop;
using ctrllink::kCmdTaskTimes;
// Send passes this size to Snd_Cmd whatever the request length, so a buffer given to Send must
// hold this many bytes.
constexpr int kReplyBytes = 256;

// One loader command; its error byte (0 success).
int Send(uint16_t command, uint8_t* buf, int32_t length) {
  // The values left in more, seq, len and aux are dropped. Callers therefore read fixed offsets
  // from a buffer they zeroed beforehand.
  uint8_t more = 0, seq = 0;
  int32_t len = length, aux = 0;
  return Snd_Cmd(length > 0 ? buf : nullptr, buf, kReplyBytes, command, &more, &seq, &len, &aux);
}

QLabel* ValuePanel(QWidget* parent, const QString& name, int left, int top) {
  auto* p = Place(new QLabel(parent), name, left, top, 70, 21);
  p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  p->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return p;
}

QString Msg(const char* key) { return ToQ(GetMsgPtr(key)); }

// The hourglass while the link closes.
struct Hourglass {
  Hourglass() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~Hourglass() { QApplication::restoreOverrideCursor(); }
};

// Clears the flag on the early returns of a tick too; a flag left set would block all later ticks.
struct BusyGuard {
  BusyGuard() { g_busy = true; }
  ~BusyGuard() { g_busy = false; }
};

}  // namespace

TRInfForm::TRInfForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("RInfForm");
  setFixedSize(433, 280);
  Label13 = Place(new QLabel(this), "Label13", 16, 12, 150, 21);
  TaskLebel = Place(new QComboBox(this), "TaskLebel", 176, 10, 70, 24);
  TaskLebel->addItems({"0", "1", "2", "3", "FE"});
  Label1 = Place(new QLabel(this), "Label1", 264, 16, 70, 20);
  Label2 = Place(new QLabel(this), "Label2", 336, 16, 70, 20);
  for (QLabel* l : {Label1, Label2}) l->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
  static const char* const maxNames[kRows] = {"SignalNowMax", "SignalMaxMax", "SignalMinMax",
                                              "RunNowMax",    "RunMaxMax",    "RunMinMax"};
  static const char* const minNames[kRows] = {"SignalNowMin", "SignalMaxMin", "SignalMinMin",
                                              "RunNowMin",    "RunMaxMin",    "RunMinMin"};
  for (int r = 0; r < kRows; ++r) {
    const int top = 40 + 24 * r;
    RowLabels[r] = Place(new QLabel(this), QString("Label%1").arg(21 + r), 16, top, 158, 21);
    ValuePanels[r] = ValuePanel(this, QString("Panel%1").arg(2 + r), 176, top);
    MaxPanels[r] = ValuePanel(this, maxNames[r], 264, top);
    MinPanels[r] = ValuePanel(this, minNames[r], 336, top);
  }
  Label7 = Place(new QLabel(this), "Label7", 16, 196, 158, 21);
  Panel8 = ValuePanel(this, "Panel8", 176, 196);
  // ValuePanel makes its panels 70 wide; this one can hold two figures.
  Panel8->setFixedWidth(150);
  Panel8->setGeometry(176, 196, 150, 21);
  Label9 = Place(new QLabel(this), "Label9", 332, 196, 60, 21);
  LinkMessage = Place(new QLabel(this), "LinkMessage", 16, 222, 155, 52);
  LinkMessage->setWordWrap(true);
  LinkMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  LinkMessage->hide();
  ClearButton = Place(new QPushButton(this), "ClearButton", 336, 230, 80, 26);
  CloseBitBtn = Place(new QPushButton(this), "CloseBitBtn", 176, 238, 90, 30);
  CloseBitBtn->setDefault(true);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(ClearButton, &QPushButton::clicked, this, [this] { ClearButtonClick(); });
  connect(CloseBitBtn, &QPushButton::clicked, this, [this] { CloseBitBtnClick(); });
  FormCreate();
}

// Covers a dialog destroyed without done(); after done() the link is already closed and this does
// nothing.
TRInfForm::~TRInfForm() { CloseLink(); }

void TRInfForm::FormCreate() {
  setWindowTitle(Msg("RInfMes1"));
  Label13->setText(Msg("RInfMes2"));
  // Rows 0 to 5 take the texts RInfMes3 to RInfMes8.
  for (int r = 0; r < kRows; ++r) RowLabels[r]->setText(Msg(("RInfMes" + std::to_string(3 + r)).c_str()));
  Label7->setText(Msg("RInfMes9"));
  Label9->setText(Msg("RInfMes10"));
  CloseBitBtn->setText(Msg("CrossClose"));
  Label1->setText(Msg("RInfMes20"));
  Label2->setText(Msg("RInfMes21"));
  ClearButton->setText(Msg("RInfMes22"));
  FreeMsgFiles();
  TaskLebel->setCurrentIndex(1);
}

// Starting a running timer restarts its count, so a new interval runs from this call and not from
// the previous tick.
void TRInfForm::SetInterval(int ms) {
  interval_ = ms;
  if (ms <= 0)
    Timer1->stop();
  else
    Timer1->start(ms);
}

void TRInfForm::Stop() {
  SetInterval(0);
  raise();
}

void TRInfForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A show event that comes while the link is open also sets 100; linkOpen_ then sends the tick to
  // LaterTick, so the link is not opened twice.
  if (!closing_) SetInterval(100);
}

void TRInfForm::Timer1Timer() {
  if (g_busy || closing_ || interval_ == 0) return;
  BusyGuard busy;
  if (interval_ == 100 && !linkOpen_)
    FirstTick();
  else
    LaterTick();
}

void TRInfForm::FirstTick() {
  // A result of -2 leaves the 100 ms timer running for another try. Other negative results show
  // the message and stop; 0 and above count as open.
  const int r = PLCCommOpenR(0);
  raise();
  if (r == -2) return;  // tried again on the next tick
  if (r < 0) {
    LinkMessage->setText(Msg("RInfMes23"));
    LinkMessage->show();
    Stop();
    return;
  }
  // Set before the first command, so that CloseLink still closes the link when that command fails.
  linkOpen_ = true;
  SetInterval(700);
  uint8_t buf[kReplyBytes] = {};
  if (Send(kCmdStatus, buf, 0) != 0) {
    Stop();
    return;
  }
  // Both figures are 32-bit little-endian, at bytes 6 and 14 of the reply.
  const uint32_t words = GetLe32(buf + 6);
  const uint32_t second = GetLe32(buf + 14);
  std::string text;
  if (TaskIniTypeIs7()) {
    // The installed text takes the two figures in at most two number places;
    // any other text shows them plainly.
    const char* format = GetMsgPtr("RInfMes11");
    const int places = CountNumberPlaces(format);
    if (places >= 1 && places <= 2)
      text = FormatTextArgs(format, {TextArg::Number(static_cast<int>(words), "diuxX"),
                                     TextArg::Number(static_cast<int>(second), "diuxX")});
    else
      text = std::to_string(words) + " " + std::to_string(second);
    FreeMsgFiles();
  } else {
    text = std::to_string(words);
  }
  Panel8->setText(ToQ(text));
  Send(kCmdTaskMeasureStart, buf, 0);
  // A local event loop keeps the window responsive during the wait. The user can therefore close
  // the dialog in the middle of this function, which is why closing_ is tested before more
  // commands go out.
  QEventLoop wait;
  QTimer::singleShot(settleMs, &wait, &QEventLoop::quit);
  wait.exec();
  if (closing_) return;  // closed while waiting: the close has ended the measurement
  Send(kCmdTaskMeasureReset, buf, 0);
  Send(kCmdTaskMeasureStart, buf, 0);
}

void TRInfForm::LaterTick() {
  uint8_t buf[kReplyBytes] = {};
  // The measurement is stopped while its values are read and started again below. On an error
  // polling stops, but the link stays open until the dialog closes.
  if (Send(kCmdTaskMeasureStop, buf, 0) != 0) {
    Stop();
    return;
  }
  uint16_t level = 0;
  std::string levelText = FromQ(TaskLebel->currentText());
  // The list texts are read as hexadecimal: "FE" becomes 254 and is sent as the bytes FE 00.
  ParseHexWord(levelText.c_str(), &level);
  // The same buffer held the reply to the stop command; clearing it keeps old bytes out of the
  // request and the values.
  std::memset(buf, 0, sizeof buf);
  PutLe16(buf, level);
  if (Send(kCmdTaskTimes, buf, 2) != 0) {
    Stop();
    return;
  }
  uint32_t base = 0;
  for (int r = 0; r < kRows; ++r) {
    // The values follow a two-byte head, four bytes apart: row 0 at byte 2, row 5 at byte 22.
    const uint32_t v = GetLe32(buf + 2 + 4 * r);
    ValuePanels[r]->setText(QString::number(v));
    // A kept 0 means nothing kept, so the first reading sets both extremes. With 30 kept in both,
    // a reading of 20 leaves the maximum at 30 and lowers the minimum to 20.
    keptMax_[r] = KeepMax(keptMax_[r], v);
    keptMin_[r] = KeepMin(keptMin_[r], v);
    MaxPanels[r]->setText(QString::number(static_cast<int32_t>(keptMax_[r])));
    MinPanels[r]->setText(QString::number(static_cast<int32_t>(keptMin_[r])));
    base = PollBase(base, v);
  }
  if (Send(kCmdTaskMeasureStart, buf, 0) != 0) {
    // Its result is not examined: polling goes on.
  }
  // A base of 30000 gives 30 * 5 = 150 ms. A base of 5000 gives 25, which is not above 100, so the
  // next tick comes after 1000 ms.
  SetInterval(NextInterval(base));
}

void TRInfForm::ClearButtonClick() {
  // Zero marks the extremes as not kept yet. The panels show the old figures until the next
  // successful reading.
  for (int r = 0; r < kRows; ++r) keptMax_[r] = keptMin_[r] = 0;
  // This also starts the timer again after an error had stopped it.
  SetInterval(700);
}

void TRInfForm::CloseLink() {
  if (!linkOpen_) return;
  // Cleared first, so that further calls from done() and the destructor return at once. The stop
  // command must precede PLCCommClose because it still needs the link.
  linkOpen_ = false;
  uint8_t buf[kReplyBytes] = {};
  Send(kCmdTaskMeasureStop, buf, 0);
  PLCCommClose();
}

void TRInfForm::CloseBitBtnClick() {
  {
    Hourglass wait;
    hide();
    CloseLink();
  }
  // accept() runs done(), which repeats the hiding and closing harmlessly because linkOpen_ is
  // already false.
  accept();
}

void TRInfForm::done(int result) {
  // Set before anything else: a FirstTick still in its wait sees it and sends nothing more, and
  // later ticks return at once. Escape and the window's close button also arrive here through
  // QDialog.
  closing_ = true;
  {
    Hourglass wait;
    hide();
    SetInterval(0);
    CloseLink();
  }
  QDialog::done(result);
}
