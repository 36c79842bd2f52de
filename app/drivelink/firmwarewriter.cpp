/*
 * Runs the window that downloads a program into the drive, and the checks that come before it.
 * ExecButtonClick works through the checks on the GUI thread, copies the window's choices into
 * job_, prepares the boot-mode write and starts a worker thread. The worker goes on with the same
 * job_ and reaches the window only through View, which carries each call to the GUI thread and
 * waits for it. While it runs, the buttons and the Running() tests keep the window from closing or
 * starting a second download; WorkerEnded then closes the link and releases the window.
 */
#include "app/drivelink/firmwarewriter.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <atomic>
#include <functional>
#include <vector>

#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "common/exampledata.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/datahome.h"
#include "platform/diskname.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr char kSetting[] = "Setting";
constexpr int kDefaultBaudIndex = 4;  // 38400
// Controls placed at y = 132 or lower lie outside this fixed height. They still exist and hold
// values: ExecButtonClick reads its verify, rewrite and switching options from them.
constexpr int kFormHeight = 125;
constexpr int kFormWidth = 400;
constexpr size_t kMaxCaptionFileBytes = 1u << 20;

// Where the drive keeps the base of its first parameter block, and the
// application-mode setting in it (word 331 = 310 + 21).
constexpr int kBlockBaseAddress = 0x8014;
// Counted in 16-bit words, so the byte address is base + 2 * 331: a base of 0x2000 gives 0x2296.
constexpr int kApplicationModeWord = 331;

