#include "app/circuit/listwindowstool.h"

#include "app/circuit/operanddialog.h"
#include "app/circuit/pregisterwindow.h"
#include "app/main/mainform.h"

namespace {

class ListWindows : public ListWindowTool {
 public:
  int ShowOperandList(QObject*) override {
    if (!MainForm) return -1;
    const int kind = MainForm->ListViewKind;
    ListViewPending = 0;
    ::ShowOperandList(MainForm, kind);
    return 0;
  }
  int ShowUsedRegisterList(QObject*) override { return OpenPRegisterList() ? 0 : -1; }
};

}  // namespace

std::shared_ptr<ListWindowTool> MakeListWindowTool() { return std::make_shared<ListWindows>(); }
