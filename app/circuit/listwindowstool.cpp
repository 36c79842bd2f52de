/*
 * Opens the two list windows for the main window and reports 0 when opened, -1 when not.
 */
#include "app/circuit/listwindowstool.h"

#include <QMainWindow>

#include "app/circuit/operanddialog.h"
#include "app/circuit/pregisterwindow.h"
#include "app/shared/toolframe.h"

namespace {

class ListWindows : public ListWindowTool {
 public:
  int ShowOperandList(QObject*) override {
    ToolFrame* f = TheFrame();
    if (!f) return -1;
    // The frame supplies both the kind and the dialog's owner, so nothing opens without it.
    const int kind = f->TakeListKind();
    ::ShowOperandList(f->FrameMainWindow(), kind);
    return 0;
  }
  int ShowUsedRegisterList(QObject*) override { return OpenPRegisterList() ? 0 : -1; }
};

}  // namespace

std::shared_ptr<ListWindowTool> MakeListWindowTool() { return std::make_shared<ListWindows>(); }
