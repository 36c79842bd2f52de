#include "app/main/maintitle.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolwindows.h"

namespace {

template <class Tool>
bool Shows(QWidget* child) {
  Tool* tool = seam::Get<Tool>();
  return tool && tool->Of(child);
}

}  // namespace

QString ComposeMainTitle(const TMainForm* f) {
  QMdiSubWindow* sub = f->MdiArea() ? f->MdiArea()->activeSubWindow() : nullptr;
  if (!sub) return f->Caption();
  QWidget* child = sub->widget() ? sub->widget() : sub;
  const QString childTitle = child->windowTitle();
  // The console and the monitor name their own document (the set, the mode
  // and log); the editor's project is not theirs.
  if (!childTitle.isEmpty() && (Shows<ConsoleTool>(child) || Shows<MonitorTool>(child)))
    return ToQ(f->Config().TitleText) + " - [" + childTitle + "]";
  // A maximised window of the editor shows no title bar of its own: the main
  // window names it after the editor's caption.
  if (!childTitle.isEmpty() && sub->isMaximized()) return f->Caption() + " - [" + childTitle + "]";
  return f->Caption();
}
