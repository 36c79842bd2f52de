/*
 * Holds a refresh thread inside its replaced sleep until the test hands out a permit or frees the
 * pacer for good.
 */
#include "tests/circuit/pacer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include "app/circuit/onlinethread.h"

Pacer::~Pacer() {
  Release();
  TOnlineThread::SetSleepForTest(nullptr);
}

void Pacer::Install() {
  Reset();
  TOnlineThread::SetSleepForTest([this](int ms) { Sleep(ms); });
}

void Pacer::Reset() {
  // Drains leftover permits, such as those from Release, which would let later sleeps pass
  // unasked.
  while (gate_.tryAcquire()) {
  }
  sleeps_ = 0;
  lastMs_ = 0;
  free_ = false;
}

void Pacer::Release() {
  free_ = true;
  gate_.release(1000);
}

void Pacer::Sleep(int ms) {
  // Stored before the count rises, so a test that sees the new count reads the matching pause.
  lastMs_ = ms;
  ++sleeps_;
  while (!free_ && !gate_.tryAcquire(1, 5)) {
  }
}

bool ProcessUntil(const std::function<bool()>& done) {
  QDeadlineTimer guard(120000);
  while (!done()) {
    if (guard.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}
