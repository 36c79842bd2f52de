/*
 * Runs the modal dialog that writes the open set's parameter blocks to the drive or reads a set
 * from it. The caller picks the direction with PrepareWrite or PrepareRead before exec; showing
 * the dialog then loads its captions from the console text file. WriteClick opens the link, checks
 * the drive, writes one or both blocks and closes the link again, while ReadClick hands over to
 * ReadDriveParameterSet. Both pass the dialog itself along with the target, and its AddLine,
 * AddMessage and SetProgress keep the window painted while a transfer holds the GUI thread.
 * WriteBlockSelector, shared with the block writer, tells which block is meant: 0 for block 1, 1
 * for block 2.
 */
#include "app/console/writemodeform.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/console/consolestate.h"
#include "app/console/drivecheck.h"
#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "common/plainmessage.h"
#include "common/textlines.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

constexpr char kInfo[] = "info";
constexpr size_t kMaxTextFileBytes = 1u << 20;
// Entry k-1 is the first text of CheckBox[k]; FormShow replaces it with the caption from the text
// file.
constexpr const char* kAreaDesign[15] = {"Fund", "A", "B", "C", "D", "E", "F", "G",
                                         "H",    "I", "J", "L area", "n area", "O area", "P"};

// ToQ is given CP932 text, so the UTF-8 literals of this source are converted first.
QString Sj(const char* utf8) { return ToQ(kdtq::Utf8ToCp932(utf8)); }

}  // namespace

// ---- radio group ----------------------------------------------------------------------

TWriteRadioGroup::TWriteRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QWidget(parent), box_(new QGroupBox(caption, this)) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(box_);
  auto* v = new QVBoxLayout(box_);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], box_);
    b->setObjectName(QString("RadioItem%1").arg(i));
    v->addWidget(b);
    buttons_.push_back(b);
    // Qt emits clicked for user clicks but not for setChecked, so the setChecked call in
    // SetItemIndex does not lead back here.
    connect(b, &QRadioButton::clicked, this, [this, i] { SetItemIndex(i); });
  }
  if (!buttons_.empty()) buttons_[0]->setChecked(true);
}

QRadioButton* TWriteRadioGroup::Button(int index) const {
  return index >= 0 && index < Count() ? buttons_[static_cast<size_t>(index)] : nullptr;
}

// An index out of range is ignored. Choosing the current item again only re-checks its button and
// does not call OnClick; index_ is stored first because the handlers ask ItemIndex() for the new
// choice.
void TWriteRadioGroup::SetItemIndex(int index) {
  if (index < 0 || index >= Count()) return;
  const bool changed = index != index_;
  index_ = index;
  buttons_[static_cast<size_t>(index)]->setChecked(true);
  if (changed && OnClick) OnClick();
}

// ---- the dialog -------------------------------------------------------------------------

