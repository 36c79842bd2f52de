/*
 * Builds the monitor dialog in code: a left panel of six rows, each a choice box beside a
 * read-only field, and a right panel with captioned parameter fields, a slider, a large value
 * label, a disabled mode group and two push buttons. The constructor takes its texts from the
 * caption file or from the designed wording, and keeps the controls an owner fills in public
 * members. No signal is connected here, so the controls show only what is put into them. The block
 * choice has no variable of its own: SetBlock stores it in the radio buttons and Block reads it
 * back from there.
 */
#include "app/console/consolemonitor.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/console/consolefonts.h"
#include "app/console/consolestate.h"
#include "common/textlines.h"
#include "platform/text.h"

namespace {

// The window's texts from the console's caption file of the program's
// language; the designed text (UTF-8) where the file or the key is missing.
class Texts {
 public:
  // The lines are read once per object, so all lookups of one window build work on the same
  // content.
  Texts() { ReadTextLines(ConsoleTextFile(), lines_, kMaxConsoleTextBytes); }
  QString operator()(const char* key, const char* design) const {
    const std::string value = ConsoleCaption(lines_, key);
    // Values from the file are CP932 and need converting; the design text is UTF-8 already and
    // must skip that step. A key with an empty value counts as missing.
    return QString::fromStdString(value.empty() ? std::string(design) : kdtq::Cp932ToUtf8(value));
  }

 private:
  std::vector<std::string> lines_;
};

}  // namespace

