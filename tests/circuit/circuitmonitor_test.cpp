// The circuit monitor view against the simulated drive: the hand-off between
// the refresh step (reads in state 0) and the timer (draws in state 1), the
// power flow drawn in red, the values under the elements, the status bar's
// activity mark, the refresh thread's life with its window, and the monitor
// keys. The refresh thread is paced by the test; the window's timer is stopped
// and its ticks are run by the test.
#include "circuitfile/circuitengine.h"
#include "circuitfile/circuitimage.h"
#include "circuitfile/monitorflow.h"
#include "circuitfile/blockinfo.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/crossform.h"
#include "app/circuit/finddialog.h"
#include "app/circuit/headercontrol.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/onlinethread.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "common/blockargs.h"
#include "common/cellcode.h"
#include "common/numbertext.h"
#include "common/programsettings.h"
#include "ctrllink/monitorread.h"
#include "painter/symbol.h"
#include "tests/circuit/pacer.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/simdrive.h"

namespace {

constexpr uint32_t kStamp = 0x2468ACE0;
constexpr QRgb kRed = 0xFFFF0000;

std::string SimDriveHex(uint32_t v) { return kdtq::test::SimDrive::Hex(v, 8); }

// The drive's word address as the monitor read sends it.
uint32_t WireAddress(uint32_t driveAddress) { return 0xFFFF0000u | (driveAddress & 0xFFFF); }

class CircuitMonitor : public CircuitWindowTest {
 protected:
  void SetUp() override {
    CircuitWindowTest::SetUp();
    ASSERT_TRUE(sim.ok());
    sim.RegisterAsPort(19200, 100);
    sim.SetLong(0x7FFC, kStamp);
    WriteRegInt("MotVer", static_cast<int>(kStamp));
    pacer.Install();
    // A window made at the address of an earlier test's window is a new
    // caller: its first read only registers it.
    ctrllink::ClearMonitorKeys();
    glyphs = std::make_unique<SYMBOL>(nullptr);  // the glyph tables, as the program's start loads them
  }
  void TearDown() override {
    pacer.Release();
    CircuitWindowTest::TearDown();
    COMMUNICATION(-1);
    TOnlineThread::SetSleepForTest(nullptr);
  }