// CP932 text for the screen and back.
QString ToScreen(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
std::string FromScreen(const QString& text) { return kdtq::Utf8ToCp932(text.toStdString()); }

// Accepts both kinds of separator. A path without one comes back whole, and one that ends in a
// separator gives an empty name.
std::string NamePart(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// rfind with start position 0 can match only at the beginning, so a prefix longer than the string
// is simply false.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The caption file's "Load" value (the window caption), "" when there is none.
std::string CaptionOfCaptionFile() {
  std::vector<std::string> lines;
  std::string value;
  if (ReadTextLines(kdtq::path::FindCaseInsensitive(IniDirPath() + "Noltqv.smg"), lines, kMaxCaptionFileBytes) &&
      ValueOfName(lines, "Load", value))
    return value;
  return {};
}

std::string MissingProgramText(const std::string& path) {
  return FormatTextArgs(LookupMsgText("SHWriteNoProgram"), {TextArg::Text(path.c_str())});
}

}  // namespace

// The settings file stores the position in this list, not the rate, so reordering it would change
// the meaning of saved settings. The combo boxes are filled from it in the same order.
const int TSHwrite::kBauds[5] = {9600, 14400, 19200, 28800, 38400};

// ---- the view the download works through -------------------------------------------
//
// The preparation calls it on the GUI thread, the worker from its own: every
// change of the window and every box then runs on the GUI thread, and the worker
// waits for it (for a question, for its answer).
class TSHwrite::View : public BootWriterView {
 public:
  explicit View(TSHwrite* w) : w_(w) {}

  void SetStopped() override {
    BootWriterView::SetStopped();
    OnGui([this] { w_->StopButton->setEnabled(false); });
  }
  void SetProgress(int percent) override {
    // Each change costs the worker a blocking trip to the GUI thread, so a repeated value is
    // dropped: 41, 41, 42 causes two updates.
    if (percent == progress_.exchange(percent)) return;
    OnGui([this, percent] { w_->ProgressBar1->setValue(percent); });
  }
  void SetStatus(const char* key) override {
    // A null key clears the status line.
    OnGui([this, key] { w_->Label9->setText(key ? ToScreen(LookupMsgText(key)) : QString()); });
  }
  void ShowError(const char* key, const std::string& more, const char* key2, const std::string& more2) override {
    // Capturing by reference works only because OnGui does not return before the box is closed; a
    // queued call without waiting would use dead references.
    OnGui([&] { BootWriterView::ShowError(key, more, key2, more2); });
  }
  void ShowWarning(const char* key, const std::string& more, const char* key2, const std::string& more2) override {
    OnGui([&] { BootWriterView::ShowWarning(key, more, key2, more2); });
  }
  void WarningByKey(const char* key) override {
    OnGui([&] { BootWriterView::WarningByKey(key); });
  }
  bool AskOkCancel(const char* key, bool error, const std::string& more) override {
    // Written on the GUI thread and read here afterwards; the blocking call keeps the two in
    // order.
    bool ok = false;
    OnGui([&] { ok = BootWriterView::AskOkCancel(key, error, more); });
    return ok;
  }
  // Runs fn on the window's thread and waits for it.
  void OnGui(const std::function<void()>& fn) {
    // A blocking queued call to one's own thread would deadlock, so the GUI thread calls fn
    // directly. From the worker, the call returns only once the GUI thread's event loop has run
    // fn, so that loop must keep running during a download.
    if (QThread::currentThread() == w_->thread())
      fn();
    else
      QMetaObject::invokeMethod(w_, fn, Qt::BlockingQueuedConnection);
  }

 private:
  TSHwrite* w_;
  // Starts at -1, which equals no percentage, so the first report gets through even when it is 0.
  // Atomic because both the preparation and the worker may report.
  std::atomic<int> progress_{-1};
};

// ---- the window ----------------------------------------------------------------------

TSHwrite::TSHwrite(QWidget* owner, WriterServices services)
    : QDialog(owner), services_(std::move(services)), view_(std::make_unique<View>(this)) {
  setObjectName("SHwrite");
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Every text of the window comes from the message files by key.
  auto text = [](const char* key) { return ToScreen(LookupMsgText(key)); };
  auto label = [this, text](const char* name, const char* key, int x, int y, int w) {
    auto* l = new QLabel(key ? text(key) : QString(), this);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 22);
    return l;
  };
  auto button = [this, text](const char* name, const char* key, int x, int y) {
    auto* b = new QPushButton(text(key), this);
    b->setObjectName(name);
    b->setGeometry(x, y, 84, 28);
    // In a dialog, push buttons are auto-default unless told otherwise, and Enter could then press
    // one of them.
    b->setAutoDefault(false);
    return b;
  };
  auto rates = [this](const char* name, int x, int y) {
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    for (int b : kBauds) c->addItem(QString::number(b));
    c->setGeometry(x, y, 88, 24);
    return c;
  };
  // The part that is shown.
  Label4 = label("Label4", "WriteFileLabel", 10, 12, 104);
  MotNameEdit1 = new QLineEdit(this);
  MotNameEdit1->setObjectName("MotNameEdit1");
  // The name can be changed only through the file dialog, not by typing.
  MotNameEdit1->setReadOnly(true);
  MotNameEdit1->setGeometry(116, 11, kFormWidth - 126, 24);
  Label2 = label("Label2", "WriteBaudLabel", 10, 46, 104);
  BaudCBox = rates("BaudCBox", 116, 45);
  ExecButton = button("ExecButton", "WriteExeBtn", kFormWidth - 188, 43);
  End = button("End", "WriteEndBtn", kFormWidth - 94, 43);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(true);
  ProgressBar1->setGeometry(10, 86, kFormWidth - 20, 22);
  // Below the shown area.
  Label9 = label("Label9", nullptr, 10, 132, kFormWidth - 20);
  StopButton = button("StopButton", "WriteStopBtn", 10, 160);
  StopButton->setEnabled(false);
  CheckBox1 = new QCheckBox(text("WriteVerifyCheck"), this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setGeometry(110, 160, 100, 24);
  CheckBox2 = new QCheckBox(text("WriteRewriteCheck"), this);
  CheckBox2->setObjectName("CheckBox2");
  CheckBox2->setGeometry(210, 160, 120, 24);
  CheckBox2->setChecked(true);
  RadioGroup1 = new QGroupBox(text("WriteSwitchGroup"), this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->setGeometry(10, 192, 220, 56);
  RadioSwitch = new QRadioButton(text("WriteSwitchBySwitch"), RadioGroup1);
  RadioSwitch->setGeometry(10, 24, 90, 24);
  RadioCommunication = new QRadioButton(text("WriteSwitchByComm"), RadioGroup1);
  RadioCommunication->setGeometry(110, 24, 90, 24);
  // The two radio buttons share a parent and so exclude each other; this one is the starting
  // choice.
  RadioCommunication->setChecked(true);
  Label1 = label("Label1", "WriteComLabel", 10, 256, 100);
  ComCBox = new QComboBox(this);
  ComCBox->setObjectName("ComCBox");
  ComCBox->setGeometry(116, 256, 96, 24);
  Label3 = label("Label3", "WriteBaudTrsLabel", 10, 286, 104);
  ComboBox1 = rates("ComboBox1", 116, 286);
  RefButton = button("RefButton", "WriteRefBtn", 240, 256);

  connect(ExecButton, &QPushButton::clicked, this, [this] { ExecButtonClick(); });
  connect(End, &QPushButton::clicked, this, [this] { EndClick(); });
  connect(StopButton, &QPushButton::clicked, this, [this] { StopButtonClick(); });
  connect(RefButton, &QPushButton::clicked, this, [this] { RefButtonClick(); });
  // Must come last: it fills the edit field, the rate box and the check box created above.
  FormCreate();
}

// The worker uses job_, view_ and the widgets, so none of them may be destroyed before it has
// ended.
TSHwrite::~TSHwrite() { WaitForWorker(); }

void TSHwrite::FormCreate() {
  setFixedSize(kFormWidth, kFormHeight);
  const std::string caption = CaptionOfCaptionFile();
  if (!caption.empty()) setWindowTitle(ToScreen(caption));
  settingsPath_ = boot::WriterSettingsPath();
  const int machine = MatchMachineNumber(0);
  programPath_ = WriteControlProgramPath(machine);
  StoreMachineNumber(machine);
  kdtq::IniFile settings(settingsPath_);
  // A missing settings file is started with index 4, the same choice as kDefaultBaudIndex.
  if (!kdtq::path::FileExists(settingsPath_)) settings.WriteString(kSetting, "BaudR", "4");
  job_.drive = boot::ReadWriterDriveSettings();
  settings.Reload();
  int baud = settings.ReadInteger(kSetting, "BaudR", kDefaultBaudIndex);
  // A stored index outside the list, such as 7, would leave the box without a selection, so it
  // falls back to 38400.
  if (baud < 0 || baud >= BaudCBox->count()) baud = kDefaultBaudIndex;
  BaudCBox->setCurrentIndex(baud);
  CheckBox2->setChecked(true);
  char buf[500];
  const std::string motPath = ReadRegString("MOTpath", buf, "");
  // The field shows only the file name; the full path goes into the tool tip.
  MotNameEdit1->setText(ToScreen(NamePart(motPath)));
  MotNameEdit1->setToolTip(ToScreen(motPath));
}

void TSHwrite::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Show events come again whenever the window is shown anew; the flag limits the check for the
  // missing program to the first one.
  if (shown_) return;
  shown_ = true;
  // The write-control program comes from the drive maker, not with this
  // program: say so as the window opens.
  if (!kdtq::path::FileExists(programPath_)) QTimer::singleShot(0, this, [this] { ShowMissingProgram(); });
}

void TSHwrite::ShowMissingProgram() { ShowWriterError(MissingProgramText(programPath_)); }

// worker_ is null before the first download; afterwards the finished thread object stays until the
// next download replaces it.
bool TSHwrite::Running() const { return worker_ && worker_->isRunning(); }

void TSHwrite::WaitForWorker() {
  if (worker_) worker_->wait();
}

void TSHwrite::closeEvent(QCloseEvent* e) {
  // The worker holds the link and changes this window until it ends.
  if (Running()) {
    e->ignore();
    return;
  }
  // QDialog's handler calls reject() for a visible dialog, and that is how closing by the title
  // bar or the End button reaches FormClose.
  QDialog::closeEvent(e);
}

void TSHwrite::reject() {
  // Esc arrives here without a close event, so the test in closeEvent does not cover it and is
  // needed again.
  if (Running()) return;
  FormClose();
  QDialog::reject();
}

void TSHwrite::FormClose() {
  // Only a link the writer holds (another tool may hold the link meanwhile).
  if (job_.token) boot::BootLink(job_.token).Close();
  // Zero marks that the writer holds no link, so a later FormClose does not try to close this
  // opening again.
  job_.token = 0;
  kdtq::IniFile settings(settingsPath_);
  // The three values are written together by the Flush at the end.
  settings.SetAutoFlush(false);
  settings.WriteString(kSetting, "File", FromScreen(MotNameEdit1->text()));
  settings.WriteInteger(kSetting, "BaudR", BaudCBox->currentIndex());
  settings.WriteString(kSetting, "Write", CheckBox2->isChecked() ? "ON" : "");
  settings.Flush();
}

// Goes through closeEvent, so a running download refuses this as well.
void TSHwrite::EndClick() { close(); }

void TSHwrite::RefButtonClick() {
  const QString start = QString::fromStdString(kdtq::disk::Name(FromScreen(MotNameEdit1->text())).str());
  const QString chosen = QFileDialog::getOpenFileName(this, QString(), start, "Mot files(*.mot)");
  // A cancelled dialog returns an empty string, and the present name then stays.
  if (!chosen.isEmpty()) MotNameEdit1->setText(ToScreen(kdtq::disk::FromOutside(chosen.toStdString())));
}

void TSHwrite::StopButtonClick() {
  StopButton->setEnabled(false);
  // Calls the base version directly, since the button is already disabled here. This only passes
  // on the stop request: the worker is not interrupted, and the window stays locked until
  // WorkerEnded runs.
  view_->BootWriterView::SetStopped();
}

// Gathers two files from the INI folder and two from the cbEditor folder in the data home, looked
// up without regard to case. ExecButtonClick adds the write-control program and hands the list to
// ConfirmDriveWrite.
std::vector<std::string> InstalledCodeTables() {
  namespace p = kdtq::path;
  const std::string ini = p::WithTrailingSep(IniDirPath());
  const std::string editor = kdtq::DataHome() + "cbEditor/";
  return {p::FindCaseInsensitive(ini + "CCODE.INI"), p::FindCaseInsensitive(ini + "CS.CSV"),
          p::FindCaseInsensitive(editor + "opcode.INI"), p::FindCaseInsensitive(editor + "SPBcode.csv")};
}

void TSHwrite::ExecButtonClick() {
  if (Running()) return;
  // Without the write-control program nothing can be written: nothing is sent.
  if (!kdtq::path::FileExists(programPath_)) {
    ShowMissingProgram();
    return;
  }
  const bool english = services_.englishTexts ? services_.englishTexts() : UseEnglishTexts();
  // Opens and closes the link itself, so the link must be free here: when another tool holds it,
  // the result is -1 as for a drive that does not answer.
  const int mode = CheckDriveApplicationMode();
  if (mode == -1) {
    // A drive that a download left in boot mode answers no frames: it needs
    // switching off and on, not a look at the cable.
    if (DriveLeftInBootMode())
      ShowWriterWarning(DriveLeftInBootModeText());
    else
      view_->BootWriterView::WarningByKey("SHWriteCommentErr2");
    return;
  }
  ForgetDriveLeftInBootMode();  // it answers: it was switched off and on
  if (mode == 2) {
    ShowWriterWarning(kdtq::Utf8ToCp932(
        english ? "Inverter application mode is set 'SnPL(Simple) mode'. So, writing operation to cancel.\n"
                  "It is necessary to change application mode from 'SnPL mode' to 'Full mode' to use PLC function."
                : "インバータの操作モードが【簡易モード】になっているため書込みを中止します。\n"
                  "内蔵PLC機能を使用するには【詳細モード】に変更する必要があります。"));
    return;
  }
  const int machine = MatchMachineNumber(0);
  // Without the service the index is -1, which RequiredProjectModel never returns, so the download
  // is refused instead of going on with an unknown project model.
  const int model = services_.projectModelIndex ? services_.projectModelIndex() : -1;
  if (model != RequiredProjectModel(machine)) {
    ShowPlainMessage(kdtq::Utf8ToCp932(english ? "The connected model is different from the model setting of the project."
                                               : "接続機種とプロジェクトの機種設定が異なります。")
                         .c_str());
    return;
  }
  // The image to download was compiled with the installed code tables, and
  // the write-control program runs in the drive.
  std::vector<std::string> relied = InstalledCodeTables();
  relied.push_back(programPath_);
  if (!kdtq::example::ConfirmDriveWrite(relied, english)) return;
  ShowWriterWarning(FormatTextArgs(LookupMsgText("SHWriteS04"), {TextArg::Text(job_.drive.s04Value.c_str())}));

  // The box reports -1 when nothing is selected, which must not be used as an index.
  job_.options.baud = kBauds[BaudCBox->currentIndex() < 0 ? kDefaultBaudIndex : BaudCBox->currentIndex()];
  // The choices are copied on the GUI thread because RunBootModeWrite gets only job_ and the view
  // and so needs no access to the widgets.
  job_.options.rewriting = CheckBox2->isChecked();
  job_.options.verify = CheckBox1->isChecked();
  job_.options.switchByCommunication = RadioCommunication->isChecked();
  job_.options.firmwareName = FromScreen(MotNameEdit1->text());
  job_.options.uncarriedElements = services_.uncarriedElements;
  // Still on the GUI thread and before any button changes, so a failure here leaves the window
  // ready for another try.
  if (!PrepareBootModeWrite(job_, *view_)) return;
  // The buttons change before the thread starts; WorkerEnded, which puts them back, can therefore
  // only come later.
  End->setEnabled(false);
  ExecButton->setEnabled(false);
  StopButton->setEnabled(true);
  WaitForWorker();
  // Replaces the thread object of the previous download. Destroying a QThread that still runs is
  // fatal, so the old one must have ended by now.
  worker_ = std::make_unique<Tthred>(this);
  worker_->start();
}

// Runs on the GUI thread while the worker waits in OnGui, so Running() stays true until this has
// returned and the thread has finished.
void TSHwrite::WorkerEnded() {
  StopButton->setEnabled(false);
  ExecButton->setEnabled(true);
  if (job_.token) boot::BootLink(job_.token).Close();
  job_.token = 0;
  Label9->clear();
  End->setEnabled(true);
}

void Tthred::Execute() {
  TSHwrite* w = window_;
  RunBootModeWrite(w->job_, *w->view_);
  // The last step of each run, whatever the outcome of the write: without it the link would stay
  // open and the End and Exec buttons disabled.
  w->view_->OnGui([w] { w->WorkerEnded(); });
}

// ---- boxes and checks ------------------------------------------------------------------

void ShowWriterError(const std::string& text) {
  kdtq::MessageBox(text, LookupMsgText("WriterError"), kdtq::kMbOk | kdtq::kMbIconError);
}

void ShowWriterWarning(const std::string& text) {
  kdtq::MessageBox(text, LookupMsgText("WriterWarning"), kdtq::kMbOk | kdtq::kMbIconWarning);
}

// Gives the project model index that a machine number demands: 19 needs 1, 8 needs 2, and a number
// not listed needs 0. ExecButtonClick compares it for equality with the project's index.
int RequiredProjectModel(int machineNumber) {
  switch (machineNumber) {
    case 3: case 19: case 20: return 1;
    case 8: return 2;
    case 13: case 17: return 3;
    default: return 0;
  }
}

// Returns 0 when the mode word is nonzero, 2 when it is zero (simple mode), 1 for drives whose
// name needs no mode check, and -1 when the link cannot be opened, a needed read fails or the name
// is not recognised.
int CheckDriveApplicationMode() {
  DriveLinkPort& port = DriveLinkPort::Instance();
  DriveLinkToken token = 0;
  if (port.Open(&token) != kLinkOpened) return -1;
  // ReadDriveText fills at most the 10 characters asked for and adds no terminator after them, so
  // the eleventh byte keeps the text terminated.
  char rom[11] = {};
  int result = -1;
  if (ReadDriveText(kRomNameAddress, 10, rom) == 0) {
    const std::string name(rom);
    // The length is tested first because a short or empty name has no position 3.
    const bool nine = name.size() >= 4 && name[3] == '9';
    if (StartsWith(name, "KdTq") || StartsWith(name, "CHTq") || StartsWith(name, "KdMv") ||
        (StartsWith(name, "Kd") && nine))
      result = 0;
    else if (StartsWith(name, "KcTq") || StartsWith(name, "SVTq") || StartsWith(name, "KgTq") ||
             StartsWith(name, "KqTq") || StartsWith(name, "KdPlx") || StartsWith(name, "CHPl") ||
             (StartsWith(name, "Kq") && nine))
      result = 1;
  }
  // Only this group of names has its mode word read; the other group keeps result 1.
  if (result == 0) {
    int32_t base = 0;
    if (ReadDriveValue(kBlockBaseAddress, 4, &base) != 0) {
      // Without the base there is no address to read the mode from, so the drive counts as not
      // answering.
      result = -1;
    } else {
      int32_t word = 0;  // a failed read leaves zero: simple mode
      ReadDriveWords(base + 2 * kApplicationModeWord, 2, &word);
      result = word != 0 ? 0 : 2;
    }
  }
  // Every path after a successful opening ends here, so the link is free again before the caller
  // goes on to the download.
  port.Close(token);
  return result;
}
