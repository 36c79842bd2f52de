/*
 * Builds and runs the modal dialog that picks a model, its modes, capacity and ROM version, then
 * writes that selection to [info] and to shared globals. A click in a model tab sets the hidden
 * Machine group, whose reaction refills versions, control modes, capacities and the ROM menu, so a
 * model must be set before the values that depend on it. Execute first checks everything, then
 * writes, and for a new set builds both parameter pages before the dialog closes. The hook at the
 * end raises the console's change flags before the dialog is shown, because the first show already
 * reads them.
 */
#include "app/console/invselectform.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/modelchoices.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/console/projectformats.h"
#include "app/console/romversions.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolwindows.h"
#include "app/shared/projectstate.h"
#include "app/parampages/pagedispatch.h"
#include "common/commalist.h"
#include "common/plainmessage.h"
#include "common/textlines.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// 1 MiB (1048576 bytes), passed as the limit to each ReadTextLines call here: captions, ROM
// version list and conversion table.
constexpr size_t kMaxTextFileBytes = 1u << 20;
// Execute tells an unchosen model by text alone: Panel4 must show exactly this. A new set's first
// Panel4 text comes from the ma_sel_View caption, so that entry and this constant have to agree.
constexpr const char* kNoModelChoice = "---";
// A capacity list entry with this text holds its place in the list, so the codes of the entries
// after it stay put, but Execute refuses it.
constexpr const char* kRefusedCapacity = "//";
constexpr int kMessageNoModel = 14;
constexpr int kMessageNoRomList = 41;
constexpr int kMessageRomChangeRefused = 42;
constexpr int kMessageFullToEasy = 43;
constexpr int kMessageRomNotListed = 57;
constexpr int kMessageNoCodeFiles = 64;
constexpr int kMessageFormatsApplied = 73;
constexpr int kMessageCapacityRefused = 74;
constexpr int kMessageModeRefused = 75;
constexpr int kMessageNoChangeForModel = 79;

// Literals in this source are UTF-8 while the message function takes CP932, so they are converted
// here.
void Box(const char* utf8) { ShowPlainMessage(kdtq::Utf8ToCp932(utf8).c_str()); }

// A caption shown as it stands ('&' is no accelerator mark).
QString Shown(const std::string& cp932) { return ToQ(cp932).replace('&', "&&"); }

}  // namespace

// ---- ChoiceGroup ----------------------------------------------------------------------

ChoiceGroup::ChoiceGroup(const char* name, QWidget* parent) : QGroupBox(parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  new QGridLayout(this);
  // idClicked comes from clicks and not from setChecked, so Select can move the buttons without
  // coming back here. The button ids are the item positions.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    // A click on the chosen item changes nothing.
    if (id == index_) return;
    // Stored before the reaction runs, because the reactions read the new choice through
    // ItemIndex().
    index_ = id;
    if (Reaction) Reaction();
  });
}

// Replaces the buttons and drops the choice to -1 without running the reaction. Do not call it
// from the same group's click: it deletes the button that is still sending the signal.
void ChoiceGroup::SetItems(const std::vector<std::string>& items) {
  for (QRadioButton* b : buttons_) delete b;
  buttons_.clear();
  items_ = items;
  index_ = -1;
  auto* grid = static_cast<QGridLayout*>(layout());
  // Up to six items stand in one column, more are split over two, filled downwards. Seven items
  // give (7 + 1) / 2 = 4 rows: items 0 to 3 in the first column, 4 to 6 in the second.
  const int rows = items_.size() > 6 ? (static_cast<int>(items_.size()) + 1) / 2 : static_cast<int>(items_.size());
  for (int i = 0; i < Count(); ++i) {
    auto* b = new QRadioButton(Shown(items_[i]), this);
    b->setObjectName(QString("%1_%2").arg(objectName()).arg(i));
    group_->addButton(b, i);
    grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
    buttons_.push_back(b);
  }
}

std::string ChoiceGroup::Item(int i) const {
  return i >= 0 && i < Count() ? items_[static_cast<size_t>(i)] : std::string();
}

// Renames an item in place, so its code and the current choice stay. items_ keeps the plain text,
// and only the button gets the doubled '&', so Item() returns what was set here.
void ChoiceGroup::SetItemCaption(int i, const std::string& caption) {
  if (i < 0 || i >= Count()) return;
  items_[static_cast<size_t>(i)] = caption;
  buttons_[static_cast<size_t>(i)]->setText(Shown(caption));
}

// The return value is what SetChoice uses to decide on the reaction. An index outside the items
// becomes -1 before the comparison, so asking for item 9 of 3 when nothing is chosen counts as no
// change.
bool ChoiceGroup::Select(int i) {
  if (i < 0 || i >= Count()) i = -1;
  if (i == index_) return false;
  index_ = i;
  // No choice: the group's buttons all off (an exclusive group keeps one on).
  group_->setExclusive(false);
  for (int k = 0; k < Count(); ++k) buttons_[static_cast<size_t>(k)]->setChecked(k == i);
  group_->setExclusive(true);
  return true;
}