  // A window on `program` in monitor mode; its timer stopped (the test ticks).
  TCircuitForm* Monitor(const char* program) {
    TCircuitForm* w = Open(program);
    w->MonitorModeMenuClick(w->MonitorModeMenu);
    EXPECT_TRUE(w->IsMonitoring());
    w->Timer1->stop();
    return w;
  }
  // The first tick: the thread made, the circuit loaded; the thread's first
  // step (it only registers the window with the link) has run.
  void FirstTick(TCircuitForm* w) {
    w->MonitorTimerTick();
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() >= 1; }));
  }
  // One more refresh step of the thread.
  void Step() {
    const int before = pacer.Sleeps();
    pacer.Step();
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() > before; }));
  }
  // The item and drive word of a relay slot, with the word that sets its bit.
  struct Relay {
    int item;
    uint32_t address;
    uint16_t on;
  };
  static Relay RelayAt(TCircuitForm* w, int slot) {
    const int i = w->monitorAddresses[slot];
    EXPECT_GT(i, 0);
    const MonitorItemRecord& item = w->monitorItems[i];
    const int bit = 8 + static_cast<int>(item.relayBit % 32);
    EXPECT_LT(bit, 16);
    return {i, WireAddress(item.driveAddress), static_cast<uint16_t>(1u << bit)};
  }
  // Red pixels in the snapshot square of a grid cell.
  static int RedPixels(TCircuitForm* w, int column, int row) {
    const int s = w->sizeTag;
    int n = 0;
    for (int y = row * s; y < (row + 1) * s; ++y)
      for (int x = column * s; x < (column + 1) * s; ++x) n += w->snapshotBitmap->pixel(x, y) == kRed;
    return n;
  }
  std::string Status() const { return FromQ(main->statusBar()->currentMessage()); }

  // Steps until a whole block was read, then the tick that draws it.
  void NextBlock(TCircuitForm* w) {
    for (int i = 0; i < 4 && w->refreshState != 1; ++i) Step();
    ASSERT_EQ(1, w->refreshState);
    w->MonitorTimerTick();
  }
  // A PULS on line 4 (drawn after the monitor loaded the circuit) with its
  // arguments stored: MR0010, gr0001, g00020, MR0013. The drive: byte 0x2002
  // holds MR0010 (bit 0) on and MR0013 (bit 3) off; gr0001 at 0x9004 holds 1.5.
  static constexpr int kPulsRow = 10, kPulsColumn = 9;
  void PlacePuls(TCircuitForm* w) {
    constexpr uint16_t kPuls = 0xEBEE;  // start, on time, off time, output
    WriteCellCode(w->imageRows[kPulsRow], 2 * kPulsColumn, kPuls);
    ElementContext context{};
    InitElementContext(w->circuitModel, context, w->circuitNo, kPulsRow, kPulsColumn, w->imageRowPointers, 10, "MAIN",
                       "");
    char names[4][FuncInfRecord::kArgTextSize] = {"MR0010", "gr0001", "g00020", "MR0013"};
    char values[4][FuncInfRecord::kArgTextSize] = {};
    for (int j = 0; j < 4; ++j) {
      context.names[j] = names[j];
      context.values[j] = values[j];
    }
    context.count = 4;
    FuncParaSet(context, 4);
    const float oneAndAHalf = 1.5f;
    uint32_t bits;
    std::memcpy(&bits, &oneAndAHalf, 4);
    sim.SetWord(WireAddress(0x2002), 0x0100);
    sim.SetLong(WireAddress(0x9004), bits);
  }
  // The block window the window shows, or null.
  static TSBEditForm* ShownBlockWindow(TCircuitForm* w) {
    for (TSBEditForm* f : w->findChildren<TSBEditForm*>())
      if (f->isVisible()) return f;
    return nullptr;
  }
  // Runs steps in the block window that `open` shows, while it shows; Cancel
  // closes it. False when it never showed.
  static bool InBlockWindow(TCircuitForm* w, const std::function<void()>& open,
                            const std::function<void(TSBEditForm*)>& steps) {
    bool shown = false;
    QTimer act;
    act.setSingleShot(true);
    QObject::connect(&act, &QTimer::timeout, [&] {
      TSBEditForm* d = ShownBlockWindow(w);
      if (!d) return act.start(5);
      shown = true;
      steps(d);
      d->CancelButton->click();
    });
    act.start(5);
    open();
    return shown;
  }
  // Opens the PULS's block window as the monitor's double click does and runs
  // steps in it while it shows.
  static bool InPulsWindow(TCircuitForm* w, const std::function<void(TSBEditForm*)>& steps) {
    return InBlockWindow(
        w,
        [w] {
          w->SetCursorRow(kPulsRow);
          w->SetCursorColumn(kPulsColumn);
          w->OpenMonitorBlockWindow();
        },
        steps);
  }
  // Items of the table read at a drive word in one pass.
  static int ReadsPerPass(TCircuitForm* w, uint32_t address) {
    int n = 0;
    for (int i = 1; i < kMonitorItemCount; ++i)
      n += w->monitorItems[i].inUse && WireAddress(w->monitorItems[i].driveAddress) == address;
    return n;
  }

  kdtq::test::SimDrive sim;
  Pacer pacer;
  std::unique_ptr<SYMBOL> glyphs;
};

