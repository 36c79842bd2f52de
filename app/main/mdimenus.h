#pragma once
// Menus of MDI children in the main window's menu bar. Qt's MDI area shows no
// menus of its children: a child hands its menus over here, and while it is the
// current child they stand in the main window's menu bar, before the Window
// menu; they leave when another child (or none) becomes current, and when the
// child is destroyed. The menus stay the child's (it owns and fills them), so
// their items' shortcuts work exactly while the child is current.
#include <QList>

class QMenu;
class QWidget;
class TMainForm;

// Registers (or, with an empty list, forgets) the menus of child, the widget
// inside an MDI sub-window of f.
void SetChildMenus(TMainForm* f, QWidget* child, const QList<QMenu*>& menus);
// The child menus that stand in f's menu bar now.
QList<QMenu*> MergedChildMenus(TMainForm* f);
