// The circuit window used as its user would: by keyboard and mouse, through
// the main window's menu bar that shows the window's menus.
#include "circuitfile/circuitimage.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>

#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "common/storefile.h"
#include "tests/circuit/windowfixture.h"

namespace {

TEST_F(CircuitWindowTest, GuiWriteModeStoreAndPaging) {
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  TCircuitForm* w = Open("MAIN");
  ASSERT_TRUE(w->isVisible());
  EXPECT_EQ("[MAIN] " + Msg("CircuitNo") + "[1] " + Msg("MaxCircuitNumber") + "[3]", FromQ(w->windowTitle()));
  w->CircuitGrid->setFocus();

  QTest::keyClick(w->CircuitGrid, Qt::Key_E, Qt::ControlModifier);
  ASSERT_TRUE(w->IsWriteMode());
  EXPECT_TRUE(w->Edit->isVisible());
  circuit::ImageView(w->imageRowPointers).Put(1, 96, "FAN", 3);

  QTest::keyClick(w->Edit, Qt::Key_R, Qt::ControlModifier);
  ASSERT_TRUE(w->IsReadMode());
  std::vector<char> texts(8192);
  ASSERT_GT(mfileread((Work() + "MAIN.msg").c_str(), 1, texts.data()), 0);
  EXPECT_NE(std::string::npos, std::string(texts.data(), 8192).find("FAN"));

  // One step down the page bar: the next circuit.
  QScrollBar* bar = w->ScrollBarPage;
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
  EXPECT_EQ(2, bar->value());
  EXPECT_EQ(2, w->circuitNo);
  EXPECT_EQ("[MAIN] " + Msg("CircuitNo") + "[2] " + Msg("MaxCircuitNumber") + "[3]", FromQ(w->windowTitle()));
  EXPECT_EQ("PUMP ON", std::string(w->imageRows[1] + 96, 7));
}

}  // namespace