// The texts under the elements, by the operand's kind and the number base.
TEST(MonitorOverlay, ValueTextsByKind) {
  auto item16 = [](int16_t v) {
    MonitorItemRecord r{};
    ctrllink::StoreMonitorValue(r, 2, static_cast<uint16_t>(v));
    return r;
  };
  auto item32 = [](uint32_t v) {
    MonitorItemRecord r{};
    ctrllink::StoreMonitorValue(r, 4, v);
    return r;
  };
  uint32_t oneAndAHalf;
  const float f = 1.5f;
  std::memcpy(&oneAndAHalf, &f, 4);
  char real[9];
  FormatRealText8(real, 1.5f);
  struct Case {
    char kind;
    MonitorItemRecord item;
    int base;
    std::string text;
  } cases[] = {
      {'i', item16(-1), 16, "FFFFH "},
      {'i', item16(-1), 10, "    -1"},
      {'u', item16(0x00AB), 10, "    AB"},
      {'u', item16(-2), 10, "  FFFE"},
      {'v', item32(0x12345), 10, "12345"},
      {'v', item32(0xFFFFFFFF), 16, "FFFFFFFF"},
      {'w', item32(0x00012345), 10, "      74565"},
      {'w', item32(0x00012345), 16, "    12345H "},
      {'r', item32(oneAndAHalf), 10, real},
      {'b', item16(1), 10, ""},
      {0, item16(1), 16, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.text, TCircuitForm::MonitorValueText(c.kind, c.item, c.base)) << c.kind << " base " << c.base;
}

// The first tick only makes the thread and loads the circuit; the first step
// only registers the window; values come with the second step and are drawn
// by the next tick. A contact whose relay is on shows red and turns back to
// the font colour when the drive clears the bit.
TEST_F(CircuitMonitor, PowerFlowFollowsTheDrive) {
  TCircuitForm* w = Monitor("MAIN");
  EXPECT_EQ(-1, w->refreshState);
  EXPECT_EQ(nullptr, w->refreshThread);
  FirstTick(w);
  EXPECT_TRUE(w->refreshRunning);
  EXPECT_NE(nullptr, w->refreshThread);
  EXPECT_EQ(0, w->refreshState);
  EXPECT_EQ(0, sim.RequestCount() - 1);  // the stamp only: the first step read nothing
  const Relay contact = RelayAt(w, circuit::SlotOf(0, 0));
  const Relay output = RelayAt(w, circuit::SlotOf(0, 11));
  ASSERT_NE(contact.address, output.address);
  EXPECT_EQ('b', w->monitorSlotFlags[circuit::SlotOf(0, 0)]);
  EXPECT_EQ(4, w->MonitorItemsInUse());  // two lines of a contact and an output
  // The drive sets the bit, then clears it (one value per read of the word).
  const int perPass = ReadsPerPass(w, contact.address);
  std::vector<uint32_t> values(static_cast<size_t>(perPass), contact.on);
  values.resize(2 * static_cast<size_t>(perPass), 0);
  sim.SetSequence(contact.address, values);
  sim.SetWord(output.address, output.on);

  // A tick in state 0 draws nothing.
  const QImage before = *w->snapshotBitmap;
  w->MonitorTimerTick();
  EXPECT_TRUE(before == *w->snapshotBitmap);

  Step();
  EXPECT_EQ(1, w->refreshState);
  EXPECT_EQ(perPass, sim.SequenceReads(contact.address));
  // In state 1 the step reads nothing more.
  Step();
  EXPECT_EQ(perPass, sim.SequenceReads(contact.address));
  w->MonitorTimerTick();
  EXPECT_EQ(0, w->refreshState);
  EXPECT_EQ(0x0000FF, w->StateRow(1)[3]);  // the contact
  EXPECT_EQ(0x0000FF, w->StateRow(1)[44]);  // the output box
  EXPECT_GT(RedPixels(w, 3, 2), 0);
  EXPECT_TRUE(HontaiRunStop());
  EXPECT_GT(RedPixels(w, 1, 2), 0);  // the running drive's rail
  EXPECT_EQ(w->linkStatusText, Status());

  Step();
  EXPECT_EQ(2 * perPass, sim.SequenceReads(contact.address));
  w->MonitorTimerTick();
  EXPECT_EQ(w->painter->FontColor, w->StateRow(1)[3]);
  EXPECT_EQ(0, RedPixels(w, 3, 2));
  EXPECT_EQ(w->linkStatusText, Status());
  Step();
  w->MonitorTimerTick();
  EXPECT_EQ(w->linkStatusText + "*", Status());  // every third block
  Step();
  w->MonitorTimerTick();
  EXPECT_EQ(w->linkStatusText, Status());
}

// A read that fails part-way keeps the last complete block on screen.
TEST_F(CircuitMonitor, AFailedReadKeepsTheLastCompleteValues) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  const Relay contact = RelayAt(w, circuit::SlotOf(0, 0));
  sim.SetWord(contact.address, contact.on);
  Step();
  w->MonitorTimerTick();
  ASSERT_GT(RedPixels(w, 3, 2), 0);
  const QImage shown = *w->snapshotBitmap;
  const std::string status = Status();
  sim.SetWord(contact.address, 0);
  sim.InjectFault(kdtq::test::SimDrive::Fault::kNone, 1);
  sim.InjectFault(kdtq::test::SimDrive::Fault::kNak, 1);  // the pass's second read refused
  Step();
  EXPECT_EQ(0, w->refreshState);
  w->MonitorTimerTick();
  EXPECT_TRUE(shown == *w->snapshotBitmap);
  EXPECT_EQ(status, Status());
  // The next complete block shows the contact open.
  Step();
  w->MonitorTimerTick();
  EXPECT_EQ(0, RedPixels(w, 3, 2));
}

