// The simulated drive: a drive on a pseudo-terminal for trying the program
// without one. It names the pseudo-terminal as the program's serial port in the
// registry (the folder of KDTQ_CONFIG_HOME when set), holds the program stamp
// the registry names, and answers the drive's frames until it is stopped
// (Ctrl+C, SIGTERM). Relay words from 0x2000 switch their bits from read to
// read and the drive input registers count, so a monitored circuit changes as a
// running drive's does; the words the online trend reads by their plain address
// move too, the automatic registers a compile hands out drift and the P
// registers hold set values. A program downloaded through the boot loader stays in its memory
// for the read-back.
// With an image file (Motorola S-records, as the compiler writes them) the
// drive holds that user program from the start. It also holds a KdTqB 01-A1
// parameter set (1.5 kW, control mode 0 in both blocks, the P-area formats
// applied) with the defaults of the installed definition file, for the
// parameter console's read and write.
// With --monitor it is also the drive the monitor's first model describes (its
// ratings, trace-back store and signal words), and the signals the monitor
// shows first move from sample to sample as a running inverter's do: the drive
// starts, accelerates, runs, decelerates and stops over and over (speeds,
// output frequency, a sine-like output current, torque, DC bus voltage and the
// state flags); every byte then takes its time on the line at the given rate.
// With --data-home it first writes stand-ins for the drive maker's two
// write-control programs into that folder (a data home of their own, never the
// program's usual one), marked as example data, so the firmware writer's
// download can be tried against this drive.
//   simdrive_serve [--monitor] [--data-home <folder>] [baud] [image.mot]
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/commalist.h"
#include "common/programsettings.h"
#include "tests/support/simdrive.h"
#include "tests/support/srecords.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void Stop(int) { g_stop = 1; }

// The control-mode-0 default of parameter n, from the built definition file's
// lines (field 4 without its point); 0 when it has none.
uint16_t DefaultWord(const std::vector<std::string>& lines, int n) {
  const size_t at = static_cast<size_t>(2 + n);
  if (at >= lines.size()) return 0;
  const std::vector<std::string> f = SplitCommaList(lines[at]);
  if (f.size() < 5) return 0;
  std::string digits;
  for (char c : f[4])
    if (c != '.') digits += c;
  try {
    return static_cast<uint16_t>(std::stoi(digits));
  } catch (...) {
    return 0;
  }
}

void LoadParameterSet(kdtq::test::SimDrive& drive) {
  std::ifstream in(std::string(KDTQ_TEST_DATA_DIR) + "pfiles/KdTqB01-A1.cpf");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  std::vector<uint16_t> block[2];
  for (int b = 0; b < 2; ++b)
    for (int n = 0; n < 500; ++n) block[b].push_back(DefaultWord(lines, n));
  block[0][331] = 1;  // the P-area formats are applied
  block[0][340] = 0;
  block[0][341] = 2;  // 1.5 kW
  block[1][340] = 0;
  std::vector<uint8_t> attributes(100);
  for (size_t i = 0; i < attributes.size(); ++i) attributes[i] = static_cast<uint8_t>(0xA0 | (i % 3));
  drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, block[0], block[1], attributes);
}

