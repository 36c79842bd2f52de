/*
 * Reads the user program back out of a connected drive and rebuilds a project from it, under the
 * control of a modal window. Button1Click runs ReadCommand, which takes the compile lock, asks for
 * the project's name, prepares folder and tables and calls RunReverseLoad; that runs
 * ReverseLoadFromDrive and then opens the result in the main window. ReverseLoadFromDrive
 * exchanges data through the functions of a ReverseLoadLink and shows its progress through
 * run.view, which is the window itself. The shared run_ carries project, tables and gaps between
 * the steps, and opened_ tells ReadCommand whether the project was opened.
 */
#include "app/readback/unloadform.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/compilelock.h"
#include "app/compiler/compilestate.h"
#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/srecordimage.h"
#include "app/shared/projectstate.h"
#include "app/shared/componentnames.h"
#include "app/shared/framewindow.h"
#include "app/shared/seams.h"
#include "app/shared/toolframe.h"
#include "app/shared/toolwindows.h"
#include "app/shared/treefiles.h"
#include "app/shared/variantlists.h"
#include "common/intformat.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

QString Q(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
std::string K(const char* key) { return LookupMsgText(key); }
std::string Hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// The configured image version: eight hexadecimal digits, "0x" allowed.
uint32_t ConfiguredVersion(const kdtq::IniFile* opcode) {
  std::string text = opcode ? opcode->ReadString("Version", "Version", "0x3C930000") : "0x3C930000";
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = text.substr(2);
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 16);
  // The whole text must be a number: an empty text or one with a stray character at the end gives
  // the default instead of the part that could be read.
  return end && *end == '\0' && !text.empty() ? static_cast<uint32_t>(v) : 0x3C930000u;
}

// Address-table variant of the connected drive's machine number.
int VariantOfMachine(int m) {
  if (m == 3 || m == 19 || m == 20) return 1;
  if (m == 8) return 2;
  if (m == 13 || m == 17) return 3;
  // Machine numbers not listed share variant 0, so the caller gets a usable variant for any
  // number.
  return 0;
}

}  // namespace

// The read-back's own opening of the link: it reads and closes only that, so
// a link another tool holds is never used or closed from here.
ReverseLoadLink ReverseLoadLink::Program() {
  // The three functions share one token, which lives as long as any copy of them does.
  auto token = std::make_shared<DriveLinkToken>(0);
  return {[token]() {
            *token = 0;
            return DriveLinkPort::Instance().Open(token.get(), K("UnLoadForm"));
          },
          [token]() {
            // A token of 0 means nothing is open, so closing twice, or without an opening before
            // it, does nothing.
            if (*token != 0) DriveLinkPort::Instance().Close(*token);
            *token = 0;
          },
          [token](int a, int n, void* out) { return ReadDriveValueOn(*token, a, n, out); }};
}

std::string DriveLinkBusyText() {
  std::string holder = DriveLinkPort::Instance().Holder();
  if (holder.empty()) holder = K("UnLoadLinkOther");
  return FormatTextArgs(K("UnLoadLinkBusy").c_str(), {TextArg::Text(holder.c_str())});
}

