#pragma once
// What the program and every library loaded into it share once per process:
// the message box handler the program installs and the progress callback it
// publishes. Each library carries a hub of its own; all of them use the first
// one the dynamic linker finds (the program's), so this state exists once.
#include "platform/msgbox.h"

namespace kdtq {

struct ProcessHub {
  MessageBoxHandler messageBox = nullptr;
  // The program's progress callback (text, code); null until published.
  void (*progress)(const char* text, int code) = nullptr;
};

ProcessHub& SharedProcessHub();

}  // namespace kdtq
