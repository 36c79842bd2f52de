#pragma once
// What the program and every library loaded into it share once per process:
// the message box handler the program installs, the progress callback it
// publishes, each thread's last write failure and each thread's run of INI
// lookups. Each library carries a hub of its own; all of them use the first
// one the dynamic linker finds (the program's), so this state exists once.
#include <atomic>
#include <cstdint>

#include "platform/msgbox.h"
#include "platform/writefailure.h"

namespace kdtq {

// A thread's run of INI lookups (see IniFileRun): how deep runs are nested
// on it, the run's number, which every file written meanwhile renews, and
// the number it started with, which stays for the whole run.
struct IniRunState {
  int depth = 0;
  uint64_t number = 0;
  uint64_t started = 0;
};

namespace detail {
// The calling thread's last write failure as this copy of the file layer keeps it.
WriteFailure& ThreadWriteFailureHere();
// The calling thread's run as this copy of the platform code keeps it.
IniRunState& ThreadIniRunHere();
}  // namespace detail

struct ProcessHub {
  MessageBoxHandler messageBox = nullptr;
  // The program's progress callback (text, code); null until published.
  void (*progress)(const char* text, int code) = nullptr;
  // The thread's last write failure, kept by the hub's own copy: a failure a
  // library notes is the one the program reads.
  WriteFailure& (*threadWriteFailure)() = &detail::ThreadWriteFailureHere;
  // The thread's run of INI lookups, kept by the hub's own copy, so that a
  // file a library reads takes part in the program's run.
  IniRunState& (*threadIniRun)() = &detail::ThreadIniRunHere;
  // The last run number given out in the process.
  std::atomic<uint64_t> iniRunNumbers{0};
  // How many times the process changed something on the disk: what a run of
  // lookups remembered of the disk holds while this stays the same.
  std::atomic<uint64_t> diskChanges{0};
};

ProcessHub& SharedProcessHub();

}  // namespace kdtq
