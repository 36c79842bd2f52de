// A simulated drive for trying the program by hand: it opens a pseudo-terminal,
// names it as the program's serial port in the registry (the folder of
// KDTQ_CONFIG_HOME when set), holds the program stamp the registry names, and
// answers the drive's frames until it is stopped (Ctrl+C, SIGTERM). Relay
// words from 0x2000 switch their bits from read to read and the drive input
// registers count, so a monitored circuit changes as a running drive's does;
// the words the online trend reads by their plain address move too.
// With an image file (Motorola S-records, as the compiler writes them) the
// drive holds that user program, for trying the read-back. It also holds a
// KdTqB 01-A1 parameter set (1.5 kW, control mode 0 in both blocks, the P-area
// formats applied) with the defaults of the installed definition file, for the
// parameter console's read and write.
//   simdrive_serve [baud] [image.mot]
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

}  // namespace

int main(int argc, char** argv) {
  const int baud = argc > 1 ? std::atoi(argv[1]) : 19200;
  kdtq::test::SimDrive drive;
  if (!drive.ok()) {
    std::fprintf(stderr, "no pseudo-terminal\n");
    return 1;
  }
  drive.RegisterAsPort(baud, 100);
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
