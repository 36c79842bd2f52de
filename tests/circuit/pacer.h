#pragma once
// Paces the refresh threads in tests: the worker's sleep after each pass waits
// at a gate that the test opens one pass at a time, so a test decides when the
// next step is handed over instead of relying on time.
#include <QSemaphore>

#include <atomic>
#include <functional>

class Pacer {
 public:
  Pacer() = default;
  Pacer(const Pacer&) = delete;
  Pacer& operator=(const Pacer&) = delete;
  ~Pacer();

  // Puts the pacer in the place of the refresh threads' sleep.
  void Install();
  // Sleeps counted from 0 again; the gate closed.
  void Reset();
  // Sleeps begun so far, and the pause the last one asked for.
  int Sleeps() const { return sleeps_.load(); }
  int LastMs() const { return lastMs_.load(); }
  // Lets n waiting or coming sleeps end.
  void Step(int n = 1) { gate_.release(n); }
  // Every sleep ends at once from now on (before windows close).
  void Release();

 private:
  void Sleep(int ms);

  QSemaphore gate_;
  std::atomic<int> sleeps_{0};
  std::atomic<int> lastMs_{0};
  std::atomic<bool> free_{false};
};

// Handles events until done() holds; false when it never did (a guard against
// a hang, not a measure of time).
bool ProcessUntil(const std::function<bool()>& done);
