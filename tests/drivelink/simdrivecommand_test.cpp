// The simulated drive's command as a user runs it: scripts/simdrive.sh starts
// the drive, prints its port and the start line of the program on the data
// home and settings it prepared; the program, pointed there, downloads an image
// through the firmware writer's road with the stand-in write-control program,
// reads the image back and monitors relay words that change as a running
// drive's do.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/drivelink/bootdownload.h"
#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/drivelink.h"
#include "common/exampledata.h"
#include "common/programsettings.h"
#include "platform/datahome.h"
#include "platform/paths.h"
#include "tests/support/srecords.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

// The command, started in a process group of its own; its standard output is
// read line by line.
class SimDriveCommand {
 public:
  explicit SimDriveCommand(const std::string& simHome) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::dup2(out[1], 1);
      ::close(out[0]);
      ::close(out[1]);
      const std::string build = std::string(KDTQ_TEST_DATA_DIR) + "..";
      ::setenv("NO_BUILD", "1", 1);
      ::setenv("BUILD_DIR", build.c_str(), 1);
      ::setenv("SIMDRIVE_HOME", simHome.c_str(), 1);
      const std::string script = std::string(KDTQ_SOURCE_DIR) + "scripts/simdrive.sh";
      ::execlp("bash", "bash", script.c_str(), "115200", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
  }
  ~SimDriveCommand() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      ::kill(-pid_, SIGKILL);  // nothing of the group is left behind
    }
    if (out_) std::fclose(out_);
  }
  // The lines printed until the one that starts with `last` (included), or
  // until the command ends.
  std::vector<std::string> LinesUpTo(const std::string& last) {
    std::vector<std::string> lines;
    char buf[4096];
    while (out_ && std::fgets(buf, sizeof buf, out_)) {
      std::string line(buf);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      lines.push_back(line);
      if (line.rfind(last, 0) == 0) break;
    }
    return lines;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
};

// The value of NAME=value in a printed start line ("" when not there).
std::string Setting(const std::string& line, const std::string& name) {
  const size_t at = line.find(name + "=");
  if (at == std::string::npos) return {};
  const size_t from = at + name.size() + 1;
  return line.substr(from, line.find(' ', from) - from);
}

TEST(SimulatedDriveCommand, DownloadsReadsBackAndMonitorsOnThePrintedPort) {
  TestHome installed;  // the installed data the program seeds its home from
  char folder[] = "/tmp/kdtq-simdrive-XXXXXX";
  ASSERT_NE(::mkdtemp(folder), nullptr);
  const std::string simHome = std::string(folder) + "/";
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{simHome};
  SimDriveCommand command(simHome);
  const std::vector<std::string> lines = command.LinesUpTo("Ctrl+C");
  ASSERT_GE(lines.size(), 4u) << (lines.empty() ? "" : lines.back());
  std::string port, start;
  const std::string portLine = "Serial port to set in the communication settings: ";
  for (const std::string& l : lines) {
    if (l.rfind(portLine, 0) == 0) port = l.substr(portLine.size());
    if (l.find("bin/KdTqWorkdesk") != std::string::npos) start = l;
  }
  ASSERT_EQ(port.rfind("/dev/pts/", 0), 0u) << port;
  const std::string dataHome = Setting(start, "KDTQ_HOME"), config = Setting(start, "KDTQ_CONFIG_HOME");
  ASSERT_FALSE(dataHome.empty()) << start;
  ASSERT_FALSE(config.empty()) << start;
  // The start line names the program and the prepared folders, never the
  // program's usual data home.
  EXPECT_EQ(dataHome.rfind(simHome, 0), 0u) << dataHome;

  // The program on the printed folders, as its start does: the home filled
  // from the installed data, the settings as prepared.
  ::setenv("KDTQ_HOME", dataHome.c_str(), 1);
  ::setenv("KDTQ_CONFIG_HOME", config.c_str(), 1);
  ResetDataHomeForTest();
  ResetRegistryCachesForTest();
  ASSERT_GE(SeedMissing(installed.Dir(), dataHome), 0);
  ASSERT_EQ(DataHome(), dataHome);
  EXPECT_EQ(std::string(ReadRegString("COM", nullptr, "")), port);

  // The stand-ins of both write-control programs are there, marked as example
  // data.
  for (const char* name : {"UspQ1Mot.mot", "UspQ2Mot.mot"})
    EXPECT_TRUE(example::IsExampleFile(dataHome + name)) << name;

  // Download: the firmware writer's preparation and run with the stand-in.
  MessageBoxRecorder boxes;
  boxes.fallback = kIdOk;
  boot::SetWaitScaleForTest(0);
  ForgetDriveLeftInBootMode();
  std::vector<uint8_t> image;
  WriteFile(dataHome + "SAMPLE.mot", UserProgramImageText(&image));
  WriteRegString("MOTpath", (dataHome + "SAMPLE.mot").c_str());
  BootWriteJob job;
  job.drive = boot::ReadWriterDriveSettings();
  job.options.firmwareName = "SAMPLE.mot";
  job.options.baud = 115200;
  job.options.verify = true;  // the pages are read back through the loader too
  BootWriterView view;
  ASSERT_TRUE(PrepareBootModeWrite(job, view));
  EXPECT_EQ(job.programPath.rfind(dataHome, 0), 0u) << job.programPath;
  const BootWriteOutcome written = RunBootModeWrite(job, view);
  std::string shown;  // what the writer told the user, for a failure's report
  for (const RecordedBox& box : boxes.boxes()) shown += "[" + box.caption + "] " + box.text + "\n";
  EXPECT_EQ(written, BootWriteOutcome::kWritten) << shown;
  boot::BootLink(job.token).Close();
  boot::SetWaitScaleForTest(100);

  // Read back through the drive's frames: the drive holds the image.
  ASSERT_EQ(OpenDriveLink(), kLinkOpened);
  for (uint32_t a = 0x4000; a < 0x4200; a += 128) {
    uint8_t bytes[128];
    ASSERT_EQ(ReadDriveValue(static_cast<int>(a), -128, bytes), 0) << a;
    for (int i = 0; i < 128; ++i) ASSERT_EQ(bytes[i], image[a + i]) << std::hex << a + i;
  }
  // Monitor: a relay word the circuit monitor shows changes from read to read.
  std::set<int32_t> seen;
  for (int i = 0; i < 8; ++i) {
    int32_t word = 0;
    ASSERT_EQ(ReadDriveValue(static_cast<int>(0xFFFF2000u), 2, &word), 0);
    seen.insert(word);
  }
  EXPECT_GT(seen.size(), 1u);
  CloseDriveLink();
}

}  // namespace
}  // namespace kdtq::test
