/*
 * Runs the dialog that edits the drive link's port, time-out and rate. The constructor builds and
 * connects the controls and fills the port list once; every showing goes through FormShow, which
 * reloads the stored settings and captions while filling_ mutes the change handlers. After that an
 * edit enables Button1, whose click checks the values before writing them. One shared window,
 * tracked by a QPointer, serves ShowCommSettings, which runs it modally and reports applied_.
 */
#include "app/drivelink/commsettingsform.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/drivelink/wholenumber.h"
#include "common/linksettings.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/serialport.h"
#include "platform/text.h"
#include "common/textlines.h"
#include "platform/cp932scan.h"

namespace {

constexpr int kPortCount = 256;
const char* const kBauds[] = {"1800", "2400", "4800", "7200", "9600", "14400", "19200", "38400", "57600"};
// Index into kBauds, counted from 0, so it has to move with the table. It is also the fallback
// when the stored rate is not in the list.
constexpr int kDesignBaud = 6;  // "19200"
// Each language by its own name, so that a user finds his own whatever the
// windows speak now.
const char* const kLanguages[] = {"日本語", "English"};

// Registry and caption file texts are CP932 while Qt and the design texts are Unicode: Screen
// converts on the way in, Stored on the way out.
QString Screen(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
std::string Stored(const QString& text) { return kdtq::Utf8ToCp932(text.toStdString()); }

// The window's texts: a key of the caption file and the design text.
struct Caption {
  const char* key;
  const char* design;  // UTF-8
};
const Caption kPanel4{"COM_P4", "通信設定"};
const Caption kLabel4{"COM_L4", "COMポート"};
const Caption kLabel2{"COM_L2", "タイムアウト時間"};
const Caption kLabel1{"COM_L1", "ボーレート"};
const Caption kButton1{"COM_B1", "適用"};
const Caption kPanel3{"COM_P3", "表示言語設定"};
const Caption kLabel3{"COM_L3", "言語設定"};
const Caption kButton2{"COM_B2", "適用"};
const Caption kButton3{"COM_B3", "閉じる"};
const Caption kTitle{"COM_T1", "通信設定"};
const Caption kRestart{"COM_M1", "言語を切り替えるには再起動してください"};
const Caption kRefused{"COM_E1",
                       "設定を適用できません。COMポートを選び、タイムアウト時間はミリ秒の整数で入力してください。"};

// The caption file as name=value lines: the first line of each name counts,
// whatever section it stands in.
constexpr size_t kMaxCaptionFileBytes = 1u << 20;  // a few kilobytes in practice
class CaptionFile {
 public:
  // Reads the whole file once per object. An unreadable file leaves lines_ empty, and Text then
  // answers with design texts.
  CaptionFile() {
    std::vector<std::string> lines;
    ReadTextLines(kdtq::path::FindCaseInsensitive(IniDirPath() + "ConIndicateMsg.smg"), lines, kMaxCaptionFileBytes);
    for (const std::string& line : lines) {
      // Section headers and other lines without '=' are skipped, as are lines with nothing before
      // it.
      const size_t eq = kdtq::cp932::Find(line, '=');
      if (eq == kdtq::cp932::npos || eq == 0) continue;
      // Only the name is trimmed; the value keeps its spaces.
      lines_.emplace_back(kdtq::Trim(line.substr(0, eq)), line.substr(eq + 1));
    }
  }
  // Searches in file order and ignores case, which is what makes the first line of a name win.
  QString Text(const Caption& c) const {
    for (const auto& [name, value] : lines_)
      if (kdtq::EqualsNoCase(name, c.key)) return Screen(value);
    return QString::fromUtf8(c.design);
  }

 private:
  std::vector<std::pair<std::string, std::string>> lines_;
};

QLabel* Heading(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setFrameStyle(QFrame::Panel | QFrame::Raised);
  l->setAlignment(Qt::AlignCenter);
  l->setMinimumHeight(24);
  return l;
}

QLabel* Label(const char* name, QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  return l;
}

QPushButton* Button(const char* name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  // A QDialog makes its push buttons auto-default, so Enter in an edit field would otherwise click
  // one of them.
  b->setAutoDefault(false);
  return b;
}

// The arrow keys of the time-out edit step it as its up-down does.
class ArrowKeys : public QObject {
 public:
  // The filter is a child of the up-down it steps, so it is freed with it and upDown_ cannot
  // dangle.
  explicit ArrowKeys(TUpDown* upDown) : QObject(upDown), upDown_(upDown) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(e)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        upDown_->Step(key == Qt::Key_Up ? 1 : -1);
        // Consumes the key, so that the edit does not act on it as well.
        return true;
      }
    }
    return QObject::eventFilter(o, e);
  }

 private:
  TUpDown* upDown_;
};