QRadioButton* ChoiceGroup::Button(int i) const {
  return i >= 0 && i < Count() ? buttons_[static_cast<size_t>(i)] : nullptr;
}

// ---- the dialog -----------------------------------------------------------------------

TInvSelectForm::TInvSelectForm(TConMainForm* console)
    : QDialog(console, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), console_(console) {
  setObjectName("InvSelectForm");
  setModal(true);
  BuildControls();
}

TInvSelectForm::~TInvSelectForm() { FormDestroy(); }

// Creates the widgets and their connections. Most captions stay empty or provisional until
// FormShow reads them from the console's text file.
void TInvSelectForm::BuildControls() {
  auto* outer = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  auto* displayPanel = new QFrame(this);
  displayPanel->setObjectName("Panel3");
  displayPanel->setEnabled(false);
  auto* displayLayout = new QHBoxLayout(displayPanel);
  displayLayout->setContentsMargins(0, 0, 0, 0);
  Panel4 = new QLabel(displayPanel);
  Panel4->setObjectName("Panel4");
  Panel4->setFrameShape(QFrame::Panel);
  Panel4->setFrameShadow(QFrame::Sunken);
  Panel4->setMinimumWidth(220);
  Panel4->setAlignment(Qt::AlignCenter);
  displayLayout->addWidget(Panel4);
  top->addWidget(Label3);
  top->addWidget(displayPanel);
  top->addStretch();
  outer->addLayout(top);

  PageControl2 = new QTabWidget(this);
  PageControl2->setObjectName("PageControl2");
  // Tab t holds TabSheet(t+3) and RadioGroup(t+1), as TabSheet1 and TabSheet2 belong to
  // PageControl1. The four groups share one reaction, which finds its group by the current tab.
  for (int t = 0; t < 4; ++t) {
    auto* sheet = new QWidget(PageControl2);
    sheet->setObjectName(QString("TabSheet%1").arg(t + 3));
    auto* v = new QVBoxLayout(sheet);
    RadioGroup[t] = new ChoiceGroup(QString("RadioGroup%1").arg(t + 1).toLatin1().constData(), sheet);
    RadioGroup[t]->Reaction = [this] { RadioGroup1Click(); };
    v->addWidget(RadioGroup[t]);
    PageControl2->addTab(sheet, QString());
  }
  outer->addWidget(PageControl2);

  // Never shown to the user: its item index is the model code that the rest of the dialog reads.
  // The model tabs drive it through SetChoice, which works on a hidden or disabled group too.
  Machine = new ChoiceGroup("Machine", this);
  Machine->Reaction = [this] { MachineClick(); };
  Machine->hide();
  Machine->setEnabled(false);

  auto* middle = new QHBoxLayout;
  Apply = new ChoiceGroup("Apply", this);
  // These two captions are provisional, but the number of items is not: FormShow only renames
  // them, and SetItemCaption ignores an index that has no item.
  Apply->SetItems({"Easy mode            ", "Full mode"});
  // Chosen without a reaction, since ApplyClick works on the project option widgets, which are
  // created further down.
  Apply->Select(0);
  Apply->Reaction = [this] { ApplyClick(); };
  middle->addWidget(Apply, 1);
  auto* capacity = new QVBoxLayout;
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  // Typed text never becomes a list entry, so an entry's position can serve as the capacity code.
  // CapacityIndex turns text that is not the current entry into -1.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  ComboBox1->setMinimumWidth(140);
  capacity->addWidget(Label2);
  capacity->addWidget(ComboBox1);
  capacity->addStretch();
  middle->addLayout(capacity);
  outer->addLayout(middle);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto* rom = new QWidget(PageControl1);
  rom->setObjectName("TabSheet1");
  auto* romLayout = new QVBoxLayout(rom);
  auto* modes = new QHBoxLayout;
  CMode1 = new ChoiceGroup("CMode1", rom);
  // Three items fix the control mode codes at 0 to 2. Later texts from the information file only
  // rename them.
  CMode1->SetItems({kdtq::Utf8ToCp932("IM V/f　 (オープン制御)"), kdtq::Utf8ToCp932("IM V  　 (ベクトル制御)"),
                    kdtq::Utf8ToCp932("JQ V 　  (ベクトル制御)")});
  CMode2 = new ChoiceGroup("CMode2", rom);
  CMode2->SetItems({"IM V/f", "IM V", "JQ V"});
  CMode1->Reaction = [this] { CMode1Click(); };
  CMode2->Reaction = [this] { CMode1Click(); };
  modes->addWidget(CMode1, 1);
  modes->addWidget(CMode2, 1);
  romLayout->addLayout(modes);
  auto* version = new QHBoxLayout;
  Panel6 = new QLabel("ROM Version : ", rom);
  Panel6->setObjectName("Panel6");
  Version = new QLabel(rom);
  Version->setObjectName("Version");
  Version->setFrameShape(QFrame::Panel);
  Version->setFrameShadow(QFrame::Sunken);
  Version->setMinimumWidth(90);
  ROMSelect = new QToolButton(rom);
  ROMSelect->setObjectName("ROMSelect");
  ROMSelect->setText("...");
  PopupMenu_ROMSel = new QMenu(this);
  PopupMenu_ROMSel->setObjectName("PopupMenu_ROMSel");
  connect(ROMSelect, &QToolButton::clicked, this, [this] { ROMSelectClick(); });
  // This signal is sent only under the CustomContextMenu policy, which BuildROMVersionMenu sets
  // once a version list has been read. Until then a right click does not open the menu this way.
  connect(ROMSelect, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu_ROMSel->popup(ROMSelect->mapToGlobal(at)); });
  version->addWidget(Panel6);
  version->addWidget(Version);
  version->addWidget(ROMSelect);
  version->addStretch();
  romLayout->addLayout(version);
  PageControl1->addTab(rom, QString());

  auto* options = new QWidget(PageControl1);
  options->setObjectName("TabSheet2");
  auto* optionLayout = new QVBoxLayout(options);
  for (QLabel** l : {&StaticText2, &StaticText3, &StaticText4}) {
    *l = new QLabel(options);
    optionLayout->addWidget(*l);
  }
  StaticText2->setObjectName("StaticText2");
  StaticText3->setObjectName("StaticText3");
  StaticText4->setObjectName("StaticText4");
  GroupBox1 = new QGroupBox("Control Block Editor Project File(.kdpn)", options);
  GroupBox1->setObjectName("GroupBox1");
  auto* g = new QGridLayout(GroupBox1);
  RadioButton1 = new QRadioButton(GroupBox1);
  RadioButton1->setObjectName("RadioButton1");
  RadioButton2 = new QRadioButton(GroupBox1);
  RadioButton2->setObjectName("RadioButton2");
  // Checked before the toggled connection exists: RadioButton1Click uses StaticText1 and
  // SpeedButton1, which are still null here.
  RadioButton1->setChecked(true);
  // A click that checks a button runs its reaction (as SetChecked does in code).
  connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton1Click();
  });
  connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RadioButton2Click();
  });
  Label1 = new QLabel(GroupBox1);
  Label1->setObjectName("Label1");
  StaticText1 = new QLabel(GroupBox1);
  StaticText1->setObjectName("StaticText1");
  StaticText1->setFrameShape(QFrame::Panel);
  StaticText1->setFrameShadow(QFrame::Sunken);
  StaticText1->setMinimumWidth(280);
  SpeedButton1 = new QToolButton(GroupBox1);
  SpeedButton1->setObjectName("SpeedButton1");
  SpeedButton1->setText("...");
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
  g->addWidget(RadioButton1, 0, 0);
  g->addWidget(RadioButton2, 0, 1);
  g->addWidget(Label1, 1, 0, 1, 3);
  g->addWidget(StaticText1, 2, 0, 1, 2);
  g->addWidget(SpeedButton1, 2, 2);
  for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, RadioButton1, RadioButton2, Label1, StaticText1,
                                                    SpeedButton1})
    w->setEnabled(false);
  optionLayout->addWidget(GroupBox1);
  optionLayout->addStretch();
  PageControl1->addTab(options, QString());
  outer->addWidget(PageControl1);

  auto* buttons = new QHBoxLayout;
  Default = new QPushButton(this);
  Default->setObjectName("Default");
  Execute = new QPushButton(this);
  Execute->setObjectName("Execute");
  Cancel = new QPushButton(this);
  Cancel->setObjectName("Cancel");
  // Without this, Enter in the editable capacity box could press one of these buttons, as a
  // QDialog makes an auto-default button its default.
  for (QPushButton* b : {Default, Execute, Cancel}) b->setAutoDefault(false);
  connect(Default, &QPushButton::clicked, this, [this] { DefaultClick(); });
  connect(Execute, &QPushButton::clicked, this, [this] { ExecuteClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  buttons->addWidget(Default);
  buttons->addStretch();
  buttons->addWidget(Execute);
  buttons->addWidget(Cancel);
  outer->addLayout(buttons);
}

// FormShow runs on the first show only, so hiding and showing the dialog again keeps the choices.
// It runs before the base handler, with the console's change flags already set by the hook.
void TInvSelectForm::showEvent(QShowEvent* e) {
  if (!shown_) FormShow();
  QDialog::showEvent(e);
}

// Together with the empty reject() this keeps Esc and a close request from the window system from
// ending the dialog. Execute and Cancel end it through done().
void TInvSelectForm::closeEvent(QCloseEvent* e) { e->ignore(); }

// Reads the text back from the widget, which for Version, Panel4 and StaticText1 is where the
// value itself is kept. A button's text comes back with '&' still doubled, as SetCaption stored
// it.
std::string TInvSelectForm::Caption(const QWidget* w) const {
  if (auto* l = qobject_cast<const QLabel*>(w)) return FromQ(l->text());
  if (auto* g = qobject_cast<const QGroupBox*>(w)) return FromQ(g->title());
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) return FromQ(b->text());
  return FromQ(w->windowTitle());
}