// Walks the drive's user area in one pass: header addresses, end of the conversion area, archive,
// label table, code areas, and from these the project's files. False means the walk stopped early,
// with the reason reported; true means it reached its end, even if a program could not be rebuilt
// whole, which run.Complete() and the reports tell. The link is left open on each way out, so the
// caller has to close it.
bool ReverseLoadFromDrive(ReadBackRun& run, const ReverseLoadLink& link, const std::string& templatePath,
                          uint32_t version) {
  ReadBackView& v = *run.view;
  ReadBackProject& p = run.project;
  auto end = [&](const char* key) {
    v.Report(K(key));
    return false;
  };
  // Two bytes land in a 32-bit variable, so the users below start it at 0 and look at its low 16
  // bits alone.
  auto word = [&](int address, int32_t& out) { return link.read(address, 2, &out); };
  p.fastCodePresent = p.slowCodePresent = false;
  // The same run object serves a second read in the same window, so what the last one found must
  // go first.
  run.gaps.clear();
  run.commentsNotCarried = false;
  const int opened = link.open();
  // Just a box: the walk goes on, and a header read that fails then ends it.
  if (opened == kLinkCannotOpen) v.Box(K("UnLoadComment1"));
  // Another tool's link: nothing is read over it, and it stays open.
  if (opened == kLinkAlreadyOpen) {
    const std::string busy = DriveLinkBusyText();
    v.Box(busy);
    v.Report(busy);
    return false;
  }
  v.Report(K("UnLoadComment2"));
  v.SetInfo(1, Hex8(kUserAreaStart));
  int32_t a = 0, b = 0, c = 0;
  if (link.read(kCodeStartAddress, 4, &a) != 0) return end("UnLoadComment3");
  // The archive lies between the start of the user area and a, so an a at or below that start
  // leaves no room for one.
  if (a <= kUserAreaStart) return end("UnLoadComment4");
  v.SetInfo(2, Hex8(a));
  if (link.read(kLowSpeedStartAddress, 4, &b) != 0) return end("UnLoadComment5");
  v.SetInfo(3, Hex8(b));
  if (link.read(kSpbTableStartAddress, 4, &c) != 0) return end("UnLoadComment6");
  v.SetInfo(4, Hex8(c));
  // Header words out of order would send every later read astray: nothing is written.
  if (!(a <= b && b <= c && c <= kUserAreaLimit) || ((a | b | c) & 1)) return end("UnLoadBadHeader");
  // Four bytes are the end word alone, so a length of exactly 4 marks a task without code.
  p.fastCodePresent = b - a != 4;
  p.slowCodePresent = c - b != 4;

  v.Report(K("UnLoadComment7"));
  // e moves from c in steps of two bytes to the first word 0xFFFF, which closes the conversion
  // area. With that word at c + 6, e is c + 6 and the area counts 6 bytes; the closing word itself
  // is not read into it later.
  int e = c;
  for (int k = 0; k < kUserAreaLimit - c; ++k) {
    int32_t w = 0;
    if (word(e, w) != 0) return end("UnLoadComment8");
    if ((w & 0xFFFF) == 0xFFFF) break;
    e += 2;
  }
  int32_t labelStart = 0;
  // The word just below the fast code holds the address where the label table starts. It is read
  // for each drive, but counts only if the stamp test below lets it.
  if (word(a - 2, labelStart) != 0) return end("UnLoadComment29");
  int32_t stamp = 0;
  // stamp starts at 0, and with 0 the test below cannot hold, so the whole range up to a is then
  // taken as the archive.
  link.read(kBuildStampAddress, 4, &stamp);
  WriteRegInt("MotVer", stamp);
  const int w = labelStart & 0xFFFF;
  bool labelLayout = false;
  int archiveLength = a - kUserAreaStart;
  if (version < static_cast<uint32_t>(stamp)) {
    // The word is accepted as a label address only inside the user area and below the code. With a
    // at start + 0x1000 and w at start + 0xF00, the archive is 0xF00 bytes long and the label
    // table takes the 0x100 bytes after it.
    if (w >= kUserAreaStart && w < a) {
      labelLayout = true;
      archiveLength = w - kUserAreaStart;
      v.Report(K("UnLoadComment34"));
    } else {
      v.Report(K("UnLoadComment33"));
    }
  }
  // Has a meaning only when labelLayout is set; otherwise w may be any 16-bit number.
  const int labelLength = a - w;
  const int total = e - kUserAreaStart;

  v.SetProgressRange(total);
  v.Report(K("UnLoadComment9"));
  std::vector<uint8_t> archive;
  for (int offset = 0; offset < archiveLength; offset += 2) {
    int32_t x = 0;
    if (word(kUserAreaStart + offset, x) != 0) return end("UnLoadComment10");
    // The label address may be odd, and then the last word read reaches into the label table and
    // is dropped: a length of 5 reads three words and keeps 4 bytes.
    if (offset + 2 <= archiveLength) {
      // High byte first: the word 0x1234 is stored as 0x12, 0x34. The code areas below are stored
      // the same way.
      archive.push_back(static_cast<uint8_t>(x >> 8));
      archive.push_back(static_cast<uint8_t>(x));
    }
    v.StepProgress(1);
  }
  // An archive that cannot be unpacked is reported and the walk goes on; a failure to restore the
  // comments and the tree, just after, ends it.
  v.Report(K(RebuildSymbolFiles(run, static_cast<int>(archive.size()), archive.data(), kReadBackArchive) == 0
                 ? "UnLoadComment11"
                 : "UnLoadComment12"));
  if (RestoreCommentsAndTree(run, templatePath) != 0) return end("UnLoadComment13");

  // The range runs up to a and so includes the address word at a - 2; a length of 2 is that word
  // alone, with no table in front of it.
  if (labelLayout && labelLength > 2) {
    v.Report(K("UnLoadComment30"));
    std::vector<uint8_t> label;
    for (int k = 0; k < labelLength; ++k) {
      int32_t x = 0;
      // Read byte by byte, so an odd start address does no harm and no byte order has to be
      // undone.
      if (link.read(w + k, 1, &x) != 0) return end("UnLoadComment31");
      label.push_back(static_cast<uint8_t>(x));
      v.StepProgress(1);
    }
    if (RestoreAutoRegisterTable(run, label.data(), static_cast<int>(label.size())) < 0)
      return end("UnLoadComment32");
  }

  v.Report(K("UnLoadComment14"));
  std::vector<uint8_t> fast, slow, conversion;
  for (int offset = a - kUserAreaStart; offset < total; offset += 2) {
    const int address = kUserAreaStart + offset;
    int32_t x = 0;
    if (word(address, x) != 0) return end("UnLoadComment15");
    // The header addresses sort the words. With b = a + 16 and c = b + 4, 16 bytes go to fast, 4
    // to slow, and what follows up to e to conversion.
    std::vector<uint8_t>& to = address < b ? fast : address >= c ? conversion : slow;
    to.push_back(static_cast<uint8_t>(x >> 8));
    to.push_back(static_cast<uint8_t>(x));
    v.StepProgress(1);
  }
  v.Report(K("UnLoadComment16"));
  v.Report(K("UnLoadComment17"));
  int r = RestorePRegisterTable(run, conversion.data(), static_cast<int>(conversion.size()));
  if (r < 0) return end("UnLoadComment18");
  v.SetInfo(5, std::to_string(fast.size()));
  v.SetInfo(6, std::to_string(slow.size()));
  v.SetInfo(8, std::to_string(conversion.size()));
  v.Report(K("UnLoadComment19"));
  // An area of 4 bytes or less has nothing besides its end word. When both areas are skipped, r
  // still holds the answer of the P register step, which is not negative here, so the test below
  // passes.
  if (fast.size() > 4) r = RestoreParameterFiles(run, kReadBackFastCode, link.read);
  if (r >= 0 && slow.size() > 4) r = RestoreParameterFiles(run, kReadBackSlowCode, link.read);
  if (r < 0) return end("UnLoadComment20");

  v.Report(K("UnLoadComment21"));
  v.Report(K("UnLoadComment22"));
  // The end word of each code area is not decoded; a task without code gets
  // no symbol store (it has no program in the tree). Each program is decoded
  // on its own: one that cannot be rebuilt to its end keeps what came back
  // and leaves the other as it is.
  auto code = [&](const std::vector<uint8_t>& area, bool present, int mode) {
    // A task without code answers 0 like a success, so it does not make the read-back incomplete.
    if (!present) return 0;
    return RebuildSymbolFiles(run, area.size() > 4 ? static_cast<int>(area.size()) - 4 : 0, area.data(), mode);
  };
  // The conversion area and both programs are each tried whatever the others gave; the success
  // line further down needs all three.
  const bool dumped =
      RebuildSymbolFiles(run, static_cast<int>(conversion.size()), conversion.data(), kReadBackConversion) == 0;
  if (!dumped) v.Report(K("UnLoadComment26"));
  const bool fastWhole = code(fast, p.fastCodePresent, kReadBackFastCode) == 0;
  if (!fastWhole) v.Report(K("UnLoadComment25"));
  const bool slowWhole = code(slow, p.slowCodePresent, kReadBackSlowCode) == 0;
  if (!slowWhole) v.Report(K("UnLoadComment24"));
  if (dumped && fastWhole && slowWhole) v.Report(K("UnLoadComment23"));
  if (!run.Complete() || !fastWhole || !slowWhole) {
    // The project is not the drive's program: the monitor must not take it for
    // the one the drive runs.
    WriteRegInt("MotVer", 0);
    v.Report(K("UnLoadIncomplete"));
  }
  v.MemoLine("");
  v.MemoLine(p.fileName);
  v.MemoLine(p.filePath);
  // A range of 0 fills the bar. That is needed because the range was set in bytes, while a word of
  // two bytes moves it by a single step.
  v.SetProgressRange(0);
  return true;
}

