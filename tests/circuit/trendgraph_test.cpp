// The online trend window against the simulated drive: channels resolved from
// the trend signal file, reads paced by a fake clock, drawing on the bitmap,
// history rows, automatic and manual CSV files, pause and history scrolling,
// the minimise question, closing while sampling, and the window used from the
// project tree.
#include "app/circuit/trendgraph.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/circuit/onlinethread.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "common/addresstables.h"
#include "common/linering.h"
#include "common/programsettings.h"
#include "dialogs/trendsetform.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/circuit/pacer.h"
#include "tests/circuit/windowfixture.h"
#include "tests/support/simdrive.h"

namespace {

constexpr uint32_t kIw0000 = 0x9792, kIw0001 = 0x9794, kIr0000 = 0x9692, kRelay8 = 0x2001;

// One register field of the trend signal file: name, maximum, minimum, comment.
std::string Reg(const char* name, const char* max, const char* min, const char* comment = "") {
  char field[64];
  std::snprintf(field, sizeof field, "%-6s%6s%6s%s", name, max, min, comment);
  return field;
}

std::string ReadAll(const std::string& path) {
  std::string s;
  kdtq::ReadWholeFile(path, s);
  return s;
}

class TrendGraph : public CircuitWindowTest {
 protected:
  void SetUp() override {
    CircuitWindowTest::SetUp();
    ASSERT_TRUE(sim.ok());
    sim.RegisterAsPort(19200, 100);
    TTrendGraphForm::ResetHooks();
    TTrendGraphForm::Hook().clock = [this] { return now; };
    TTrendGraphForm::Hook().timeOfDay = [] { return std::string("12:34:56"); };
    ResetProjectServices();
    InstallTrendGraphSeam();
  }
  void TearDown() override {
    pacer.Release();
    CloseAll();
    TTrendGraphForm::ResetHooks();
    TOnlineThread::SetSleepForTest(nullptr);
    ResetProjectServices();
    CircuitWindowTest::TearDown();
  }

  // Writes MAIN's trend signal file: register fields 0..7, relay fields 8..15.
  void Channels(std::vector<std::string> regs, std::vector<std::string> relays) {
    regs.resize(8);
    relays.resize(8);
    std::string line;
    for (const auto& r : regs) line += r + ";";
    for (const auto& r : relays) line += r + ";";
    for (int i = 0; i < 16; ++i) line += std::to_string(0x0000FF + i * 0x010100) + ";";
    ASSERT_TRUE(kdtq::AtomicWriteFile(Work() + "MAIN_trend.sig", line + "\r\n"));
  }

  // The trend window of MAIN at exactly 652 x 403 (one pixel per graph unit),
  // its timer stopped: the test runs the passes.
  TTrendGraphForm* OpenTrend() {
    TTrendGraphForm* w = OpenTrendGraphForm(main.get(), "MAIN");
    EXPECT_NE(nullptr, w);
    if (!w) return nullptr;
    w->Timer1->stop();
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    sub->resize(sub->size() + (QSize(652, 403) - w->size()));
    QApplication::processEvents();
    EXPECT_EQ(QSize(652, 403), w->size());
    return w;
  }

  // One pass of the refresh loop, stepMs after the one before.
  void Pass(TTrendGraphForm* w, int stepMs) {
    now += stepMs;
    w->SampleTrendChannels();
    w->AppendTrendSample();
  }
  // Passes of stepMs until n more samples were taken (each moves the phase on).
  void Samples(TTrendGraphForm* w, int n, int stepMs = 100) {
    int taken = 0;
    for (int i = 0; i < 100 * n && taken < n; ++i) {
      const int phase = w->Phase();
      Pass(w, stepMs);
      taken += w->Phase() != phase;
    }
    ASSERT_EQ(n, taken);
  }

  int Pixels(TTrendGraphForm* w, int x, int y0, int y1, uint32_t bgr) const {
    const QColor c(static_cast<int>(bgr & 0xFF), static_cast<int>(bgr >> 8 & 0xFF), static_cast<int>(bgr >> 16 & 0xFF));
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += w->Bitmap().pixelColor(x, y) == c;
    return n;
  }
  QColor Pen(int ch) const {
    const uint32_t v = 0x0000FF + static_cast<uint32_t>(ch) * 0x010100;
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v >> 16 & 0xFF));
  }

  kdtq::test::SimDrive sim;
  Pacer pacer;
  int64_t now = 1000;
};