void TInvSelectForm::SetCaption(QWidget* w, const std::string& text) {
  if (auto* l = qobject_cast<QLabel*>(w)) {
    // The texts come from files and paths, so a label must not take characters such as '<' as rich
    // text markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(ToQ(text));
  } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
    g->setTitle(ToQ(text));
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setText(Shown(text));
  } else {
    w->setWindowTitle(ToQ(text));
  }
}

// In an editable box the index can stay on the old entry while the user types. With entry 2 chosen
// and its text altered, currentIndex() is still 2, but the texts differ and the result is -1.
int TInvSelectForm::CapacityIndex() const {
  const int i = ComboBox1->currentIndex();
  if (i < 0 || ComboBox1->currentText() != ComboBox1->itemText(i)) return -1;
  return i;
}

// The parts are joined as they are, so folder must bring its own trailing slash, as "ofiles/"
// does. The lookup ignores case in file names.
std::string TInvSelectForm::ConsoleFile(const std::string& folder, const std::string& name) const {
  return kdtq::path::FindCaseInsensitive(console_->ProgramDir + folder + name);
}

// Renames the items of both blocks and leaves their choices alone. With fewer than three names the
// remaining items keep the captions they had.
void TInvSelectForm::SetControlModeItems(const std::vector<std::string>& names) {
  // At most three control modes: keys past the third have no item.
  for (size_t i = 0; i < names.size() && i < 3; ++i) {
    const std::string text = ModelChoiceText(names[i]);
    CMode1->SetItemCaption(static_cast<int>(i), text);
    CMode2->SetItemCaption(static_cast<int>(i), text);
  }
}