// The QPointer turns null by itself when the window's owner deletes it, so callers test it instead
// of keeping a raw pointer.
QPointer<TForm6>& TheForm() {
  static QPointer<TForm6> form;
  return form;
}

}  // namespace

TUpDown::TUpDown(QLineEdit* associate, int min, int max, QWidget* parent)
    : QWidget(parent), Min(min), Max(max), associate_(associate) {
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  for (Qt::ArrowType arrow : {Qt::UpArrow, Qt::DownArrow}) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setFixedSize(18, 12);
    // Clicking an arrow leaves the keyboard focus where it was, for instance in the edit.
    b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QToolButton::clicked, this, [this, arrow]() { Step(arrow == Qt::UpArrow ? 1 : -1); });
    box->addWidget(b);
  }
  associate_->installEventFilter(new ArrowKeys(this));
}

// Adds delta to the edit's number and then clamps. With 100 to 1000, "1000" stepped up stays 1000
// and "50" stepped up gives 51, raised to 100. Text that is no whole number becomes Min, whatever
// the delta.
void TUpDown::Step(int delta) {
  int v = Min;
  if (WholeNumber(associate_->text().toStdString(), &v)) v = std::clamp(v + delta, Min, Max);
  else v = Min;
  associate_->setText(QString::number(v));
}

