/*
 * Runs the dialog that edits a caller's table of trend records. The constructor builds two pages
 * with one row per channel and then calls FormCreate for the texts and kind lists. The caller
 * hands over its table through SetTable before showing the form, and each show copies the records
 * into the fields. Apply and OK copy the fields back, while a colour button changes its record
 * directly. With no table set, these steps do nothing.
 */
#include "dialogs/trendsetform.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <charconv>
#include <cstring>
#include <memory>

#include "common/messages.h"
#include "dialogs/formplace.h"
#include "common/programsettings.h"
#include "common/textcopy.h"
#include "painter/colorvalue.h"
#include "painter/screentext.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"

namespace {
constexpr int kAddressBytes = sizeof(MonitorItemRecord::name);  // kind, address and a zero
constexpr int kCommentBytes = 18;                               // 17 bytes and a zero

// Channel 0 sits at 24 and channel 7 at 164. RowTop(kTrendChannels) gives 184, the bottom of the
// last row, which sets the height of both tool bars.
int RowTop(int c) { return 24 + 20 * c; }

// A zero-terminated field of a record as text (never past the field).
std::string FieldText(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

// Writes text and its terminator into a field, leaving the bytes after it.
void StoreField(char* field, const std::string& text) {
  // There is no bounds check here, so the text must be shorter than the field. ApplyRecord passes
  // its texts through CopyText with a fixed size first.
  std::memcpy(field, text.c_str(), text.size() + 1);
}

// The default of 32767 is Qt's own limit for a line edit, so only the address fields are really
// restricted.
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int left, int top, int width, int maxLength = 32767) {
  auto* e = Place(new QLineEdit(parent), name, left, top, width, 19);
  e->setMaxLength(maxLength);
  return e;
}

// Editable, so a stored kind that is not in the list can still be shown and typed. NoInsert keeps
// typed text from joining the list.
QComboBox* MakeKind(QWidget* parent, const QString& name, int left, int top) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(true);
  c->setInsertPolicy(QComboBox::NoInsert);
  c->setGeometry(left, top, 49, 19);
  return c;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, int left, int top) {
  auto* b = Place(new QCheckBox(parent), name, left, top, 90, 19);
  return b;
}
}  // namespace

// Reads the longest numeric start of the text, so "12.5abc" gives 12.5. Empty text and a number
// beyond the range of double both give 0.
float TrendLimitFromText(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand.
  if (i < text.size() && text[i] == '+') ++i;
  double v = 0.0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), v);
  if (r.ec != std::errc()) return 0.0f;
  return static_cast<float>(v);
}

std::string TrendLimitText(float value) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof(buf), value);
  // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
  return std::string(buf, r.ptr);
}

// "12G4" gives 2. Empty text gives -1, so clearing an address field raises no warning.
int FirstNonHexDigit(const std::string& text) {
  for (int i = 0; i < static_cast<int>(text.size()) && i < 5; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[static_cast<size_t>(i)]))) return i;
  return -1;
}

// The tag is the zero-based channel within its page: relay tag 2 becomes ToolButton11. The tool
// bars start at y 0 of their page, so RowTop lines a button up with the fields of its row.
TTrendColourButton::TTrendColourButton(TTrendSetForm* form, bool relay, int tag, QWidget* parent)
    : QToolButton(parent), form_(form), relay_(relay), tag_(tag) {
  setObjectName(QString("ToolButton%1").arg(tag + (relay ? 9 : 1)));
  setAutoRaise(true);
  setGeometry(2, RowTop(tag), 20, 20);
}

void TTrendColourButton::paintEvent(QPaintEvent* e) {
  QToolButton::paintEvent(e);  // the default drawing stays
  QPainter p(this);
  form_->ToolBar1CustomDrawButton(this, p);
}