// The reaction has finished, with all it sets off in turn, when this returns. Reactions that set
// each other's groups come to rest because a repeated index runs nothing.
void TInvSelectForm::SetChoice(ChoiceGroup* group, int index) {
  if (group->Select(index) && group->Reaction) group->Reaction();
}

// The signals are blocked so that the toggled connection does not run the reaction a second time;
// it is called directly below instead. Switching a button off runs nothing.
void TInvSelectForm::SetChecked(QRadioButton* button, bool on) {
  if (button->isChecked() == on) return;
  {
    const QSignalBlocker block(button);
    button->setChecked(on);
  }
  if (!on) return;
  if (button == RadioButton1)
    RadioButton1Click();
  else if (button == RadioButton2)
    RadioButton2Click();
}

// ---- showing --------------------------------------------------------------------------

void TInvSelectForm::FormShow() {
  // Fills the dialog in a fixed order: model first, then the stored selection in change mode, then
  // captions, and the model tabs last.
  shown_ = true;
  InfoIni& info = console_->Info();
  Machine->SetItems(info.ReadKeyList("Machine"));
  PageControl1->setCurrentIndex(0);
  PageControl2->setCurrentIndex(0);
  // SetItems has just dropped the choice to -1, so this counts as a change and MachineClick fills
  // version, modes, capacities and ROM menu. Item 1 is the start model, or item 0 when it is the
  // only one.
  if (Machine->Count() >= 1) SetChoice(Machine, Machine->Count() > 1 ? 1 : 0);
  const std::vector<std::string> applyKeys = info.ReadKeyList("Apply");
  for (size_t i = 0; i < applyKeys.size() && i < 2; ++i)
    Apply->SetItemCaption(static_cast<int>(i), ModelChoiceText(applyKeys[i]));
  SetControlModeItems(info.ReadKeyList("Control"));
  ComboBox1->clear();
  for (const std::string& c : info.ReadKeyList("CapB")) ComboBox1->addItem(ToQ(c));
  // The third entry is the start value. A list of one or two entries leaves nothing chosen, and
  // Execute refuses until the user picks a capacity.
  ComboBox1->setCurrentIndex(ComboBox1->count() > 2 ? 2 : -1);

  if (console_->ChangeMode) {
    const int machine = info.ReadInteger("info", "Machine", 0);
    const int apply = info.ReadInteger("info", "Apply", 0);
    const int cmode1 = info.ReadInteger("info", "CMode1", 0);
    const int cmode2 = info.ReadInteger("info", "CMode2", 0);
    const int cap1 = info.ReadInteger("info", "Cap1", 0);
    const char* chopper = machine == 3 ? "Control_CH" : machine == 19 ? "Control_NPlxCHD" : machine == 20 ? "Control_NPlxCHU" : nullptr;
    if (chopper) {
      SetControlModeItems(info.ReadKeyList(chopper));
    }
    // The model has to come first: MachineClick resets modes, capacity and version to the model's
    // defaults, which would overwrite the stored values. If the stored code is already the chosen
    // one, MachineClick does not run again and the lists filled above stay.
    SetChoice(Machine, machine);
    SetChoice(Apply, apply);
    SetChoice(CMode1, cmode1);
    SetChoice(CMode2, cmode2);
    ComboBox1->setCurrentIndex(cap1 >= 0 && cap1 < ComboBox1->count() ? cap1 : -1);
    // MachineClick has put the model's default version here; the open set's own version is in the
    // console's field.
    SetCaption(Version, FromQ(console_->Fields[0][4]->text()));
    // The hook disabled these before the dialog was shown, but MachineClick may have enabled them
    // again by the model's row.
    CMode1->setEnabled(false);
    CMode2->setEnabled(false);
  }

  std::vector<std::string> lines;
  ReadTextLines(ConsoleTextFile(), lines, kMaxTextFileBytes);
  const auto caption = [&lines](const char* key) { return ConsoleCaption(lines, key); };
  setWindowTitle(ToQ(caption("INVslForm")));
  for (ChoiceGroup* group : {Machine, RadioGroup[0], RadioGroup[1], RadioGroup[2], RadioGroup[3]})
    SetCaption(group, caption("Machine"));
  SetCaption(Apply, caption("AplyMode"));
  SetCaption(CMode1, caption("Blk1"));
  SetCaption(CMode2, caption("Blk2"));
  SetCaption(Label2, caption("INVsl_Label2"));
  // An empty caption leaves the built-in "ROM Version : " in place.
  if (const std::string rom = caption("INVsl_ROM"); !rom.empty()) SetCaption(Panel6, rom + " ");
  SetCaption(Execute, caption("INVsl_Button1"));
  SetCaption(Default, caption("INVsl_Button2"));
  SetCaption(Cancel, caption("INVsl_Button3"));
  PageControl1->setTabText(0, Shown(caption("TabSheet1")));
  PageControl1->setTabText(1, Shown(caption("TabSheet2")));
  for (QLabel* l : {StaticText2, StaticText3, StaticText4})
    SetCaption(l, caption(l->objectName().toLatin1().constData()));
  SetCaption(RadioButton1, caption("RadioButton1"));
  SetCaption(RadioButton2, caption("RadioButton2"));
  SetCaption(Label1, caption("Label1"));
  for (int t = 0; t < 4; ++t) PageControl2->setTabText(t, Shown(caption(("ma_tab" + std::to_string(t + 1)).c_str())));
  SetCaption(Label3, caption("ma_sel_Text"));
  SetCaption(Panel4, caption("ma_sel_View"));
  // A change keeps the open set's model: the display names it, so Execute
  // does not take the model as unchosen.
  if (console_->ChangeMode) SetCaption(Panel4, Machine->Item(Machine->ItemIndex()));

  // Passing false still enables the options when the set being changed is in full mode, as the
  // function looks at that case itself.
  UpdateProjectOptionState(false);

  const int n = static_cast<int>(info.ReadKeyList("tab_ma").size());
  if (n > kTabEntryCount)
    Box("ソフトエラー　infomation.iniのtab_maの項目が30を超えています。31番目からは使いません。");
  tabEntryCount_ = std::min(n, kTabEntryCount);
  for (int i = 0; i < tabEntryCount_; ++i) {
    // An entry reads "name,tab,machine": "ABC,2,5" goes on the third tab and selects model code 5.
    // Entries are fetched by number, so the keys must run 0, 1, 2 and so on. A missing tab or
    // machine field counts as 0.
    const std::vector<std::string> fields = SplitCommaList(info.ReadString("tab_ma", std::to_string(i), "-1"), 3);
    TabEntry& e = tabEntries_[static_cast<size_t>(i)];
    e.name = fields.empty() ? std::string() : fields[0];
    e.tab = fields.size() > 1 ? IntegerOfText(fields[1], 0) : 0;
    e.machine = fields.size() > 2 ? IntegerOfText(fields[2], 0) : 0;
  }
  std::vector<std::string> items[4];
  for (ChoiceGroup* group : RadioGroup) group->SetItems({});
  for (int i = 0; i < tabEntryCount_; ++i) {
    const TabEntry& e = tabEntries_[static_cast<size_t>(i)];
    // Must come before items[e.tab], which has four places. The first bad tab number ends the
    // sorting: entries before it are shown, those after it are not.
    if (e.tab < 0 || e.tab > 3) {
      Box("ソフトエラー　infomation.iniのtab_maのタブ情報が不正");
      break;
    }
    items[e.tab].push_back(e.name);
  }
  // The new items leave every tab group without a choice, so the first click on any entry counts
  // as a change and runs the reaction.
  for (int t = 0; t < 4; ++t) RadioGroup[t]->SetItems(items[t]);
}