TWriteModeForm::TWriteModeForm(QWidget* owner, TransferTarget target) : QDialog(owner), target_(std::move(target)) {
  setObjectName("WriteModeForm");
  setWindowTitle(Sj("実行"));
  setModal(true);
  auto* layout = new QGridLayout(this);

  Label1 = new QLabel(Sj("実行状況"), this);
  ProgressBar1 = new QProgressBar(this);
  // A starting range only; SetProgress sets another one when it is given a maximum.
  ProgressBar1->setRange(0, 1000);
  ProgressBar1->setTextVisible(false);
  Label2 = new QLabel(Sj("ﾒｯｾｰｼﾞ"), this);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Memo1->setMinimumSize(420, 150);

  RadioGroup2 = new TWriteRadioGroup(Sj("書込み選択１"), {Sj("制御モード１"), Sj("制御モード２"), Sj("両方")}, this);
  RadioGroup1 = new TWriteRadioGroup(Sj("書込み選択２"), {Sj("全ｴﾘｱ"), Sj("ｴﾘｱ指定")}, this);
  RadioGroup2->OnClick = [this] { RadioGroup2Click(); };
  RadioGroup1->OnClick = [this] { RadioGroup1Click(); };

  GroupBox1 = new QGroupBox(Sj("ｴﾘｱ選択"), this);
  auto* areas = new QGridLayout(GroupBox1);
  for (int k = 1; k <= 15; ++k) {
    auto* c = new QCheckBox(Sj(kAreaDesign[k - 1]), GroupBox1);
    c->setObjectName(QString("CheckBox%1").arg(k));
    if (k != 13) c->setToolTip(QString::number(k - 1));
    // Boxes 12 to 14 start hidden and unticked. Box 12 follows CheckBox[18], and a Ctrl click on
    // the dialog shows or hides box 14.
    const bool hidden = k >= 12 && k <= 14;
    c->setChecked(!hidden);
    c->setEnabled(false);
    c->setVisible(!hidden);
    // Four boxes to a row: k = 6 lands in row 1, column 1.
    areas->addWidget(c, (k - 1) / 4, (k - 1) % 4);
    CheckBox[k] = c;
  }
  // These boxes lie outside GroupBox1 and share the CheckBox array with the areas, so their
  // numbers must stay clear of 1 to 15.
  auto option = [this](int k, const char* caption) {
    auto* c = new QCheckBox(Sj(caption), this);
    c->setObjectName(QString("CheckBox%1").arg(k));
    CheckBox[k] = c;
    return c;
  };
  option(16, "O area check");
  // Boxes 17, 18 and 20 have no text of their own; Label3, Label4 and Label6 beside them carry it
  // and are tied to them as buddies.
  option(17, "");
  option(18, "");
  option(20, "");
  Label3 = new QLabel(Sj("A:ｵｰﾄﾁｭｰﾆﾝｸﾞ"), this);
  Label4 = new QLabel(Sj("L:ｱﾅﾛｸﾞｵﾌｾｯﾄ書込み"), this);
  Label5 = new QLabel(Sj("*L-21含む"), this);
  Label6 = new QLabel(Sj("n-2,3,4,5,6,7書込み"), this);
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label5, Label6}) l->setObjectName(QString("Label%1").arg(
      l == Label1 ? 1 : l == Label2 ? 2 : l == Label3 ? 3 : l == Label4 ? 4 : l == Label5 ? 5 : 6));
  Label3->setBuddy(CheckBox[17]);
  Label4->setBuddy(CheckBox[18]);
  Label6->setBuddy(CheckBox[20]);
  connect(CheckBox[17], &QCheckBox::clicked, this, [this] { CheckBox17Click(); });
  connect(CheckBox[18], &QCheckBox::clicked, this, [this] { CheckBox18Click(); });

  Write = new QPushButton(Sj("書込み"), this);
  Read = new QPushButton(Sj("読込み"), this);
  Button2 = new QPushButton(Sj("閉じる"), this);
  Button3 = new QPushButton(Sj("通信設定"), this);
  Write->setObjectName("Write");
  Read->setObjectName("Read");
  Button2->setObjectName("Button2");
  Button3->setObjectName("Button3");
  // With autoDefault on, a focused button would take over the Enter key; this way it stays with
  // the button that PrepareWrite or PrepareRead makes the default.
  for (QPushButton* b : {Write, Read, Button2, Button3}) b->setAutoDefault(false);
  connect(Write, &QPushButton::clicked, this, [this] { WriteClick(); });
  connect(Read, &QPushButton::clicked, this, [this] { ReadClick(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup2->setObjectName("RadioGroup2");
  GroupBox1->setObjectName("GroupBox1");
  ProgressBar1->setObjectName("ProgressBar1");
  Memo1->setObjectName("Memo1");

  auto* options = new QGridLayout;
  options->addWidget(CheckBox[17], 0, 0);
  options->addWidget(Label3, 0, 1);
  options->addWidget(CheckBox[18], 1, 0);
  options->addWidget(Label4, 1, 1);
  options->addWidget(Label5, 2, 1);
  options->addWidget(CheckBox[20], 3, 0);
  options->addWidget(Label6, 3, 1);
  options->addWidget(CheckBox[16], 4, 0, 1, 2);
  options->setColumnStretch(1, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  for (QPushButton* b : {Write, Read, Button3, Button2}) buttons->addWidget(b);

  layout->addWidget(Label1, 0, 0, 1, 2);
  layout->addWidget(ProgressBar1, 1, 0, 1, 2);
  layout->addWidget(Label2, 2, 0, 1, 2);
  layout->addWidget(Memo1, 3, 0, 1, 2);
  layout->addWidget(RadioGroup2, 4, 0);
  layout->addWidget(RadioGroup1, 4, 1);
  layout->addWidget(GroupBox1, 5, 0, 1, 2);
  layout->addLayout(options, 6, 0, 1, 2);
  layout->addLayout(buttons, 7, 0, 1, 2);
}

// Without model information the machine code is 0, and FullMode below is false.
int TWriteModeForm::Machine() { return target_.info ? target_.info->ReadInteger(kInfo, "Machine", 0) : 0; }
bool TWriteModeForm::FullMode() { return target_.info && target_.info->ReadInteger(kInfo, "Apply", 0) == 1; }

void TWriteModeForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TWriteModeForm::FormShow() {
  std::vector<std::string> lines;
  const std::string path = ConsoleTextFile();
  // An unreadable file is treated like an empty one, so the caption lookups still run, on no
  // lines.
  if (!ReadTextLines(path, lines, kMaxTextFileBytes)) lines.clear();
  auto caption = [&lines](const std::string& key) { return ToQ(ConsoleCaption(lines, key)); };
  for (int k = 1; k <= 15; ++k) CheckBox[k]->setText(caption(kAreaCaptionKeys[k - 1]));
  QLabel* labels[6] = {Label1, Label2, Label3, Label4, Label5, Label6};
  for (int i = 0; i < 6; ++i) labels[i]->setText(caption("W_Label" + std::to_string(i + 1)));
  // Must follow the loop above, which has just given Label3 its ordinary caption.
  if (WritesAreaNParameters(Machine())) Label3->setText(caption("W_Label3GR"));
  Write->setText(caption("W_Button1"));
  Button2->setText(caption("W_Button2"));
  Button3->setText(caption("W_Button3"));
  Read->setText(caption("W_Button4"));
  CheckBox[16]->setText(caption("W_CB16"));
  GroupBox1->setTitle(caption("W_GB1"));
  RadioGroup1->Box()->setTitle(caption("W_RG1"));
  RadioGroup2->Box()->setTitle(caption("W_RG2"));
  const kdtq::IniFile ini(path);
  // The entries of [W_RG1] name the buttons of RadioGroup2 and those of [W_RG2] the buttons of
  // RadioGroup1, crosswise to the title keys above. With fewer entries than buttons, the remaining
  // buttons keep their constructor texts.
  const std::vector<std::string> blockItems = ini.ReadSection("W_RG1");
  for (int i = 0; i < RadioGroup2->Count() && i < static_cast<int>(blockItems.size()); ++i)
    RadioGroup2->Button(i)->setText(ToQ(blockItems[static_cast<size_t>(i)]));
  const std::vector<std::string> areaItems = ini.ReadSection("W_RG2");
  for (int i = 0; i < RadioGroup1->Count() && i < static_cast<int>(areaItems.size()); ++i)
    RadioGroup1->Button(i)->setText(ToQ(areaItems[static_cast<size_t>(i)]));
  SelectWriteBlock();
}

// The third choice, both blocks, leaves the selector as it was; WriteClick then sets it for each
// block in turn.
void TWriteModeForm::SelectWriteBlock() {
  if (RadioGroup2->ItemIndex() == 0) WriteBlockSelector = 0;
  if (RadioGroup2->ItemIndex() == 1) WriteBlockSelector = 1;
}

void TWriteModeForm::RadioGroup1Click() {
  const bool full = FullMode();
  // Box 12 is left out because CheckBox18Click drives it; box 13 is not touched here either.
  const int areaBoxes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15};
  // All areas: the boxes are locked and show what the mode covers, 1 to 3 in simple mode, and 4 to
  // 11 and 15 as well in full mode. Box 14 is locked too but not ticked by this choice.
  if (RadioGroup1->ItemIndex() != 1) {
    for (int k : areaBoxes) CheckBox[k]->setEnabled(false);
    for (int k : {1, 2, 3}) CheckBox[k]->setChecked(true);
    if (full)
      for (int k : {4, 5, 6, 7, 8, 9, 10, 11, 15}) CheckBox[k]->setChecked(true);
    return;
  }
  // Chosen areas: simple mode frees boxes 1 to 3 only, and each box starts unticked so that the
  // user picks from nothing.
  for (int k : {1, 2, 3}) CheckBox[k]->setEnabled(true);
  if (full)
    for (int k : {4, 5, 6, 7, 8, 9, 10, 11, 14, 15}) CheckBox[k]->setEnabled(true);
  for (int k : areaBoxes) CheckBox[k]->setChecked(false);
}

// Box 17 needs area A, which is box 2, so ticking it ticks that area too. Unticking it leaves the
// area as it is.
void TWriteModeForm::CheckBox17Click() {
  if (CheckBox[17]->isChecked() && !CheckBox[2]->isChecked()) CheckBox[2]->setChecked(true);
}

void TWriteModeForm::CheckBox18Click() {
  if (!FullMode() && CheckBox[18]->isChecked()) {
    ShowPlainMessage("In simple mode, L area cannot be selected.");
    CheckBox[18]->setChecked(false);
  }
  // Runs after the refusal above, so in simple mode the hidden L area box ends up unticked
  // together with box 18.
  CheckBox[12]->setChecked(CheckBox[18]->isChecked());
}

void TWriteModeForm::FormMouseDown(Qt::KeyboardModifiers modifiers) {
  // isHidden tells whether the box itself was hidden, whatever the state of its parents, so each
  // Ctrl press that reaches the dialog flips it. The tick is not changed.
  if (modifiers & Qt::ControlModifier) CheckBox[14]->setVisible(CheckBox[14]->isHidden());
}

void TWriteModeForm::mousePressEvent(QMouseEvent* e) {
  FormMouseDown(e->modifiers());
  QDialog::mousePressEvent(e);
}

void TWriteModeForm::Button3Click() {
  // Without a registered settings tool the button does nothing.
  if (auto* comm = seam::Get<CommSettingsTool>()) comm->RunPortSettings(this);
}

// Transfers run inside a click handler, so the window would not refresh by itself. User input is
// held back, not dropped: a click made meanwhile is delivered later and cannot start a second
// transfer from within this call.
void TWriteModeForm::Repaint() {
  repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TWriteModeForm::AddLine(const std::string& text) {
  Memo1->appendPlainText(ToQ(text));
  Repaint();
}

void TWriteModeForm::AddMessage(int n) { AddLine(target_.pages ? ConsoleMessage(*target_.pages, n) : std::string()); }

void TWriteModeForm::SetProgress(int position, int maximum) {
  // A negative maximum keeps the present range. The range has to come before the value, because
  // QProgressBar ignores a value outside it: position 1500 of 2000 would be lost while the range
  // still ends at 1000.
  if (maximum >= 0) ProgressBar1->setRange(0, maximum);
  ProgressBar1->setValue(position);
  Repaint();
}

// At the end of the range a further step changes nothing, since the bar ignores the value beyond
// it.
void TWriteModeForm::StepProgress() { SetProgress(ProgressBar1->value() + 1); }

// Needs target_.pages and target_.info to be set. After a successful open, each way out must close
// the link: stop does it for failures, the two ends of the function do it themselves.
void TWriteModeForm::WriteClick() {
  Memo1->clear();
  AddMessage(kMsgWriteStart);
  // The open link belongs to another user of the port, so it is left alone and not closed here.
  if (DriveLinkPort::Instance().IsOpen()) {
    ShowPlainMessage(ConsoleMessage(*target_.pages, kMsgLinkBusy).c_str());
    return;
  }
  if (!ConfirmDefinitionWrite(*target_.pages)) return;
  auto fail = [this](int result) {
    const std::string text = DriveResultText(result);
    ShowPlainMessage(text.c_str());
    AddLine(text);
  };
  const int opened = OpenDriveLink();
  if (opened != 0) {
    // A failed open may leave something to release, but a link that was already open is not this
    // dialog's to close.
    if (opened != kLinkAlreadyOpen) CloseDriveLink();
    fail(opened);
    AddMessage(kMsgLinkNotOpened);
    return;
  }
  // A block that stopped mid-way leaves the drive's block mixed: the box and
  // the list say which parameters it took.
  auto failBlock = [this](int result, const BlockWriteReport& report) {
    const std::string text = DriveResultText(result);
    const std::string state = BlockStateLine(report);
    ShowPlainMessage((state.empty() ? text : text + "\r\n" + state).c_str());
    AddLine(text);
    if (!state.empty()) AddLine(state);
  };
  // Closes the link before reporting, so the port is not held while the message is shown. With a
  // report the text also tells how far the block got.
  auto stop = [&](int result, const BlockWriteReport* report = nullptr) {
    CloseDriveLink();
    if (report)
      failBlock(result, *report);
    else
      fail(result);
    AddMessage(kMsgCheckOrWriteFailed);
  };
  // 1 is block 1, 2 is block 2 and 3 is both.
  const int choice = RadioGroup2->ItemIndex() + 1;
  if (const int r = CheckConnectedDrive(*target_.info, choice)) return stop(r);
  AddMessage(kMsgShowing);
  AddMessage(kMsgPleaseWait);
  BlockWriteReport report;
  if (choice == 1 || choice == 2) {
    // The selector is not set on this path; it must already match the radio choice.
    if (const int r = WriteParameterBlock(target_, *this, &report)) return stop(r, &report);
  } else {
    // Both blocks are written by moving the selector, which gets its old value back before any of
    // the returns below.
    const int remembered = WriteBlockSelector;
    WriteBlockSelector = 0;
    BlockWriteReport first;
    const int firstResult = WriteParameterBlock(target_, *this, &first);
    // Reported with failBlock and not with stop, because the link must stay open for block 2,
    // which is tried even so.
    if (firstResult) failBlock(firstResult, first);
    WriteBlockSelector = 1;
    const int r = WriteParameterBlock(target_, *this, &report);
    WriteBlockSelector = remembered;
    // If both blocks failed, block 1 has been reported above and this adds the report on block 2.
    if (r) return stop(r, &report);
    if (firstResult) {
      // Block 2 was written after block 1 stopped: the last line says so, not
      // that the whole write is complete.
      AddLine(BlockStoppedLine(first.stoppedAt));
      CloseDriveLink();
      return;
    }
  }
  AddMessage(kMsgWriteDone);
  CloseDriveLink();
}

// Leading spaces of the tab caption are cut so that it fits into a sentence; a blank or missing
// caption gives "".
std::string TWriteModeForm::BlockCaption(int block) const {
  std::string c = target_.pageCaption ? target_.pageCaption(block) : std::string();
  const size_t from = c.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : c.substr(from);
}

// Gives "" when the report names no parameter to stop at, and failBlock then shows the result text
// alone. The meaning of %2 depends on the message: with written at 3 it becomes "3", with written
// at 0 it becomes the parameter where the block stopped.
std::string TWriteModeForm::BlockStateLine(const BlockWriteReport& report) const {
  if (report.stoppedAt.empty() || !target_.pages) return std::string();
  std::string line = ConsoleMessage(*target_.pages, report.written > 0 ? kMsgBlockMixed : kMsgBlockUnchanged);
  kdtq::cp932::ReplaceFirst(line, "%1", BlockCaption(report.block));
  if (report.written > 0) {
    kdtq::cp932::ReplaceFirst(line, "%2", std::to_string(report.written));
    kdtq::cp932::ReplaceFirst(line, "%3", report.lastWritten);
    kdtq::cp932::ReplaceFirst(line, "%4", report.stoppedAt);
  } else {
    kdtq::cp932::ReplaceFirst(line, "%2", report.stoppedAt);
  }
  return line;
}

// Used when block 2 was written but block 1 was not. An empty stoppedAt means block 1 never got to
// a parameter; that message takes the two captions only, so block 2 is %2 there and %3 in the
// other.
std::string TWriteModeForm::BlockStoppedLine(const std::string& stoppedAt) const {
  auto caption = [this](int block) { return BlockCaption(block); };
  std::string line = ConsoleMessage(*target_.pages, stoppedAt.empty() ? kMsgBlockNotStarted : kMsgBlockStopped);
  kdtq::cp932::ReplaceFirst(line, "%1", caption(1));
  if (stoppedAt.empty()) {
    kdtq::cp932::ReplaceFirst(line, "%2", caption(2));
  } else {
    kdtq::cp932::ReplaceFirst(line, "%2", stoppedAt);
    kdtq::cp932::ReplaceFirst(line, "%3", caption(2));
  }
  return line;
}

void TWriteModeForm::ReadClick() {
  if (DriveLinkPort::Instance().IsOpen()) {
    ShowPlainMessage(ConsoleMessage(*target_.pages, kMsgLinkBusy).c_str());
    return;
  }
  // Unlike WriteClick, this neither opens nor closes the link itself.
  ReadDriveParameterSet(target_, *this);
}

// Call before exec. The button and label texts follow in FormShow, when the dialog is shown.
void TWriteModeForm::PrepareWrite(const QString& caption) {
  Read->hide();
  Write->show();
  Write->setDefault(true);
  RadioGroup1->setEnabled(true);
  const int machine = Machine();
  // Sets of these models have one setting block only.
  RadioGroup2->setEnabled(!(machine == 3 || machine == 19 || machine == 20));
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, CheckBox[17], CheckBox[18], Label3, Label4, Label5})
    w->setEnabled(true);
  setWindowTitle(caption);
  // These models get box 20 with Label6 in place of box 17 with Label3 and Label5.
  const bool groupG = WritesAreaNParameters(machine);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox[17], Label3, Label5}) w->setVisible(!groupG);
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox[20], Label6}) w->setVisible(groupG);
  // The area boxes start locked, to match the first item of RadioGroup1; RadioGroup1Click frees
  // them when single areas are chosen.
  for (int k = 1; k <= 15; ++k) CheckBox[k]->setEnabled(false);
  if (!FullMode()) {
    // Simple mode covers the first three areas only. In full mode the ticks set by the constructor
    // stay: boxes 1 to 11 and 15.
    for (int k = 1; k <= 15; ++k) CheckBox[k]->setChecked(k <= 3);
  } else {
    CheckBox[16]->setEnabled(true);
  }
}

void TWriteModeForm::PrepareRead(const QString& caption) {
  Read->show();
  Write->hide();
  Read->setDefault(true);
  // A read offers no choice of block or area, so these controls are locked.
  for (QWidget* w : std::initializer_list<QWidget*>{RadioGroup1, RadioGroup2, GroupBox1, CheckBox[16], CheckBox[17],
                                                    CheckBox[18], Label3, Label4, Label5})
    w->setEnabled(false);
  setWindowTitle(caption);
  // The options appear in their ordinary form, whatever the model: the machine code is not asked
  // for here.
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox[17], Label3, Label5}) w->show();
  for (QWidget* w : std::initializer_list<QWidget*>{CheckBox[20], Label6}) w->hide();
}