TTrendSetForm::TTrendSetForm(QWidget* parent) : QDialog(parent) {
  setObjectName("TrendSetForm");
  setFixedSize(431, 276);
  PageControl1 = Place(new QTabWidget(this), "PageControl1", 0, 0, 431, 236);
  auto* reg = new QWidget;
  reg->setObjectName("Register");
  auto* rly = new QWidget;
  rly->setObjectName("Relay");
  PageControl1->addTab(reg, "Register");
  PageControl1->addTab(rly, "Relay");

  StaticText17 = Place(new QLabel(reg), "StaticText17", 35, 4, 120, 18);
  StaticText19 = Place(new QLabel(reg), "StaticText19", 156, 4, 65, 18);
  StaticText20 = Place(new QLabel(reg), "StaticText20", 226, 4, 60, 18);
  StaticText18 = Place(new QLabel(rly), "StaticText18", 38, 4, 120, 18);
  ToolBar1 = Place(new QWidget(reg), "ToolBar1", 8, 0, 24, RowTop(kTrendChannels));
  ToolBar2 = Place(new QWidget(rly), "ToolBar2", 8, 0, 24, RowTop(kTrendChannels));

  for (int i = 0; i < kTrendChannels; ++i) {
    const QString n = QString::number(i + 1);
    const int top = RowTop(i);
    RComboBox[i] = MakeKind(reg, "RComboBox" + n, 35, top);
    REdit[i] = MakeEdit(reg, "REdit" + n, 91, top, 60, 4);
    MaxEdit[i] = MakeEdit(reg, "MaxEdit" + n, 156, top, 65);
    MinEdit[i] = MakeEdit(reg, "MinEdit" + n, 226, top, 60);
    RCheckBox[i] = MakeCheck(reg, "RCheckBox" + n, 289, top);
    CmtEdit[i] = MakeEdit(reg, "CmtEdit" + n, 0, top, 100);
    // The hidden edit carries the record's comment from FormShow to ApplyRecord, so Apply writes
    // it back instead of losing it.
    CmtEdit[i]->setVisible(false);
    SComboBox[i] = MakeKind(rly, "SComboBox" + n, 38, top);
    SEdit[i] = MakeEdit(rly, "SEdit" + n, 95, top, 60, 4);
    SCheckBox[i] = MakeCheck(rly, "SCheckBox" + n, 161, top);
    Edit[i] = MakeEdit(rly, "Edit" + n, 0, top, 100);
    Edit[i]->setVisible(false);
    RegColour[i] = new TTrendColourButton(this, false, i, ToolBar1);
    RlyColour[i] = new TTrendColourButton(this, true, i, ToolBar2);
    connect(RegColour[i], &QToolButton::clicked, this, [this, i]() { ToolButton1Click(RegColour[i]); });
    connect(RlyColour[i], &QToolButton::clicked, this, [this, i]() { ToolButton9Click(RlyColour[i]); });
    // textEdited fires only for the user's typing, so the setText calls in FormShow never bring up
    // the warning.
    for (QLineEdit* e : {REdit[i], SEdit[i]})
      connect(e, &QLineEdit::textEdited, this, [this, e]() { REdit1Change(e); });
  }

  Button1 = Place(new QPushButton("OK", this), "Button1", 176, 244, 75, 25);
  Button1->setDefault(true);
  Button2 = Place(new QPushButton("Cancel", this), "Button2", 260, 244, 75, 25);
  Button3 = Place(new QPushButton("Apply", this), "Button3", 344, 244, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this]() { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this]() { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this]() { Button3Click(); });
  ColorDialog1 = new QColorDialog(this);
  ColorDialog1->setObjectName("ColorDialog1");
  ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
  // Must come last, because it sets texts on widgets created above.
  FormCreate();
}

// Keeps the pointer, not a copy. The table must hold 16 records, registers in 0 to 7 and relays in
// 8 to 15, and must stay alive while the form uses it.
void TTrendSetForm::SetTable(const char* text, MonitorItemRecord* table) {
  text_ = text ? text : "";
  table_ = table;
}

