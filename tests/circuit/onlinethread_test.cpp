// The refresh threads of the online views: each step runs on the GUI thread
// while the worker waits, a terminate request ends the loop after the step it
// arrives in, the end handler runs once on the GUI thread, and the thread
// object frees itself. The worker's sleeps go through the test's pacer, so
// nothing here depends on time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QThread>

#include "app/circuit/onlinethread.h"
#include "tests/circuit/operandfixture.h"
#include "tests/circuit/pacer.h"

namespace {

class OnlineThreadTest : public ::testing::Test {
 protected:
  OnlineThreadTest() { TestApp(); }
  void SetUp() override { pacer.Install(); }
  void TearDown() override {
    pacer.Release();
    TOnlineThread::SetSleepForTest(nullptr);
  }

  // Handles events until the thread's end handler has run.
  void WaitEnded(const int& ended) {
    ASSERT_TRUE(ProcessUntil([&] { return ended > 0; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  Pacer pacer;
  QObject owner;
};

// A request made inside a step: the loop ends after that step and, for the
// circuit and comment kinds, after the sleep that follows it.
TEST_F(OnlineThreadTest, TerminateDuringAStepEndsTheLoopAfterIt) {
  for (auto kind : {TOnlineThread::Kind::kCurcuitReflash, TOnlineThread::Kind::kCmtReflash}) {
    for (int run = 0; run < 5; ++run) {
      SCOPED_TRACE(run);
      pacer.Reset();
      int steps = 0, ended = 0;
      QThread* stepThread = nullptr;
      TOnlineThread* thread = nullptr;
      auto step = [&] {
        ++steps;
        stepThread = QThread::currentThread();
        if (steps == 2) thread->Terminate();
      };
      thread = kind == TOnlineThread::Kind::kCurcuitReflash
                   ? static_cast<TOnlineThread*>(new TCurcuitReflash(true, &owner, step))
                   : static_cast<TOnlineThread*>(new TCmtReflash(true, &owner, step));
      QPointer<TOnlineThread> alive(thread);
      thread->SetOnTerminate([&] {
        ++ended;
        EXPECT_EQ(QThread::currentThread(), QApplication::instance()->thread());
        EXPECT_TRUE(thread->isFinished());
      });
      thread->Resume();
      ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() == 1; }));
      EXPECT_EQ(1, steps);
      EXPECT_EQ(kind == TOnlineThread::Kind::kCurcuitReflash ? 10 : 5, pacer.LastMs());
      pacer.Step();
      // The second step asked to end: the sleep after it still comes.
      ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() == 2; }));
      EXPECT_EQ(2, steps);
      EXPECT_EQ(0, ended);
      pacer.Step();
      WaitEnded(ended);
      EXPECT_EQ(2, steps);
      EXPECT_EQ(2, pacer.Sleeps());
      EXPECT_EQ(1, ended);
      EXPECT_EQ(QApplication::instance()->thread(), stepThread);
      EXPECT_TRUE(alive.isNull());  // freed after its end
      QApplication::processEvents();
      EXPECT_EQ(1, ended);
    }
  }
}

// A trend thread asked to end during its sampling skips that pass's storing.
TEST_F(OnlineThreadTest, TrendTerminatedWhileSamplingSkipsTheStoring) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    pacer.Reset();
    int samples = 0, stores = 0, ended = 0;
    TOnlineThread* thread = nullptr;
    thread = new TTrendReflash(
        true, &owner,
        [&] {
          if (++samples == 2) thread->Terminate();
        },
        [&] { ++stores; });
    thread->SetOnTerminate([&] { ++ended; });
    thread->Resume();
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() == 1; }));
    EXPECT_EQ(1, samples);
    EXPECT_EQ(1, stores);
    EXPECT_EQ(5, pacer.LastMs());
    pacer.Step();
    WaitEnded(ended);
    EXPECT_EQ(2, samples);
    EXPECT_EQ(1, stores);
    EXPECT_EQ(1, pacer.Sleeps());  // no sleep after the skipped storing
    EXPECT_EQ(1, ended);
  }
}

// A request from the owner while the worker sleeps: the loop leaves before
// the next step.
TEST_F(OnlineThreadTest, TerminateWhileSleepingRunsNoFurtherStep) {
  for (int run = 0; run < 5; ++run) {
    pacer.Reset();
    int steps = 0, ended = 0;
    auto* thread = new TCurcuitReflash(false, &owner, [&] { ++steps; });
    thread->SetOnTerminate([&] { ++ended; });
    ASSERT_TRUE(ProcessUntil([&] { return pacer.Sleeps() == 1; }));
    thread->Terminate();
    pacer.Step();
    WaitEnded(ended);
    EXPECT_EQ(1, steps);
    EXPECT_EQ(1, ended);
  }
}

}  // namespace
