#pragma once
// For tests of what a failed step or a kill leaves in a folder.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/fileio.h"

namespace kdtq::test {

// Regular files in dir; a scratch folder left there fails the test.
int FilesIn(const std::string& dir);

// What a disk that lost data it had taken leaves of a file: count bytes from
// at replaced by with, the file's size and time as they were.
void LoseData(const std::string& file, size_t at, size_t count, char with);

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

// Runs body in a child process that is killed before its file step k (kdtq::io,
// counting from 1): true when it was, false when body returned first (its
// result then goes to *result when given).
bool KilledBeforeStep(int step, const std::function<int()>& body, int* result = nullptr);

// Runs body in a child process that stops before its file step k, as a program
// caught in the middle of it (its locks held); the test goes on meanwhile.
class StoppedInChild {
 public:
  StoppedInChild(int step, const std::function<int()>& body);
  ~StoppedInChild();  // lets it go on and waits for it
  StoppedInChild(const StoppedInChild&) = delete;
  StoppedInChild& operator=(const StoppedInChild&) = delete;
  // Whether it stopped there (false: body returned before that step).
  bool Stopped() const { return stopped_; }
  // Lets it go on to its end: its result (the exit status), -1 when killed.
  int Finish();

 private:
  pid_t pid_ = -1;
  bool stopped_ = false;
  int result_ = -1;
};

// Another instance of the program on the same data home, alive from
// construction to destruction: a child process that holds an instance number,
// started before whatever the test kills next, so it is the oldest one running.
// It ends as a killed program would (its number goes with it).
class OtherInstance {
 public:
  OtherInstance();
  ~OtherInstance();
  OtherInstance(const OtherInstance&) = delete;
  OtherInstance& operator=(const OtherInstance&) = delete;
  int Number() const { return number_; }
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int number_ = 0;
};

// An operation that changes files, for the step-by-step runs below: reset puts
// the files as they are before it, run does it and gives its result (a run in
// a child process gives it as its exit status: 0 to 255).
struct StepRun {
  std::function<void()> reset;
  std::function<int()> run;
};

// The kinds of the file steps (kdtq::io) one run of the operation takes, in
// order (the run is made in this process, with nothing failing).
std::vector<kdtq::io::Step> StepsOf(const std::function<int()>& run);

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

// The same with another instance of the program alive through every run (it
// started first): each run holds an instance number of its own, as the
// program does, and check runs as the instance started after the killed one
// (holding a number again), so what check settles it settles while an older
// instance still runs.
void EveryKillPointBesideAnInstance(const StepRun& op, int steps,
                                    const std::function<void(int step, bool killed, int result)>& check);

}  // namespace kdtq::test
