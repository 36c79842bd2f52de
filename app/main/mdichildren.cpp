#include "app/main/mdichildren.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include "app/main/mainform.h"
#include "app/main/programcommon.h"
#include "app/main/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/screentexts.h"
#include "app/main/toolwindows.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

bool CanRedrawForm(TMainForm* main, QWidget* form, bool flag) {
  if (!flag || !form) return false;
  QWidget* top = form;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) top = sub;
  if (top->isMinimized()) return false;
  QWidget* app = main ? static_cast<QWidget*>(main) : QApplication::activeWindow();
  return !(app && app->isMinimized());
}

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

void ClampMdiChildBounds(TMainForm* main, int* top, int* left, int* width, int* height) {
  const int H = main->PageControl1->height();
  const int W = main->InformationMemo->width() - main->ProjectTree->width();
  if (*top < 0) *top = 0;
  if (*left < 0) *left = 0;
  if (main->y() + *height > H - 50) *height = H - main->y() - 50;
  if (W - 50 < *width + main->x()) *width = W - main->x() - 50;
  if (H - 50 < *height) *height = H - 50;
  if (W - 50 < *width) *width = W - 50;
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
      ShowPlainMessage(UseEnglishTexts() ? "This form is already open."
                                                   : kdtq::Utf8ToCp932("既にこのフォームは開いています。").c_str());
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