// ---- executing ------------------------------------------------------------------------

bool TInvSelectForm::CModeCheck(const ChoiceGroup* group) const {
  return ControlModeRefused(Machine->ItemIndex(), group->ItemIndex());
}

// Each refusal returns without done(), so the dialog stays open for another try.
void TInvSelectForm::ExecuteClick() {
  InfoIni& info = console_->Info();
  if (Caption(Panel4) == kNoModelChoice) {
    console_->ShowMessage(kMessageNoModel, true);
    return;
  }
  const int capacity = CapacityIndex();
  // Both tests are needed: the refused text is an ordinary list entry with a valid index, while
  // typed text has index -1.
  if (FromQ(ComboBox1->currentText()) == kRefusedCapacity || capacity < 0) {
    console_->ShowMessage(kMessageCapacityRefused, true);
    return;
  }
  if (CModeCheck(CMode1) || CModeCheck(CMode2)) {
    console_->ShowMessage(kMessageModeRefused, true);
    return;
  }
  const bool changing = ConsoleState.ChangeInProgress;
  // The stored mode 1 is full and 0 is easy. An open set may go from easy to full but not back.
  if (changing && info.ReadInteger("info", "Apply", 0) == 1 && Apply->ItemIndex() == 0) {
    console_->ShowMessage(kMessageFullToEasy, true);
    return;
  }
  // Compares the old capacity with the new one, so it has to read Cap1 before the new selection is
  // written.
  const int conversionCase = CapacityConversionCaseOf(changing, info.ReadInteger("info", "Cap1", 0), capacity);
  // Everything is checked before [info] changes: a refusal leaves the current
  // selection, which pages, monitor and writer read, as it was.
  const int machine = console_->ChangeMode ? ModelSelection.Machine : Machine->ItemIndex();
  // Stops a missing choice (-1) or an unknown code before ModelRowOf takes it.
  if (machine < 0 || machine > 20) {
    Box("機種選択の書込みに失敗した。");
    return;
  }
  const std::string version = Caption(Version);
  // The shown version text is the key in the model's ROM section, and the number found there is
  // what [info] stores. A version without an entry gives -1 and is refused.
  const int rom = info.ReadInteger(ModelRowOf(machine).RomSection, version, -1);
  if (rom == -1) {
    console_->ShowMessage(kMessageRomNotListed);
    return;
  }
  if (!WriteInfoSelection(info, machine, Apply->ItemIndex(), CMode1->ItemIndex(), CMode2->ItemIndex(), capacity,
                          rom)) {
    Box("機種選択の書込みに失敗した。");
    return;
  }
  // The globals change only after the write has succeeded, so they do not run ahead of [info].
  ProjectNotApplied = RadioButton1->isChecked() ? 1 : 0;
  CapacityConversionCase = conversionCase;
  ModelSelection.Machine = machine;
  ModelSelection.ModelName = Machine->Item(machine);
  ModelSelection.RomVersionText = version;

  const bool applyProject = !RadioButton1->isChecked() && RadioButton2->isChecked();
  if (!console_->ChangeMode) {
    if (InitParameterSet(console_->SetTarget(), 0, "") != 0) return;
    console_->ShowHeader();
    if (applyProject) {
      // Raised before the call, because ApplyProjectPAreaFormats lowers it again when the project
      // yields no code files.
      console_->ApplyProjectFormats = 1;
      ApplyProjectPAreaFormats();
    }
    // Both pages are built before either result is tested, so a failure in block 1 does not skip
    // block 2.
    const int r1 = console_->BuildParameterPage(ModelSelection.CMode1, 1, 0);
    const int r2 = console_->BuildParameterPage(ModelSelection.CMode2, 2, 0);
    if (r1 != 0 || r2 != 0) return;
  } else if (applyProject) {
    // No pages are built in change mode: the formats go into the table here, and the hook passes
    // the change on after the dialog has closed.
    console_->ApplyProjectFormats = 1;
    ApplyProjectPAreaFormats();
  }
  console_->ApplyProjectFormats = 0;
  done(QDialog::Accepted);
}

