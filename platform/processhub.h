#pragma once
// What the program and every library loaded into it share once per process:
// the message box handler the program installs, the progress callback it
// publishes and each thread's last write failure. Each library carries a hub of its own; all of them use the first
// one the dynamic linker finds (the program's), so this state exists once.
#include "platform/msgbox.h"
#include "platform/writefailure.h"

namespace kdtq {

namespace detail {
// The calling thread's last write failure as this copy of the file layer keeps it.
WriteFailure& ThreadWriteFailureHere();
}  // namespace detail

struct ProcessHub {
  MessageBoxHandler messageBox = nullptr;
  // The program's progress callback (text, code); null until published.
  void (*progress)(const char* text, int code) = nullptr;
  // The thread's last write failure, kept by the hub's own copy: a failure a
  // library notes is the one the program reads.
  WriteFailure& (*threadWriteFailure)() = &detail::ThreadWriteFailureHere;
};

ProcessHub& SharedProcessHub();

}  // namespace kdtq