TEST_F(TrendGraph, FiveHundredMillisecondSamplesReadTheDriveOncePerRow) {
  Channels({Reg("iw0000", "100", "-100")}, {"MR0008"});
  sim.SetSequence(kIw0000, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2, true);
  sim.SetSequence(kRelay8, {0x0100, 0x0000}, 2, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  EXPECT_EQ(0x9792u + 0x10000u, w->Channels()[0].driveAddress);  // kept with 0x10000 added
  EXPECT_EQ("Offline", w->StatusText());
  main->SetSampleTimeValue(500);
  w->SetRunningForTest(true);
  for (int i = 0; i < 100; ++i) Pass(w, 50);
  // Header + 9 rows; the drive was read at the start of each interval (one
  // more read waits for the next sample).
  ASSERT_EQ(10, w->History().Count());
  EXPECT_EQ(10, sim.SequenceReads(kIw0000));
  EXPECT_EQ(10, sim.SequenceReads(kRelay8));
  EXPECT_EQ(" 00500[msec]", w->IntervalText());
  EXPECT_EQ("Online  00500[msec]", w->StatusText());
  EXPECT_STREQ("No.,Time,iw0000,MR0008", w->History().Line(0));
  EXPECT_STREQ("1,12:34:56,1,1", w->History().Line(1));
  EXPECT_STREQ("2,12:34:56,2,0", w->History().Line(2));
}

TEST_F(TrendGraph, AnUndefinedLabelLeavesItsChannelOffWhileTheOthersAreRead) {
  const std::string regAdd = AddressFilePath("RegAdd.INI");
  std::string text = ReadAll(regAdd);
  const size_t at = text.find("iw0001=");
  ASSERT_NE(std::string::npos, at);
  text.erase(at, text.find('\n', at) + 1 - at);
  ASSERT_TRUE(kdtq::AtomicWriteFile(regAdd, text));
  Channels({Reg("iw0000", "100", "-100"), Reg("iw0001", "100", "-100")}, {"MR0008"});
  sim.SetSequence(kIw0000, {7}, 2, true);
  sim.SetSequence(kIw0001, {8}, 2, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  EXPECT_FALSE(Boxes().empty());  // the lookup's own "not defined" box
  EXPECT_EQ(0, w->Channels()[1].read);
  EXPECT_EQ(0, w->Channels()[1].inUse);
  w->SetRunningForTest(true);
  Samples(w, 2);
  EXPECT_EQ(0, sim.SequenceReads(kIw0001));
  EXPECT_GE(sim.SequenceReads(kIw0000), 2);
  EXPECT_STREQ("1,12:34:56,7,0", w->History().Line(1));
}

TEST_F(TrendGraph, ValuesBeyondTheLimitsDrawOnTheTopAndBottomLinesAndTheZeroLineIsDashed) {
  Channels({Reg("iw0000", "100", "-100"), Reg("iw0001", "100", "-100")}, {});
  sim.SetSequence(kIw0000, {150}, 2, true);                         // above the maximum
  sim.SetSequence(kIw0001, {static_cast<uint16_t>(-150)}, 2, true);  // below the minimum
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  w->SetRunningForTest(true);
  Samples(w, 2);  // phases 0 and 1: the second segments are level
  const QImage& b = w->Bitmap();
  EXPECT_EQ(Pen(0), b.pixelColor(497, 50));
  EXPECT_EQ(Pen(1), b.pixelColor(497, 350));
  // The zero line of -100 .. 100 lies at y 200, drawn on even phases only:
  // phase 0 from x 494 to 496, nothing in phase 1 (496 to 498).
  const QColor zero = b.pixelColor(495, 200);
  EXPECT_TRUE(zero == Pen(0) || zero == Pen(1));
  const uint32_t bg = w->BackColour();
  EXPECT_EQ(QColor(static_cast<int>(bg & 0xFF), static_cast<int>(bg >> 8 & 0xFF), static_cast<int>(bg >> 16 & 0xFF)),
            b.pixelColor(497, 200));
}

TEST_F(TrendGraph, AnInfiniteRealIsReadWholeAndDrawsAtTheMaximum) {
  Channels({"", "", Reg("ir0000", "1000", "0")}, {});
  sim.SetSequence(kIr0000, {0x7F800000}, 4, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  EXPECT_EQ(4, w->Kind(2));
  w->SetRunningForTest(true);
  Samples(w, 2);
  EXPECT_EQ(Pen(2), w->Bitmap().pixelColor(497, 50));
  EXPECT_STREQ("1,12:34:56,+XXXXXXX", w->History().Line(1));
}

TEST_F(TrendGraph, ALateSampleDrawsTheMarkerAtX495) {
  Channels({}, {"MR0008"});
  sim.SetSequence(kRelay8, {0x0100}, 2, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  main->SetSampleTimeValue(100);
  w->SetRunningForTest(true);
  Samples(w, 4);  // back at phase 0
  ASSERT_EQ(0, w->Phase());
  EXPECT_EQ(0, Pixels(w, 495, 60, 200, w->TrendColour()));
  // The next sample comes 400 ms after its target.
  Pass(w, 500);
  ASSERT_EQ(1, w->Phase());
  EXPECT_GT(Pixels(w, 495, 60, 200, w->TrendColour()), 40);
  EXPECT_LT(Pixels(w, 495, 60, 200, w->TrendColour()), 141);  // dashed
}

TEST_F(TrendGraph, SixteenLongRealChannelsKeepEveryRow) {
  std::vector<std::string> regs;
  for (int i = 0; i < 8; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "ir%04X", i);
    regs.push_back(Reg(name, "1000", "-1000"));
    sim.SetSequence(kIr0000 + 4 * static_cast<uint32_t>(i), {0xC61C3C00 /* -9999.0 */}, 4, true);
  }
  std::vector<std::string> relays;
  for (int i = 0; i < 8; ++i) relays.push_back("MR000" + std::to_string(i));
  Channels(regs, relays);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  w->SetRunningForTest(true);
  Samples(w, 120);
  // From row 100 on a row is 100 characters or more: every one is kept.
  ASSERT_EQ(121, w->History().Count());
  const std::string row = w->History().Line(120);
  EXPECT_GE(row.size(), 100u) << row;
  EXPECT_EQ(2 + 16, std::count(row.begin(), row.end(), ',') + 1) << row;
}

TEST_F(TrendGraph, AutomaticCsvFilesHoldAHeaderAndTheirRows) {
  Channels({Reg("iw0000", "100", "-100")}, {});
  sim.SetSequence(kIw0000, {5}, 2, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  Services().fileDialog = [this](const FileDialogRequest&, std::string& chosen) {
    chosen = home.Path("auto.csv");
    return true;
  };
  Services().inputQuery = [](const std::string&, const std::string&, std::string& value) {
    EXPECT_EQ("232", value);
    return true;
  };
  w->AutoCsvSave->trigger();
  EXPECT_TRUE(w->AutoCsvSave->isChecked());
  EXPECT_EQ(232, w->AutoSaveCount());
  EXPECT_NE(std::string::npos, FromQ(w->windowTitle()).find(Msg("CsvTrend5")));
  main->SetSampleTimeValue(100);
  w->SetRunningForTest(true);
  Samples(w, 232);  // the 232nd row writes the file, the history starts again
  EXPECT_EQ(1, w->History().Count());
  std::string first = ReadAll(home.Path("auto1.csv"));
  EXPECT_EQ(233, std::count(first.begin(), first.end(), '\n'));
  EXPECT_EQ(std::string::npos, first.find('\r'));
  EXPECT_EQ(0u, first.find("No.,Time,iw0000\n1,12:34:56,5\n"));
  EXPECT_NE(std::string::npos, first.find("\n232,12:34:56,5\n"));
  Samples(w, 5);
  // Switching off: the rows held go into one more file with the next sample.
  w->AutoCsvSave->trigger();
  EXPECT_FALSE(w->AutoCsvSave->isChecked());
  Samples(w, 1);
  const std::string second = ReadAll(home.Path("auto2.csv"));
  EXPECT_EQ(7, std::count(second.begin(), second.end(), '\n'));
  EXPECT_EQ(0, w->AutoSaveCount());
  Samples(w, 3);
  EXPECT_FALSE(kdtq::path::FileExists(home.Path("auto3.csv")));
}

TEST_F(TrendGraph, AFailedAutomaticWriteShowsItsFileName) {
  Channels({Reg("iw0000", "100", "-100")}, {});
  sim.SetSequence(kIw0000, {5}, 2, true);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  const std::string base = home.Path("missing/folder/t.csv");
  Services().fileDialog = [&](const FileDialogRequest&, std::string& chosen) {
    chosen = base;
    return true;
  };
  Services().inputQuery = [](const std::string&, const std::string&, std::string& value) {
    value = "3";
    return true;
  };
  w->AutoCsvSave->trigger();
  w->SetRunningForTest(true);
  boxes.Clear();
  Samples(w, 3);
  EXPECT_TRUE(BoxShown(Msg("CsvTrend9") + " [" + home.Path("missing/folder/t1.csv") + "]")) << Boxes();
}

TEST_F(TrendGraph, CsvRangeWritesTheChosenRowsEndedCrLfAndCancelWritesNothing) {
  Channels({Reg("iw0000", "100", "-100")}, {});
  UserIniWriteInt("TrendHoji", 1);  // 512 rows
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  for (int i = 1; i < 300; ++i) w->History().Add(("row" + std::to_string(i)).c_str());
  ASSERT_EQ(300, w->History().Count());
  const std::string path = home.Path("range.csv");
  Services().fileDialog = [&](const FileDialogRequest& req, std::string& chosen) {
    EXPECT_TRUE(req.save);
    chosen = path;
    return true;
  };
  int answer = 1;
  TTrendGraphForm::Hook().csvRangeDialog = [&](int rows, int* first, int* count) {
    EXPECT_EQ(300, rows);
    if (answer == 1) {
      *first = 150;
      *count = 100;
    }
    return answer;
  };
  w->CsvSaveClick();
  std::string expected;
  for (int i = 150; i < 250; ++i) expected += "row" + std::to_string(i) + "\r\n";
  EXPECT_EQ(expected, ReadAll(path));
  ASSERT_TRUE(kdtq::AtomicWriteFile(path, "kept"));
  answer = 2;
  w->CsvSaveClick();
  EXPECT_EQ("kept", ReadAll(path));
}

TEST_F(TrendGraph, PauseStopsOnPhaseThreeAndTheHistoryScrollsOnlyWhilePaused) {
  Channels({}, {"MR0008"});
  sim.SetSequence(kRelay8, {0x0100}, 2, true);
  UserIniWriteInt("TrendHoji", 1);  // 512 rows
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  main->SetSampleTimeValue(100);
  TTrendGraphForm::Hook().clock = [this] { return now += 50; };
  w->SetRunningForTest(true);
  Samples(w, 5, 0);
  ASSERT_NE(3, w->Phase());
  w->PauseMenu->trigger();
  EXPECT_TRUE(w->Paused());
  EXPECT_EQ(3, w->Phase());
  EXPECT_TRUE(main->Act("PauseButton")->isChecked());
  auto* bar = qobject_cast<QScrollBar*>(main->Component("TrendScrollBar"));
  ASSERT_TRUE(bar);
  EXPECT_FALSE(bar->isEnabled());  // not more than 232 rows
  // While paused nothing is read or stored.
  const int reads = sim.SequenceReads(kRelay8), rows = w->History().Count();
  for (int i = 0; i < 20; ++i) Pass(w, 100);
  EXPECT_EQ(rows, w->History().Count());
  EXPECT_LE(sim.SequenceReads(kRelay8), reads + 1);
  w->PauseMenu->trigger();
  EXPECT_FALSE(w->Paused());

  // A history of 300 rows: the relay on from row 250, off before.
  w->History().Clear();
  w->History().Add("No.,Time,MR0008");
  for (int i = 1; i < 300; ++i) w->History().Add((std::to_string(i) + ",00:00:00," + (i >= 250 ? "1" : "0")).c_str());
  w->SetRunningForTest(false);
  w->PauseMenu->trigger();
  EXPECT_TRUE(bar->isEnabled());
  EXPECT_EQ(232, bar->minimum());
  EXPECT_EQ(300, bar->maximum());
  EXPECT_EQ(300, bar->value());
  EXPECT_EQ(20, bar->pageStep());  // 300 / 15
  const int on = 14 * 16, off = on + 8;
  bar->setValue(300);
  w->HistoryScroll(300);
  EXPECT_EQ(Pen(8), w->Bitmap().pixelColor(490, on));
  bar->setValue(249);  // rows 17 .. 248: all off
  w->HistoryScroll(249);
  EXPECT_EQ(Pen(8), w->Bitmap().pixelColor(490, off));
  EXPECT_NE(Pen(8), w->Bitmap().pixelColor(490, on));
  w->PauseMenu->trigger();
  EXPECT_FALSE(bar->isEnabled());
}

TEST_F(TrendGraph, MinimisingAsksOnceYesStopsTheReadsUntilRestored) {
  Channels({}, {"MR0008"});
  sim.SetSequence(kRelay8, {0x0100}, 2, true);
  pacer.Install();
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  w->TrendTimerTick();  // the refresh thread
  ASSERT_TRUE(w->Running());
  ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() >= 1; }));
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  sub->showMinimized();
  QApplication::processEvents();
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  w->TrendTimerTick();
  w->TrendTimerTick();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(Msg("TrendMsg1"), boxes.boxes()[0].text);
  EXPECT_EQ(TTrendGraphForm::kStateStopped, w->WindowState());
  const int reads = sim.SequenceReads(kRelay8);
  for (int i = 0; i < 5; ++i) {
    const int before = pacer.Sleeps();
    pacer.Step();
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() > before; }));
  }
  EXPECT_EQ(reads, sim.SequenceReads(kRelay8));
  sub->showNormal();
  QApplication::processEvents();
  w->TrendTimerTick();
  EXPECT_EQ(TTrendGraphForm::kStateDrawing, w->WindowState());
  // No: reading goes on while minimised.
  sub->showMinimized();
  QApplication::processEvents();
  boxes.Answer(kdtq::kIdNo);
  w->TrendTimerTick();
  EXPECT_EQ(TTrendGraphForm::kStateMinimisedReading, w->WindowState());
  const int again = sim.SequenceReads(kRelay8);
  for (int i = 0; i < 5; ++i) {
    const int before = pacer.Sleeps();
    pacer.Step();
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() > before; }));
  }
  EXPECT_GT(sim.SequenceReads(kRelay8), again);
}

