#pragma once
// The circuit window's traces (code 8) go to the progress callback the program
// published for the process; none while nothing is published.
#include "common/progress.h"

inline void CircuitTrace(const char* text) {
  if (ProgressCallback callback = PublishedProgressCallback()) callback(text, 8);
}
