/*
 * Holds the frame pointer and tool flags shared by the whole program, decides whether a child
 * window may draw, and guards a frame pointer against the end of its window.
 */
#include "app/shared/toolframe.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiSubWindow>

int EditorActive = 0;
int ConsoleActive = 0;
int MonitorActive = 0;

namespace {
ToolFrame* g_frame = nullptr;
}  // namespace

ToolFrame* TheFrame() { return g_frame; }
void SetFrame(ToolFrame* frame) { g_frame = frame; }

bool CanRedrawChild(QWidget* frameWindow, QWidget* form, bool flag) {
  if (!flag || !form) return false;
  QWidget* top = form;
  // Inside an MDI area the sub-window is what gets minimised, not the form in it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) top = sub;
  if (top->isMinimized()) return false;
  QWidget* app = frameWindow ? frameWindow : QApplication::activeWindow();
  return !(app && app->isMinimized());
}

FramePointer::FramePointer(ToolFrame* frame) : frame_(frame), window_(frame ? frame->FrameMainWindow() : nullptr) {}
// Qt clears window_ when the window is destroyed, so frame_ is not dereferenced to find out.
ToolFrame* FramePointer::get() const { return window_ ? frame_ : nullptr; }