// Lists family by family, so the classic ports come first, then the USB ones; a missing folder
// gives an empty list.
std::vector<std::string> PresentSerialPorts(const std::string& ttyClassDir) {
  std::vector<std::string> ports;
  QDir dir(QString::fromStdString(ttyClassDir));
  for (const char* family : {"ttyS", "ttyUSB", "ttyACM"}) {
    QStringList names = dir.entryList({QString(family) + "*"}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::vector<std::pair<int, QString>> found;
    for (const QString& name : names) {
      bool numbered = false;
      // The rest of the name must be a number: "ttyS0" gives 0, but "ttySAC0", which the "ttyS*"
      // pattern also finds, leaves "AC0" and is skipped.
      const int n = name.mid(static_cast<qsizetype>(std::strlen(family))).toInt(&numbered);
      if (!numbered) continue;
      // Only a port with a device behind it; the classic ports also need a
      // UART (their type is 0 when there is none).
      if (!QFileInfo::exists(dir.filePath(name + "/device"))) continue;
      if (std::strcmp(family, "ttyS") == 0) {
        QFile type(dir.filePath(name + "/type"));
        if (!type.open(QIODevice::ReadOnly) || type.readAll().trimmed() == "0") continue;
      }
      found.emplace_back(n, name);
    }
    // Sorts by number, not text, so that ttyS2 comes before ttyS10.
    std::sort(found.begin(), found.end());
    for (const auto& f : found) ports.push_back("/dev/" + f.second.toStdString());
  }
  return ports;
}

TForm6::TForm6(QWidget* owner) : QDialog(owner) {
  setObjectName("Form6");
  // With only the title hint set, the frame is asked for no close button; Button3 closes the
  // window.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* grid = new QGridLayout(this);
  Panel4 = Heading("Panel4", this);
  grid->addWidget(Panel4, 0, 0, 1, 3);
  Label4 = Label("Label4", this);
  ComboBox3 = new QComboBox(this);
  ComboBox3->setObjectName("ComboBox3");
  ComboBox3->setEditable(true);
  // A port name may be typed freely, but pressing Enter must not add it to the list.
  ComboBox3->setInsertPolicy(QComboBox::NoInsert);
  ComboBox3->setMaxVisibleItems(16);
  grid->addWidget(Label4, 1, 0);
  grid->addWidget(ComboBox3, 1, 1, 1, 2);
  Label2 = Label("Label2", this);
  Edit1 = new QLineEdit("100", this);
  Edit1->setObjectName("Edit1");
  UpDown1 = new TUpDown(Edit1, 100, 1000, this);
  UpDown1->setObjectName("UpDown1");
  grid->addWidget(Label2, 2, 0);
  grid->addWidget(Edit1, 2, 1);
  grid->addWidget(UpDown1, 2, 2);
  Label1 = Label("Label1", this);
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  for (const char* b : kBauds) ComboBox1->addItem(b);
  ComboBox1->setCurrentIndex(kDesignBaud);
  // The rate is shown but cannot be changed by the user; Button1Click still writes the value
  // displayed here.
  ComboBox1->setEnabled(false);
  grid->addWidget(Label1, 3, 0);
  grid->addWidget(ComboBox1, 3, 1, 1, 2);
  Button1 = Button("Button1", this);
  Button1->setEnabled(false);
  grid->addWidget(Button1, 4, 1, 1, 2);

  Panel3 = Heading("Panel3", this);
  grid->addWidget(Panel3, 5, 0, 1, 3);
  Label3 = Label("Label3", this);
  ComboBox2 = new QComboBox(this);
  ComboBox2->setObjectName("ComboBox2");
  // The order of the items matters: FormShow selects index 1 for English, and other code reads the
  // choice as an index.
  for (const char* l : kLanguages) ComboBox2->addItem(QString::fromUtf8(l));
  grid->addWidget(Label3, 6, 0);
  grid->addWidget(ComboBox2, 6, 1, 1, 2);
  Button2 = Button("Button2", this);
  grid->addWidget(Button2, 7, 1, 1, 2);
  Button3 = Button("Button3", this);
  grid->addWidget(Button3, 8, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  setMinimumWidth(300);

  // Connected after the controls got their first values, so those do not count as edits.
  // FormCreate runs after this point and therefore needs filling_.
  connect(ComboBox3, &QComboBox::currentTextChanged, this, [this]() { ComboBox3Change(); });
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this]() { ComboBox3Change(); });
  connect(Edit1, &QLineEdit::textChanged, this, [this]() { ComboBox3Change(); });
  connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this]() { ComboBox2Change(); });
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this]() { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this]() { Button3Click(); });
  FormCreate();
}

// Adding the first item to the empty list changes the current text, so filling_ is set to keep
// Button1 disabled.
void TForm6::FormCreate() {
  filling_ = true;
  ComboBox3->clear();
  // Devices found now come before COM1 to COM256. The list is built once per window, so a port
  // plugged in later has to be typed.
  for (const std::string& port : PresentSerialPorts()) ComboBox3->addItem(QString::fromStdString(port));
  for (int n = 1; n <= kPortCount; ++n) ComboBox3->addItem(QString("COM%1").arg(n));
  filling_ = false;
}

