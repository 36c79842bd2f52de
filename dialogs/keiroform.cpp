/*
 * Lets the user pick one of four connection routes and its station numbers. The constructor builds
 * the controls and FormCreate fills them from the user INI; RouteRadioClick keeps a single route
 * chosen and enables only that route's fields. On OK, Button1Click hands the route to the
 * controller link and writes the choice back under the keys FormCreate reads. The tag property
 * ties this together: it numbers the route buttons and marks the fields that follow them.
 */
#include "dialogs/keiroform.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <cstdint>

#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/qvdll.h"
#include "dialogs/formplace.h"
#include "painter/screentext.h"

namespace {

// The component tag: a route button's route number, 0 for a field of a group.
constexpr const char* kTag = "tag";

// Returns the control itself, so it can wrap Place in one expression.
template <class W>
W* Tagged(W* w, int tag) {
  w->setProperty(kTag, tag);
  return w;
}

// Tag 0 marks the box as a field, which RouteRadioClick enables or disables with its group.
QSpinBox* UpDown(QWidget* parent, const char* name, int left, int top, int low, int high) {
  auto* box = Place(new QSpinBox(parent), name, left, top, 70, 24);
  box->setRange(low, high);
  box->setProperty(kTag, 0);
  return box;
}

QString Msg(const char* key) { return ToQ(GetMsgPtr(key)); }

}  // namespace

