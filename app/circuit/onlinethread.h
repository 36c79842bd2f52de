#pragma once
// The refresh threads of the online views (circuit monitor, online trend,
// comment monitor of the cross reference). A worker never touches the drive or
// a window itself: in a loop it hands one refresh step of its owner window to
// the GUI thread, waits until the step has run there, and sleeps a few
// milliseconds. Every drive exchange and every drawing of these views thus runs
// on the GUI thread, one step at a time, between the user's input.
//
// Life: the owner creates the thread (it starts at once unless created
// suspended), keeps a running flag that it sets at creation, and gives the
// thread an end handler that clears the flag. The owner ends the thread with
// Terminate(); the loop leaves after the step it is in (and the sleep after
// it), the end handler runs on the GUI thread exactly once, and the thread
// object deletes itself afterwards. An owner that waits for the end must keep
// handling events while it waits (sleep 10 ms, process events, until its flag
// is clear): the step being handed over and the end handler both need the GUI
// thread.
#include <QThread>

#include <atomic>
#include <functional>

class TOnlineThread : public QThread {
  Q_OBJECT
 public:
  // The kinds and their loops:
  //   circuit refresh: refresh step, sleep 10 ms;
  //   trend refresh:   sampling step; unless terminated meanwhile, the storing
  //                    and redraw step; sleep 5 ms;
  //   comment refresh: refresh step, sleep 5 ms.
  enum class Kind { kCurcuitReflash, kTrendReflash, kCmtReflash };

  // The owner's steps, each run on the owner's thread (the GUI thread) while
  // the worker waits. `refresh` serves the circuit and comment kinds,
  // `sample` and `store` the trend kind.
  struct Steps {
    std::function<void()> refresh;
    std::function<void()> sample;
    std::function<void()> store;
  };

  // owner: the view window the steps belong to (the hand-overs run in its
  // thread). Not suspended: the loop starts at once, at the lowest priority.
  TOnlineThread(Kind kind, bool createSuspended, QObject* owner, Steps steps);
  ~TOnlineThread() override;

  Kind ThreadKind() const { return kind_; }
  QObject* Owner() const { return owner_; }

  // The end handler, run on the GUI thread once the loop has ended; set it
  // before the loop can end (right after creation).
  void SetOnTerminate(std::function<void()> handler) { onTerminate_ = std::move(handler); }
  // The terminate request (any thread).
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  // Starts a thread created suspended.
  void Resume();

  // The pause after each pass, in milliseconds, and how the worker takes it:
  // tests replace the sleep to pace the loop themselves.
  int SleepMs() const;
  static void SetSleepForTest(std::function<void(int ms)> sleep);

 protected:
  void run() override;
  // One kind's loop until the terminate request.
  void RefreshLoop();

 private:
  // Runs a step of the owner on its thread and waits for it.
  void HandOver(const std::function<void()>& step);
  void Ended();

  const Kind kind_;
  QObject* const owner_;
  const Steps steps_;
  std::function<void()> onTerminate_;
  std::atomic<bool> terminated_{false};
};

// The three kinds: the same thread with the kind's loop.
class TCurcuitReflash : public TOnlineThread {
 public:
  TCurcuitReflash(bool createSuspended, QObject* owner, std::function<void()> refresh)
      : TOnlineThread(Kind::kCurcuitReflash, createSuspended, owner, {std::move(refresh), {}, {}}) {}
};

class TTrendReflash : public TOnlineThread {
 public:
  TTrendReflash(bool createSuspended, QObject* owner, std::function<void()> sample, std::function<void()> store)
      : TOnlineThread(Kind::kTrendReflash, createSuspended, owner, {{}, std::move(sample), std::move(store)}) {}
};

class TCmtReflash : public TOnlineThread {
 public:
  TCmtReflash(bool createSuspended, QObject* owner, std::function<void()> refresh)
      : TOnlineThread(Kind::kCmtReflash, createSuspended, owner, {std::move(refresh), {}, {}}) {}
};