// One run of the drive, as many samples as it lasts: the speed command and the
// state as steps of a sequence, everything else follows from them.
void LoadMonitorSignals(kdtq::test::SimDrive& drive) {
  constexpr int kRun = 1200;                     // samples of one start to stop
  constexpr double kTop = 18000;                 // speed counts (20000: top speed)
  constexpr int kAccelFrom = 60, kAccelTo = 360, kDecelFrom = 660, kDecelTo = 960;
  std::vector<double> command(kRun), feedback(kRun);
  for (int i = 0; i < kRun; ++i) {
    if (i < kAccelFrom || i >= kDecelTo) command[i] = 0;
    else if (i < kAccelTo) command[i] = kTop * (i - kAccelFrom) / (kAccelTo - kAccelFrom);
    else if (i < kDecelFrom) command[i] = kTop;
    else command[i] = kTop * (kDecelTo - i) / (kDecelTo - kDecelFrom);
  }
  // The motor follows its command with a lag; two passes settle the cycle.
  double speed = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kRun; ++i) {
      speed += (command[i] - speed) * 0.05;
      feedback[i] = speed;
    }
  auto word = [](double v) { return static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v)))); };
  std::vector<uint32_t> speedCommand, speedFeedback, frequency, current, torque, busVoltage, state;
  for (int i = 0; i < kRun; ++i) {
    const bool running = i >= kAccelFrom - 40 && i < kDecelTo + 60;
    const double accel = feedback[i] - feedback[(i + kRun - 1) % kRun];  // counts per sample
    const double load = running ? 25 + 10 * feedback[i] / kTop : 0;    // per cent
    const double torquePercent = load + accel * 0.9;
    speedCommand.push_back(word(command[i]));
    speedFeedback.push_back(word(feedback[i] + (running ? 60 * std::sin(i * 0.21) : 0)));
    frequency.push_back(word(feedback[i] / 4));
    torque.push_back(word(torquePercent * 10));
    // The output current of one phase: magnetizing plus torque current, as a
    // sine of 40 samples.
    const double amplitude = running ? 5000 + 110 * std::fabs(torquePercent) : 0;
    current.push_back(word(amplitude * std::sin(i * 2 * M_PI / 40)));
    // 560 V, up while the motor feeds back as it decelerates, with ripple.
    busVoltage.push_back(word(5600 + (accel < 0 ? -accel * 25 : -accel * 4) + 40 * std::sin(i * 0.9)));
    uint32_t flags = 1u << 3;                                   // RDY
    if (running) flags |= 1u << 0 | 1u << 1;                    // RUN, FWD
    if (feedback[i] < 300) flags |= 1u << 5;                    // ZSP
    if (running && i >= kAccelTo + 20 && i < kDecelFrom) flags |= 1u << 6;  // SPD
    if (command[i] > 0 && i < kAccelTo) flags |= 1u << 11;      // ACC
    if (i >= kDecelFrom && i < kDecelTo) flags |= 1u << 12;     // DEC
    state.push_back(flags);
  }
  const std::pair<const char*, const std::vector<uint32_t>*> signals[] = {
      {"TRD00", &speedCommand}, {"TRD01", &speedFeedback}, {"TRD03", &frequency}, {"TRD05", &current},
      {"TRD0A", &busVoltage},   {"TRD0B", &torque},        {"TRD1C", &state}};
  for (const auto& [key, values] : signals) drive.SetSequence(drive.MonitorKeyAddress(key), *values, 2, true);
}

// A stand-in write-control program of size bytes at base: its header record
// carries the example-data marker as text, which the program finds there.
std::string StandInProgramText(uint32_t base, uint32_t size) {
  const std::string header = "KDTQ-EXAMPLE-DATA stand-in write-control program for the simulated drive";
  std::vector<uint8_t> program(size);
  for (uint32_t i = 0; i < size; ++i) program[i] = static_cast<uint8_t>(i * 7 + 3);
  return kdtq::test::SRecord(0, 0, std::vector<uint8_t>(header.begin(), header.end())) + "\r\n" +
         kdtq::test::S3Block(base, program) + kdtq::test::SRecord(7, base, {}) + "\r\n";
}

