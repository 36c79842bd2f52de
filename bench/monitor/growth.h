#pragma once
// Growth of a trend action from 4096 to 16384 samples: both sizes in turn in
// each round, so that both see the same load of the machine. Reports the
// times (ms_4096, ms_16384, cpu_ms_4096, cpu_ms_16384: milliseconds per round,
// by the clock and by the thread's processor time) and their ratios x_wall and
// x_cpu (16384 over 4096); the time shown per iteration is that at 16384.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <functional>

namespace trendbench {

inline constexpr int kGrowthSizes[2] = {4096, 16384};

inline double ThreadCpuSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// timed(samples) is the action (false: it failed); prepare(i, samples) and
// settle(i, samples), untimed, come before and after it (i: 0 for 4096, 1 for
// 16384). Register with ->UseManualTime().
inline void TimeGrowth(benchmark::State& state, const std::function<bool(int)>& timed,
                       const std::function<void(int, int)>& prepare = nullptr,
                       const std::function<void(int, int)>& settle = nullptr) {
  double wall[2] = {0, 0}, cpu[2] = {0, 0};
  for (auto _ : state) {
    double large = 0;
    for (int i = 0; i < 2; ++i) {
      if (prepare) prepare(i, kGrowthSizes[i]);
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = ThreadCpuSeconds();
      if (!timed(kGrowthSizes[i])) state.SkipWithError("the action failed");
      cpu[i] += ThreadCpuSeconds() - c0;
      large = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      wall[i] += large;
      if (settle) settle(i, kGrowthSizes[i]);
    }
    state.SetIterationTime(large);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_4096"] = 1000 * wall[0] / n;
  state.counters["ms_16384"] = 1000 * wall[1] / n;
  state.counters["cpu_ms_4096"] = 1000 * cpu[0] / n;
  state.counters["cpu_ms_16384"] = 1000 * cpu[1] / n;
  state.counters["x_wall"] = wall[0] > 0 ? wall[1] / wall[0] : 0;
  state.counters["x_cpu"] = cpu[0] > 0 ? cpu[1] / cpu[0] : 0;
}

}  // namespace trendbench