// Values under register elements: drawn with a new block, "??????" for an
// item not read, nothing for a relay.
TEST_F(CircuitMonitor, RegisterValuesUnderTheirElements) {
  // A drive input word (kind i) and a drive input real (kind r, read as four
  // bytes) loaded on line 1.
  kdtq::test::WriteProgram(Work(), "SUB",
                           {{kdtq::test::ElementRecord().Reg(1, 2, 14, 62, 0).Reg(1, 10, 14, 61, 0).Bytes(), ""}});
  TCircuitForm* w = Monitor("SUB");
  FirstTick(w);
  ASSERT_EQ('i', w->monitorSlotFlags[0]);
  ASSERT_EQ('r', w->monitorSlotFlags[1]);
  const MonitorItemRecord& word = w->monitorItems[w->monitorAddresses[0]];
  const MonitorItemRecord& real = w->monitorItems[w->monitorAddresses[1]];
  EXPECT_EQ(0, word.byteCount);
  EXPECT_EQ(4, real.byteCount);
  // The value's place: from grid column 4s + 2 over three cells, on the row
  // below the element.
  auto graphPixels = [&](int s) {
    int n = 0;
    const int size = w->sizeTag;
    const int32_t g = w->painter->GraphColor;
    const QRgb graph = QColor(g & 0xFF, (g >> 8) & 0xFF, (g >> 16) & 0xFF).rgb();
    for (int y = 3 * size; y < 4 * size; ++y)
      for (int x = (4 * s + 2) * size; x < (4 * s + 5) * size; ++x) n += w->snapshotBitmap->pixel(x, y) == graph;
    return n;
  };
  EXPECT_EQ(0, graphPixels(0));  // state 0: no values yet
  EXPECT_EQ(0, graphPixels(1));
  sim.SetWord(WireAddress(word.driveAddress), 1234);
  const float f = 1.5f;
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  sim.SetLong(WireAddress(real.driveAddress), bits);
  NextBlock(w);
  EXPECT_EQ(1234, MonitorItemValue(word));
  EXPECT_EQ(static_cast<int32_t>(bits), MonitorItemLong(real));
  EXPECT_GT(graphPixels(0), 0);
  EXPECT_GT(graphPixels(1), 0);
  bool fourBytes = false;
  for (const std::string& r : sim.Requests())
    fourBytes = fourBytes || r.find(SimDriveHex(WireAddress(real.driveAddress)) + "04") != std::string::npos;
  EXPECT_TRUE(fourBytes);
}

// Closing the newest window while an older one monitors: the older one shows
// its own link text (the newest window is gone).
TEST_F(CircuitMonitor, StatusTextIsTheTickingWindowsOwn) {
  TCircuitForm* a = Monitor("MAIN");
  FirstTick(a);
  TCircuitForm* b = Open("SUB");
  a->linkStatusText = "[older window]";
  b->linkStatusText = "[newer window]";
  b->SubWindow()->close();
  Settle();
  Step();
  a->MonitorTimerTick();
  EXPECT_EQ("[older window]", Status());
}

// The refresh thread lives with its window: back in read mode it stays, the
// window's close ends it and frees it; a window that never monitored closes
// without waiting.
TEST_F(CircuitMonitor, ClosingEndsAndFreesTheThread) {
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    pacer.Reset();
    TCircuitForm* w = Monitor("MAIN");
    FirstTick(w);
    QPointer<TOnlineThread> thread(w->refreshThread);
    ASSERT_FALSE(thread.isNull());
    w->ReadModeMenuClick(w->ReadModeMenu);
    EXPECT_TRUE(w->IsReadMode());
    EXPECT_TRUE(w->refreshRunning);
    const int state = w->refreshState, requests = sim.RequestCount();
    Step();  // offline: the step does nothing
    EXPECT_EQ(state, w->refreshState);
    EXPECT_EQ(requests, sim.RequestCount());
    pacer.Release();
    w->SubWindow()->close();
    Settle();
    EXPECT_TRUE(thread.isNull());
  }
  TCircuitForm* idle = Open("MAIN");
  EXPECT_FALSE(idle->refreshRunning);
  idle->FormClose();
  EXPECT_EQ(nullptr, idle->refreshThread);
}

// ---- keys -----------------------------------------------------------------------------

bool Press(TCircuitForm* w, int key) {
  QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
  return w->CircuitGridKeyDown(&e);
}

TEST_F(CircuitMonitor, F10SwitchesTheBaseAndF3ReturnsToReadMode) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  const int base = w->numberBase;
  EXPECT_TRUE(Press(w, Qt::Key_F10));
  EXPECT_NE(base, w->numberBase);
  EXPECT_TRUE(Press(w, Qt::Key_F10));
  EXPECT_EQ(base, w->numberBase);
  EXPECT_FALSE(Press(w, Qt::Key_F5));
  EXPECT_TRUE(w->IsMonitoring());
  Press(w, Qt::Key_F3);
  EXPECT_TRUE(w->IsReadMode());
  EXPECT_FALSE(ctrllink::MonitorPortOpen());
  // Read mode's F2 enters monitor mode again.
  Press(w, Qt::Key_F2);
  EXPECT_TRUE(w->IsMonitoring());
}

