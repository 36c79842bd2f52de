/*
 * Builds the modal project kind window and registers the functions through which the rest of the
 * program reaches it. The window is created once, on the first call of the seam or of
 * showModelSelect, and g_form keeps it for later runs. A run ends in ExecuteClick, which passes
 * the chosen index to the project tree and to the address lists before it accepts the dialog. That
 * index is the position in Items(), which the radio buttons carry as their id.
 */
#include "app/console/modelselectform.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

#include "app/console/consolefonts.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/framewindow.h"
#include "app/shared/modelkindlabel.h"
#include "app/shared/seams.h"
#include "app/shared/toolframe.h"
#include "app/shared/variantlists.h"
#include "app/shared/windowplacement.h"
#include "common/messages.h"

namespace {

TModelSelectForm* g_form = nullptr;

}  // namespace

const std::vector<std::string>& TModelSelectForm::Items() {
  static const std::vector<std::string> kItems = {"Inverter", "Chopper", "KdTqG", "Converter"};
  return kItems;
}

TModelSelectForm::TModelSelectForm(QWidget* owner) : QDialog(owner) {
  setObjectName("ModelSelectForm");
  // No close box: the execute button is the only way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFixedSize(511, 211);
  setFont(ConsoleFont(ConsoleFontRole::Dialog));
  auto* layout = new QVBoxLayout(this);
  ModelSelectRadioGroup = new QGroupBox(this);
  ModelSelectRadioGroup->setObjectName("ModelSelectRadioGroup");
  ModelSelectRadioGroup->setFixedSize(441, 108);
  ModelSelectRadioGroup->setFont(ConsoleFont(ConsoleFontRole::Choice));
  auto* grid = new QGridLayout(ModelSelectRadioGroup);
  Choice = new QButtonGroup(this);
  // Each button's id is its position in Items(), so checkedId() can be used directly as the kind
  // index.
  for (int i = 0; i < static_cast<int>(Items().size()); ++i) {
    auto* b = new QRadioButton(ToQ(Items()[i]), ModelSelectRadioGroup);
    b->setObjectName(QString("ModelSelectItem%1").arg(i));
    Choice->addButton(b, i);
    grid->addWidget(b, 0, i);
  }
  // With one button checked from the start, ItemIndex() does not return the -1 that an unchecked
  // group gives.
  Choice->button(0)->setChecked(true);
  layout->addWidget(ModelSelectRadioGroup, 0, Qt::AlignHCenter);
  MdlSltExeBtn = new QPushButton(this);
  MdlSltExeBtn->setObjectName("MdlSltExeBtn");
  MdlSltExeBtn->setDefault(true);
  MdlSltExeBtn->setFixedHeight(30);
  layout->addWidget(MdlSltExeBtn, 0, Qt::AlignHCenter);
  connect(MdlSltExeBtn, &QPushButton::clicked, this, &TModelSelectForm::ExecuteClick);
  // Comes last because FormCreate writes to the widgets made above.
  FormCreate();
}

void TModelSelectForm::FormCreate() {
  std::string caption, button;
  GetMsgText(caption, "ModelSelect");
  GetMsgText(button, "MdlSltExeBtn");
  setWindowTitle(ToQ(caption));
  ModelSelectRadioGroup->setTitle(ToQ(caption));
  // The kinds keep their names (a project file records the name); the user
  // reads them in his language.
  for (int i = 0; i < static_cast<int>(Items().size()); ++i)
    if (QAbstractButton* b = Choice->button(i)) b->setText(ToQ(ModelKindLabel(Items()[i])));
  MdlSltExeBtn->setText(ToQ(button));
}

int TModelSelectForm::ItemIndex() const { return Choice->checkedId(); }

// An index without a button leaves the current choice as it was.
void TModelSelectForm::SetItemIndex(int k) {
  if (QAbstractButton* b = Choice->button(k)) b->setChecked(true);
}

// Both uses of the choice come before accept(), which hides the window and lets exec() in
// showModelSelect return; the caller then finds the tree and lists already updated.
void TModelSelectForm::ExecuteClick() {
  const int k = ItemIndex();
  ShowModelKindInProjectTree(k);
  CopyVariantAddFiles(k);
  accept();
}

void TModelSelectForm::closeEvent(QCloseEvent* e) {
  // Only the execute button ends a run (it hides the window before closing).
  if (isVisible() && result() != QDialog::Accepted) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

// The range test guards the Items()[k] access below, and a missing main window makes the call do
// nothing.
void ShowModelKindInProjectTree(int k) {
  if (!TheFrame() || k < 0 || k >= static_cast<int>(TModelSelectForm::Items().size())) return;
  // A tree with fewer than three nodes has no place for the kind: nothing is added.
  TheFrame()->ShowModelKind(TModelSelectForm::Items()[k]);
}

TModelSelectForm* ModelSelectForm() { return g_form; }

void InstallModelSelectSeam() {
  // The lambda captures nothing and works on g_form, so the copies held by the seam and the
  // service share one window, whichever runs first.
  auto create = []() {
    if (!g_form) {
      g_form = new TModelSelectForm(FrameWindow());
      // The window goes with its owner; forget it then.
      QObject::connect(g_form, &QObject::destroyed, []() { g_form = nullptr; });
    }
    return g_form;
  };
  seam::Set(seam::kModelSelect, [create](QObject*) {
    create();
    return 0;
  });
  Services().modelNames = []() { return TModelSelectForm::Items(); };
  Services().showModelSelect = [create](TMainForm*) {
    TModelSelectForm* form = create();
    // closeEvent reads the result, so the Accepted of the previous run is cleared before the
    // window shows again.
    form->setResult(0);
    PlaceInsideScreen(form, FrameWindow());
    form->exec();
  };
}
