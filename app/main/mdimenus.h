#pragma once
// Menus of MDI children in the main window's menu bar. Qt's MDI area shows no
// menus of its children: a child hands its menus over here, and while it is the
// current child they stand in the main window's menu bar; they leave when
// another child (or none) becomes current, and when the child is destroyed. The
// menus stay the child's (it owns and fills them), so their items' shortcuts
// work exactly while the child is current.
//
// A child menu may stand for one of the main window's own menus (the child's
// File for the main File, and so on): while the child is current it takes that
// menu's place in the bar, and the main window's menu comes back when the child
// leaves. The shortcuts of the stood-in menu's items stay live meanwhile unless
// the child's menus use the same keys. A child menu that stands for none goes
// before the Window menu.
#include <QList>

#include "app/shared/toolframe.h"

class QMenu;
class QWidget;
class TMainForm;

// Registers (or, with an empty list, forgets) the menus of child, the widget
// inside an MDI sub-window of f.
void SetChildMenus(TMainForm* f, QWidget* child, const QList<ChildMenu>& menus);
// The child menus that stand in f's menu bar now.
QList<QMenu*> MergedChildMenus(TMainForm* f);
