#pragma once
// The serial line settings of the links to the drive, kept under the program's
// registry key: "COM" (the port), "Band" (its rate) and "TimeOut" (the longest
// pause between two received bytes, in ms).
#include <string>

inline constexpr int kDefaultLinkBaud = 19200;
inline constexpr int kMinLinkTimeOutMs = 100;

struct LinkSettings {
  std::string port;  // empty when none is set
  int baud = kDefaultLinkBaud;
  int timeOutMs = kMinLinkTimeOutMs;
};

// Reads the three values. A missing or unreadable "Band" is 19200 and is
// written back; a missing "TimeOut", or one below 100, is 100 and is written
// back. Safe on any thread (no shared buffer).
LinkSettings ReadLinkSettings();
