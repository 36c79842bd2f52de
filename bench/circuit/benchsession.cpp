/*
 * Runs the circuit window without a display: the constructor brings up the environment,
 * application, main window and glyphs in that order, and Open then uses that main window to add
 * one program and show its circuit.
 */
#include "bench/circuit/benchsession.h"

#include <cstdlib>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "circuitfile/enginestate.h"
#include "painter/symbol.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

// The platform and language are set before the home and the application exist.
std::string PrepareEnvironment() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  return data ? data : kdtq::path::ExeDir() + "../bin/";
}

}  // namespace

// home_ is declared before app_, so PrepareEnvironment, run for home_'s argument, has set the
// variables before QApplication reads them.
BenchCircuitSession::BenchCircuitSession(int& argc, char** argv)
    : home_(PrepareEnvironment()), app_(argc, argv) {
  kdtq::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return 1; });
  SetProcessNum(1);
  form_ = std::make_unique<TMainForm>(1);
  glyphs_ = std::make_unique<SYMBOL>(nullptr);  // as the program's start loads them
}

BenchCircuitSession::~BenchCircuitSession() = default;

TCircuitForm* BenchCircuitSession::Open(const std::string& name, const ProgramWriter& write) {
  Model(form_.get()).ParseTreeText("Bench\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\t\t" + name + "\r\n");
  RefreshProjectTree(form_.get(), false, true);
  form_->show();
  // The files and the program name must be in place first, as CreateCircuitForm is given only the
  // main window.
  write(form_->Config().WorkDir, name);
  Project(form_.get()).CircuitProgramName = name;
  return CreateCircuitForm(form_.get());
}
