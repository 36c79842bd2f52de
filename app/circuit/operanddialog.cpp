/*
 * Lets the user pick an operand from a list file, or just browse it, and edit the names of P
 * registers. FormShow copies the installed list to the work folder, reads it into list_ and fills
 * ListBox1 in the same order, so a row number is also an index into list_.entries. Clicks on the
 * radio group, the list or the check box write to Edit1, whose text is the result. Closing by any
 * button passes through done and FormClose, which writes P register descriptions back and restores
 * the earlier operand unless Exec confirmed the choice.
 */
#include "app/circuit/operanddialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/shared/radiogroup.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolframe.h"
#include "app/shared/variantlists.h"
#include "common/workfolder.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/pregisterlist.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr const char* kListFile = "SPBList.lst";
constexpr const char* kPlcbrk = "PLCBRK";

std::string Cp(const char* utf8) { return kdtq::Utf8ToCp932(utf8); }

QPushButton* Button(const char* name, QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setObjectName(name);
  return b;
}

// The form caption by the project's drive model.
const char* CaptionKey(int modelIndex) {
  switch (modelIndex) {
    case 1:
      return "SPB_Input_Chopper";
    case 2:
      return "SPB_Input_KdTqG";
    case 3:
      return "SPB_Input_KdTqR";
    default:
      return "SPB_Input";
  }
}

}  // namespace

TSPB_Input::TSPB_Input(QWidget* owner, int kind, bool listOnly, const std::string& preset, bool plcbrk)
    : QDialog(owner), kind_(kind), listOnly_(listOnly), plcbrk_(plcbrk && kind != 0 && !listOnly) {
  setObjectName("SPB_Input");
  setModal(true);
  resize(640, 470);

  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName("Edit1");
  // The operand comes from the list (or the PLCBRK box) only: the box says
  // so by its look and takes neither the focus nor typed keys.
  Edit1->setReadOnly(true);
  Edit1->setFocusPolicy(Qt::NoFocus);
  {
    QPalette look = Edit1->palette();
    look.setColor(QPalette::Base, look.color(QPalette::Window));
    Edit1->setPalette(look);
  }
  Edit1->setFixedWidth(90);
  Edit1->setText(ToQ(preset));
  CheckBox1 = new QCheckBox(kPlcbrk, this);
  CheckBox1->setObjectName("CheckBox1");
  CheckBox1->setToolTip(UseEnglishTexts() ? "Not available with a symbol on its left."
                                          : QString::fromUtf8("左側にシンボルがあると配置できません。"));
  // Offered where the opener allows it: relay selections only.
  CheckBox1->setVisible(plcbrk_ || (kind != 0 && !listOnly));
  // When the opener does not allow PLCBRK for a relay selection, the box still shows but is greyed
  // out.
  CheckBox1->setEnabled(plcbrk_);
  Exec = Button("Exec", this);
  Exec->setDefault(true);
  Cancel = Button("Cancel", this);
  // Without auto-default, Enter pressed while this button has the focus still goes to the default
  // button, Exec.
  Cancel->setAutoDefault(false);

  RadioGroup1 = new TRadioGroup(this);
  RadioGroup1->setObjectName("RadioGroup1");
  RadioGroup1->Columns = 8;
  RadioGroup1->OnClick = [this] { RadioGroup1Click(); };

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setEnabled(false);
  Edit2 = new QLineEdit(GroupBox1);
  Edit2->setObjectName("Edit2");
  Edit2->setEnabled(false);
  Edit2->setMaxLength(200);
  Button2 = Button("Button2", GroupBox1);
  Button2->setAutoDefault(false);
  Button2->setEnabled(false);
  auto* group = new QHBoxLayout(GroupBox1);
  group->addWidget(Edit2, 1);
  group->addWidget(Button2);

  auto* top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addWidget(Edit1);
  top->addWidget(CheckBox1);
  top->addStretch(1);
  top->addWidget(Exec);
  top->addWidget(Cancel);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(RadioGroup1);
  all->addWidget(Label2);
  all->addWidget(ListBox1, 1);
  all->addWidget(GroupBox1);

  // Only the means of choosing are switched off here. The P register group is left to
  // SetPRegisterEditing, so names can still be edited in a read-only list of kind 0.
  if (listOnly_) {
    Exec->setEnabled(false);
    Edit1->setEnabled(false);
    CheckBox1->setEnabled(false);
  }

  connect(Exec, &QPushButton::clicked, this, [this] { ExecClick(); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
  // Keys move the selection as clicks do (a mouse press changes the row too,
  // but its click follows).
  connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int) {
    // The focus test ignores most row changes made by code, such as those in FormShow while the
    // focus is elsewhere. The button test leaves mouse presses to itemClicked, so one click is not
    // handled twice.
    if (ListBox1->hasFocus() && QGuiApplication::mouseButtons() == Qt::NoButton) ListBox1Click();
  });
}

std::string TSPB_Input::Operand() const { return FromQ(Edit1->text()); }

