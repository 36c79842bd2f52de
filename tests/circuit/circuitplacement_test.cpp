// Where a circuit window opens in the main window's child area: inside the
// area, framed (or maximised over the whole area), and large enough to show its
// header and some ladder lines, whatever the saved bounds and the state the
// start menu and earlier windows left behind.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <string>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/headercontrol.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/projectcommands.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "common/programsettings.h"
#include "tests/circuit/windowfixture.h"

namespace circuitplacement_test {

// The main window as a user starts the editor: the start menu child, its
// editor launcher pressed (the start menu goes down to an icon).
class CircuitPlacementTest : public CircuitWindowTest {
 protected:
  void SetUp() override {
    CircuitWindowTest::SetUp();
    InstallProjectSeams();
    ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
    ASSERT_NE(nullptr, StartMenu);
    main->activateWindow();
    QApplication::processEvents();
    StartMenu->BitBtn3Click();
    QApplication::processEvents();
  }
  void TearDown() override {
    CircuitWindowTest::TearDown();
    EditorActive = 0;
  }

  // What a user sees of a circuit window that is open: a framed child inside
  // the area, or one maximised over the whole area; the header and three
  // ladder lines (nine rows) of the grid shown.
  void ExpectShownWhole(TCircuitForm* w, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_NE(nullptr, w);
    QMdiSubWindow* sub = w->SubWindow();
    ASSERT_NE(nullptr, sub);
    const QRect area = main->MdiArea()->viewport()->rect();
    const QRect frame = sub->geometry();
    EXPECT_FALSE(sub->isMinimized());
    if (sub->isMaximized()) {
      EXPECT_EQ(area, frame);
    } else {
      EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                        << frame.height() << " in " << area.width() << "x" << area.height();
      // The frame's title bar stands above the window.
      EXPECT_GT(w->mapTo(sub, QPoint(0, 0)).y(), 0);
      EXPECT_TRUE(sub->windowFlags() & Qt::WindowTitleHint);
    }
    EXPECT_TRUE(w->HeaderControl->isVisible());
    EXPECT_EQ(CircuitHeaderControl::kHeight, w->HeaderControl->height());
    EXPECT_GE(w->CircuitGrid->VisibleRowCount(), 9);
    EXPECT_TRUE(sub->rect().contains(QRect(w->CircuitGrid->mapTo(sub, QPoint(0, 0)), w->CircuitGrid->size())));
  }
};

// Saved bounds from a smaller or larger screen, or a damaged settings file.
TEST_F(CircuitPlacementTest, SavedBoundsAreKeptInsideTheAreaAndAboveTheMinimum) {
  struct Case {
    int width, height;
  } const cases[] = {{10, 10}, {-400, -300}, {100000, 100000}, {2000, 60}, {60, 2000}, {0, 0}};
  for (const Case& c : cases) {
    UserIniWriteInt("CircuitFormWidth", c.width);
    UserIniWriteInt("CircuitFormHeight", c.height);
    TCircuitForm* a = Open("MAIN");
    TCircuitForm* b = Open("SUB");  // a second window opens lower
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    ExpectShownWhole(a, what + " first");
    ExpectShownWhole(b, what + " second");
    EXPECT_FALSE(a->SubWindow()->isMaximized());
    CloseAll();
  }
}

// A maximised circuit window that closes hands its state on to the start
// menu; a program opened then (after a read-back, from the tree) opens framed
// and whole, not maximised in name only over the start menu.
TEST_F(CircuitPlacementTest, AProgramOpenedAfterAMaximisedWindowClosedOpensWhole) {
  TCircuitForm* a = Open("MAIN");
  a->SubWindow()->showMaximized();
  QApplication::processEvents();
  a->SubWindow()->close();
  Settle();
  UserIniWriteInt("CircuitFormWidth", 400);
  UserIniWriteInt("CircuitFormHeight", 300);
  QWidget* menu = StartMenu->Frame();
  EXPECT_FALSE(menu->isMaximized());
  OpenCircuitForm(main.get(), "SUB");
  QApplication::processEvents();
  TCircuitForm* b = CircuitFormOf(main->MdiArea()->activeSubWindow());
  ExpectShownWhole(b, "after the close");
  EXPECT_FALSE(b->SubWindow()->isMaximized());
  EXPECT_EQ(QSize(400, 300), b->SubWindow()->size());
}

// While the user keeps the start menu maximised a new circuit window takes its
// state: it fills the area, and is restored to its own bounds.
TEST_F(CircuitPlacementTest, AProgramOpenedOverAMaximisedChildFillsTheAreaAndRestoresFramed) {
  UserIniWriteInt("CircuitFormWidth", 400);
  UserIniWriteInt("CircuitFormHeight", 300);
  QWidget* menu = StartMenu->Frame();
  menu->showNormal();
  main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(menu));
  menu->showMaximized();
  QApplication::processEvents();
  ASSERT_TRUE(menu->isMaximized());
  TCircuitForm* w = Open("MAIN");
  ExpectShownWhole(w, "maximised");
  EXPECT_TRUE(w->SubWindow()->isMaximized());
  w->SubWindow()->showNormal();
  QApplication::processEvents();
  ExpectShownWhole(w, "restored");
  EXPECT_EQ(QSize(400, 300), w->SubWindow()->size());
  // A second program opened over the first, maximised again.
  w->SubWindow()->showMaximized();
  QApplication::processEvents();
  TCircuitForm* second = Open("SUB");
  ExpectShownWhole(second, "second over the maximised first");
  EXPECT_TRUE(second->SubWindow()->isMaximized());
}

}  // namespace circuitplacement_test
