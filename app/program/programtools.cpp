/*
 * Connects the program's tools to the places that call them, by running each tool's installer
 * once, one after another. No result comes back from the installers, so the caller learns of no
 * failure here.
 */
#include "app/program/programtools.h"

#include "app/circuit/circuittool.h"
#include "app/circuit/crossform.h"
#include "app/main/editormenus.h"
#include "app/circuit/trendgraph.h"
#include "app/readback/unloadform.h"
#include "app/console/compareform.h"
#include "app/console/conmainform.h"
#include "app/console/gridediting.h"
#include "app/console/invselectform.h"
#include "app/console/modelselectform.h"
#include "app/console/parameterprintform.h"
#include "app/console/writemodeform.h"
#include "app/main/projectcommands.h"
#include "app/main/shareddialogs.h"
#include "app/monitor/kdmonitor.h"
#include "app/parampages/pagedispatch.h"

void InstallProgramTools() {
  InstallProjectSeams();
  InstallSharedDialogs();
  InstallCircuitWindowSeam();
  InstallTrendGraphSeam();
  InstallModelSelectSeam();
  InstallReadBackSeam();
  InstallConsoleSeam();
  kdmon::InstallMonitorSeam();
  // Unlike the other installers this one is handed its target, so page builds asked for through it
  // run BuildParameterPage.
  InstallPageBuilder(&BuildParameterPage);
  InstallFileCompare();
  InstallParameterPrint();
  InstallTransferHooks();
  InstallModelSelectionHook();
  InstallGridEditingHooks();
  InstallCrossReferenceSeam();
  InstallEditorMenusSeams();
}