// ---- the window ------------------------------------------------------------------

TUnLoadForm::TUnLoadForm(QWidget* owner, ToolFrame* main) : QDialog(owner), main_(main) {
  setObjectName("UnLoadForm");
  setModal(true);
  auto* top = new QVBoxLayout(this);
  auto* panel1 = new QWidget(this);
  panel1->setObjectName("Panel1");
  auto* p1 = new QVBoxLayout(panel1);
  Label1 = new QLabel(panel1);
  Label1->setObjectName("Label1");
  Label1->setWordWrap(true);
  ProgressBar1 = new QProgressBar(panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setTextVisible(false);
  // A range of 0 to 0 would make Qt show a moving busy bar instead of an empty one.
  ProgressBar1->setRange(0, 1);
  ProgressBar1->setValue(0);
  // Lets eventFilter see the mouse presses on the bar, which is how the hidden first tab is
  // reached.
  ProgressBar1->installEventFilter(this);
  Label6 = new QLabel(panel1);
  Label6->setObjectName("Label6");
  p1->addWidget(Label1);
  p1->addWidget(ProgressBar1);
  p1->addWidget(Label6);
  top->addWidget(panel1);

  auto* panel3 = new QWidget(this);
  panel3->setObjectName("Panel3");
  auto* p3 = new QVBoxLayout(panel3);
  p3->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(panel3);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  auto* form = new QFormLayout(TabSheet1);
  // Rows appear in the order of the calls, while the number in the name is the one SetInfo uses;
  // the two orders differ, so a new field also needs its case in Info.
  auto edit = [&](const char* name, const char* caption) {
    auto* e = new QLineEdit(TabSheet1);
    e->setObjectName(name);
    e->setReadOnly(true);
    form->addRow(QString::fromUtf8(caption), e);
    return e;
  };
  Edit1 = edit("Edit1", "User Program area");
  Edit7 = edit("Edit7", "MAX Page");
  Edit2 = edit("Edit2", "1ms start address");
  Edit5 = edit("Edit5", "1ms code count");
  Edit3 = edit("Edit3", "5ms start address");
  Edit6 = edit("Edit6", "5ms code count");
  Edit4 = edit("Edit4", "Cnv area start address");
  Edit8 = edit("Edit8", "Cnv area count");
  Edit11 = edit("Edit11", "圧縮データ内プロジェクト名");
  Edit15 = edit("Edit15", "On Timer Relay");
  Edit16 = edit("Edit16", "OFF Timer Relay");
  Label9 = new QLabel(TabSheet1);
  Label9->setObjectName("Label9");
  form->addRow(QString::fromUtf8("解凍ファイル数"), Label9);
  Button2 = new QPushButton(QString::fromUtf8("クリア"), TabSheet1);
  Button2->setObjectName("Button2");
  form->addRow(QString(), Button2);
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  auto* t2 = new QVBoxLayout(TabSheet2);
  Memo1 = new QPlainTextEdit(TabSheet2);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Button5 = new QPushButton(TabSheet2);
  Button5->setObjectName("Button5");
  t2->addWidget(Memo1);
  auto* clearRow = new QHBoxLayout;
  clearRow->addStretch();
  clearRow->addWidget(Button5);
  t2->addLayout(clearRow);
  PageControl1->addTab(TabSheet1, QString::fromUtf8("逆ロード"));
  PageControl1->addTab(TabSheet2, QString());
  // The tab with the addresses and counts stays hidden until ProgressBar1MouseDown shows it. Its
  // fields are filled all the same.
  PageControl1->setTabVisible(0, false);
  PageControl1->setCurrentIndex(1);
  p3->addWidget(PageControl1);
  top->addWidget(panel3, 1);

  auto* panel2 = new QWidget(this);
  panel2->setObjectName("Panel2");
  auto* p2 = new QHBoxLayout(panel2);
  p2->addStretch();
  Button1 = new QPushButton(panel2);
  Button1->setObjectName("Button1");
  Button1->setDefault(true);
  Button4 = new QPushButton(panel2);
  Button4->setObjectName("Button4");
  p2->addWidget(Button1);
  p2->addWidget(Button4);
  top->addWidget(panel2);
  resize(520, 420);

  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this]() { Button2Click(); });
  connect(Button4, &QPushButton::clicked, this, [this]() { Button4Click(); });
  connect(Button5, &QPushButton::clicked, this, [this]() { Button5Click(); });
  // This makes the link's functions and opens nothing; the drive is first touched when a read
  // calls link_.open.
  link_ = ReverseLoadLink::Program();
  FormCreate();
}

