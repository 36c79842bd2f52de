#pragma once
// Timing a series of exchanges on the drive link against the simulated drive,
// which paces every byte at the line's rate: the time of one pass against the
// wire time (bytes x 10 bits / baud) as "of_wire" (1.0: the exchanges add
// nothing to the line's own time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "app/drivelink/drivelink.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace kdtq::bench {

// A private program home whose registry names a simulated drive, paced at baud,
// as the program's serial port.
struct PacedDrive {
  explicit PacedDrive(int baud) {
    home.WriteStandardRegistry(true);
    drive.SetBaud(baud);
    drive.RegisterAsPort(baud);
  }
  kdtq::test::TestHome home;
  kdtq::test::SimDrive drive;
};

// prepare fills the drive's memory; readOne(n) makes exchange n of a pass and
// returns its result (0 when it worked).
inline void TimePacedReads(benchmark::State& state, int baud, int perPass,
                           const std::function<void(kdtq::test::SimDrive&)>& prepare,
                           const std::function<int(int)>& readOne) {
  PacedDrive line(baud);
  kdtq::test::SimDrive& drive = line.drive;
  prepare(drive);
  if (OpenDriveLink() != 0) {
    state.SkipWithError("port did not open");
    return;
  }
  uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < perPass; ++n)
      if (readOne(n) != 0) state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
  }
  CloseDriveLink();
  const double wire = static_cast<double>(bytes) * 10.0 / baud;
  state.counters["wire_s"] = wire / static_cast<double>(state.iterations());
  state.counters["of_wire"] = seconds / wire;
}

}  // namespace kdtq::bench
