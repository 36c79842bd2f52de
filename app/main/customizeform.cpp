#include "app/main/customizeform.h"

#include <QAction>
#include <QComboBox>
#include <QBoxLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/shared/mnemonic.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/shared/toolsubwindow.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

constexpr char kPopUpMenu[] = "PopUpMenu";
constexpr int kWidth = 375;
constexpr int kHeight = 288;

// The form's component of that name when it is a menu item (an action shown in a menu).
QAction* MenuItemOf(QWidget* form, const std::string& name) {
  auto* a = qobject_cast<QAction*>(FindFormComponent(form, name.c_str()));
  if (!a) return nullptr;
  for (QObject* o : a->associatedObjects())
    if (qobject_cast<QMenu*>(o)) return a;
  return nullptr;
}

}  // namespace

QKeySequence PopupShortcutFromText(const std::string& text) {
  auto letter = [&](size_t at) { return text[at] >= 'A' && text[at] <= 'Z'; };
  if (text.size() == 6 && text.compare(0, 5, "Ctrl+") == 0 && letter(5))
    return QKeySequence(QKeyCombination(Qt::ControlModifier, static_cast<Qt::Key>(Qt::Key_A + (text[5] - 'A'))));
  if (text.size() == 10 && text.compare(0, 9, "Ctrl+Alt+") == 0 && letter(9))
    return QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::AltModifier,
                                        static_cast<Qt::Key>(Qt::Key_A + (text[9] - 'A'))));
  return QKeySequence();
}

std::string CustomizeIniPath() { return IniDirPath() + MainIniReadString("IniFile", "EditorCustomize", ""); }

void ApplyPopupMenuShortcuts(QWidget* form) {
  kdtq::IniFile ini(CustomizeIniPath());
  for (const auto& name : ini.ReadSection(kPopUpMenu)) {
    QAction* a = MenuItemOf(form, name);
    if (!a) continue;
    a->setShortcut(PopupShortcutFromText(UserIniReadSectionString(kPopUpMenu, name.c_str(), "")));
    // The popup is shown only on a right click: the window holds the entry
    // too, so that its key works while the window is active.
    if (!form->actions().contains(a)) form->addAction(a);
  }
}

TCustomizeForm::TCustomizeForm(QWidget* mainForm, QWidget* parent) : QWidget(parent), mainForm_(mainForm) {
  setObjectName("CustomizeForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  setWindowTitle(MsgQ("EditorCustomizeTitle"));
  // Laid out in the window, so that every text shows whole in either language.
  auto* outer = new QVBoxLayout(this);
  GroupBox1 = new QGroupBox(MsgQ("EditorCustomizeMsg1"), this);
  GroupBox1->setObjectName("GroupBox1");
  auto* group = new QVBoxLayout(GroupBox1);
  ListView1 = new QTreeWidget(GroupBox1);
  ListView1->setObjectName("ListView1");
  ListView1->setColumnCount(2);
  ListView1->setHeaderLabels({MsgQ("LabelEntryTitleC0"), MsgQ("LabelEntryTitleC1")});
  ListView1->setColumnWidth(0, 160);
  ListView1->setColumnWidth(1, 120);
  ListView1->setRootIsDecorated(false);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setMinimumSize(343, 170);
  group->addWidget(ListView1, 1);
  auto* pick = new QHBoxLayout;
  Label1 = new QLabel(MsgQ("EditorCustomizeMsg2"), GroupBox1);
  Label1->setObjectName("Label1");
  ComboBox1 = new QComboBox(GroupBox1);
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->setEditable(true);
  ComboBox1->setMinimumWidth(150);
  Label1->setBuddy(ComboBox1);
  pick->addWidget(Label1);
  pick->addWidget(ComboBox1, 1);
  group->addLayout(pick);
  outer->addWidget(GroupBox1, 1);
  auto* buttons = new QHBoxLayout;
  OKButton = new QPushButton(MsgQ("KeiroButton3"), this);
  OKButton->setObjectName("OKButton");
  OKButton->setDefault(true);
  CancelButton = new QPushButton(MsgQ("KeiroButton2"), this);
  CancelButton->setObjectName("CancelButton");
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  outer->addLayout(buttons);
  connect(ComboBox1, &QComboBox::activated, this, [this](int) { ComboBox1Click(); });
  connect(OKButton, &QPushButton::clicked, this, [this]() { OKButtonClick(OKButton); });
  connect(CancelButton, &QPushButton::clicked, this, [this]() { OKButtonClick(CancelButton); });
  resize(sizeHint().expandedTo(QSize(kWidth, kHeight)));
}

TCustomizeForm::~TCustomizeForm() = default;

void TCustomizeForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  FormShow();
}

