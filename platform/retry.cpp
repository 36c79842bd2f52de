/*
 * Repeats an operation until it succeeds, pausing through a replaceable sleep function.
 */
#include "platform/retry.h"

#include <chrono>
#include <thread>

namespace kdtq {
namespace {
void RealSleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
SleepFn g_sleep = RealSleep;
}  // namespace

void SetRetrySleep(SleepFn fn) { g_sleep = fn ? fn : RealSleep; }
void RetrySleep(int ms) { g_sleep(ms); }

bool Retry(const std::function<bool()>& op, int tries, int pauseMs) {
  for (int i = 0; i < tries; ++i) {
    if (op()) return true;
    // No pause follows the last attempt: 3 tries with 10 ms sleep 20 ms.
    if (i + 1 < tries) g_sleep(pauseMs);
  }
  return false;
}

}  // namespace kdtq
