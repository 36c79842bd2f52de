/*
 * Turns a port setting into a device path and exchanges raw bytes with that terminal device under
 * time limits. Open claims the line, keeps its former settings and switches it to raw mode; Close,
 * which the destructor and each Open also run, puts them back. A negative fd_ marks a closed port,
 * on which SetBaud and Write fail and Read returns 0. Write and Read each work towards one
 * deadline, waiting in poll between attempts.
 */
#include "platform/serialport.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/serialspeed.h"
#include "platform/text.h"

namespace kdtq {

struct SerialPort::Saved {
  termios tio;
};

namespace {

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// A steady clock keeps the deadlines right when the system time is changed.
long long NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::string SerialDeviceName(const std::string& setting) {
  std::string s = Trim(setting);
  if (s.empty() || s.size() > 255) return "";
  std::string number;
  if (AllDigits(s)) number = s;
  else if (s.size() > 3 && EqualsNoCase(s.substr(0, 3), "COM") && AllDigits(s.substr(3))) number = s.substr(3);
  // A Windows port name is one of COM1 to COM256 or nothing.
  else if (s.size() >= 3 && EqualsNoCase(s.substr(0, 3), "COM")) return "";
  // Both "3" and "com3" arrive here as 3 and give /dev/ttyS2; at most three digits reach atoi, so
  // it cannot overflow.
  if (!number.empty()) {
    if (number.size() > 3) return "";
    int n = std::atoi(number.c_str());
    if (n < 1 || n > 256) return "";
    return "/dev/ttyS" + std::to_string(n - 1);
  }
  if (s[0] == '/') return s;
  // Any other name must be a single entry directly under /dev.
  if (s.find('/') != std::string::npos || s.find("..") != std::string::npos) return "";
  return "/dev/" + s;
}

SerialPort::~SerialPort() { Close(); }

int SerialPort::Open(const std::string& device, int baud) {
  Close();
  if (device.empty()) return kCannotOpen;
  // O_NONBLOCK keeps the open from waiting for a carrier and leaves all waiting to poll; O_NOCTTY
  // keeps the port from becoming the controlling terminal.
  int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return kCannotOpen;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !::isatty(fd)) {
    ::close(fd);
    return kCannotOpen;
  }
  // Not shared: a second opener is refused while we hold the port.
  ::ioctl(fd, TIOCEXCL);
  termios old{};
  if (::tcgetattr(fd, &old) != 0) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return kCannotReadSettings;
  }
  // Eight data bits, no parity, one stop bit, no flow control and no translation, so every byte
  // value passes unchanged.
  termios t = old;
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  t.c_cflag |= CS8 | CLOCAL | CREAD;
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK | ISTRIP | ICRNL | INLCR | IGNCR | BRKINT |
                                      PARMRK | IGNBRK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  if (baud <= 0 || ::tcsetattr(fd, TCSANOW, &t) != 0 || !detail::SetLineSpeed(fd, baud)) {
    ::tcsetattr(fd, TCSANOW, &old);
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return kSettingsRefused;
  }
  fd_ = fd;
  // Stored only once every step has succeeded; the failure paths above restore the old settings
  // themselves.
  saved_ = new Saved{old};
  Purge();
  return kOpened;
}

void SerialPort::Close() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIOFLUSH);
  if (saved_) ::tcsetattr(fd_, TCSANOW, &saved_->tio);
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  delete saved_;
  saved_ = nullptr;
}

bool SerialPort::SetBaud(int baud) {
  if (fd_ < 0) return false;
  // Whatever is still waiting to be sent leaves at the old rate.
  ::tcdrain(fd_);
  return detail::SetLineSpeed(fd_, baud);
}

int SerialPort::Baud() const { return detail::LineSpeed(fd_); }

void SerialPort::Purge() {
  if (fd_ < 0) return;
  ::tcflush(fd_, TCIOFLUSH);
  // A pseudo-terminal may still hand over bytes that were in transit.
  unsigned char sink[256];
  while (::read(fd_, sink, sizeof sink) > 0) {
  }
}

bool SerialPort::Write(const void* data, size_t size, int timeoutMs) {
  if (fd_ < 0) return false;
  const auto* p = static_cast<const unsigned char*>(data);
  const long long end = NowMs() + timeoutMs;
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd_, p + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    // A full output buffer or a signal only leads to another wait; on false, part of the data may
    // already have been sent.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    long long left = end - NowMs();
    if (left <= 0) return false;
    pollfd pf{fd_, POLLOUT, 0};
    ::poll(&pf, 1, static_cast<int>(left));
  }
  return true;
}

size_t SerialPort::Read(void* data, size_t size, int intervalMs, int totalMs) {
  if (fd_ < 0) return 0;
  auto* p = static_cast<unsigned char*>(data);
  const long long end = NowMs() + totalMs;
  size_t got = 0;
  while (got < size) {
    long long left = end - NowMs();
    if (left <= 0) break;
    // The first byte may use the whole of totalMs, later ones must follow within intervalMs. With
    // 500 and 20, a reply that ends after 100 ms returns at about 120 ms.
    int wait = got == 0 ? static_cast<int>(left) : static_cast<int>(std::min<long long>(left, intervalMs));
    pollfd pf{fd_, POLLIN, 0};
    int pr = ::poll(&pf, 1, wait);
    if (pr < 0 && errno == EINTR) continue;
    if (pr <= 0) break;
    if (pf.revents & (POLLERR | POLLNVAL)) break;
    ssize_t n = ::read(fd_, p + got, size - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    // End of input or a real error ends the read, and the bytes gathered so far are still
    // reported.
    break;
  }
  return got;
}

}  // namespace kdtq
