/*
 * Stands up a main window on a sample project for each circuit window test, and gives the tests
 * helpers to open programs, close windows, read the message boxes shown and answer editing
 * dialogs. The seams and flags outlive a single test, so SetUp puts them in a known state and
 * TearDown resets the seams again. Windows are closed and their deferred deletions run before the
 * main window is destroyed. The title log and the dialog answerer work from the Qt event loop, so
 * they act only while events are being processed.
 */
#include "tests/circuit/windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitglobals.h"
#include "app/circuit/circuittool.h"
#include "app/circuit/operanddialog.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "circuitfile/enginestate.h"
#include "common/messages.h"
#include "painter/symbol.h"
#include "platform/msgbox.h"
#include "tests/circuit/operandfixture.h"
#include "tests/support/circuitfixture.h"

CircuitWindowTest::CircuitWindowTest() { TestApp(); }
CircuitWindowTest::~CircuitWindowTest() = default;

void CircuitWindowTest::SetUp() {
  ::setenv("LANG", "en_US.UTF-8", 1);
  seam::ResetForTest();
  SetProcessNum(1);
  main = std::make_unique<TMainForm>(1);
  ASSERT_TRUE(main->StartedOk());
  // Installed after the main window is made, because the tool is built on its pointer.
  seam::Install<CircuitWindowTool>(std::make_shared<CircuitFormTool>(main.get()));
  kdtq::test::BuildSampleProject(Work());
  // One program per task (the compile on leaving write mode needs that), a
  // program without circuit among the subroutines.
  ProjectModel& model = Model(main.get());
  ASSERT_TRUE(model.ParseTreeText(
      "Sample\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\t\tScan Time\r\n\t\tMAIN\r\n\t\t\tCircuit\r\n"
      "\t\t\tParameter\r\n\tTask2(PLCL)\r\n\t\tScan Time\r\n\t\tSUB\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n"
      "\tSubroutine\r\n\t\tEMPTY\r\n"));
  RefreshProjectTree(main.get(), false, true);
  main->resize(1000, 760);
  main->show();
  QApplication::processEvents();
  TCircuitForm::monitorViewAvailable = true;
  MonitoringFlags[0] = MonitoringFlags[1] = false;
  MonitorEntryBusy = false;
  // Boxes shown during start-up are dropped, so a test counts only its own.
  boxes.Clear();
}

void CircuitWindowTest::TearDown() {
  CloseAll();
  main.reset();
  QApplication::processEvents();
  seam::ResetForTest();
  SetHourglass(false);
  TCircuitForm::monitorViewAvailable = true;
  ::setenv("LANG", "en_US.UTF-8", 1);
}

// CreateCircuitForm takes only the main window, so the program and store mode go into the project
// state first.
TCircuitForm* CircuitWindowTest::Open(const std::string& descriptor, int storeMode) {
  ProjectState& st = Project(main.get());
  st.CircuitProgramName = descriptor;
  st.CircuitProgramGroup4Index = storeMode;
  TCircuitForm* w = CreateCircuitForm(main.get());
  QApplication::processEvents();
  return w;
}

void CircuitWindowTest::Settle() {
  QApplication::processEvents();
  // processEvents alone can leave deleteLater objects alive when no event loop is running, so
  // their deletion is forced here; the last pass handles what the deletions posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
}

// Questions asked while closing get Yes unless answered otherwise, and the test's own fallback is
// put back afterwards. A second call finds nothing open.
void CircuitWindowTest::CloseAll() {
  if (!main) return;
  const int fallback = boxes.fallback;
  boxes.fallback = kdtq::kIdYes;
  for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) sub->close();
  Settle();
  boxes.fallback = fallback;
}

std::string CircuitWindowTest::Boxes() const {
  std::string out;
  for (const auto& b : boxes.boxes()) out += b.text + "\n";
  return out;
}

// Matches the whole text; part of a message is not enough.
bool CircuitWindowTest::BoxShown(const std::string& text) const {
  for (const auto& b : boxes.boxes())
    if (b.text == text) return true;
  return false;
}

std::string CircuitWindowTest::Msg(const char* key) { return GetMsgPtr(key); }

std::string CircuitWindowTest::Work() const { return main->Config().WorkDir; }

CircuitEditorTest::CircuitEditorTest() = default;
CircuitEditorTest::~CircuitEditorTest() = default;

void CircuitEditorTest::SetUp() {
  CircuitWindowTest::SetUp();
  ResetRangeState();
  glyphs = std::make_unique<SYMBOL>(nullptr);
  main->activateWindow();
}

void CircuitEditorTest::TearDown() {
  // The windows go before the glyphs are released.
  CircuitWindowTest::TearDown();
  glyphs.reset();
  ResetRangeState();
}

QAction* PaletteButton(TMainForm* main, const std::string& name) {
  for (QAction* b : main->PaletteButtons)
    if (b && b->objectName() == QString::fromStdString(name)) return b;
  return nullptr;
}

// Copies exactly n characters without looking for a terminator, so c + n must stay inside the row.
std::string Row(TCircuitForm* w, int r, int c, int n) {
  return std::string(w->imageRows[r] + c, static_cast<size_t>(n));
}

TitleLog::TitleLog(std::initializer_list<QWidget*> windows) {
  for (QWidget* w : windows)
    if (w) w->installEventFilter(this);
}

bool TitleLog::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::WindowTitleChange)
    if (auto* w = qobject_cast<QWidget*>(watched)) titles << w->windowTitle();
  // False lets the window handle the event as usual.
  return false;
}

// Polls every 5 ms, which also works inside a dialog's modal loop. Each operand dialog uses up one
// entry and is rejected once none remain.
EditingAnswers::EditingAnswers() {
  QObject::connect(&timer, &QTimer::timeout, [this] {
    QWidget* m = QApplication::activeModalWidget();
    if (auto* d = dynamic_cast<TSPB_Input*>(m)) {
      ++lists;
      if (operands.empty()) {
        d->reject();
        return;
      }
      d->Edit1->setText(QString::fromStdString(operands.front()));
      operands.erase(operands.begin());
      d->Exec->click();
    } else if (auto* b = dynamic_cast<TSBEditForm*>(m)) {
      ++blockWindows;
      // Operands go into even boxes and values into odd ones: entry 1 fills boxes 2 and 3. The
      // lists are not used up, so the next block window gets the same entries.
      for (size_t k = 0; k < blockOperands.size() && b->Box(static_cast<int>(2 * k)); ++k) {
        b->Box(static_cast<int>(2 * k))->setText(QString::fromStdString(blockOperands[k]));
        if (k < blockValues.size() && b->Box(static_cast<int>(2 * k + 1)))
          b->Box(static_cast<int>(2 * k + 1))->setText(QString::fromStdString(blockValues[k]));
      }
      b->OKButton->click();
      // A window that stays open after OK is rejected, or its modal loop would go on.
      if (b->isVisible()) b->reject();
    }
  });
  timer.start(5);
}
