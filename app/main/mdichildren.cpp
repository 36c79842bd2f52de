#include "app/main/mdichildren.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/screentexts.h"
#include "app/shared/toolwindows.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

bool CanRedrawForm(TMainForm* main, QWidget* form, bool flag) { return CanRedrawChild(main, form, flag); }

void AddMdiChildWindow(TMainForm* main, QWidget* child, int* slot) {
  QMdiSubWindow* active = main->MdiArea()->activeSubWindow();
  if (active && active->isMaximized()) {
    main->MdiArea()->cascadeSubWindows();
    QWidget* w = child;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget())) w = sub;
    w->showMaximized();
  }
  AddWindowMenuEntry(main, child, slot);
}

void RemoveMdiChildWindow(TMainForm* main, QWidget* child, int slot) {
  if (main->MdiArea()->subWindowList().size() == 1) PLCCommClose();
  RemoveWindowMenuEntry(main, child, slot);
  for (int p : {0, 1, 3}) main->SetStatusPanelText("", p);
}

void ClampMdiChildBounds(TMainForm* main, int* top, int* left, int* width, int* height, QSize minimum) {
  constexpr int kMargin = 50;
  if (*top < 0) *top = 0;
  if (*left < 0) *left = 0;
  // The free client area is the child area's viewport: the project panel, the
  // message list and the tool bars around it are not part of it, and the main
  // window's place on the screen does not change it.
  const QSize area = main->MdiArea()->viewport()->size();
  if (!main->MdiArea()->isVisible() || area.isEmpty()) {
    // Not shown yet, so not laid out: only the minimum can be kept.
    *width = std::max(*width, minimum.width());
    *height = std::max(*height, minimum.height());
    return;
  }
  const int H = area.height(), W = area.width();
  if (*top + *height > H - kMargin) *height = H - *top - kMargin;
  if (*left + *width > W - kMargin) *width = W - *left - kMargin;
  if (*height > H - kMargin) *height = H - kMargin;
  if (*width > W - kMargin) *width = W - kMargin;
  // Never below the minimum, nor beyond the area: a child too low or too far
  // right for its minimum moves back into the area.
  const int minH = std::min(minimum.height(), H), minW = std::min(minimum.width(), W);
  if (*height < minH) *height = minH;
  if (*width < minW) *width = minW;
  if (*top + *height > H) *top = std::max(0, H - *height);
  if (*left + *width > W) *left = std::max(0, W - *width);
}

void PlaceMdiChild(TMainForm* main, QWidget* frame, int top, int left, int width, int height, QSize minimum) {
  ClampMdiChildBounds(main, &top, &left, &width, &height, minimum);
  const QRect bounds(left, top, width, height);
  const Qt::WindowStates state = frame->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized);
  if (state == Qt::WindowNoState) {
    frame->setGeometry(bounds);
    return;
  }
  // Bounds set on a maximised child would take its place in the area without
  // its frame; it is placed as a normal child and takes its state again.
  frame->showNormal();
  frame->setGeometry(bounds);
  frame->setWindowState(frame->windowState() | state);
}

void OpenCircuitForm(TMainForm* main, const std::string& name) {
  // Until the circuit window is part of the program there is nothing to open.
  CircuitWindowTool* circuits = seam::Get<CircuitWindowTool>();
  if (!circuits) return;
  for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
    QWidget* w = sub->widget() ? sub->widget() : sub;
    std::string caption = FromQ(w->windowTitle());
    size_t close = kdtq::cp932::Find(caption, ']');
    if (close == kdtq::cp932::npos || close < 1) continue;
    if (caption.substr(1, close - 1) == name) {
      // The program's window is open already: it comes forward, restored
      // when it was minimised, instead of a second window.
      if (sub->isMinimized()) sub->showNormal();
      main->MdiArea()->setActiveSubWindow(sub);
      sub->raise();
      if (QWidget* focus = sub->widget() ? sub->widget() : sub) focus->setFocus();
      return;
    }
  }
  SetHourglass(true);
  RefreshProjectTree(main, false, true);
  ProjectState& st = Project(main);
  st.CircuitProgramGroup4Index = -1;
  const std::vector<std::string>& subs = Model(main).Group4Programs;
  for (size_t i = 0; i < subs.size(); ++i)
    if (subs[i] == name) {
      st.CircuitProgramGroup4Index = static_cast<int>(i);
      break;
    }
  st.CircuitProgramName = name;
  circuits->Run(nullptr);
  SetHourglass(false);
}

void GlobalCrossClick(TMainForm* main) {
  ProjectState& st = Project(main);
  CrossReferenceTool* cross = seam::Get<CrossReferenceTool>();
  if (!Services().inputQuery || !cross) return;
  std::string symbol = st.LastCrossSymbol;
  if (!Services().inputQuery(GetMsgPtr("Cross1"), GetMsgPtr("Cross2"), symbol)) return;
  if (symbol.size() > 255) symbol.resize(255);
  st.LastCrossSymbol = symbol;
  if (symbol.empty()) return;
  RefreshProjectTree(main, false, true);
  SetTag(main, 1);
  if (cross->CreateCrossForm(symbol) == 0) {
    std::string text = symbol + " " + GetMsgPtr("Cross3");
    kdtq::MessageBox(text, GetMsgPtr("Cross1"), kdtq::kMbIconInformation);
  }
}