TKeiroForm::TKeiroForm(int captionNumber, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), captionNumber_(captionNumber) {
  setObjectName("KeiroForm");
  setFixedSize(425, 322);
  Label6 = Place(new QLabel(this), "Label6", 12, 8, 401, 32);
  Label6->setWordWrap(true);
  RadioButton1 = Tagged(Place(new QRadioButton(this), "RadioButton1", 16, 44, 380, 22), 1);

  GroupBox2 = Place(new QGroupBox(this), "GroupBox2", 8, 72, 409, 72);
  RadioButton2 = Tagged(Place(new QRadioButton(GroupBox2), "RadioButton2", 8, 6, 380, 22), 2);
  Label1 = Tagged(Place(new QLabel(GroupBox2), "Label1", 28, 38, 110, 22), 0);
  DestQV2 = UpDown(GroupBox2, "DestQV2", 140, 37, 1, 255);
  Label5 = Tagged(Place(new QLabel(GroupBox2), "Label5", 224, 38, 90, 22), 0);
  DestCPU2 = UpDown(GroupBox2, "DestCPU2", 318, 37, 0, 16);

  GroupBox3 = Place(new QGroupBox(this), "GroupBox3", 8, 152, 409, 100);
  RadioButton3 = Tagged(Place(new QRadioButton(GroupBox3), "RadioButton3", 8, 6, 380, 22), 3);
  Label2 = Tagged(Place(new QLabel(GroupBox3), "Label2", 28, 38, 110, 22), 0);
  FLNode3 = UpDown(GroupBox3, "FLNode3", 140, 37, 1, 255);
  Label3 = Tagged(Place(new QLabel(GroupBox3), "Label3", 224, 38, 90, 22), 0);
  DestCPU3 = UpDown(GroupBox3, "DestCPU3", 318, 37, 0, 255);
  Label4 = Tagged(Place(new QLabel(GroupBox3), "Label4", 28, 68, 110, 22), 0);
  DestQv3 = UpDown(GroupBox3, "DestQv3", 140, 67, 1, 255);

  RadioButton4 = Tagged(Place(new QRadioButton(this), "RadioButton4", 16, 258, 380, 22), 0);
  Button1 = Place(new QPushButton(this), "Button1", 118, 286, 90, 26);
  Button1->setDefault(true);
  Button2 = Place(new QPushButton(this), "Button2", 218, 286, 90, 26);
  StatusBar1 = Place(new QStatusBar(this), "StatusBar1", 0, 318, 425, 4);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->hide();  // its two panels are never written

  // The four route buttons sit on different parents: the form keeps one chosen.
  for (QRadioButton* r : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) r->setAutoExclusive(false);
  // The route is applied and stored before accept, so both are done when exec returns.
  connect(Button1, &QPushButton::clicked, this, [this] {
    Button1Click();
    accept();
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  // Must come last: it finds the controls by name and checks route buttons, which needs
  // auto-exclusion already off.
  FormCreate();
}

void TKeiroForm::FormCreate() {
  struct Route {
    const char* key;
    int def;
    QRadioButton* button;
  } routes[] = {{"Direct", 1, RadioButton1}, {"Config", 0, RadioButton2}, {"Remote", 0, RadioButton3},
                {"Simulator", 0, RadioButton4}};
  // Routes are applied in table order and each one clears the others, so with both Direct and
  // Remote stored as 1 the form opens on Remote.
  for (const Route& r : routes) {
    if (UserIniReadInt(r.key, r.def) != 0) {
      r.button->setChecked(true);
      RouteRadioClick(r.button);
    }
  }
  // setValue limits a stored number to the box's range: a DestCPU2 of 20 becomes 16.
  DestQV2->setValue(UserIniReadInt("DestQV2", 254));
  DestCPU2->setValue(UserIniReadInt("DestCPU2", 0));
  FLNode3->setValue(UserIniReadInt("FLNode3", 1));
  DestCPU3->setValue(UserIniReadInt("DestCPU3", 246));
  DestQv3->setValue(UserIniReadInt("DestQv3", 254));

  setWindowTitle(Msg("KeiroButton"));
  Button1->setText(Msg("KeiroButton1"));
  Button2->setText(Msg("KeiroButton2"));
  // findChild searches the group boxes too and gives null for a name that does not exist, such as
  // RadioButton5, which is then passed over. Label6 is outside the loop and gets its text in
  // showEvent.
  for (int i = 1; i <= 5; ++i) {
    if (auto* r = findChild<QRadioButton*>(QString("RadioButton%1").arg(i))) {
      r->setText(Msg(("KeiroRadioButton" + std::to_string(i)).c_str()));
      connect(r, &QRadioButton::clicked, this, [this, r] { RouteRadioClick(r); });
    }
    if (auto* l = findChild<QLabel*>(QString("Label%1").arg(i)))
      l->setText(Msg(("KeiroLabel" + std::to_string(i)).c_str()));
  }
}

// Replaces the title and OK text set by FormCreate with those of the caption number: 3 reads
// "KeiroCaption3" and "KeiroMsg3". The message files are freed last, after the final lookup.
void TKeiroForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  const std::string n = std::to_string(captionNumber_);
  setWindowTitle(Msg(("KeiroCaption" + n).c_str()));
  Label6->setText(Msg(("KeiroMsg" + n).c_str()));
  Button1->setText(Msg(captionNumber_ == 5 ? "KeiroButton3" : "KeiroButton1"));
  FreeMsgFiles();
}

// With tag 2, RadioButton2 is checked and the fields of GroupBox2 enabled while those of GroupBox3
// are disabled. Clicking a checked button again would uncheck it, as auto-exclusion is off;
// setting it here restores it. setChecked does not emit clicked, so this does not call itself.
void TKeiroForm::RouteRadioClick(QRadioButton* button) {
  const int tag = button ? button->property(kTag).toInt() : 0;
  for (int i = 1; i <= 3; ++i) {
    const bool on = tag == i;
    if (auto* r = findChild<QRadioButton*>(QString("RadioButton%1").arg(i))) r->setChecked(on);
    if (auto* group = findChild<QGroupBox*>(QString("GroupBox%1").arg(i)))
      for (QWidget* w : group->findChildren<QWidget*>())
        if (w->property(kTag).isValid() && w->property(kTag).toInt() == 0) w->setEnabled(on);
  }
  // RadioButton4 has tag 0, so the loop above turns everything off for it and it needs its own
  // check.
  if (button == RadioButton4) RadioButton4->setChecked(true);
  else RadioButton4->setChecked(false);
}

void TKeiroForm::Button1Click() {
  // A box the controller link shows from here is a child of this modal form, so
  // it comes on top of it without the form giving up its place.
  auto pos = [](QSpinBox* b) { return static_cast<int>(static_cast<uint16_t>(b->value())); };
  // Direct and Simulator pass the same zeros; only the stored flags tell them apart. The remote
  // route passes its numbers in the order DestQv3, DestCPU3, FLNode3.
  if (RadioButton1->isChecked() || RadioButton4->isChecked())
    SetSetsuzokuID(0, 0, 0, 0);
  else if (RadioButton2->isChecked())
    SetSetsuzokuID(pos(DestQV2), pos(DestCPU2), 0, 0);
  else if (RadioButton3->isChecked())
    SetSetsuzokuID(pos(DestQv3), pos(DestCPU3), pos(FLNode3), 0);
  // All four flags are rewritten, so a route chosen earlier does not stay set.
  UserIniWriteInt("Direct", RadioButton1->isChecked() ? 1 : 0);
  UserIniWriteInt("Config", RadioButton2->isChecked() ? 1 : 0);
  UserIniWriteInt("Remote", RadioButton3->isChecked() ? 1 : 0);
  UserIniWriteInt("Simulator", RadioButton4->isChecked() ? 1 : 0);
  // The numbers are stored for both groups whichever route is chosen, so they reappear when the
  // form is next opened.
  UserIniWriteInt("DestQV2", pos(DestQV2));
  UserIniWriteInt("DestCPU2", pos(DestCPU2));
  UserIniWriteInt("FLNode3", pos(FLNode3));
  UserIniWriteInt("DestCPU3", pos(DestCPU3));
  UserIniWriteInt("DestQv3", pos(DestQv3));
}