void TInvSelectForm::ApplyProjectPAreaFormats() {
  // Takes the records when there is no start menu, so the project's files are still read and the
  // name file and messages come out the same.
  static PAreaRecords scratch{};
  PAreaRecords& table = TheStartMenu() ? TheStartMenu()->PAreas() : scratch;
  const std::string project = Caption(StaticText1);
  const ProjectFormatsResult r = ApplyProjectCodeFiles(project, table);
  console_->PAreaNameFile = r.pAreaNameFile;
  if (r.codeFilesRead == 0) {
    console_->ApplyProjectFormats = 0;
    console_->ShowMessage(kMessageNoCodeFiles);
    return;
  }
  console_->AddMemoLine(project + console_->Message(kMessageFormatsApplied));
}

void TInvSelectForm::FormDestroy() {
  if (PopupMenu_ROMSel) PopupMenu_ROMSel->clear();
}

// ---- reactions ------------------------------------------------------------------------

void TInvSelectForm::MachineClick() {
  // The model chosen before may have locked the mode at full, so the lock is lifted before the new
  // row is applied.
  Apply->setEnabled(true);
  int code = Machine->ItemIndex();
  if (!ModelChoiceOf(code)) {
    Box("未対応機種");
    // Falls back to item 1, and this call runs MachineClick for it. If item 1 is not offered
    // either, the nested call finds it already chosen, SetChoice does nothing and both calls
    // return, so there is no endless loop.
    SetChoice(Machine, 1);
    code = Machine->ItemIndex();
    if (!ModelChoiceOf(code)) return;
    // The display names the model that is now chosen, not the refused one.
    SetCaption(Panel4, Machine->Item(code));
  }
  const ModelChoiceRow& row = *ModelChoiceOf(code);
  InfoIni& info = console_->Info();
  const std::vector<std::string> capacities = info.ReadKeyList(row.Capacity);
  SetCaption(Version, info.ReadString("NewROM", row.NewROMKey, row.DefaultROM));
  SetChoice(CMode1, row.Block1Mode);
  SetChoice(CMode2, row.Block2Mode);
  CMode1->setEnabled(row.Block1Free);
  CMode2->setEnabled(row.Block2 == Block2Rule::kFree);
  // A model that runs in full mode only gets item 1, whose reaction opens the project options, and
  // the user cannot change it.
  if (row.Operation == OperationModeRule::kFullFixed) {
    SetChoice(Apply, 1);
    Apply->setEnabled(false);
  }
  SetControlModeItems(info.ReadKeyList(row.Control));
  ComboBox1->clear();
  for (const std::string& c : capacities) ComboBox1->addItem(ToQ(c));
  // Set at each model choice, not just on Execute, which in change mode takes the model code from
  // here.
  ModelSelection.Machine = code;
  ComboBox1->setCurrentIndex(ComboBox1->count() > 2 ? 2 : -1);
  BuildROMVersionMenu(code);
}

