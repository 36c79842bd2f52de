// The message list's scroll bar: drawn again when the slider moves, changes
// its length or leaves or reaches an end, not for a line added to a list whose
// slider stays as it was; the list still follows its end and pages by a page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <memory>

#include "app/main/messagelistbar.h"
#include "tests/app/appfixture.h"

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class MessageListBar : public ::testing::Test {
 protected:
  MessageListBar() {
    TestApp();
    list = std::make_unique<QPlainTextEdit>();
    list->setReadOnly(true);
    bar = MessageListScrollBar::InstallOn(list.get());
    bar->installEventFilter(&counter);
    list->resize(400, 120);
    list->show();
    Settle();
  }
  // Everything asked for is drawn.
  void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void Add(int lines) {
    for (int i = 0; i < lines; ++i) list->appendPlainText(QStringLiteral("line %1 of the run").arg(n++));
    Settle();
  }
  // Paints of the bar while step runs and what it asked for is drawn.
  template <class Step>
  int PaintsOf(Step step) {
    const int before = counter.paints;
    step();
    Settle();
    return counter.paints - before;
  }

  std::unique_ptr<QPlainTextEdit> list;
  MessageListScrollBar* bar = nullptr;
  PaintCounter counter;
  int n = 0;
};

TEST_F(MessageListBar, ALineAddedToALongListDrawsNothingWhileTheSliderStaysPut) {
  Add(400);  // the slider at its shortest, at the end
  ASSERT_EQ(bar, list->verticalScrollBar());
  EXPECT_EQ(PaintsOf([&] { Add(1); }), 0);
  EXPECT_EQ(PaintsOf([&] { Add(12); }), 0);
  // The list still follows its end.
  EXPECT_EQ(bar->value(), bar->maximum());
  EXPECT_TRUE(list->toPlainText().endsWith(QStringLiteral("line %1 of the run").arg(n - 1)));
}

TEST_F(MessageListBar, AChangeOfWhatTheBarShowsDrawsIt) {
  Add(3);  // a short list: a longer one shortens the slider
  EXPECT_GE(PaintsOf([&] { Add(8); }), 1);
  EXPECT_EQ(bar->value(), bar->maximum());
  Add(400);
  // Away from the end and back.
  EXPECT_GE(PaintsOf([&] { bar->setValue(bar->maximum() / 2); }), 1);
  // Lines added while the user reads the middle move the slider up: drawn.
  const int reading = bar->value();
  EXPECT_GE(PaintsOf([&] { Add(400); }), 1);
  EXPECT_EQ(bar->value(), reading);
  EXPECT_GE(PaintsOf([&] { bar->setValue(bar->maximum()); }), 1);
  // Lines put in without the list following its end: the slider leaves it.
  EXPECT_GE(PaintsOf([&] {
              QTextCursor end(list->document());
              end.movePosition(QTextCursor::End);
              for (int i = 0; i < 400; ++i) end.insertText(QStringLiteral("\nput in %1").arg(i));
            }),
            1);
  EXPECT_LT(bar->value(), bar->maximum());
  bar->setValue(bar->maximum());
  Settle();
  // A wider list lays the bar out anew.
  EXPECT_GE(PaintsOf([&] { list->resize(400, 240); }), 1);
  EXPECT_EQ(PaintsOf([&] { Add(1); }), 0);
}

TEST_F(MessageListBar, AClickBesideTheSliderMovesAPage) {
  Add(400);
  const int end = bar->value();
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  Settle();
  EXPECT_LT(bar->value(), end);
  EXPECT_GE(bar->value(), end - 2 * bar->pageStep() - 1);
}

}  // namespace
