#include "app/console/writemodeform.h"

#include <QAction>
#include <QComboBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/parameterset.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolwindows.h"

namespace {

// The dialog that a running read reports into and closes when it is done.
TWriteModeForm* g_readDialog = nullptr;

QString ItemCaption(TConMainForm* console, const char* item) {
  QAction* a = console->Item(item);
  return a ? a->text() : QString();
}

}  // namespace

// ---- the console's commands --------------------------------------------------------------

TransferTarget ConsoleTransferTarget(TConMainForm* console) {
  TransferTarget t;
  t.pages = &console->Pages();
  t.info = &console->Info();
  t.pAreaTable = TheStartMenu() ? &TheStartMenu()->PAreas() : nullptr;
  t.cpfLines = &console->CpfLines;
  t.pageCaption = [console](int block) { return FromQ(console->PageControl1->tabText(block == 1 ? 0 : 1)); };
  return t;
}

void Write1Click(TConMainForm* console) {
  // The dialog writes the open set's values: without one, or while the grids
  // show a file compare, there is nothing to write.
  if (!ConsoleState.SetOpen || ConsoleState.CompareView) {
    console->ShowMessage(kMsgSetOpen);
    return;
  }
  // The batch write ends one-shot input: the window shows normal input again,
  // so later edits are not taken for drive writes.
  if (ConsoleState.TransferMode == 'o') console->EndOneShotInput(false);
  ConsoleState.TransferMode = 'w';
  auto* d = new TWriteModeForm(console, ConsoleTransferTarget(console));
  d->PrepareWrite(ItemCaption(console, "Write1"));
  d->exec();
  delete d;
}

void Read1Click(TConMainForm* console) {
  if (ConsoleState.SetOpen || ConsoleState.CompareView) {
    console->ShowMessage(kMsgSetOpen);
    return;
  }
  TransferTarget target = ConsoleTransferTarget(console);
  target.finishRead = [console] {
    ParameterSetTarget t = console->SetTarget();
    // A selection or page that cannot be built has shown why; the dialog stays
    // for another read.
    if (InitParameterSet(t, 0, "") != 0 || console->BuildParameterPage(ModelSelection.CMode1, 1, 3) != 0 ||
        console->BuildParameterPage(ModelSelection.CMode2, 2, 3) != 0) {
      if (g_readDialog) g_readDialog->Read->setEnabled(true);
      return;
    }
    console->ShowHeader();
    if (g_readDialog) g_readDialog->SetProgress(g_readDialog->ProgressBar1->maximum());
    // The set read is the console's open set from now on: a second read or a
    // New asks it to be closed first, and it can be written back.
    ConsoleState.SetOpen = true;
    console->UpdateConsoleMenus(7);
    console->AreaSelect->setEnabled(true);
    console->SelectCell(1, 6, 1);
    if (g_readDialog) g_readDialog->close();
  };
  auto* d = new TWriteModeForm(console, std::move(target));
  g_readDialog = d;
  d->PrepareRead(ItemCaption(console, "Read1"));
  d->exec();
  g_readDialog = nullptr;
  delete d;
  console->StringGrid1->setEnabled(true);
  console->StringGrid2->setEnabled(true);
}

void InstallTransferHooks() {
  Hooks().write = [](TConMainForm* c) { Write1Click(c); };
  Hooks().read = [](TConMainForm* c) { Read1Click(c); };
}
