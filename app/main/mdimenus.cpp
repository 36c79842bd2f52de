#include "app/main/mdimenus.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/main/mainform.h"

namespace {

// One child menu as registered: the menu and the main window's menu it
// stands for.
struct Entry {
  QPointer<QMenu> menu;
  QPointer<QMenu> replaces;
  bool operator==(const Entry& o) const { return menu == o.menu && replaces == o.replaces; }
};

// One child menu in the bar. When it took the place of a main window's menu,
// that menu and the bar item that followed it are kept to put it back.
struct Placed {
  QPointer<QMenu> menu;
  QPointer<QMenu> replaced;
  QPointer<QAction> next;
};

void CollectShortcuts(QMenu* m, QList<QAction*>& out) {
  if (!m) return;
  for (QAction* a : m->actions()) {
    if (QMenu* sub = a->menu()) CollectShortcuts(sub, out);
    else if (!a->shortcut().isEmpty()) out.append(a);
  }
}

// Kept by the MDI area as a child object, so it ends with the area. It holds
// the area, the menu bar and the Window menu by guarded pointers and never
// calls the main window, which may be half destroyed while its children close.
class ChildMenuMerger : public QObject {
 public:
  explicit ChildMenuMerger(TMainForm* f)
      : QObject(f->MdiArea()), area_(f->MdiArea()), bar_(f->menuBar()), window_(f),
        windowMenu_(f->MainMenuWindow) {
    setObjectName("ChildMenuMerger");
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { Update(); });
  }

  void Set(QWidget* child, const QList<ChildMenu>& menus) {
    QList<Entry> kept;
    for (const ChildMenu& m : menus)
      if (m.menu) kept.append(Entry{m.menu, m.replaces});
    if (kept.isEmpty()) {
      menus_.remove(child);
    } else {
      if (!menus_.contains(child))
        connect(child, &QObject::destroyed, this, [this, child]() {
          menus_.remove(child);
          Update();
        });
      menus_.insert(child, kept);
    }
    Update();
  }

  QList<QMenu*> Merged() const {
    QList<QMenu*> out;
    for (const Placed& p : placed_)
      if (p.menu) out.append(p.menu);
    return out;
  }

 private:
  // The current child's widget. While the main window itself is inactive (a
  // dialog is up) the area reports no active child, but the current one stays.
  QWidget* Current() const {
    QMdiSubWindow* sub = area_ ? area_->currentSubWindow() : nullptr;
    return sub ? sub->widget() : nullptr;
  }

  void Update() {
    if (!bar_) return;
    QWidget* child = Current();
    QList<Entry> want;
    for (const Entry& e : child ? menus_.value(child) : QList<Entry>())
      if (e.menu) want.append(e);
    if (want == current_) return;
    TakeDown();
    PutUp(want);
    current_ = want;
  }

  // Undone in reverse order, so that each main window's menu goes back before
  // the item that followed it when it left.
  void TakeDown() {
    for (QAction* a : liveShortcuts_)
      if (a && window_) window_->removeAction(a);
    liveShortcuts_.clear();
    for (auto it = placed_.crbegin(); it != placed_.crend(); ++it) {
      if (it->replaced) {
        // Where the child's menu stands; failing that (it is gone), before the
        // item that followed; failing that, at the end.
        QAction* at = it->menu ? it->menu->menuAction() : nullptr;
        if (!at || !bar_->actions().contains(at)) at = it->next && bar_->actions().contains(it->next.data()) ? it->next.data() : nullptr;
        bar_->insertAction(at, it->replaced->menuAction());
      }
      if (it->menu) bar_->removeAction(it->menu->menuAction());
    }
    placed_.clear();
  }

  void PutUp(const QList<Entry>& want) {
    QAction* before = windowMenu_ && bar_->actions().contains(windowMenu_->menuAction()) ? windowMenu_->menuAction() : nullptr;
    QList<QAction*> childKeys;
    for (const Entry& e : want) {
      Placed p{e.menu, nullptr, nullptr};
      QAction* own = e.replaces ? e.replaces->menuAction() : nullptr;
      const qsizetype at = own ? bar_->actions().indexOf(own) : -1;
      if (at >= 0) {
        p.replaced = e.replaces;
        p.next = at + 1 < bar_->actions().size() ? bar_->actions().at(at + 1) : nullptr;
        bar_->insertAction(own, e.menu->menuAction());
        bar_->removeAction(own);
      } else {
        bar_->insertAction(before, e.menu->menuAction());
      }
      placed_.append(p);
      CollectShortcuts(e.menu, childKeys);
    }
    // The commands of a stood-in menu keep their keys through the main window,
    // except where a child's item claims the same key.
    if (!window_) return;
    QList<QKeySequence> taken;
    for (QAction* a : childKeys) taken.append(a->shortcut());
    for (const Placed& p : placed_) {
      QList<QAction*> own;
      CollectShortcuts(p.replaced, own);
      for (QAction* a : own) {
        if (taken.contains(a->shortcut()) || window_->actions().contains(a)) continue;
        window_->addAction(a);
        liveShortcuts_.append(a);
      }
    }
  }

  QPointer<QMdiArea> area_;
  QPointer<QMenuBar> bar_;
  QPointer<QWidget> window_;
  QPointer<QMenu> windowMenu_;
  QHash<QWidget*, QList<Entry>> menus_;
  QList<Entry> current_;
  QList<Placed> placed_;
  QList<QPointer<QAction>> liveShortcuts_;
};

ChildMenuMerger* MergerOf(TMainForm* f, bool create) {
  auto* m = static_cast<ChildMenuMerger*>(
      f->MdiArea()->findChild<QObject*>("ChildMenuMerger", Qt::FindDirectChildrenOnly));
  if (!m && create) m = new ChildMenuMerger(f);
  return m;
}

}  // namespace

void SetChildMenus(TMainForm* f, QWidget* child, const QList<ChildMenu>& menus) {
  if (!f || !child) return;
  MergerOf(f, true)->Set(child, menus);
}

QList<QMenu*> MergedChildMenus(TMainForm* f) {
  ChildMenuMerger* m = f ? MergerOf(f, false) : nullptr;
  return m ? m->Merged() : QList<QMenu*>();
}
