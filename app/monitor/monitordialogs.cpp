/*
 * Builds four modal dialogs, of which the user-defined channel and the 0 level dialog stay open
 * until their text parses. Screen and Bytes convert between Qt's strings and the CP932 bytes that
 * the parsers, settings and paths work with. The channel dialog can open the map file dialog on
 * top of itself; it takes the chosen symbol and offset from there into its own edit, which is
 * parsed when OK is pressed. Results stay in the widgets or in Level, so they have to be read
 * while the dialog object still exists.
 */
#include "app/monitor/monitordialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

#include "app/shared/radiogroup.h"
#include "app/shared/projectstate.h"
#include "app/monitor/channeldefs.h"
#include "app/monitor/mapfile.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "common/plainmessage.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

namespace {

QString Screen(const std::string& cp932) { return QString::fromStdString(kdtq::Cp932ToUtf8(cp932)); }
std::string Bytes(const QString& s) { return kdtq::Utf8ToCp932(s.toStdString()); }

// A caption of the caption file, for the screen.
QString Caption(const char* key, const char* design) { return Screen(CaptionOr(key, design)); }

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  // Push buttons in a QDialog are auto-default, and Enter in an edit would press one of them
  // without this.
  b->setAutoDefault(false);
  return b;
}

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

void FixedDialog(QDialog* d, const char* name, const QString& caption) {
  d->setObjectName(name);
  d->setWindowTitle(caption);
  d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint);
  d->setModal(true);
}

std::string SettingsValue(const char* key) {
  const auto& l = State().Settings;
  return l ? l->Value(key) : std::string();
}

void ErrorBox(const std::string& text) { kdtq::MessageBox(text, BoxTitleText(BoxTitle::Error), kdtq::kMbIconError); }

}  // namespace

// ---- TForm3: trace-back block list ------------------------------------------------

QString TraceBlockItemText(int i, int stamp) { return QString("No.%1 (%2)").arg(i).arg(stamp); }

TForm3::TForm3(QWidget* owner) : QDialog(owner) {
  FixedDialog(this, "Form3", Screen(FixedText(Fixed::TraceBlockListCaption)));
  auto* v = new QVBoxLayout(this);
  Label1 = Label(this, "Label1", "");
  Label2 = Label(this, "Label2", "");
  for (QLabel* l : {Label1, Label2}) {
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    v->addWidget(l);
  }
  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->setTitle(Caption("TraceBlockList", "Block List"));
  v->addWidget(RadioGroup1);
  auto* h = new QHBoxLayout();
  Button1 = Button(this, "Button1", "&OK");
  Button2 = Button(this, "Button2", Caption("CancelButton", "&CANCEL"));
  h->addStretch(1);
  h->addWidget(Button1);
  h->addWidget(Button2);
  v->addLayout(h);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setMinimumWidth(300);
}

// ---- TForm4: user-defined channel --------------------------------------------------

int (*TForm4::RunMapDialog)(TForm5& dialog) = [](TForm5& d) { return d.exec(); };