void TSPB_Input::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can receive more than one show event; a second FormShow would reload the list and
  // take the operand then in Edit1 as the one to restore.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TSPB_Input::SetCaptions() {
  Label1->setText(MsgQ("InputOutput"));
  Label2->setText(MsgQ("SetList"));
  Exec->setText(MsgQ("IO_Buton1"));
  Button2->setText(MsgQ("IO_Buton2"));
  Cancel->setText(MsgQ("IO_Buton3"));
  GroupBox1->setTitle(MsgQ("GrpBox"));
  RadioGroup1->setTitle(MsgQ("InOutIndx"));
}

void TSPB_Input::FormShow() {
  if (!listOnly_) {
    SavedOperand = Operand();
    OperandConfirmed = false;
  }
  WorkListPath = std::string(ReadRegStringWorkDir(nullptr, "")) + kListFile;
  IniListPath = ModelOperandListPath();  // the install copy of this instance's model
  // Without a frame the index is -1, for which CaptionKey gives the general caption.
  setWindowTitle(MsgQ(CaptionKey(TheFrame() ? TheFrame()->ModelIndex() : -1)));

  // A fresh working copy of the installed list at every opening.
  UsingIniList = false;
  const std::string installed = kdtq::path::FindCaseInsensitive(IniListPath);
  kdtq::path::CopyFile(installed, WorkListPath, true);
  // A second attempt is made if no working copy exists after the first. Only existence is tested,
  // so a working copy left from before is used when copying does not replace it.
  if (!kdtq::path::FileExists(WorkListPath)) kdtq::path::CopyFile(installed, WorkListPath, true);
  std::string source = WorkListPath;
  if (!kdtq::path::FileExists(WorkListPath)) {
    if (kdtq::path::FileExists(installed)) {
      // The list is now read straight from the installed file; the flag keeps FormClose from
      // writing descriptions back.
      UsingIniList = true;
      source = installed;
    } else {
      ShowPlainMessage(MsgTextOr("SPB_NoList", Cp("SPBList.lstが無い！")).c_str());
      source.clear();
    }
  }

  list_ = source.empty() ? OperandList{} : ReadOperandList(kdtq::IniFile(source), kind_);
  QStringList captions;
  for (const std::string& c : list_.captions) captions << ToQ(c);
  RadioGroup1->SetItems(captions);
  if (kind_ == 0) {
    if (!source.empty()) {
      pregs::PRegisterList names;
      // Names from the P register file go into the list only if it loads; otherwise the
      // descriptions from the list file stay.
      if (names.Load(std::string(ReadRegStringWorkDir(nullptr, "")) + pregs::kFileName) == pregs::kOk)
        ApplyPRegisterNames(list_, names);
    }
  }
  ListBox1->clear();
  for (const OperandEntry& e : list_.entries) ListBox1->addItem(ToQ(e.Text()));
  if (RadioGroup1->Count() > 0) RadioGroup1->SetItemIndex(0);

  SetCaptions();
  if (listOnly_) return;
  // This comes after the radio group and list are set up, because RadioGroup1Click writes the
  // current row's operand into Edit1. An operand that is not in the list stays in the box with no
  // row searched out for it; with duplicates the first match wins.
  Edit1->setText(ToQ(SavedOperand));
  for (size_t i = 0; i < list_.entries.size(); ++i)
    if (kdtq::EqualsNoCase(list_.entries[i].Operand(), SavedOperand)) {
      ListBox1->setCurrentRow(static_cast<int>(i));
      ListBox1->scrollToItem(ListBox1->item(static_cast<int>(i)), QAbstractItemView::PositionAtTop);
      // The kind shown is the kind of the operand listed (an output coil's
      // output, not the list's first kind).
      RadioGroup1->ShowItem(KindItemOf(kind_, static_cast<int>(i)));
      break;
    }
}

void TSPB_Input::SetPRegisterEditing(bool on) {
  GroupBox1->setEnabled(on);
  Edit2->setEnabled(on);
  Button2->setEnabled(on);
}

void TSPB_Input::JumpTo(int position) {
  if (position < 0 || position >= ListBox1->count()) return;
  ListBox1->setCurrentRow(position);
  ListBox1->scrollToItem(ListBox1->item(position), QAbstractItemView::PositionAtTop);
}

void TSPB_Input::RadioGroup1Click() {
  // Row 0 is the fallback: JumpTo ignores a position outside the list, and ShowEntry below then
  // shows the first entry.
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  const int item = RadioGroup1->ItemIndex();
  // Editing is switched off first and comes back only for the P register item of kind 0, so no
  // other kind leaves Button2 usable.
  SetPRegisterEditing(false);
  Edit2->clear();
  if (kind_ == 0) {
    CheckBox1->setEnabled(false);
    if (item == kPRegisterItem) SetPRegisterEditing(true);
  }
  JumpTo(JumpPosition(kind_, item));
  ShowEntry(ListBox1->currentRow());
}

void TSPB_Input::ShowEntry(int position) {
  if (position < 0 || position >= static_cast<int>(list_.entries.size())) return;
  Edit1->setText(ToQ(list_.entries[static_cast<size_t>(position)].Operand()));
}