void TTrendSetForm::FormCreate() {
  setWindowTitle(ToQ(GetMsgPtr("trend_SetMes[1]")));
  StaticText17->setText(ToQ(GetMsgPtr("trend_SetMes[7]")));
  StaticText19->setText(ToQ(GetMsgPtr("trend_SetMes[3]")));
  StaticText20->setText(ToQ(GetMsgPtr("trend_SetMes[4]")));
  StaticText18->setText(ToQ(GetMsgPtr("trend_SetMes[8]")));
  PageControl1->setTabText(0, ToQ(GetMsgPtr("trend_SetPage[0]")));
  PageControl1->setTabText(1, ToQ(GetMsgPtr("trend_SetPage[1]")));
  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  // Without the ini file the kind lists stay empty and the buttons keep the captions from the
  // constructor.
  if (!ini) {
    FreeMsgFiles();
    return;
  }
  const QString shown = ToQ(GetMsgPtr("trend_SetMes[6]"));
  QStringList regKinds, rlyKinds;
  for (const std::string& k : ini->ReadSection("TrendResister")) regKinds << ToQ(k);
  for (const std::string& k : ini->ReadSection("TrendRelay")) rlyKinds << ToQ(k);
  for (int i = 0; i < kTrendChannels; ++i) {
    RCheckBox[i]->setText(shown);
    SCheckBox[i]->setText(shown);
    RComboBox[i]->addItems(regKinds);
    SComboBox[i]->addItems(rlyKinds);
  }
  Button1->setText(ToQ(GetMsgPtr("FuncWin7")));
  Button2->setText(ToQ(GetMsgPtr("FuncWin8")));
  Button3->setText(ToQ(GetMsgPtr("FuncWin9")));
  FreeMsgFiles();
}

// Fills the fields before the base class handles the event. Edits that were not applied are
// replaced by the record's values at the next show.
void TTrendSetForm::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TTrendSetForm::FormShow() {
  if (!table_) return;
  auto fill = [](const MonitorItemRecord& r, QComboBox* kind, QLineEdit* address, QLineEdit* comment,
                 QCheckBox* shown) {
    const std::string name = FieldText(r.name, sizeof(r.name));
    // The first two bytes are the kind and up to four more are the address: "AB12CD" splits into
    // "AB" and "12CD". A shorter name leaves the address empty.
    kind->setEditText(ToQ(name.substr(0, std::min<size_t>(2, name.size()))));
    address->setText(ToQ(name.size() > 2 ? name.substr(2, 4) : std::string()));
    comment->setText(ToQ(FieldText(r.comment, sizeof(r.comment))));
    // The flag is inverted: 0 in read means the box is checked. ApplyRecord writes it the same
    // way.
    shown->setChecked(r.read == 0);
  };
  for (int i = 0; i < kTrendChannels; ++i) {
    const MonitorItemRecord& r = table_[i];
    fill(r, RComboBox[i], REdit[i], CmtEdit[i], RCheckBox[i]);
    MaxEdit[i]->setText(ToQ(TrendLimitText(r.upper)));
    MinEdit[i]->setText(ToQ(TrendLimitText(r.lower)));
    fill(table_[i + kTrendChannels], SComboBox[i], SEdit[i], Edit[i], SCheckBox[i]);
  }
}

// Joins kind and address into one name. FormShow splits it after two bytes, so both come back
// unchanged only when the kind is two bytes long.
void TTrendSetForm::ApplyRecord(MonitorItemRecord& r, QComboBox* kind, QLineEdit* address, QLineEdit* comment,
                                QCheckBox* shown) {
  r.valueType = 0;
  char name[kAddressBytes];
  CopyText(name, (FromQ(kind->currentText()) + FromQ(address->text())).c_str(), kAddressBytes);
  StoreField(r.name, name);
  char text[kCommentBytes];
  CopyText(text, FromQ(comment->text()).c_str(), kCommentBytes);
  StoreField(r.comment, text);
  r.read = shown->isChecked() ? 0 : 1;
}