TUnLoadForm::~TUnLoadForm() { FormDestroy(); }

void TUnLoadForm::FormCreate() { editorFolder_ = CompileFolders::Current().editorFolder; }

// Runs at the end of a read that got as far as opening the tables, and again from the destructor.
// Resetting twice is harmless, and the next read opens the tables anew.
void TUnLoadForm::FormDestroy() {
  run_.tables.opcode.reset();
  run_.tables.ccode.reset();
  run_.tables.address = {};
}

// Numbers without a field, such as 9 or 10, give null; SetInfo ignores those.
QLineEdit* TUnLoadForm::Info(int n) const {
  switch (n) {
    case 1: return Edit1;
    case 2: return Edit2;
    case 3: return Edit3;
    case 4: return Edit4;
    case 5: return Edit5;
    case 6: return Edit6;
    case 7: return Edit7;
    case 8: return Edit8;
    case 11: return Edit11;
    case 15: return Edit15;
    case 16: return Edit16;
    default: return nullptr;
  }
}

// The label shows just the latest line, while the memo keeps the whole course of the read.
void TUnLoadForm::Report(const std::string& line) {
  Label6->setText(Q(line));
  MemoLine(line);
}

void TUnLoadForm::MemoLine(const std::string& line) {
  Memo1->appendPlainText(Q(line));
  Memo1->verticalScrollBar()->setValue(Memo1->verticalScrollBar()->maximum());
  // The read runs on the GUI thread, so the window repaints only when events are processed here.
  // User input is held back, so that no click is handled in the middle of an exchange.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TUnLoadForm::SetArchiveLabel(const std::string& text) { Label9->setText(Q(text)); }

void TUnLoadForm::Box(const std::string& text) { ShowPlainMessage(text.c_str()); }

void TUnLoadForm::SetInfo(int n, const std::string& text) {
  if (QLineEdit* e = Info(n)) e->setText(Q(text));
}

void TUnLoadForm::SetProgressRange(int maximum) {
  if (maximum <= 0) {
    // The range stays as it was and the bar jumps to its end, so 0 serves as the sign that the
    // work is done.
    ProgressBar1->setValue(ProgressBar1->maximum());
    return;
  }
  ProgressBar1->setRange(0, maximum);
  ProgressBar1->setValue(0);
}

void TUnLoadForm::StepProgress(int steps) {
  const int next = std::min(ProgressBar1->maximum(), ProgressBar1->value() + steps);
  // Once the bar is full, further steps return here and spend no time on events.
  if (next == ProgressBar1->value()) return;
  ProgressBar1->setValue(next);
  // Every 64th position repaints; the exchanges block the GUI thread.
  if (next % 64 == 0 || next == ProgressBar1->maximum()) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TUnLoadForm::Button2Click() {
  ProgressBar1->setValue(0);
  Label6->clear();
  Label9->clear();
  // The result of Info is used without a null check, so this list may hold only numbers that Info
  // knows.
  for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 15, 16}) Info(n)->clear();
}