// Keeps one choice over all four tabs. Clearing another group runs this function again from inside
// the loop; the nested call sees the same current tab and selects the same model, so the outer
// call then finds little left to change.
void TInvSelectForm::RadioGroup1Click() {
  const int t = PageControl2->currentIndex();
  if (t < 0 || t > 3) return;
  ChoiceGroup* group = RadioGroup[t];
  for (ChoiceGroup* other : RadioGroup)
    if (other != group) SetChoice(other, -1);
  if (group->ItemIndex() < 0) return;
  const std::string chosen = group->Item(group->ItemIndex());
  // Entries are matched by name over all tabs and the loop does not stop at the first hit. If two
  // share a name, the last one decides, so names should be unique.
  for (int i = 0; i < tabEntryCount_; ++i) {
    const TabEntry& e = tabEntries_[static_cast<size_t>(i)];
    if (e.name != chosen) continue;
    // Shown before the model is set, so that MachineClick can replace it with the fallback model's
    // name when this one is refused.
    SetCaption(Panel4, e.name);
    SetChoice(Machine, e.machine);
  }
}

void TInvSelectForm::CMode1Click() {
  const int code = Machine->ItemIndex();
  // For these model codes both blocks run the same mode. CMode2 has this reaction too: with CMode1
  // at 0, a click on item 2 of CMode2 is set straight back to 0, and the next call finds them
  // equal and stops.
  if (code == 3 || code == 19 || code == 20) SetChoice(CMode2, CMode1->ItemIndex());
}

void TInvSelectForm::ApplyClick() { UpdateProjectOptionState(Apply->ItemIndex() == 1); }

void TInvSelectForm::UpdateProjectOptionState(bool full) {
  if (full || (ConsoleState.ChangeInProgress && Apply->ItemIndex() == 1)) {
    // SpeedButton1 is left out on purpose of the rule that it follows RadioButton2, whose reaction
    // enables it.
    for (QWidget* w : std::initializer_list<QWidget*>{GroupBox1, RadioButton1, RadioButton2, Label1, StaticText1})
      w->setEnabled(true);
    return;
  }
  GroupBox1->setEnabled(false);
  RadioButton1->setEnabled(false);
  // Going back to this button also clears the project path through RadioButton1Click.
  SetChecked(RadioButton1, true);
  RadioButton2->setEnabled(false);
  SetChecked(RadioButton2, false);
  Label1->setEnabled(false);
  StaticText1->setEnabled(false);
  SpeedButton1->setEnabled(false);
}

void TInvSelectForm::RadioButton1Click() {
  SetChecked(RadioButton2, false);
  SpeedButton1->setEnabled(false);
  SetCaption(StaticText1, std::string());
}

void TInvSelectForm::RadioButton2Click() {
  SetChecked(RadioButton1, false);
  SpeedButton1->setEnabled(true);
}

void TInvSelectForm::SpeedButton1Click() {
  FileDialogRequest req;
  req.filter = "*.kdpn|*.kdpn";
  std::string chosen;
  // A cancelled file dialog keeps the path chosen before. ApplyProjectPAreaFormats later reads the
  // path from StaticText1 itself.
  if (!Services().fileDialog || !Services().fileDialog(req, chosen)) return;
  SetCaption(StaticText1, chosen);
}

void TInvSelectForm::ROMSelectClick() { PopupMenu_ROMSel->popup(QCursor::pos()); }

void TInvSelectForm::DefaultClick() {
  // The model goes first, since its reaction resets the modes and the capacity set below.
  SetChoice(Machine, 1);
  SetChoice(CMode1, 0);
  SetChoice(CMode2, 0);
  SetChoice(Apply, 0);
  ComboBox1->setCurrentIndex(ComboBox1->count() > 2 ? 2 : -1);
  // The tab must be in front before its entry is chosen, as RadioGroup1Click takes the group from
  // the current tab. The entry's own model code is applied last.
  PageControl2->setCurrentIndex(0);
  SetChoice(RadioGroup[0], 0);
}