TForm4::TForm4(QWidget* owner) : QDialog(owner) {
  FixedDialog(this, "Form4", Caption("UserDefTitle", "UserDef"));
  auto* v = new QVBoxLayout(this);
  Label1 = Label(this, "Label1", Screen(FixedText(Fixed::UserDefPrompt)));
  Label2 = Label(this, "Label2", Screen(FixedText(Fixed::UserDefExample)));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMinimumWidth(280);
  Edit1->setContextMenuPolicy(Qt::CustomContextMenu);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  FormMapFile1 = PopupMenu1->addAction(Caption("MapFileItem", "Form Map File"));
  FormMapFile1->setObjectName("FormMapFile1");
  v->addWidget(Label1);
  v->addWidget(Label2);
  v->addWidget(Edit1);
  auto* h = new QHBoxLayout();
  Button1 = Button(this, "Button1", "&OK");
  Button2 = Button(this, "Button2", Caption("CancelButton", "&CANCEL"));
  Button1->setEnabled(false);
  h->addStretch(1);
  h->addWidget(Button1);
  h->addWidget(Button2);
  v->addLayout(h);
  Edit1->installEventFilter(this);
  connect(Edit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { PopupMenu1->popup(Edit1->mapToGlobal(p)); });
  connect(FormMapFile1, &QAction::triggered, this, [this]() { FormMapFile1Click(); });
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

bool TForm4::eventFilter(QObject* o, QEvent* e) {
  // A click on the edit, or the keyboard reaching it, enables OK.
  if (o == Edit1 && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) Edit1Click();
  // The event is passed on in either case, so the click still places the cursor and the key still
  // types its character.
  return QDialog::eventFilter(o, e);
}

void TForm4::Edit1Click() { Button1->setEnabled(true); }

void TForm4::Button1Click() {
  const std::string text = Bytes(Edit1->text());
  // Text without a slash gets the message about the format; only text with one is parsed, and a
  // failure there gets the message about the address.
  const size_t slash = kdtq::cp932::Find(text, '/');
  if (slash == std::string::npos) {
    ErrorBox(FixedText(Fixed::UserDefFormat));
    return;
  }
  std::string name;
  uint32_t address = 0;
  if (!ParseUserSignal(text, name, address)) {
    ErrorBox(FixedText(Fixed::UserDefAddress));
    return;
  }
  // The edit is rewritten from the parsed name and address before the dialog closes, so its final
  // text has the form of UserSignalText however the user typed it.
  Edit1->setText(Screen(UserSignalText(name, address)));
  accept();
}

void TForm4::FormMapFile1Click() {
  // The dialog is a local object whose widgets live until this method returns, so Chosen and Edit2
  // can still be read after it has closed.
  TForm5 map(this);
  if (RunMapDialog(map) != QDialog::Accepted) return;
  std::string name;
  uint32_t address = 0;
  if (!map.Chosen(name, address)) return;
  uint32_t offset = 0;
  // An offset that does not parse counts as 0, without a message.
  if (!ParseHex32(Bytes(map.Edit2->text()), offset)) offset = 0;
  if (offset != 0) {
    char buf[16];
    // At least two digits: offset 4 on the symbol speed at 0x1000 gives the name speed+04 and the
    // address 0x1004. The longest result, a sign and eight digits, fits the buffer.
    std::snprintf(buf, sizeof buf, "+%02X", offset);
    name += buf;
  }
  // The sum is taken modulo 2^32, so an offset of FFFFFFFC moves the address back by 4.
  Edit1->setText(Screen(UserSignalText(name, address + offset)));
  Edit1Click();
}

// ---- TForm5: symbol from a map file -------------------------------------------------

TForm5::TForm5(QWidget* owner) : QDialog(owner) {
  FixedDialog(this, "Form5", Caption("MapFormTitle", "From Map File"));
  auto* g = new QGridLayout(this);
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  Edit1->setMinimumWidth(300);
  Button1 = Button(this, "Button1", Caption("RefButton", "&Ref."));
  Button2 = Button(this, "Button2", Caption("UpdateButton", "&Update"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  // The prompt is an item without data, which UpdateOk and Chosen take as no symbol. Adding it to
  // the empty list makes it current, so the index is set back to -1 below.
  ComboBox1->addItem(Caption("UpdatePrompt", "Push a Update Button!"));
  ComboBox1->setCurrentIndex(-1);
  Edit2 = new QLineEdit(this);
  Edit2->setObjectName("Edit2");
  Button3 = Button(this, "Button3", "&OK");
  Button4 = Button(this, "Button4", Caption("CancelButton", "&CANCEL"));
  g->addWidget(Label(this, "Label1", Caption("MapFileLabel", "MAP File")), 0, 0);
  g->addWidget(Edit1, 0, 1, 1, 2);
  g->addWidget(Button1, 0, 3);
  g->addWidget(Label(this, "Label2", Caption("ParamListLabel", "Parameter List")), 1, 0);
  g->addWidget(ComboBox1, 1, 1, 1, 2);
  g->addWidget(Button2, 1, 3);
  g->addWidget(Label(this, "Label3", Caption("OffsetLabel", "Offset(HEX)")), 2, 0);
  g->addWidget(Edit2, 2, 1);
  auto* h = new QHBoxLayout();
  h->addStretch(1);
  h->addWidget(Button3);
  h->addWidget(Button4);
  g->addLayout(h, 3, 0, 1, 4);
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this]() { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
  // Connected after the prompt was added, so the index changes above call nothing; the direct call
  // below sets the first state of OK.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this]() { UpdateOk(); });
  UpdateOk();
}

void TForm5::UpdateOk() {
  // OK needs a symbol: before Update there is none to take.
  Button3->setEnabled(ComboBox1->currentIndex() >= 0 && ComboBox1->itemData(ComboBox1->currentIndex()).isValid());
}

void TForm5::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TForm5::FormShow() {
  // The stored path is loaded only while no list entry is current. Once symbols are listed,
  // showing the dialog again keeps the path in the edit, while the offset goes back to 0 each
  // time.
  if (ComboBox1->currentIndex() < 0) Edit1->setText(Screen(SettingsValue("MAPFILE")));
  Edit2->setText("0");
}

void TForm5::Button1Click() {
  FileDialogRequest req;
  req.title = CaptionOr("MapFileLabel", "MAP File");
  req.fileName = SettingsValue("MAPFILE");
  req.filter = CaptionOr("MapFileFilter", "MAP File (*.map)|*.MAP");
  std::string chosen;
  // Without a file dialog service, or when it returns false, the edit and the MAPFILE setting stay
  // as they are. A path typed by hand is not stored here, only one chosen through the dialog.
  if (!Services().fileDialog || !Services().fileDialog(req, chosen)) return;
  Edit1->setText(Screen(chosen));
  if (State().Settings) State().Settings->SetValue("MAPFILE", chosen);
}

void TForm5::Button2Click() {
  std::string data;
  const std::string path = Bytes(Edit1->text());
  // Checked before the list is cleared, so a path that cannot be read leaves the symbols loaded
  // earlier in place.
  if (path.empty() || !kdtq::path::FileExists(path) || !kdtq::ReadWholeFile(path, data)) {
    ErrorBox(FixedText(Fixed::MapFileOpen));
    return;
  }
  ComboBox1->clear();
  for (const MapSymbol& s : ParseMapLines(MapFileLines(data))) {
    // Each item carries two values: the address under Qt::UserRole, the default role, and the
    // name's CP932 bytes under the role after it. Chosen returns those bytes, so the name is never
    // converted back from the screen text.
    ComboBox1->addItem(Screen(s.name), QVariant::fromValue<uint>(s.address));
    ComboBox1->setItemData(ComboBox1->count() - 1, QByteArray::fromStdString(s.name), Qt::UserRole + 1);
  }
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  // Called directly because the list sends no signal when its index stays the same, as from -1 to
  // -1 for a file without symbols.
  UpdateOk();
}

bool TForm5::Chosen(std::string& name, uint32_t& address) const {
  const int k = ComboBox1->currentIndex();
  // With nothing chosen, or only the prompt, name and address are left untouched.
  if (k < 0 || !ComboBox1->itemData(k).isValid()) return false;
  name = ComboBox1->itemData(k, Qt::UserRole + 1).toByteArray().toStdString();
  address = ComboBox1->itemData(k).toUInt();
  return true;
}

// ---- TForm0Level: user-defined 0 level ----------------------------------------------

TForm0Level::TForm0Level(QWidget* owner) : QDialog(owner) {
  FixedDialog(this, "Form0Level", Caption("LevelFormTitle", "0Level User define"));
  auto* h = new QHBoxLayout(this);
  Label1 = Label(this, "Label1", Caption("Level_Label", "0 Level"));
  Edit1 = new QLineEdit("0", this);
  Edit1->setObjectName("Edit1");
  Edit1->setMaxLength(6);
  Edit1->setFixedWidth(80);
  Button1 = Button(this, "Button1", "OK");
  h->addWidget(Label1);
  h->addWidget(Edit1);
  h->addWidget(Button1);
  Edit1->installEventFilter(this);
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
}

void TForm0Level::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

// Level has to be set before the dialog is shown; a later change does not reach the edit.
void TForm0Level::FormShow() { Edit1->setText(QString::number(Level)); }

void TForm0Level::Button1Click() {
  int v = 0;
  // Text that does not parse leaves Level as it was and the dialog open.
  if (!ParseDecimal(Bytes(Edit1->text()), v)) {
    ShowPlainMessage(FixedText(Fixed::NotNumeral).c_str());
    return;
  }
  Level = v;
  accept();
}

bool TForm0Level::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit1 && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Key_Return is the main Enter key and Key_Enter the one on the number pad. Returning true
    // ends the event here, so neither the edit nor the dialog acts on the same key press.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Button1Click();
      return true;
    }
  }
  return QDialog::eventFilter(o, e);
}

}  // namespace kdmon