// A double click on a call element offers the choice; Enter on the second
// item opens the called program as a sub-display of this circuit.
TEST_F(CircuitMonitor, CallElementOpensTheCalledProgram) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  // A program call at line 2, slot 1 (element byte column 10) calling SUB.
  WriteCellCode(w->imageRows[4], 10, circuit::kProgCall);
  std::memcpy(w->imageRows[3] + 8, "SUB   ", 6);
  w->SetCursorRow(4);
  w->SetCursorColumn(5);
  w->MonitorDblClick();
  ASSERT_TRUE(w->SubSelect->isVisible());
  w->SubSelect->setCurrentRow(1);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->SubSelect, &enter);
  EXPECT_FALSE(w->SubSelect->isVisible());
  EXPECT_EQ("MAIN,SUB,1,2,2", Project(main.get()).CircuitProgramName);
  // Esc only hides the choice.
  w->MonitorDblClick();
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w->SubSelect, &esc);
  EXPECT_FALSE(w->SubSelect->isVisible());
}

// A function block's window opened by a double click in monitor mode shows
// each argument's operand and, beside it, the value the drive holds, read
// again with every block of the circuit monitor: relays as ON / OFF, a real
// register with six places, as under the circuit's elements. An operand the
// address tables give no address (an automatic register before the compile
// hands one out) and one the drive refuses to read show as not available;
// the others keep their values.
TEST_F(CircuitMonitor, BlockWindowShowsTheDrivesValues) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  NextBlock(w);
  PlacePuls(w);

  struct Seen {
    std::vector<std::string> operands, values;
    bool sideBySide = true, readOnly = true;
  };
  auto look = [](TSBEditForm* d) {
    Seen s;
    for (int j = 0; j < 4; ++j) {
      QLineEdit* op = d->Box(2 * j);
      QLineEdit* value = d->Box(2 * j + 1);
      s.operands.push_back(FromQ(op->text()));
      s.values.push_back(FromQ(value->text()));
      s.sideBySide = s.sideBySide && op->isVisible() && value->isVisible() &&
                     !op->geometry().intersects(value->geometry());
      s.readOnly = s.readOnly && op->isReadOnly() && value->isReadOnly();
    }
    return s;
  };
  Seen first, next;
  ASSERT_TRUE(InPulsWindow(w, [&](TSBEditForm* d) {
    first = look(d);
    // The drive's values change; the next block of the circuit brings them,
    // and the drive refuses gr0001 from now on.
    sim.SetWord(WireAddress(0x2002), 0x0800);
    sim.InjectFaultAt(WireAddress(0x9004), kdtq::test::SimDrive::Fault::kNak, 100);
    NextBlock(w);
    next = look(d);
  }));
  EXPECT_EQ((std::vector<std::string>{"MR0010", "gr0001", "g00020", "MR0013"}), first.operands);
  EXPECT_EQ((std::vector<std::string>{"ON", "1.500000", "??????", "OFF"}), first.values);
  EXPECT_TRUE(first.sideBySide) << "each value beside its operand";
  EXPECT_TRUE(first.readOnly);
  EXPECT_EQ((std::vector<std::string>{"OFF", "??????", "??????", "ON"}), next.values);
  EXPECT_EQ("", Boxes()) << "a value not read is shown, never asked about";
  EXPECT_TRUE(w->IsMonitoring());
}

// Find and Replace (the cross reference window), opened from the Edit menu in
// monitor mode, stay open while the monitor refreshes; a block window opened
// meanwhile is the only window the monitor's blocks refresh (the others are
// dialogs of the circuit window as well, and have no live values).
TEST_F(CircuitMonitor, FindReplaceAndBlockWindowOpenWhileTheMonitorRefreshes) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  NextBlock(w);
  PlacePuls(w);
  w->Find->trigger();
  ASSERT_NE(nullptr, w->FindDialog);
  ASSERT_TRUE(w->FindDialog->isVisible());
  w->Replace->trigger();
  QPointer<TCrossForm> cross = CrossForm;
  ASSERT_TRUE(cross && cross->isVisible());
  for (int i = 0; i < 3; ++i) NextBlock(w);
  EXPECT_TRUE(w->FindDialog->isVisible());
  EXPECT_TRUE(cross && cross->isVisible());

  std::vector<std::string> first, next;
  ASSERT_TRUE(InPulsWindow(w, [&](TSBEditForm* d) {
    auto values = [d] {
      std::vector<std::string> v;
      for (int j = 0; j < 4; ++j) v.push_back(FromQ(d->Box(2 * j + 1)->text()));
      return v;
    };
    first = values();
    sim.SetWord(WireAddress(0x2002), 0x0800);
    NextBlock(w);
    NextBlock(w);
    next = values();
    EXPECT_TRUE(w->FindDialog->isVisible());
    EXPECT_TRUE(cross && cross->isVisible());
  }));
  EXPECT_EQ((std::vector<std::string>{"ON", "1.500000", "??????", "OFF"}), first);
  EXPECT_EQ((std::vector<std::string>{"OFF", "1.500000", "??????", "ON"}), next);
  // The block window hidden, Find and Replace still open, the monitor goes on.
  NextBlock(w);
  EXPECT_TRUE(w->IsMonitoring());
  EXPECT_TRUE(w->FindDialog->isVisible());
  w->FindDialog->CancelButton->click();
  if (cross) cross->close();
  NextBlock(w);
  // Replace asked whether to list every operand; nothing else was said.
  EXPECT_EQ(Msg("ChgMsg1") + "\n", Boxes());
}

