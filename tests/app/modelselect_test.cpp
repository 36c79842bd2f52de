// The project kind window: its choice goes into the project tree and picks the
// address lists, and the drive tools find the project's kind by it.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/console/modelselectform.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "common/addresstables.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;

namespace {

class ModelSelect : public ProjectCycle {
 protected:
  void SetUp() override {
    ProjectCycle::SetUp();
    InstallModelSelectSeam();
  }
  // The next modal run of the window chooses kind k and presses the button.
  void Choose(int k) {
    QTimer::singleShot(0, [k]() {
      TModelSelectForm* form = ModelSelectForm();
      ASSERT_NE(nullptr, form);
      ASSERT_TRUE(form->isVisible());
      form->SetItemIndex(k);
      form->MdlSltExeBtn->click();
    });
  }
};

TEST_F(ModelSelect, ChoiceGoesUnderTheThirdNodeAndPicksTheAddressLists) {
  auto f = Start(1);
  EXPECT_EQ(0, seam::Run(seam::kModelSelect, nullptr));
  ASSERT_NE(nullptr, ModelSelectForm());
  EXPECT_FALSE(ModelSelectForm()->isVisible());
  EXPECT_EQ((std::vector<std::string>{"Inverter", "Chopper", "KdTqG", "Converter"}), Services().modelNames());
  EXPECT_EQ(0, ModelSelectForm()->ItemIndex());

  // A new project asks for its kind: "Converter" installs the "_KdTqR" lists.
  Choose(3);
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  const std::string ini = f->Config().IniDir;
  EXPECT_EQ(ReadFile(ini + "RegAdd_KdTqR.ini"), ReadFile(AddressFilePath("RegAdd.INI")));
  EXPECT_EQ(ReadFile(ini + "RlyAdd_KdTqR.ini"), ReadFile(AddressFilePath("RlyAdd.INI")));
  EXPECT_EQ(ReadFile(ini + "SPBList_KdTqR.lst"), ReadFile(ModelOperandListPath()));
  // The drive tools find the project's kind (the writer's model check).
  EXPECT_EQ(3, ProjectModelIndex());
  EXPECT_FALSE(ModelSelectForm()->isVisible());

  // A second run starts from the last choice and adds a second node under the
  // model node (also once the port is in the tree); the first stays.
  const std::string before = TreeShape(f.get());
  int seen = -1;
  QTimer::singleShot(0, [&seen]() {
    seen = ModelSelectForm()->ItemIndex();
    ModelSelectForm()->SetItemIndex(1);
    ModelSelectForm()->MdlSltExeBtn->click();
  });
  Services().showModelSelect(f.get());
  EXPECT_EQ(3, seen);
  const std::string after = TreeShape(f.get());
  EXPECT_NE(std::string::npos, before.find(":Converter\n"));
  EXPECT_NE(std::string::npos, after.find(":Converter\n"));
  EXPECT_NE(std::string::npos, after.find(":Chopper\n"));
  EXPECT_EQ(after.find(":Converter\n"), before.find(":Converter\n"));
  EXPECT_LT(after.find(":Converter\n"), after.find(":Chopper\n"));  // added as the last child
  EXPECT_EQ(ReadFile(ini + "RegAdd_Chopper.ini"), ReadFile(AddressFilePath("RegAdd.INI")));
}

// Esc and the window's close do not end a run: only the button does.
TEST_F(ModelSelect, OnlyTheButtonEndsARun) {
  auto f = Start(1);
  seam::Run(seam::kModelSelect, nullptr);
  bool stillOpen = false;
  QTimer::singleShot(0, [&stillOpen]() {
    TModelSelectForm* form = ModelSelectForm();
    form->close();
    static_cast<QDialog*>(form)->reject();  // what Esc does
    QApplication::processEvents();
    stillOpen = form->isVisible();
    form->SetItemIndex(2);
    form->MdlSltExeBtn->click();
  });
  Services().showModelSelect(f.get());
  EXPECT_TRUE(stillOpen);
}

}  // namespace

// The window opens whole inside the screen wherever its owner stands, and
// shows the kinds in the user's language while the tree keeps their names.
TEST_F(ModelSelect, OpensInsideTheScreenWhereverItsOwnerStands) {
  auto f = Start(1);
  f->show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (QPoint ownerAt : {QPoint(-3000, -3000), QPoint(area.right() - 10, area.bottom() - 10), area.topLeft()}) {
    SCOPED_TRACE(ownerAt.x());
    f->move(ownerAt);
    QRect seen;
    QTimer::singleShot(0, [&seen]() {
      TModelSelectForm* form = ModelSelectForm();
      ASSERT_NE(nullptr, form);
      seen = form->frameGeometry();
      form->MdlSltExeBtn->click();
    });
    Services().showModelSelect(f.get());
    EXPECT_TRUE(area.contains(seen)) << seen.x() << "," << seen.y();
  }
}