void TUnLoadForm::Button5Click() {
  Memo1->clear();
  Label6->clear();
}

// Calls the base class directly and so passes by the running_ check in reject; Button1Click keeps
// the button disabled during a read.
void TUnLoadForm::Button4Click() { QDialog::reject(); }

// Qt brings both the Escape key and the window's close button here, which disabling Button4 alone
// would not stop.
void TUnLoadForm::reject() {
  // No closing while a read runs (its exchanges own the window).
  if (!running_) QDialog::reject();
}

// Ctrl with the left button on the progress bar brings up the hidden tab; nothing in the window
// hides it again.
void TUnLoadForm::ProgressBar1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
    PageControl1->setTabVisible(0, true);
    PageControl1->setCurrentIndex(0);
  }
}

bool TUnLoadForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ProgressBar1 && event->type() == QEvent::MouseButtonPress) {
    auto* m = static_cast<QMouseEvent*>(event);
    ProgressBar1MouseDown(m->button(), m->modifiers());
  }
  // The press is passed on in any case, so the bar handles its events as usual.
  return QDialog::eventFilter(watched, event);
}

// Buttons and running_ are set back whatever ReadCommand answers, so the user can try again in the
// same window.
void TUnLoadForm::Button1Click() {
  Button1->setEnabled(false);
  Button4->setEnabled(false);
  running_ = true;
  ReadCommand();
  running_ = false;
  Button1->setEnabled(true);
  Button4->setEnabled(true);
}