// Closing is refused while a parameter window of the monitor shows.
TEST_F(CircuitMonitor, CloseRefusedWhileTheParameterWindowShows) {
  TCircuitForm* w = Monitor("MAIN");
  FirstTick(w);
  auto* window = new TSBEditForm(w);
  window->show();
  w->headerMode = -1;
  EXPECT_FALSE(w->MonitorCloseQuery());
  window->hide();
  EXPECT_TRUE(w->MonitorCloseQuery());
  w->headerMode = 15;
  window->show();
  EXPECT_TRUE(w->MonitorCloseQuery());
  window->hide();
}

// The user's way in: Ctrl+M (and F2 from read mode) on MAIN, two ticks of
// the monitor, the contact red, F10 switches the base, F3 back to read mode.
TEST_F(CircuitMonitor, GuiMonitorByKeyboard) {
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  TCircuitForm* w = Open("MAIN");
  ASSERT_TRUE(w->isVisible());
  w->CircuitGrid->setFocus();
  for (bool f2 : {false, true}) {
    SCOPED_TRACE(f2 ? "F2" : "Ctrl+M");
    pacer.Reset();
    if (f2)
      QTest::keyClick(w->CircuitGrid, Qt::Key_F2);
    else
      QTest::keyClick(w->CircuitGrid, Qt::Key_M, Qt::ControlModifier);
    ASSERT_TRUE(w->IsMonitoring());
    w->Timer1->stop();
    if (!w->refreshRunning) FirstTick(w);  // the thread stays from the first time
    const Relay contact = RelayAt(w, circuit::SlotOf(0, 0));
    sim.SetSequence(contact.address, {contact.on}, 2, true);
    NextBlock(w);
    NextBlock(w);
    EXPECT_GT(sim.SequenceReads(contact.address), 0);
    EXPECT_GT(RedPixels(w, 3, 2), 0);
    // On the screen as well.
    const QImage grid = w->CircuitGrid->viewport()->grab().toImage();
    const QRect cell = w->CircuitGrid->CellRect(3, 2);
    int red = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) red += grid.pixel(x, y) == kRed;
    EXPECT_GT(red, 0);
    const int base = w->numberBase;
    QTest::keyClick(w->CircuitGrid, Qt::Key_F10);
    EXPECT_NE(base, w->numberBase);
    QTest::keyClick(w->CircuitGrid, Qt::Key_F10);
    EXPECT_EQ(base, w->numberBase);
    QTest::keyClick(w->CircuitGrid, Qt::Key_F3);
    EXPECT_TRUE(w->IsReadMode());
  }
}

// ---- what the monitor shows on its first entry -------------------------------------------

// What the screen shows of a widget (after the pending paints).
QImage OnScreen(QWidget* widget) {
  QApplication::processEvents();
  QWidget* top = widget->window();
  const QPoint at = widget->mapTo(top, QPoint(0, 0));
  return top->screen()
      ->grabWindow(top->winId(), at.x(), at.y(), widget->width(), widget->height())
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}
// The header drawn afresh, with or without the sections' contents (captions
// and key numbers).
QImage DrawnHeader(TCircuitForm* w, bool contents) {
  CircuitHeaderControl* h = w->HeaderControl;
  QImage image(h->size(), QImage::Format_RGB32);
  const auto hook = h->drawSection;
  if (!contents) h->drawSection = nullptr;
  {
    QPainter canvas(&image);
    h->PaintSections(canvas);
  }
  h->drawSection = hook;
  return image;
}
// Pixels of a rectangle in which two pictures differ.
int Differing(const QImage& a, const QImage& b, const QRect& r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}
// The header on the screen is the header drawn afresh, and the monitor's
// keys F3 (Read), F9 (Find) and F10 (the number base) carry their captions:
// each section more than twice the pixels the sections with a key number
// alone have.
void HeaderShowsTheMonitorsCaptions(TCircuitForm* w, const char* when) {
  SCOPED_TRACE(when);
  const QImage shown = OnScreen(w->HeaderControl);
  EXPECT_TRUE(shown == DrawnHeader(w, true)) << "the header as drawn";
  const QImage faces = DrawnHeader(w, false);
  int digitsOnly = 0;
  for (int section : {0, 1, 3, 4, 5, 6, 7})
    digitsOnly = std::max(digitsOnly, Differing(shown, faces, w->HeaderControl->SectionRect(section)));
  for (int section : {2, 8, 9})
    EXPECT_GT(Differing(shown, faces, w->HeaderControl->SectionRect(section)), 2 * digitsOnly)
        << "F" << section + 1 << " carries its caption";
}
// The pixels of a grid cell that are not the background.
std::vector<bool> Ink(const QImage& grid, const QRect& cell, QRgb back) {
  std::vector<bool> ink;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) ink.push_back(grid.pixel(x, y) != back);
  return ink;
}