TEST_F(TrendGraph, ClosingWhileSamplingEndsTheThreadAndWritesTheChannelTable) {
  Channels({Reg("iw0000", "100", "-100", "flow")}, {"MR0008"});
  pacer.Install();
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  w->TrendTimerTick();
  QPointer<TOnlineThread> thread = w->RefreshThread();
  ASSERT_TRUE(thread);
  ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() >= 1; }));
  ASSERT_TRUE(kdtq::AtomicWriteFile(Work() + "MAIN_trend.sig", "changed"));
  pacer.Release();
  // The window keeps its caption, in the user's language, to the end.
  TitleLog captions({w, w->parentWidget(), main.get()});
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  Settle();
  EXPECT_TRUE(thread.isNull());
  EXPECT_FALSE(captions.titles.join('\n').contains("End processing")) << captions.titles.join('\n').toStdString();
  const std::string sig = ReadAll(Work() + "MAIN_trend.sig");
  EXPECT_EQ(0u, sig.find("iw0000")) << sig;
  EXPECT_NE(std::string::npos, sig.find("flow"));
  EXPECT_NE(std::string::npos, sig.find("MR0008"));
}

// The trend controls of the main tool bar (pause, grid, sampling time, the
// history's scroll bar) come with the trend window and go with it.
TEST_F(TrendGraph, TheTrendControlsLeaveTheToolBarWithTheWindow) {
  Channels({Reg("iw0000", "100", "-100", "flow")}, {});
  EXPECT_TRUE(main->ToolBarTrend->isHidden());
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  EXPECT_FALSE(main->ToolBarTrend->isHidden());
  EXPECT_TRUE(main->ToolBarTrend->isEnabled());
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  Settle();
  EXPECT_TRUE(main->ToolBarTrend->isHidden());
  EXPECT_FALSE(main->ToolBarTrend->isEnabled());
}

