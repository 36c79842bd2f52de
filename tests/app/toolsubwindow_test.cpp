#include "app/shared/toolsubwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/appfixture.h"

namespace {

struct Window {
  ToolSubWindow* sub;
  QLineEdit* first;
  QLineEdit* second;
};

Window AddWindow(QMdiArea& area, const QString& title, QPoint at) {
  auto* form = new QWidget;
  auto* column = new QVBoxLayout(form);
  auto* first = new QLineEdit(form);
  auto* second = new QLineEdit(form);
  column->addWidget(first);
  column->addWidget(second);
  form->setWindowTitle(title);
  auto* sub = static_cast<ToolSubWindow*>(AddToolSubWindow(&area, form));
  sub->setGeometry(QRect(at, QSize(260, 160)));
  sub->show();
  return {sub, first, second};
}

// What the screen shows of the area, and what the area draws afresh.
QImage Shown(QMdiArea& area) {
  return area.screen()->grabWindow(area.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}
QImage Fresh(QMdiArea& area) { return area.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

// The focus moving between the boxes of the current window draws nothing of
// its frame; every other change of focus activates and draws as the area
// does, and the screen always shows the windows as they are.
TEST(ToolSubWindowTest, FocusInsideTheCurrentWindowLeavesItsFrame) {
  TestApp();
  QMdiArea area;
  area.resize(640, 420);
  Window a = AddWindow(area, QStringLiteral("[MAIN] circuit[1]"), {10, 10});
  Window b = AddWindow(area, QStringLiteral("回路 [2] ポンプ"), {300, 120});
  area.show();
  QApplication::setActiveWindow(&area);
  ASSERT_TRUE(a.sub->SkipsInnerFocusChanges());
  a.first->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(a.sub, area.activeSubWindow());

  struct Step {
    const char* what;
    std::function<void()> change;
    ToolSubWindow* current;  // the window current after the change
    bool framesDrawn;        // the frames of a and b drawn again
  };
  const std::vector<Step> steps = {
      {"to the second box", [&] { a.second->setFocus(); }, a.sub, false},
      {"back to the first", [&] { a.first->setFocus(); }, a.sub, false},
      {"into the other window", [&] { b.first->setFocus(); }, b.sub, true},
      {"inside it", [&] { b.second->setFocus(); }, b.sub, false},
      {"title changed", [&] { b.second->parentWidget()->setWindowTitle(QStringLiteral("回路 [3]")); }, b.sub, true},
      {"back into the first window", [&] { a.second->setFocus(); }, a.sub, true},
      {"onto the frame itself", [&] { a.sub->setFocus(); }, a.sub, true},
      {"maximised", [&] { a.sub->showMaximized(); }, a.sub, true},
      {"inside, maximised", [&] { a.first->setFocus(); }, a.sub, false},
      {"restored", [&] { a.sub->showNormal(); }, a.sub, true},
      {"focus gone", [&] { QApplication::focusWidget()->clearFocus(); }, a.sub, false},
      {"back into the other window", [&] { b.first->setFocus(); }, b.sub, true},
  };
  for (const Step& step : steps) {
    const int before = a.sub->FramePaints() + b.sub->FramePaints();
    step.change();
    QApplication::processEvents();
    EXPECT_EQ(step.current, area.activeSubWindow()) << step.what;
    EXPECT_TRUE(step.current->windowState() & Qt::WindowActive) << step.what;
    if (step.framesDrawn)
      EXPECT_GT(a.sub->FramePaints() + b.sub->FramePaints(), before) << step.what;
    else if (!a.sub->isMaximized())
      EXPECT_EQ(before, a.sub->FramePaints() + b.sub->FramePaints()) << step.what;
    EXPECT_EQ(Fresh(area), Shown(area)) << step.what;
  }
}

// Closing the window deletes its frame, as the area's own frames are, also
// with the focus in one of its boxes (the boxes deleted with it move it).
TEST(ToolSubWindowTest, ClosingTheWidgetDeletesTheFrame) {
  TestApp();
  QMdiArea area;
  area.show();
  QApplication::setActiveWindow(&area);
  Window a = AddWindow(area, QStringLiteral("one"), {0, 0});
  QPointer<QMdiSubWindow> frame = a.sub;
  ASSERT_EQ(1, area.subWindowList().size());
  a.second->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(a.second->hasFocus());
  a.sub->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(frame.isNull());
  EXPECT_TRUE(area.subWindowList().isEmpty());

  // Deleted outright (as the main window deletes what it holds), the focus
  // still in a box.
  Window b = AddWindow(area, QStringLiteral("two"), {0, 0});
  b.first->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(b.first->hasFocus());
  delete b.sub;
  EXPECT_TRUE(area.subWindowList().isEmpty());
}
