#pragma once
// Unattended start-up timing. When the launcher puts its own clock reading
// (microseconds since the epoch, as bash's EPOCHREALTIME gives it) into
// KDTQ_LAUNCH_US, the process writes lines "<mark>: <wall us> <processor us>" on
// standard error: the time from the launch to the mark and the processor time the
// process has used by then. The marks: "first frame", once the first window the
// user sees has been painted (whichever window it is), "main window", once the
// main window has been shown, and, where the caller names one, the mark of a part
// of the main window that comes after its first frame. Header only, so that the
// bare window the start-up is compared with links nothing of ours.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>

namespace kdtq {

inline bool StartupTimingWanted() {
  const char* launch = std::getenv("KDTQ_LAUNCH_US");
  return launch && *launch;
}

inline void ReportStartupMark(const char* mark) {
  const char* launch = std::getenv("KDTQ_LAUNCH_US");
  if (!launch || !*launch) return;
  // EPOCHREALTIME has a decimal point (seconds.micro); plain microseconds are taken too.
  long long us = 0;
  for (const char* p = launch; *p; ++p) {
    if (*p == '.' || *p == ',') continue;
    if (*p < '0' || *p > '9') return;
    us = us * 10 + (*p - '0');
  }
  const long long now = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
  timespec cpu{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const long long cpuUs = static_cast<long long>(cpu.tv_sec) * 1000000 + cpu.tv_nsec / 1000;
  std::fprintf(stderr, "%s: %lld %lld\n", mark, now - us, cpuUs);
  std::fflush(stderr);
}

// Watches the application for paints: the first paint of any widget gives the
// mark "first frame", the first paint inside the main window the mark "main
// window". Each mark is written from a 0 ms timer, that is once its paint has gone
// out to the screen; after the main window's mark the probe calls `done` (the
// timed runs close the program there).
class FirstFrameProbe : public QObject {
 public:
  FirstFrameProbe() {
    if (StartupTimingWanted()) QCoreApplication::instance()->installEventFilter(this);
  }
  // With `later`, the object name of a part of the main window that comes after
  // its first frame, the probe also writes the mark `laterMark` at that part's
  // first paint and calls `done` after that (or after five seconds without it).
  void Watch(QWidget* mainWindow, std::function<void()> done, const char* later = nullptr,
             const char* laterMark = nullptr) {
    main_ = mainWindow;
    done_ = std::move(done);
    later_ = later;
    laterMark_ = laterMark ? laterMark : later;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    if (!firstSeen_) {
      firstSeen_ = true;
      QTimer::singleShot(0, this, [] { ReportStartupMark("first frame"); });
    }
    QWidget* w = static_cast<QWidget*>(watched);
    if (!main_ || w->window() != main_) return false;
    if (!mainSeen_) {
      mainSeen_ = true;
      if (!later_) QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        ReportStartupMark("main window");
        if (!later_) {
          if (done_) done_();
        } else {
          QTimer::singleShot(5000, this, [this] { Finish(); });
        }
      });
    } else if (later_ && InPart(w)) {
      QCoreApplication::instance()->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] {
        ReportStartupMark(laterMark_);
        Finish();
      });
    }
    return false;
  }

 private:
  bool InPart(const QWidget* w) const {
    for (; w; w = w->parentWidget())
      if (w->objectName() == QLatin1String(later_)) return true;
    return false;
  }
  void Finish() {
    if (finished_) return;
    finished_ = true;
    if (done_) done_();
  }

  QWidget* main_ = nullptr;
  std::function<void()> done_;
  const char* later_ = nullptr;
  const char* laterMark_ = nullptr;
  bool firstSeen_ = false;
  bool mainSeen_ = false;
  bool finished_ = false;
};

}  // namespace kdtq