void TTrendSetForm::Button3Click() {
  if (!table_) return;
  for (int i = 0; i < kTrendChannels; ++i) {
    MonitorItemRecord& r = table_[i];
    ApplyRecord(r, RComboBox[i], REdit[i], CmtEdit[i], RCheckBox[i]);
    // Only registers have limits. Text that is no number is stored as 0.
    r.upper = TrendLimitFromText(FromQ(MaxEdit[i]->text()));
    r.lower = TrendLimitFromText(FromQ(MinEdit[i]->text()));
    ApplyRecord(table_[i + kTrendChannels], SComboBox[i], SEdit[i], Edit[i], SCheckBox[i]);
  }
}

void TTrendSetForm::Button1Click() {
  Button3Click();
  accept();
}

void TTrendSetForm::Button2Click() { reject(); }

// Relays follow the registers in the table, so relay tag 2 is record 2 + 8 = 10. Gives null
// without a table.
MonitorItemRecord* TTrendSetForm::RecordOf(const TTrendColourButton* b) const {
  if (!table_) return nullptr;
  return &table_[b->Tag() + (b->Relay() ? kTrendChannels : 0)];
}

void TTrendSetForm::ToolButton1Click(TTrendColourButton* b) {
  MonitorItemRecord* r = RecordOf(b);
  if (!r || ColorDialog1->exec() != QDialog::Accepted) return;
  // Goes into the record at once, without waiting for Apply, so Cancel does not take it back.
  r->penColour = static_cast<uint32_t>(ColorToValue(ColorDialog1->selectedColor()));
  (b->Relay() ? ToolBar2 : ToolBar1)->update();
  for (auto* t : b->Relay() ? RlyColour : RegColour) t->update();
  raise();
  activateWindow();
}

// Relay buttons share the register code, since RecordOf and the repaint choose by the button's
// Relay().
void TTrendSetForm::ToolButton9Click(TTrendColourButton* b) { ToolButton1Click(b); }

void TTrendSetForm::ToolBar1CustomDrawButton(TTrendColourButton* b, QPainter& p) {
  const MonitorItemRecord* r = RecordOf(b);
  p.setPen(QPen(Qt::black, 2));
  p.setBrush(r ? ColorFromValue(static_cast<int32_t>(r->penColour)) : QColor(Qt::white));
  // QRect includes both corner points, so a 20 by 20 button gets a frame from 3 to 17, 15 pixels
  // each way.
  p.drawRect(QRect(QPoint(3, 3), QPoint(b->width() - 3, b->height() - 3)));
  // The channel number in the frame, in the largest font up to 8 points that fits it.
  const QRect inner(QPoint(4, 4), QPoint(b->width() - 4, b->height() - 4));
  const QString number = QString("(%1)").arg(b->Tag() + 1);
  QFont f = p.font();
  f.setPointSize(8);
  // Shrinks one point at a time and stops at 5, even if the number is still too wide.
  while (f.pointSize() > 5 && QFontMetrics(f).horizontalAdvance(number) > inner.width())
    f.setPointSize(f.pointSize() - 1);
  p.setFont(f);
  // drawText takes the baseline, so the ascent is added to put the top of the text at y 4.
  p.drawText(QPoint(4, 4 + p.fontMetrics().ascent()), number);
}

// Runs at each edit of an address and only warns; the text stays as typed.
void TTrendSetForm::REdit1Change(QLineEdit* edit) {
  if (FirstNonHexDigit(FromQ(edit->text())) < 0) return;
  kdtq::MessageBox(GetMsgPtr("trend_SetMes[9]"), FromQ(windowTitle()), kdtq::kMbIconWarning);
  FreeMsgFiles();
}