// The register set-up of the open window, as the user fills it: channel ch
// gets the label kind + number and the limits -100 .. 100, then OK. Whether
// the row was offered to be sampled (its box clear) is kept in offered.
void SetUpChannelInDialog(int ch, const char* kind, const char* number, bool* offered) {
  QTimer::singleShot(0, [=] {
    auto* d = dynamic_cast<TTrendSetForm*>(QApplication::activeModalWidget());
    if (!d) return;
    *offered = !d->RCheckBox[ch]->isChecked();
    d->RComboBox[ch]->setEditText(kind);
    d->REdit[ch]->setText(number);
    d->MaxEdit[ch]->setText("100");
    d->MinEdit[ch]->setText("-100");
    QTest::mouseClick(d->Button1, Qt::LeftButton);
  });
}

TEST_F(TrendGraph, ChannelsSetInTheOpenWindowAreSampledFromTheNextPassAndTheTracesStay) {
  constexpr uint32_t kIw0002 = 0x9796;
  Channels({Reg("iw0000", "100", "-100")}, {});
  sim.SetSequence(kIw0000, {50}, 2, true);
  sim.SetSequence(kIw0001, {20}, 2, true);
  sim.SetSequence(kIw0002, {65516}, 2, true);  // -20
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  w->SetRunningForTest(true);
  Samples(w, 8);
  // iw0000 at 50 of -100..100: y = 350 - 225.
  const auto traced = [&](int ch, int y) {
    int n = 0;
    for (int x = 420; x <= 503; ++x) n += w->Bitmap().pixelColor(x, y) == Pen(ch);
    return n;
  };
  ASSERT_GT(traced(0, 125), 0);

  bool offered = false;
  SetUpChannelInDialog(1, "iw", "0001", &offered);
  w->DisplaysettingClick();
  EXPECT_TRUE(offered);  // a channel not in use is offered to be sampled
  EXPECT_EQ(1, w->Channels()[1].read);
  EXPECT_GT(traced(0, 125), 0);  // the graph was not reset
  const int reads = sim.SequenceReads(kIw0001);
  Samples(w, 1);
  EXPECT_EQ(reads + 1, sim.SequenceReads(kIw0001));
  EXPECT_STREQ("9,12:34:56,50,20", w->History().Line(w->History().Count() - 1));

  // A third channel the same way: read and drawn (at -20: y = 350 - 120).
  SetUpChannelInDialog(2, "iw", "0002", &offered);
  w->DisplaysettingClick();
  EXPECT_TRUE(offered);
  Samples(w, 8);
  EXPECT_GE(sim.SequenceReads(kIw0002), 8);
  EXPECT_GT(traced(2, 230), 0);
  EXPECT_GT(traced(1, 170), 0);
  EXPECT_GT(traced(0, 125), 0);
}

