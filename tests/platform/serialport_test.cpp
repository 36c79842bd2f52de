#include "platform/serialport.h"

#include <gtest/gtest.h>

#include "tests/support/simdrive.h"

namespace kdtq::test {
namespace {

// Rates between the classic speed constants (as drives and their download use
// them) and changes of rate on the open port.
TEST(SerialPort, AnyRateTheDeviceTakesAndAChangeOnTheOpenPort) {
  SimDrive line;
  ASSERT_TRUE(line.ok());
  SerialPort port;
  for (int baud : {1800, 7200, 14400, 19200, 28800, 115200}) {
    ASSERT_EQ(port.Open(line.SlavePath(), baud), SerialPort::kOpened) << baud;
    EXPECT_EQ(port.Baud(), baud);
    port.Close();
  }
  ASSERT_EQ(port.Open(line.SlavePath(), 38400), SerialPort::kOpened);
  EXPECT_TRUE(port.SetBaud(14400));
  EXPECT_EQ(port.Baud(), 14400);
  EXPECT_FALSE(port.SetBaud(0));
  EXPECT_FALSE(port.SetBaud(-9600));
  EXPECT_EQ(port.Baud(), 14400);
  // The line still carries a frame after the change.
  line.SetWord(0x10, 0xBEEF);
  const char req[] = "\x05 r000000100255\r\n";
  ASSERT_TRUE(port.Write(req, sizeof req - 1, 1000));
  char reply[21] = {};
  EXPECT_EQ(port.Read(reply, sizeof reply, 100, 1000), sizeof reply);
  EXPECT_EQ(std::string(reply + 13, 4), "BEEF");
  port.Close();
  EXPECT_FALSE(port.SetBaud(9600));
  EXPECT_EQ(port.Baud(), 0);
  // No rate at all is refused and leaves the port closed.
  EXPECT_EQ(port.Open(line.SlavePath(), 0), SerialPort::kSettingsRefused);
  EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, WindowsPortNamesAreNumberedOrNothing) {
  const std::pair<const char*, const char*> cases[] = {
      {"COM1", "/dev/ttyS0"}, {"COM256", "/dev/ttyS255"}, {"COM", ""}, {"COMx", ""},
      {"com0", ""},           {"COM1a", ""},             {"COMPORT", ""}, {"ttyACM0", "/dev/ttyACM0"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(SerialDeviceName(in), out) << in;
}

}  // namespace
}  // namespace kdtq::test