void TCustomizeForm::FormShow() {
  if (shown_) return;  // filled once, when first shown
  shown_ = true;
  CustomizeIni = std::make_unique<kdtq::IniFile>(CustomizeIniPath());  // a missing file reads as empty
  CustomizeIni->SetAutoFlush(false);
  KeyNames = CustomizeIni->ReadSection("ShortCutKeyList");
  for (const auto& k : KeyNames) ComboBox1->addItem(ToQ(CustomizeIni->ReadString("ShortCutKeyList", k, "")));
  ComboBox1->setEditText(QString());
  KeyNames = CustomizeIni->ReadSection(kPopUpMenu);
  for (const auto& name : KeyNames) {
    QAction* a = MenuItemOf(mainForm_, name);
    if (!a) continue;
    auto* row = new QTreeWidgetItem(ListView1);
    // The entry as the popup shows it, without its mnemonic marker.
    row->setText(0, WithoutMnemonic(a->text()));
    row->setData(0, Qt::UserRole, ToQ(name));
    row->setText(1, ToQ(kdtq::Trim(UserIniReadSectionString(kPopUpMenu, name.c_str(), ""))));
  }
  // Attached only now, so that filling the list does not trigger it.
  connect(ListView1, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* cur, QTreeWidgetItem* prev) { ListView1Changing(cur, prev); });
  QWidget* frame = parentWidget() ? parentWidget() : this;
  const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry()
                                                        : QRect(0, 0, 1024, 768);
  const int top = (screen.height() / std::max(1, frame->height())) * 20;
  const int left = (screen.width() / std::max(1, frame->width())) * 14;
  frame->move(left, top);
  FitFrame();
}

// The window keeps the size its layout needs (at least its designed one); the
// frame around it grows by its own border and title.
void TCustomizeForm::FitFrame() {
  const QSize inner = sizeHint().expandedTo(QSize(kWidth, kHeight));
  setMinimumSize(minimumSizeHint());
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    const QSize frame = sub->sizeHint() - sizeHint();  // the frame's border and title bar
    sub->setMinimumSize(sub->minimumSizeHint());
    sub->resize(inner + frame);
  }
  resize(inner);
}

// The selection moves: the text of the drop-down goes into the row that was
// selected, and the drop-down shows the shortcut of the new row.
void TCustomizeForm::ListView1Changing(QTreeWidgetItem* current, QTreeWidgetItem* previous) {
  if (previous) previous->setText(1, ComboBox1->currentText());
  if (current) ComboBox1->setEditText(current->text(1));
}

void TCustomizeForm::ComboBox1Click() {
  if (QTreeWidgetItem* row = ListView1->currentItem()) row->setText(1, ComboBox1->currentText());
}

void TCustomizeForm::OKButtonClick(QObject* sender) {
  if (sender == OKButton) {
    bool failed = false;
    kdtq::IniFile* user = UserIniObject();
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = ListView1->topLevelItem(i);
      const std::string name = FromQ(row->data(0, Qt::UserRole).toString());
      if (name.empty()) continue;
      // No user INI file is no error; a user INI file that cannot be written is.
      if (user && !user->WriteString(kPopUpMenu, name, FromQ(row->text(1)))) failed = true;
    }
    if (CustomizeIni && !CustomizeIni->Flush()) failed = true;
    // Errors are told here; the shortcuts that were stored are applied all the same.
    if (failed) ShowErrorBox("CustomizeErr1");
    ApplyPopupMenuShortcuts(mainForm_);
  }
  close();
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
}

void OpenCustomizeForm(TMainForm* main) {
  if (!main) return;
  auto* form = new TCustomizeForm(main);
  QMdiSubWindow* sub = AddToolSubWindow(main->MdiArea(), form);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form->show();
  sub->show();
  // A main window that is not on screen yet shows no child: fill the window now.
  form->FormShow();
  form->FitFrame();
}

void InstallCustomizeSeam() {
  seam::Set(seam::kCustomize, [](QObject*) {
    if (!MainForm) return -1;
    OpenCustomizeForm(MainForm);
    return 0;
  });
}