// The high-speed program with fixed blocks on four lines, each a load, a block
// and a store, stored by leaving write mode. Monitor mode entered by F2 from
// read mode (the first entry after write mode) and by the File menu, with the
// header at the top and at the bottom: the header shows the monitor's keys
// with their captions (F3 Read, F9 Find, F10 the number base) from the first
// moment on, and greyed while a block's window opened by a double click
// shows (read mode chosen meanwhile brings read mode's keys once the window
// is gone); every block cell shows the block's glyph, pixel for pixel as read
// mode draws it, the monitor's cursor standing on it as well.
TEST_F(CircuitMonitor, FirstEntryShowsTheHeadersCaptionsAndTheBlocksGlyphs) {
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
  TCircuitForm* w = Open("MAIN");
  ASSERT_TRUE(w->isVisible());
  w->SubWindow()->showMaximized();  // the whole header on the screen
  w->WriteModeMenuClick(w->WriteModeMenu);
  ASSERT_TRUE(w->IsWriteMode());
  main->UpdateActions();
  auto key = [w](Qt::Key k) { QTest::keyClick(w->Edit, k); };
  auto click = [w](int row, int cell) {
    QTest::mouseClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w->GridCellRect(cell + 2, row + 1).center());
  };
  auto element = [&](Qt::Key page, Qt::Key which) {
    if (w->headerMode != 1) key(Qt::Key_F1);
    key(page);
    key(which);
  };
  struct Line {
    const char* block;
    std::vector<std::string> arguments;
    const char *load, *store;
  } const lines[] = {
      {"DIF", {"gr0002", "gr0003"}, "gr0000", "gr0001"},
      {"PULS", {"MR0000", "gr0005", "gr0006", "MR0001"}, "gr0004", "gr0007"},
      {"LIMT", {"gr0009", "gr0010", "gr0011", "gr0012"}, "gr0008", "gr0013"},
      {"PIDF", {"gr0015", "gr0016", "gr0017", "gr0018", "gr0019", "gr0020", "gr0021", "gr0022"}, "gr0014",
       "gr0023"},
  };
  // Lines 3 to 6 (the circuit's own lines are 1 and 2), the block in slot 2.
  constexpr int kBlockCell = 5;
  auto rowOf = [](int k) { return 3 * (k + 2) + 1; };
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(lines[k].block);
    QAction* palette = PaletteButton(main.get(), lines[k].block);
    ASSERT_NE(nullptr, palette);
    EditingAnswers answers;
    answers.operands = {lines[k].load, lines[k].store};
    answers.blockOperands = lines[k].arguments;
    const int r = rowOf(k);
    click(r, 1);
    element(Qt::Key_F4, Qt::Key_F2);
    key(Qt::Key_Return);
    click(r, kBlockCell);
    palette->trigger();
    click(r, 9);
    element(Qt::Key_F4, Qt::Key_F3);
    key(Qt::Key_Return);
    EXPECT_EQ(2, answers.lists);
    EXPECT_EQ(1, answers.blockWindows);
  }
  boxes.Clear();
  w->ReadModeMenuClick(w->ReadModeMenu);
  ASSERT_TRUE(w->IsReadMode()) << Boxes();
  std::vector<uint16_t> codes;
  for (int k = 0; k < 4; ++k) codes.push_back(ReadCellCode(w->imageRows[rowOf(k)], 2 * kBlockCell));
  w->ScrollBarPageChange();  // the circuit as stored
  for (int k = 0; k < 4; ++k) {
    EXPECT_NE(0, FunctionArgument::KindOfCode(codes[static_cast<size_t>(k)])) << lines[k].block;
    EXPECT_EQ(codes[static_cast<size_t>(k)], ReadCellCode(w->imageRows[rowOf(k)], 2 * kBlockCell)) << lines[k].block;
  }
  // The drive holds the program as compiled.
  sim.SetLong(0x7FFC, static_cast<uint32_t>(ReadRegInt("MotVer", 0)));
  const QRgb back = 0xFF000000u | w->painter->BackColor;  // white: 0x00FFFFFF
  auto blockCells = [&] {
    std::vector<std::vector<bool>> cells;
    const QImage grid = OnScreen(w->CircuitGrid->viewport());
    for (int k = 0; k < 4; ++k) cells.push_back(Ink(grid, w->GridCellRect(kBlockCell + 2, rowOf(k) + 1), back));
    return cells;
  };
  QApplication::processEvents();
  const std::vector<std::vector<bool>> readCells = blockCells();
  for (const std::vector<bool>& cell : readCells)
    EXPECT_GT(std::count(cell.begin(), cell.end(), true), 20) << "read mode draws the block";

  w->CircuitGrid->setFocus();
  for (bool menu : {false, true}) {
    SCOPED_TRACE(menu ? "File > Monitor mode, header at the bottom" : "F2, header at the top");
    if (menu) {
      w->PlaceHeader(true);
      w->MonitorModeMenu->trigger();
    } else {
      QTest::keyClick(w->CircuitGrid, Qt::Key_F2);
    }
    ASSERT_TRUE(w->IsMonitoring()) << Boxes();
    w->Timer1->stop();
    EXPECT_EQ(15, w->headerMode);
    // At once, before the monitor's first values.
    HeaderShowsTheMonitorsCaptions(w, "on entry");

    if (!w->refreshRunning) FirstTick(w);
    NextBlock(w);
    NextBlock(w);
    QApplication::processEvents();
    EXPECT_TRUE(OnScreen(w->HeaderControl) == DrawnHeader(w, true));
    const std::vector<std::vector<bool>> monitorCells = blockCells();
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(readCells[k] == monitorCells[k]) << "the block glyph of line " << k + 1;
    // The cursor on a block (a click, as before a double click opens its
    // window) leaves the block's glyph whole, at the click and after the
    // monitor's next redraws.
    for (int k = 0; k < 4; ++k) {
      click(rowOf(k), kBlockCell);
      ASSERT_EQ(rowOf(k), w->CursorRow());
      ASSERT_EQ(kBlockCell, w->CursorColumn());
      EXPECT_TRUE(readCells[k] == blockCells()[k]) << "the cursor on the block of line " << k + 1;
      NextBlock(w);
      NextBlock(w);
      EXPECT_TRUE(readCells[k] == blockCells()[k]) << "the cursor on the block of line " << k + 1 << ", redrawn";
    }
    // A double click on the block opens its window with live values: while
    // it shows no key acts, and the header shows the monitor's keys greyed.
    EXPECT_TRUE(InBlockWindow(
        w,
        [&] {
          QTest::mouseDClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                             w->GridCellRect(kBlockCell + 2, rowOf(3) + 1).center());
        },
        [&](TSBEditForm*) {
          EXPECT_EQ(-1, w->headerMode);
          HeaderShowsTheMonitorsCaptions(w, "while the block window shows");
          EXPECT_TRUE(readCells[3] == blockCells()[3]) << "the block under its window";
        }));
    EXPECT_EQ(15, w->headerMode);
    HeaderShowsTheMonitorsCaptions(w, "after the block window");
    if (!menu) {
      QTest::keyClick(w->CircuitGrid, Qt::Key_F3);
      ASSERT_TRUE(w->IsReadMode());
      continue;
    }
    // Read mode chosen from the File menu while the window shows: the keys
    // stay held until the window is gone, then read mode's keys act.
    EXPECT_TRUE(InBlockWindow(
        w,
        [&] {
          QTest::mouseDClick(w->CircuitGrid->viewport(), Qt::LeftButton, Qt::NoModifier,
                             w->GridCellRect(kBlockCell + 2, rowOf(3) + 1).center());
        },
        [&](TSBEditForm*) {
          w->ReadModeMenu->trigger();
          EXPECT_TRUE(w->IsReadMode());
          EXPECT_EQ(-1, w->headerMode);
          EXPECT_FALSE(w->MonitorCloseQuery()) << "the window still shows";
        }));
    ASSERT_TRUE(w->IsReadMode());
    EXPECT_EQ(0, w->headerMode);
    EXPECT_TRUE(OnScreen(w->HeaderControl) == DrawnHeader(w, true));
    QTest::keyClick(w->CircuitGrid, Qt::Key_F2);
    EXPECT_TRUE(w->IsMonitoring()) << "read mode's F2 acts";
    w->Timer1->stop();
    QTest::keyClick(w->CircuitGrid, Qt::Key_F3);
    ASSERT_TRUE(w->IsReadMode());
  }
}

}  // namespace
