#pragma once
// How a failed write is told to the user: the file and the reason the system
// gave, in the words of the message files ("<file> could not be written: no
// space is left on the disk.").
#include <string>

#include "platform/writefailure.h"

// The reason of an errno value (code page 932): a known one in the message
// files' words, any other one with its number.
std::string WriteFailureReason(int error);
// The file and the reason of failure; empty when nothing failed.
std::string WriteFailureText(const kdtq::WriteFailure& failure);
// The same for the thread's last write failure.
std::string LastWriteFailureText();
// text, and on a line of its own the file and the reason of failure when
// something failed (the caller's own message stays first).
std::string WithWriteFailure(const std::string& text, const kdtq::WriteFailure& failure);
// The same with the thread's last write failure.
std::string WithWriteFailure(const std::string& text);