void TInvSelectForm::CancelClick() {
  // Tells the hook not to pass the change on. A cancelled new set also runs the console's
  // Close1Click, while a cancelled change leaves the open set alone.
  console_->SelectionCancelled = true;
  if (!console_->ChangeMode) console_->Close1Click();
  done(QDialog::Rejected);
}

// ---- ROM version menu -----------------------------------------------------------------

void TInvSelectForm::BuildROMVersionMenu(int machine) {
  // Cleared before the list is read, so a model without a readable list shows an empty menu and
  // not the versions of the model before it.
  PopupMenu_ROMSel->clear();
  const std::string file = RomVersionListFileOf(machine);
  std::vector<std::string> lines;
  if (file.empty() || !ReadTextLines(ConsoleFile("ofiles/", file), lines, kMaxTextFileBytes)) {
    console_->ShowMessage(kMessageNoRomList, true);
    return;
  }
  for (const RomVersionSeries& series : ParseRomVersionList(lines, machine == 18)) {
    QMenu* seriesMenu = PopupMenu_ROMSel->addMenu(Shown(series.caption));
    for (const RomVersionGroup& group : series.groups) {
      QMenu* groupMenu = seriesMenu->addMenu(Shown(group.caption));
      // Disabled groups and versions stay visible in the menu but cannot be picked.
      groupMenu->menuAction()->setEnabled(group.enabled);
      for (const RomVersionItem& v : group.versions) {
        QAction* item = groupMenu->addAction(Shown(v.caption));
        // The version travels as item data, so the caption may differ from it and its doubled '&'
        // does no harm.
        item->setData(QByteArray::fromStdString(v.version));
        item->setEnabled(v.enabled);
        connect(item, &QAction::triggered, this, [this, item] { ROMVersionItemClick(item); });
      }
    }
  }
  ROMSelect->setContextMenuPolicy(Qt::CustomContextMenu);
}

void TInvSelectForm::ROMVersionItemClick(QAction* item) {
  const std::string caption = Caption(Version);
  // Taken before the label is overwritten. Only this leading part of the old text is used for the
  // check, while the chosen version goes in whole.
  const std::string previous = caption.substr(0, kdtq::cp932::CutPoint(caption, 5));
  const std::string chosen = item->data().toByteArray().toStdString();
  SetCaption(Version, chosen);
  if (!console_->ChangeMode) return;
  if (CheckROMConversion(Machine->ItemIndex(), previous, chosen) == -1) {
    console_->ShowMessage(kMessageRomChangeRefused, true);
    // Goes back to the open set's version, not to the last pick: with A open, B accepted and then
    // C refused, the label shows A.
    SetCaption(Version, FromQ(console_->Fields[0][4]->text()));
  }
}

int TInvSelectForm::CheckROMConversion(int machine, const std::string& previousVersion,
                                       const std::string& newVersion) {
  // The table is looked up by the model's item text, not by its code. A table that cannot be read
  // refuses the change, just as a forbidden conversion does.
  const std::string name = console_->Info().ReadString("CnvRCX", Machine->Item(machine), "0");
  // The table's name comes from a writable file: it never leaves ofiles/.
  if (!DefinitionNamePartIsSafe(name)) return -1;
  std::vector<std::string> lines;
  if (!ReadTextLines(ConsoleFile("ofiles/", name), lines, kMaxTextFileBytes)) return -1;
  return RomConversionOfLines(lines, previousVersion, newVersion);
}

// ---- the console's hook ---------------------------------------------------------------

void InstallModelSelectionHook() {
  // Each call makes a new dialog, so FormShow runs every time and no choice is carried over from
  // an earlier one.
  Hooks().modelSelection = [](TConMainForm* console, bool change) {
    // A change keeps the open set's model; a model the dialog cannot offer is
    // never changed (the dialog would take another model in its place).
    if (change && !ModelChoiceOf(console->Info().ReadInteger("info", "Machine", 0))) {
      console->ShowMessage(kMessageNoChangeForModel, true);
      return;
    }
    TInvSelectForm dialog(console);
    if (!change) {
      for (QWidget* w : std::initializer_list<QWidget*>{dialog.CMode1, dialog.CMode2, dialog.Apply, dialog.Machine})
        w->setEnabled(true);
      dialog.exec();
      return;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.Default, dialog.CMode1, dialog.CMode2, dialog.Machine,
                                                      dialog.RadioGroup[0], dialog.RadioGroup[1], dialog.RadioGroup[2],
                                                      dialog.RadioGroup[3]})
      w->setEnabled(false);
    // These must be set before exec(): showing the dialog runs FormShow, which reads them to load
    // the stored selection. SelectionCancelled is cleared because an earlier dialog may have left
    // it true.
    ConsoleState.ChangeInProgress = true;
    console->ChangeMode = true;
    console->SelectionCancelled = false;
    dialog.exec();
    // ChangeMode covers the dialog only. ChangeInProgress stays up for changeOpenSet and is
    // lowered here just when the change goes no further.
    console->ChangeMode = false;
    if (console->SelectionCancelled || !Hooks().changeOpenSet) {
      ConsoleState.ChangeInProgress = false;
      return;
    }
    Hooks().changeOpenSet(console);
  };
}
