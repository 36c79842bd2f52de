#include "app/main/mdimenus.h"

#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "app/main/mainform.h"

namespace {

// Kept by the MDI area as a child object, so it ends with the area. It holds
// the area, the menu bar and the Window menu by guarded pointers and never
// calls the main window, which may be half destroyed while its children close.
class ChildMenuMerger : public QObject {
 public:
  explicit ChildMenuMerger(TMainForm* f)
      : QObject(f->MdiArea()), area_(f->MdiArea()), bar_(f->menuBar()),
        windowMenu_(f->MainMenuWindow) {
    setObjectName("ChildMenuMerger");
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { Update(); });
  }

  void Set(QWidget* child, const QList<QMenu*>& menus) {
    if (menus.isEmpty()) {
      menus_.remove(child);
    } else {
      QList<QPointer<QMenu>> kept;
      for (QMenu* m : menus)
        if (m) kept.append(m);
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
    for (const QPointer<QMenu>& m : shown_)
      if (m) out.append(m);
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
    QList<QPointer<QMenu>> want = child ? menus_.value(child) : QList<QPointer<QMenu>>();
    if (want == shown_) return;
    for (const QPointer<QMenu>& m : shown_)
      if (m) bar_->removeAction(m->menuAction());
    QAction* before = windowMenu_ ? windowMenu_->menuAction() : nullptr;
    for (const QPointer<QMenu>& m : want)
      if (m) bar_->insertAction(before, m->menuAction());
    shown_ = want;
  }

  QPointer<QMdiArea> area_;
  QPointer<QMenuBar> bar_;
  QPointer<QMenu> windowMenu_;
  QHash<QWidget*, QList<QPointer<QMenu>>> menus_;
  QList<QPointer<QMenu>> shown_;
};

ChildMenuMerger* MergerOf(TMainForm* f, bool create) {
  auto* m = static_cast<ChildMenuMerger*>(
      f->MdiArea()->findChild<QObject*>("ChildMenuMerger", Qt::FindDirectChildrenOnly));
  if (!m && create) m = new ChildMenuMerger(f);
  return m;
}

}  // namespace

void SetChildMenus(TMainForm* f, QWidget* child, const QList<QMenu*>& menus) {
  if (!f || !child) return;
  MergerOf(f, true)->Set(child, menus);
}

QList<QMenu*> MergedChildMenus(TMainForm* f) {
  ChildMenuMerger* m = f ? MergerOf(f, false) : nullptr;
  return m ? m->Merged() : QList<QMenu*>();
}
