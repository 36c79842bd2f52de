#pragma once
// For tests of what a failed step or a kill leaves in a folder.
#include <functional>
#include <string>

namespace kdtq::test {

// Regular files in dir; a scratch folder left there fails the test.
int FilesIn(const std::string& dir);

// Syncs as the program does (the test home turns them off), for one test; the
// fault hook is cleared at the end.
struct SyncOn {
  SyncOn();
  ~SyncOn();
  SyncOn(const SyncOn&) = delete;
  SyncOn& operator=(const SyncOn&) = delete;
};

// Runs body in a child process (which sets its own kill point first) and
// waits for it; true when the child was killed, false when body returned
// (its result then goes to *result when given).
bool KilledInChild(const std::function<int()>& body, int* result = nullptr);

// An operation that changes files, for the step-by-step runs below: reset puts
// the files as they are before it, run does it and gives its result (a run in
// a child process gives it as its exit status: 0 to 255).
struct StepRun {
  std::function<void()> reset;
  std::function<int()> run;
};

// Runs the operation once for each of its file steps (kdtq::io), that step
// failing as a full disk would (ENOSPC): reset, run, then check with the step
// that failed, the run's result and whether the run finished before that step
// (it then took every step unhindered, and the loop ends). Returns the number
// of steps a run takes.
int EveryFailingStep(const StepRun& op, const std::function<void(int step, int result, bool finished)>& check);

// Runs the operation in a child process once for each kill point, killed
// before step k for k = 1 .. steps + 1 (the last one runs to its end): reset,
// run, then check with k, whether the child was killed and its result.
void EveryKillPoint(const StepRun& op, int steps, const std::function<void(int step, bool killed, int result)>& check);

}  // namespace kdtq::test