TEST_F(TrendGraph, TheLegendKeepsItsTextsApartAndInsideItsFrame) {
  std::vector<std::string> regs, relays;
  for (int n = 0; n < 8; ++n) {
    const std::string number = "000" + std::to_string(n);
    regs.push_back(Reg(("iw" + number).c_str(), "1000", "-1000"));
    relays.push_back("MR000" + std::to_string(8 + n));
  }
  Channels(regs, relays);
  TTrendGraphForm* w = OpenTrend();
  ASSERT_TRUE(w);
  const QImage& b = w->Bitmap();
  const QColor back = b.pixelColor(2, 2);
  // At 652 x 403: a half column is 652 / 82 pixels, a text row 403 / 25.
  const auto half = [](double c) { return static_cast<int>(c * 652.0 / 82); };
  const auto row = [](int r) { return static_cast<int>(r * 403.0 / 25); };
  const auto inked = [&](int x0, int x1, int y0, int y1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y) n += b.pixelColor(x, y) != back;
    return n;
  };
  for (int r = 3; r <= 10; ++r) {
    // The six-character label ends before its value per division ("200")
    // begins; both are there.
    EXPECT_GT(inked(half(70), half(76) - 1, row(r) + 1, row(r + 1) - 2), 0) << r;
    EXPECT_EQ(0, inked(half(76) + 1, half(77) - 1, row(r) + 1, row(r + 1) - 2)) << r;
    EXPECT_GT(inked(half(77), half(79) - 2, row(r) + 1, row(r + 1) - 2), 0) << r;
  }
  // "[/div]" and the eighth relay stand inside the legend's box: nothing is
  // drawn right of its right side, and its bottom side lies below row 21.
  EXPECT_EQ(0, inked(half(79) + 2, 651, row(2), row(3) - 1));
  EXPECT_GT(inked(half(70), half(76), row(21) + 1, row(22) - 2), 0);
  EXPECT_GT(inked(half(78.5), half(78.5), row(22) - 1, row(22) + 2), 0);
  EXPECT_EQ(0, inked(half(78.5), half(78.5), row(21) - 1, row(21) + 2));
}

