#pragma once
// The one message box every library calls. The program installs the windowed
// implementation at start; tests install a recorder that answers as told. With
// no handler installed a box answers its default (OK, or Yes for Yes/No boxes)
// and its text goes to standard error.
//
// All libraries of a process share one handler, whichever copy of this code
// they were built with.
#include <string>

namespace kdtq {

// Flags as the callers pass them (buttons in the low nibble, icon in the next).
enum : unsigned {
  kMbOk = 0x00,
  kMbOkCancel = 0x01,
  kMbAbortRetryIgnore = 0x02,
  kMbYesNoCancel = 0x03,
  kMbYesNo = 0x04,
  kMbRetryCancel = 0x05,
  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbDefButton2 = 0x100,  // the second button is the default
};
// Results.
enum : int { kIdOk = 1, kIdCancel = 2, kIdAbort = 3, kIdRetry = 4, kIdIgnore = 5, kIdYes = 6, kIdNo = 7 };

// text and caption are CP932 bytes.
using MessageBoxHandler = int (*)(const std::string& text, const std::string& caption, unsigned flags);

void SetMessageBoxHandler(MessageBoxHandler h);  // null restores the default
MessageBoxHandler GetMessageBoxHandler();
int MessageBox(const std::string& text, const std::string& caption, unsigned flags);

}  // namespace kdtq