// Answers true only when the project was read and opened in the main window. The order matters:
// each refusal up to the making of the folder comes before the address tables are replaced, so
// those returns have nothing to put back.
bool TUnLoadForm::ReadCommand() {
  const CompileFolders folders = CompileFolders::Current();
  // Stays in scope to the end of the method, so the address tables are exchanged and put back
  // within its lifetime.
  CompileLock lock;
  if (!lock.Acquire(folders.editorFolder)) {
    ShowErrorBox("CompileLock1");
    return false;
  }
  // A link another tool holds is refused before anything is asked or made.
  if (DriveLinkPort::Instance().IsOpen()) {
    const std::string busy = DriveLinkBusyText();
    Box(busy);
    Report(busy);
    return false;
  }
  const int variant = VariantOfMachine(MatchMachineNumber(0));
  // The model whose address tables are to be put back if the read fails; -1 without a main window
  // means none.
  const int previous = TheFrame() ? TheFrame()->ModelIndex() : -1;
  FileDialogRequest req;
  req.filter = K("ProjectFilter");
  req.title = K("MainFileNew");
  req.save = true;
  std::string chosen;
  if (!Services().fileDialog || !Services().fileDialog(req, chosen)) return false;
  ReadBackProject& p = run_.project;
  // Cleared only after the dialog was accepted, so a cancelled one leaves the result of the last
  // read in place.
  p = {};
  const std::string name = kdtq::path::BaseNameOf(chosen);
  const std::string dir = kdtq::path::WithTrailingSep(kdtq::path::DirOf(chosen));
  p.name = name;
  // With dir "/work/" and name "Line1" the project file is /work/Line1.kdpn and its other files go
  // to the folder /work/Line1/.
  p.filePath = dir + name + ".kdpn";
  p.fileName = name + ".kdpn";
  if (name.empty() || !kdtq::path::MakeDir(dir + name)) return false;
  p.folder = dir + name + "/";
  // From here on the address tables are those of the drive's variant. A return added below would
  // skip the step that puts the open project's tables back.
  CopyVariantAddFiles(variant);
  const std::string addressFolder = folders.AddressFolder();
  UpdateAutoAddressTables(addressFolder, 0);
  // A local copy, because opened_ may still be true from an earlier read when the tables cannot be
  // opened and RunReverseLoad is not called.
  bool opened = false;
  if (!run_.tables.Open(folders.editorFolder, folders.iniDir, addressFolder)) {
    Report(K("UnLoadNoTables"));
  } else {
    run_.view = this;
    RunReverseLoad();
    opened = opened_;
  }
  // The one place that closes the link, for each way ReverseLoadFromDrive can end; without an
  // opened link it does nothing.
  link_.close();
  if (main_ && opened) {
    SaveTreeFile(main_->FrameProject().Model, p.filePath);
    if (auto* tree = qobject_cast<QWidget*>(main_->Component(ui::ProjectTree))) tree->setEnabled(true);
  } else if (previous >= 0) {
    // The open project keeps its own model's address tables.
    CopyVariantAddFiles(previous);
  }
  FormDestroy();
  return opened;
}