TEST_F(TrendGraph, GuiOpenFromTheTreeSamplePauseGridAndSaveARange) {
  Channels({Reg("iw0000", "100", "-100")}, {"MR0008"});
  sim.SetSequence(kIw0000, {10, 20, 30, 40}, 2, true);
  sim.SetSequence(kRelay8, {0x0100, 0x0000}, 2, true);
  TTrendGraphForm::ResetHooks();  // the real clock: the window samples as in use
  TTrendGraphForm::Hook().csvRangeDialog = [](int rows, int* first, int* count) {
    *first = 0;
    *count = rows;
    return 1;
  };
  const std::string path = home.Path("gui.csv");
  Services().fileDialog = [&](const FileDialogRequest&, std::string& chosen) {
    chosen = path;
    return true;
  };
  AttachMainCommands(main.get());  // as the start menu does: the trend tool bar acts on the trend
  main->RefreshSeamStates();
  ProjectNode* node = nullptr;
  for (ProjectNode* n : AllNodes(Model(main.get())))
    if (NodeText(n) == "MAIN") node = n;
  ASSERT_TRUE(node);
  SelectNode(main.get(), node);
  main->SetSampleTimeValue(100);
  QApplication::setActiveWindow(main.get());
  Q_EMIT main->TreePopupMenu->aboutToShow();  // the tree's popup sets the program commands
  QAction* open = main->Act("TrendGraph");
  TrendGraphClick(main.get(), open);  // the tree popup's trend command on MAIN
  TTrendGraphForm* w = TrendGraphFormOf(main->MdiArea()->activeSubWindow());
  ASSERT_TRUE(w);
  EXPECT_EQ("MAIN", w->ProgramName());
  // The menus stand in the main window's bar.
  EXPECT_TRUE(main->menuBar()->actions().contains(w->File->menuAction()));
  ASSERT_TRUE(ProcessUntil([&] { return w->History().Count() >= 4; }));
  EXPECT_EQ(0u, FromQ(main->StatusPanelText(1)).find("Online"));
  w->Image1->setFocus();
  QTest::keyClick(w->Image1, Qt::Key_N, Qt::ControlModifier);
  EXPECT_TRUE(w->Paused());
  EXPECT_EQ(3, w->Phase());
  const int rows = w->History().Count();
  QTest::qWait(300);
  EXPECT_EQ(rows, w->History().Count());
  main->Act("KeisenButton")->trigger();
  EXPECT_TRUE(w->GridOn());
  EXPECT_TRUE(w->KeisenPOPUP->isChecked());
  main->Act("CsvSaveToolButton")->trigger();
  const std::string csv = ReadAll(path);
  EXPECT_EQ(rows, std::count(csv.begin(), csv.end(), '\n'));
  EXPECT_EQ(0u, csv.find("No.,Time,iw0000,MR0008\r\n1,"));
  EXPECT_TRUE(w->Paused());  // it was paused before the save
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  Settle();
}

}  // namespace
