#pragma once
// File operations that a virus scanner or a second program may briefly block are
// tried again: up to 100 attempts 10 ms apart.
#include <functional>

namespace kdtq {

inline constexpr int kRetryCount = 100;
inline constexpr int kRetryPauseMs = 10;

// Pause used between attempts; tests replace it to run without waiting.
using SleepFn = void (*)(int ms);
void SetRetrySleep(SleepFn fn);  // null restores the real sleep
void RetrySleep(int ms);

// Calls op until it returns true, at most `tries` times; true when it succeeded.
bool Retry(const std::function<bool()>& op, int tries = kRetryCount, int pauseMs = kRetryPauseMs);

}  // namespace kdtq