// Reloading before each showing makes the reused window start from the stored settings, dropping
// edits that were never applied.
void TForm6::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// Loads everything under filling_, since each control set here would otherwise enable Button1 or
// Button2 through its change signal.
void TForm6::FormShow() {
  filling_ = true;
  applied_ = false;
  char buf[500];
  const QString port = Screen(ReadRegString("COM", buf, "COM1"));
  ComboBox2->setCurrentIndex(UseEnglishTexts() ? 1 : 0);

  const CaptionFile captions;
  setWindowTitle(captions.Text(kTitle));
  const std::pair<QWidget*, const Caption*> texts[] = {
      {Panel4, &kPanel4}, {Label4, &kLabel4}, {Label2, &kLabel2}, {Label1, &kLabel1},   {Button1, &kButton1},
      {Panel3, &kPanel3}, {Label3, &kLabel3}, {Button2, &kButton2}, {Button3, &kButton3}};
  // Labels and buttons share one table; the cast that succeeds picks the right setText.
  for (const auto& [w, c] : texts) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(captions.Text(*c));
    if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(captions.Text(*c));
  }

  const LinkSettings settings = ReadLinkSettings();
  const int baud = ComboBox1->findText(QString::number(settings.baud));
  // findText gives -1 for a rate outside kBauds. The window then shows 19200, and applying stores
  // that.
  ComboBox1->setCurrentIndex(baud >= 0 ? baud : kDesignBaud);
  Edit1->setText(QString::number(settings.timeOutMs));

  // The stored port is chosen; one that the list lacks goes on top of it.
  int at = ComboBox3->findText(port, Qt::MatchFixedString);
  // The item stays in the list, so the next showing finds it and does not insert it twice.
  if (at < 0 && !port.isEmpty()) {
    ComboBox3->insertItem(0, port);
    at = 0;
  }
  ComboBox3->setCurrentIndex(at);
  // The match ignores case, so a stored "com3" appears in the list's spelling, "COM3". With no
  // stored port, at is -1, and its empty item text clears the edit.
  ComboBox3->setEditText(ComboBox3->itemText(at));
  // The window is reused, so the button may still be enabled from an edit left unapplied last
  // time.
  Button1->setEnabled(false);
  filling_ = false;
}

// Shared by the port, rate and time-out controls, since Button1 stores all three together.
void TForm6::ComboBox3Change() {
  if (!filling_) Button1->setEnabled(true);
}

void TForm6::ComboBox2Change() {
  if (!filling_) Button2->setEnabled(true);
}

// Checks all values first and writes afterwards, so a refusal leaves the stored settings as they
// were and the entries on screen for correction.
void TForm6::Button1Click() {
  const std::string port = kdtq::Trim(Stored(ComboBox3->currentText()));
  int timeOut = 0;
  int baud = 0;
  if (!WholeNumber(Edit1->text().toStdString(), &timeOut) || !WholeNumber(ComboBox1->currentText().toStdString(), &baud) ||
      kdtq::SerialDeviceName(port).empty()) {
    ShowPlainMessage(Stored(CaptionFile().Text(kRefused)).c_str());
    return;
  }
  // A link that is already open keeps its old settings, because DriveLinkPort::Open is where they
  // are read.
  WriteRegInt("Band", baud);
  WriteRegInt("TimeOut", timeOut);
  WriteRegString("COM", port.c_str());
  // Stays set until the next showing, so closing the window afterwards still counts as applied.
  applied_ = true;
  Button1->setEnabled(false);
}

// The new language takes effect at the next start: said in the language the
// windows speak now.
void TForm6::Button2Click() { ShowPlainMessage(Stored(CaptionFile().Text(kRestart)).c_str()); }

// Ends a running exec() with the rejected result but does not delete the window.
void TForm6::Button3Click() { close(); }

// The owner matters only when the window is made; later calls return the existing window, whatever
// owner they pass.
TForm6* CommSettingsForm(QWidget* owner) {
  QPointer<TForm6>& form = TheForm();
  if (!form) form = new TForm6(owner);
  return form;
}

TForm6* ExistingCommSettingsForm() { return TheForm(); }

// Reports applied_ instead of exec()'s result, because Button3 closes the dialog as rejected even
// after settings were stored.
int ShowCommSettings(QWidget* owner) {
  TForm6* form = CommSettingsForm(owner);
  form->exec();
  return form->Applied() ? 1 : 0;
}