void TSPB_Input::ListBox1Click() {
  const int p = ListBox1->currentRow();
  if (p < 0 || p >= static_cast<int>(list_.entries.size())) return;
  const OperandEntry& e = list_.entries[static_cast<size_t>(p)];
  Edit1->setText(ToQ(e.Operand()));
  RadioGroup1->ShowItem(KindItemOf(kind_, p));
  if (kind_ == 0 && IsPRegisterPosition(p)) {
    Edit2->setText(ToQ(PRegisterText(e.description)));
    SetPRegisterEditing(true);
    return;
  }
  Edit2->clear();
  SetPRegisterEditing(false);
  // The operand was already written to Edit1 above, so it is cleared again after the message and
  // does not stay there for Exec to confirm.
  if (IsReservedDescription(e.description)) {
    ShowPlainMessage(MsgTextOr("SPB_Reserved", Cp("これは予備項目なので選択できません。")).c_str());
    Edit1->clear();
    Edit2->clear();
  }
}

// The text decides, not the tick: any other operand is replaced by PLCBRK, and PLCBRK by an empty
// box.
void TSPB_Input::CheckBox1Click() { Edit1->setText(Edit1->text() == kPlcbrk ? QString() : QString(kPlcbrk)); }

void TSPB_Input::Button2Click() {
  const int p = ListBox1->currentRow();
  if (!IsPRegisterPosition(p) || p >= static_cast<int>(list_.entries.size())) return;
  OperandEntry& e = list_.entries[static_cast<size_t>(p)];
  const std::string text = FromQ(Edit2->text());
  // The number comes from the installed list, not from the edited description, so repeated edits
  // do not pile up prefixes. A register without an entry gets P-XX, and the text "Speed" then
  // makes "P-XX Speed".
  const std::string pNumber = kdtq::IniFile(kdtq::path::FindCaseInsensitive(IniListPath))
                                  .ReadString("Register", kdtq::Trim(e.name), "P-XX");
  e.description = pNumber + " " + text;
  ListBox1->item(p)->setText(ToQ(e.Text()));
  Edit2->clear();
  ListBox1->setCurrentRow(p);
  if (kind_ != 0) return;

  // The register's line of the name file: replaced, appended, or removed for an
  // empty text; the file is replaced whole or left as it was.
  const std::string path = std::string(ReadRegStringWorkDir(nullptr, "")) + pregs::kFileName;
  pregs::PRegisterList names;
  const int read = names.Load(path);
  // Stopping here keeps a file that could not be read from being overwritten by a list holding
  // just this one name. A missing file is no error and goes on with an empty list.
  if (read == pregs::kUnreadable) {
    ShowErrorBox("MainErr18");
    return;
  }
  // The number is built from the row's offset in the P block, so the first P row passes 0.
  names.Store({e.Operand(), pregs::PNumberText(p - kPRegisterFirst), text});
  names.DropTitleAndFirstHeader();
  // Clearing a name when there is no file yet should not create an empty one.
  if (read == pregs::kMissing && names.Count() == 0) return;
  if (names.Save(path) != pregs::kOk) ShowErrorBox("MainErr18");
}

void TSPB_Input::ExecClick() {
  // This must be set before accept, because accept leads through done to FormClose, which puts
  // SavedOperand back when the flag is false.
  OperandConfirmed = true;
  accept();
}

void TSPB_Input::CancelClick() {
  Edit1->setText(ToQ(SavedOperand));
  reject();
}

void TSPB_Input::done(int result) {
  // Exec, Cancel and the window's close button all end in done; the flag makes the closing work
  // run once.
  if (!closed_) {
    closed_ = true;
    FormClose();
  }
  QDialog::done(result);
}

void TSPB_Input::FormClose() {
  // WorkListPath is set in FormShow, so a dialog that was never shown has nothing to write.
  if (kind_ == 0 && !UsingIniList && shown_ && kdtq::path::FileExists(WorkListPath)) {
    std::vector<OperandEntry> pBlock;
    // The block is cut at the end of a short list, and an empty block is not written at all.
    for (int p = kPRegisterFirst; p < kPRegisterFirst + kPRegisterCount && p < static_cast<int>(list_.entries.size());
         ++p)
      pBlock.push_back(list_.entries[static_cast<size_t>(p)]);
    if (!pBlock.empty() && !WriteRegisterDescriptions(WorkListPath, pBlock)) ShowErrorBox("MainErr18");
  }
  // This also covers closing by the window's own button or Escape, which do not pass through
  // CancelClick.
  if (!listOnly_ && !OperandConfirmed) Edit1->setText(ToQ(SavedOperand));
}

OperandChoice ChooseOperand(QWidget* owner, int kind, const std::string& preset, bool plcbrk) {
  TSPB_Input dialog(owner, kind, false, preset, plcbrk);
  OperandChoice choice;
  choice.confirmed = dialog.exec() == QDialog::Accepted;
  // FormClose has run by now, so without confirmation this is the preset again, not the last entry
  // looked at.
  choice.operand = dialog.Operand();
  return choice;
}

void ShowOperandList(QWidget* owner, int kind) {
  TSPB_Input dialog(owner, kind, true);
  // Blocks until the dialog is closed; there is no result to pass on.
  dialog.exec();
}
