#pragma once
// A serial port opened by device name (/dev/ttyUSB0, /dev/ttyS0, a pseudo-terminal)
// for short request/reply exchanges: 8 data bits, no parity, one stop bit, no flow
// control, raw bytes, at any rate in bits per second the device accepts. Reads are bounded by a total time and by the longest pause
// between two bytes, as a line protocol needs.
#include <cstddef>
#include <string>

namespace kdtq {

// The device for a port setting: an absolute device path as given; a bare number n
// or "COMn" (n 1 to 256) is the n-th classic port /dev/ttyS(n-1); another plain
// name is looked for in /dev. "" for an empty, over-long or unusable setting,
// "COM" with anything but such a number included.
std::string SerialDeviceName(const std::string& setting);

class SerialPort {
 public:
  enum OpenResult { kOpened = 0, kCannotOpen = -1, kCannotReadSettings = -2, kSettingsRefused = -3 };

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens the device exclusively and sets it up; the settings it had are kept
  // and restored by Close. A device that is not a terminal is refused; a rate
  // that is not positive or that the device refuses gives kSettingsRefused.
  int Open(const std::string& device, int baud);
  // Changes the rate of the open port once what was written has left; false
  // (the rate unchanged) when the port is closed or refuses the rate.
  bool SetBaud(int baud);
  // The port's rate; 0 when it is closed.
  int Baud() const;
  // Discards pending bytes, restores the settings the port had and closes it.
  void Close();
  bool IsOpen() const { return fd_ >= 0; }

  // Discards whatever was received or is still waiting to be sent.
  void Purge();
  // Writes all bytes within timeoutMs; false on failure or time-out.
  bool Write(const void* data, size_t size, int timeoutMs);
  // Reads until size bytes arrived, no byte came for intervalMs, or totalMs passed.
  // Returns the number of bytes read (0 on failure).
  size_t Read(void* data, size_t size, int intervalMs, int totalMs);

 private:
  int fd_ = -1;
  struct Saved;
  Saved* saved_ = nullptr;
};

}  // namespace kdtq