TConMoni::TConMoni(QWidget* owner) : QDialog(owner) {
  const Texts U;
  setObjectName("ConMoni");
  setWindowTitle(U("ConMoniForm", "ConsoleMonitor"));
  resize(787, 321);
  // The dialog font stays the base for captions; field (13 px) and bold are copies, so changing
  // them does not touch the captions measured below.
  QFont base = ConsoleFont(ConsoleFontRole::Monitor);
  setFont(base);
  QFont field = base;
  field.setPixelSize(13);
  QFont bold = field;
  bold.setBold(true);

  auto* outer = new QHBoxLayout(this);
  auto* panel1 = new QFrame(this);
  panel1->setObjectName("Panel1");
  panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel1->setLineWidth(2);
  panel1->setFixedWidth(345);
  auto* left = new QVBoxLayout(panel1);
  auto* heads = new QHBoxLayout;
  auto* label7 = new QLabel(U("CM_Label7", "表示項目"), panel1);
  label7->setObjectName("Label7");
  auto* label8 = new QLabel(U("CM_Label8", "数値"), panel1);
  label8->setObjectName("Label8");
  heads->addWidget(label7);
  heads->addWidget(label8);
  left->addLayout(heads);
  // Object names count from 1 and the arrays from 0: ComboBox[0] is "ComboBox1". The panel owns
  // the widgets, so the public pointers must not be deleted and end with the dialog.
  for (int i = 0; i < 6; ++i) {
    auto* row = new QHBoxLayout;
    ComboBox[i] = new QComboBox(panel1);
    ComboBox[i]->setObjectName(QString("ComboBox%1").arg(i + 1));
    ComboBox[i]->setFixedWidth(145);
    ComboBox[i]->setFont(field);
    Edit[i] = new QLineEdit(panel1);
    Edit[i]->setObjectName(QString("Edit%1").arg(i + 1));
    Edit[i]->setReadOnly(true);
    Edit[i]->setFixedWidth(100);
    Edit[i]->setFont(bold);
    row->addWidget(ComboBox[i]);
    row->addWidget(Edit[i]);
    row->addStretch();
    left->addLayout(row);
  }
  left->addStretch();

  auto* panel2 = new QFrame(this);
  panel2->setObjectName("Panel2");
  panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel2->setLineWidth(2);
  panel2->setFixedWidth(433);
  auto* right = new QVBoxLayout(panel2);
  // The three captions share one width: 80 px, or the widest caption's.
  const std::pair<const char*, QString> captions[] = {{"Label3", U("CM_Label3", "エリア名")},
                                                     {"Label5", U("CM_Label5", "タイトル")},
                                                     {"Label6", U("CM_Label6", "設定範囲")}};
  // A widest caption of 90 px gives all three 96 px; one of 60 px leaves them at 80. The base font
  // is the right one to measure with because the caption labels inherit it from the dialog.
  int captionWidth = 80;
  for (const auto& c : captions)
    captionWidth = std::max(captionWidth, QFontMetrics(base).horizontalAdvance(c.second) + 6);
  // Adds one captioned row below those already there and returns only the value label, which takes
  // the width the caption leaves over.
  auto pair = [&](const std::pair<const char*, QString>& caption, const char* fieldName) {
    auto* row = new QHBoxLayout;
    auto* l = new QLabel(caption.second, panel2);
    l->setObjectName(caption.first);
    l->setFixedWidth(captionWidth);
    auto* v = new QLabel(panel2);
    v->setObjectName(fieldName);
    row->addWidget(l);
    row->addWidget(v, 1);
    right->addLayout(row);
    return v;
  };
  Label9 = pair(captions[0], "Label9");
  Label10 = pair(captions[1], "Label10");
  Label11 = pair(captions[2], "Label11");
  auto* track = new QHBoxLayout;
  // Label1 and Label2 start without text and have no member, so other code can reach them only by
  // object name.
  auto* label1 = new QLabel(panel2);
  label1->setObjectName("Label1");
  label1->setFont(field);
  TrackBar1 = new QSlider(Qt::Horizontal, panel2);
  TrackBar1->setObjectName("TrackBar1");
  TrackBar1->setRange(0, 100);
  TrackBar1->setPageStep(1);
  TrackBar1->setTickInterval(10);
  TrackBar1->setTickPosition(QSlider::TicksBelow);
  TrackBar1->setFixedWidth(388 - 40);
  auto* label2 = new QLabel(panel2);
  label2->setObjectName("Label2");
  label2->setFont(field);
  track->addWidget(label1);
  track->addWidget(TrackBar1);
  track->addWidget(label2);
  right->addLayout(track);
  Label4 = new QLabel(panel2);
  Label4->setObjectName("Label4");
  QFont big = base;
  big.setPixelSize(20);
  big.setBold(true);
  Label4->setFont(big);
  // A plain label does not paint its own background; without this the Highlight role would have no
  // effect.
  Label4->setAutoFillBackground(true);
  Label4->setBackgroundRole(QPalette::Highlight);
  Label4->setForegroundRole(QPalette::HighlightedText);
  right->addWidget(Label4);
  RadioGroup1 = new QGroupBox(U("CM_RG1", "Mode"), panel2);
  RadioGroup1->setObjectName("RadioGroup1");
  // Disabling the group also disables the buttons inside it, so the user cannot change the mode,
  // while setChecked from code still works.
  RadioGroup1->setEnabled(false);
  auto* modes = new QHBoxLayout(RadioGroup1);
  // Radio buttons of one parent exclude each other, which is why SetBlock only has to check one of
  // them.
  Mode[0] = new QRadioButton(U("CM_Mode1", "制御モード１"), RadioGroup1);
  Mode[1] = new QRadioButton(U("CM_Mode2", "制御モード２"), RadioGroup1);
  for (QRadioButton* m : Mode) modes->addWidget(m);
  right->addWidget(RadioGroup1);
  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(U("CM_Button1", "実行"), panel2);
  Button1->setObjectName("Button1");
  Button2 = new QPushButton(U("CM_Button2", "キャンセル"), panel2);
  Button2->setObjectName("Button2");
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  right->addLayout(buttons);
  right->addStretch();

  outer->addWidget(panel1);
  outer->addWidget(panel2);
  SetBlock(0);
}

// The choice is 0 or 1, whereas the grids number their blocks 1 and 2: block 2's grid corresponds
// to choice 1. Values other than 1 fall back to choice 0.
void TConMoni::SetBlock(int block) { Mode[block == 1 ? 1 : 0]->setChecked(true); }

int TConMoni::Block() const { return Mode[1]->isChecked() ? 1 : 0; }