void TUnLoadForm::RunReverseLoad() {
  // Set first, so that an early return below counts as not opened.
  opened_ = false;
  repaint();
  const std::string templatePath =
      kdtq::path::WithTrailingSep(ReadRegString("IniDir", nullptr, "")) + "newproject.txt";
  // No box on failure, since the reason already stands in the label and the memo.
  if (!ReverseLoadFromDrive(run_, link_, templatePath, ConfiguredVersion(run_.tables.opcode.get()))) return;
  if (main_) OpenReadBackProject();
  // What the user completes or checks, once the project is in front of them:
  // the box, and the main window's message list, where the list stays while
  // the user works through it.
  const std::string gaps = ReadBackEndText(run_);
  if (gaps.empty()) return;
  if (main_) {
    QPlainTextEdit* memo = main_->MessageList();
    // An empty line sets the list apart from what the message list held before.
    memo->appendPlainText(QString());
    const std::vector<std::string> lines = ReadBackGapLines(run_);
    if (!lines.empty())
      memo->appendPlainText(Q(run_.project.fileName + " " + K(run_.Complete() ? "UnLoadGapHead" : "UnLoadIncompleteHead")));
    for (const std::string& line : lines) memo->appendPlainText(Q(line));
    if (run_.commentsNotCarried) memo->appendPlainText(Q(run_.project.fileName + " " + K("UnLoadNoComments")));
  }
  // Comes last, so the list is already in the main window when the box appears.
  Box(gaps);
}

// Needs main_, which the caller checks. The second pair of menu and tool mode calls follows only a
// successful opening; after a failure the first pair stays in force.
void TUnLoadForm::OpenReadBackProject() {
  const ReadBackProject& p = run_.project;
  main_->ShowProjectMenuState(-1);
  main_->EnterToolMode(15);
  const std::string addressFolder = CompileFolders::Current().AddressFolder();
  // ReadCommand has put the tables of the drive's variant into the address folder; the project
  // gets its own copies before it is opened.
  for (const char* name : {"RegAdd.INI", "RlyAdd.INI"})
    kdtq::path::CopyFile(kdtq::path::FindCaseInsensitive(addressFolder + name), p.folder + name, true);
  if (main_->OpenProjectFile(p.filePath)) {
    opened_ = true;
    // A project without nodes gives no first node, and nothing is selected then.
    if (ProjectNode* first = main_->FrameProject().Model.NodeAt(0)) main_->SelectProjectNode(first);
    main_->ShowProjectMenuState(3);
    main_->EnterToolMode(10);
  } else {
    Box(K("UnLoadComment27"));
  }
}

namespace {

// The read-back as the main window and the firmware writer reach it.
class ReadBack : public ReadBackTool {
 public:
  // Makes a new window for each call and sets its texts here, since the constructor leaves them
  // empty. The answer is 0 whether or not a project was read.
  int Run(QObject*) override {
    TUnLoadForm form(FrameWindow(), TheFrame());
    form.setWindowTitle(Q(K("UnLoadForm")));
    form.Label1->setText(Q(K("UnLbl1")));
    form.Label6->setText(Q(K("UnLbl6")));
    form.Button1->setText(Q(K("UnBtn1")));
    form.Button4->setText(Q(K("UnBtn4")));
    form.Button5->setText(Q(K("UnBtn5")));
    form.PageControl1->setTabText(1, Q(K("UnTbS2")));
    form.exec();
    return 0;
  }
  // Works on an image in memory and needs no drive and no window. It opens the code tables alone,
  // without the address tables a full read-back uses, and answers -1 when they cannot be opened.
  int UncarriedElements(const BootImage& image) override {
    const CompileFolders folders = CompileFolders::Current();
    ReadBackTables tables;
    if (!tables.OpenCodeTables(folders.editorFolder, folders.iniDir)) return -1;
    return UncarriedElementsOfImage(tables, image.bytes.data(), image.bytes.size());
  }
};

}  // namespace

void InstallReadBackSeam() { seam::Install<ReadBackTool>(std::make_shared<ReadBack>()); }