// The two stand-ins under the names the firmware writer looks for.
bool WriteStandIns(std::string folder) {
  if (folder.empty()) return false;
  if (folder.back() != '/') folder += '/';
  const std::pair<const char*, uint32_t> programs[] = {{"UspQ1Mot.mot", 0xFFFFB000u}, {"UspQ2Mot.mot", 0xFFFF8000u}};
  for (const auto& [name, base] : programs) {
    std::ofstream out(folder + name, std::ios::binary | std::ios::trunc);
    out << StandInProgramText(base, 2048);
    if (!out.flush()) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool monitor = false;
  std::string dataHome;
  while (argc > 1 && std::string(argv[1]).rfind("--", 0) == 0) {
    const std::string option = argv[1];
    if (option == "--monitor") {
      monitor = true;
    } else if (option == "--data-home" && argc > 2) {
      dataHome = argv[2];
      --argc;
      ++argv;
    } else {
      std::fprintf(stderr, "usage: simdrive_serve [--monitor] [--data-home <folder>] [baud] [image.mot]\n");
      return 2;
    }
    --argc;
    ++argv;
  }
  if (!dataHome.empty() && !WriteStandIns(dataHome)) {
    std::fprintf(stderr, "cannot write the stand-in write-control programs into %s\n", dataHome.c_str());
    return 1;
  }
  const int baud = argc > 1 ? std::atoi(argv[1]) : 19200;
  kdtq::test::SimDrive drive;
  if (!drive.ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  drive.RegisterAsPort(baud, 100);
  if (monitor) {
    if (!drive.LoadMonitorMemory("TraceBkTq.mes")) {
      std::fprintf(stderr, "no monitor drive memory\n");
      return 1;
    }
    LoadMonitorSignals(drive);
    // Sampled as fast as the line allows, as on a real line.
    drive.SetBaud(baud);
  }
  drive.SetLong(0x7FFC, static_cast<uint32_t>(ReadRegInt("MotVer", 0)));
  for (uint32_t a = 0x2000; a < 0x2100; a += 2)
    drive.SetSequence(0xFFFF0000u | a, {0x0000, 0x5500, 0x5500, 0xAA00, 0xAA00, 0xFF00}, 2, true);
  std::vector<uint32_t> counting;
  for (uint32_t v = 0; v < 1000; v += 7) counting.push_back(v);
  drive.SetSequence(0xFFFF9792, counting, 2, true);                   // iw0000
  drive.SetSequence(0xFFFF9692, {0x3FC00000, 0x40200000}, 4, true);  // ir0000: 1.5, 2.5
  // The online trend reads by the plain address: relay bytes that switch at
  // their own pace, a sine on iw0000 and a ramp on iw0001.
  for (uint32_t a = 0x2000; a < 0x2100; ++a) {
    std::vector<uint32_t> relay;
    const int period = 4 + static_cast<int>(a % 7) * 3;
    for (int i = 0; i < 2 * period; ++i) relay.push_back(i < period ? 0x0000u : 0xFF00u);
    drive.SetSequence(a, relay, 2, true);
  }
  std::vector<uint32_t> sine, ramp;
  for (int i = 0; i < 120; ++i) {
    sine.push_back(static_cast<uint16_t>(static_cast<int16_t>(std::lround(80 * std::sin(i * 2 * M_PI / 120)))));
    ramp.push_back(static_cast<uint16_t>(static_cast<int16_t>(i < 60 ? -50 + i * 2 : 70 - (i - 60) * 2)));
  }
  drive.SetSequence(0x9792, sine, 2, true);  // iw0000
  drive.SetSequence(0x9794, ramp, 2, true);  // iw0001
  // The registers the compile hands out (the automatic register pool from
  // 0x6000) drift around a value of their own, and the P registers (from
  // 0x6800) hold set values, as a block's arguments in a running drive do.
  for (uint32_t a = 0x6000; a < 0x6400; a += 2) {
    const int n = static_cast<int>(a - 0x6000) / 2;
    const int base = 120 + (n * 173) % 880;
    std::vector<uint32_t> drift;
    for (int i = 0; i < 24; ++i) drift.push_back(static_cast<uint32_t>(base + std::lround(6 * std::sin(i * M_PI / 12))));
    drive.SetSequence(0xFFFF0000u | a, drift, 2, true);
  }
  for (uint32_t a = 0x6800; a < 0x6A00; a += 2)
    drive.SetWord(0xFFFF0000u | a, static_cast<uint16_t>(50 + (a - 0x6800) / 2 * 25));
  LoadParameterSet(drive);
  if (argc > 2) {
    // S1/S2/S3 data records into the memory; the rest is skipped.
    std::ifstream in(argv[2]);
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() < 4 || line[0] != 'S' || line[1] < '1' || line[1] > '3') continue;
      const int addressBytes = line[1] - '0' + 1;
      const int count = std::stoi(line.substr(2, 2), nullptr, 16);
      const uint32_t address = std::stoul(line.substr(4, 2 * addressBytes), nullptr, 16);
      for (int i = 0; i < count - addressBytes - 1; ++i) {
        const size_t at = 4 + 2 * addressBytes + 2 * i;
        if (at + 2 > line.size()) break;
        drive.SetByte(address + i, static_cast<uint8_t>(std::stoul(line.substr(at, 2), nullptr, 16)));
      }
    }
  }
  std::printf("simulated drive on %s at %d baud\n", drive.SlavePath().c_str(), baud);
  std::fflush(stdout);
  std::signal(SIGINT, Stop);
  std::signal(SIGTERM, Stop);
  while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return 0;
}
