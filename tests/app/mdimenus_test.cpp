#include "app/main/mdimenus.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "app/main/mainform.h"
#include "tests/app/appfixture.h"

namespace {

class ChildMenus : public ProgramTest {
 protected:
  struct Child {
    QWidget* widget;
    QMdiSubWindow* sub;
    QMenu* a;
    QMenu* b;
  };
  Child Add(TMainForm& f, const char* name) {
    auto* w = new QWidget;
    w->setObjectName(name);
    auto* a = new QMenu(QString(name) + "A", w);
    auto* b = new QMenu(QString(name) + "B", w);
    SetChildMenus(&f, w, {a, b});
    QMdiSubWindow* sub = f.MdiArea()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    f.MdiArea()->setActiveSubWindow(sub);
    return {w, sub, a, b};
  }
  static QStringList Bar(TMainForm& f) {
    QStringList out;
    for (QAction* a : f.menuBar()->actions()) out << a->text();
    return out;
  }
};

// The current child's menus stand before the Window menu; they change with the
// current child and leave with it.
TEST_F(ChildMenus, FollowTheCurrentChild) {
  auto f = Start();
  Show(*f);
  const QStringList own = Bar(*f);
  Child one = Add(*f, "One");
  QStringList want = own;
  want.insert(own.indexOf(f->MainMenuWindow->menuAction()->text()), "OneA");
  want.insert(want.indexOf("OneA") + 1, "OneB");
  EXPECT_EQ(want, Bar(*f));
  EXPECT_EQ(QList<QMenu*>({one.a, one.b}), MergedChildMenus(f.get()));

  Child two = Add(*f, "Two");
  EXPECT_EQ(QList<QMenu*>({two.a, two.b}), MergedChildMenus(f.get()));
  EXPECT_FALSE(Bar(*f).contains("OneA"));
  f->MdiArea()->setActiveSubWindow(one.sub);
  EXPECT_EQ(QList<QMenu*>({one.a, one.b}), MergedChildMenus(f.get()));

  // A child without menus shows none; forgetting a child's menus takes them away.
  auto* plain = new QWidget;
  QMdiSubWindow* plainSub = f->MdiArea()->addSubWindow(plain);
  plainSub->show();
  f->MdiArea()->setActiveSubWindow(plainSub);
  EXPECT_TRUE(MergedChildMenus(f.get()).isEmpty());
  EXPECT_EQ(own, Bar(*f));
  f->MdiArea()->setActiveSubWindow(one.sub);
  SetChildMenus(f.get(), one.widget, {});
  EXPECT_TRUE(MergedChildMenus(f.get()).isEmpty());
  SetChildMenus(f.get(), one.widget, {one.a});
  EXPECT_EQ(QList<QMenu*>({one.a}), MergedChildMenus(f.get()));

  // Closed: its menus leave the bar.
  one.sub->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_FALSE(Bar(*f).contains("OneA"));
  for (QMdiSubWindow* s : f->MdiArea()->subWindowList()) s->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(MergedChildMenus(f.get()).isEmpty());
  EXPECT_EQ(own, Bar(*f));
  Close(*f);
}

// A child menu that stands for one of the main window's menus takes its place
// while the child is current and gives it back when the child leaves or goes;
// the stood-in menu's keys stay live unless the child's menus claim them.
TEST_F(ChildMenus, StandInForTheMainWindowsMenusOfTheirGroup) {
  auto f = Start();
  Show(*f);
  const QList<QAction*> own = f->menuBar()->actions();
  QAction* save = nullptr;
  QAction* print = nullptr;
  for (QAction* a : f->MainMenuFile->actions()) {
    if (a->shortcut() == QKeySequence("Ctrl+S")) save = a;
    if (a->shortcut() == QKeySequence("Ctrl+P")) print = a;
  }
  ASSERT_TRUE(save && print);

  struct Case {
    const char* name;
    bool childTakesCtrlP;
  };
  for (const Case& c : {Case{"Plain", false}, Case{"Clash", true}}) {
    SCOPED_TRACE(c.name);
    auto* w = new QWidget;
    auto* file = new QMenu("ChildFile", w);
    auto* edit = new QMenu("ChildEdit", w);
    auto* extra = new QMenu("ChildExtra", w);
    file->addAction("Mode")->setShortcut(QKeySequence("Ctrl+R"));
    if (c.childTakesCtrlP) file->addAction("Mine")->setShortcut(QKeySequence("Ctrl+P"));
    SetChildMenus(f.get(), w, {{file, f->MainMenuFile}, {edit, f->MainMenuEdit}, extra});
    QMdiSubWindow* sub = f->MdiArea()->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    f->MdiArea()->setActiveSubWindow(sub);

    QList<QAction*> want = own;
    want.replace(own.indexOf(f->MainMenuFile->menuAction()), file->menuAction());
    want.replace(own.indexOf(f->MainMenuEdit->menuAction()), edit->menuAction());
    want.insert(want.indexOf(f->MainMenuWindow->menuAction()), extra->menuAction());
    EXPECT_EQ(want, f->menuBar()->actions());
    EXPECT_TRUE(f->actions().contains(save));
    EXPECT_EQ(!c.childTakesCtrlP, f->actions().contains(print));

    // Another child without menus: the main window's own come back.
    auto* plain = new QWidget;
    QMdiSubWindow* plainSub = f->MdiArea()->addSubWindow(plain);
    plainSub->setAttribute(Qt::WA_DeleteOnClose);
    plainSub->show();
    f->MdiArea()->setActiveSubWindow(plainSub);
    EXPECT_EQ(own, f->menuBar()->actions());
    EXPECT_FALSE(f->actions().contains(save));
    f->MdiArea()->setActiveSubWindow(sub);
    EXPECT_EQ(want, f->menuBar()->actions());

    // The child closes while current: everything as before.
    for (QMdiSubWindow* s : f->MdiArea()->subWindowList()) s->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_EQ(own, f->menuBar()->actions());
    EXPECT_FALSE(f->actions().contains(save));
    EXPECT_FALSE(f->actions().contains(print));
  }
  Close(*f);
}

}  // namespace
