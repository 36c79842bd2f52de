// Kept apart from the port itself: the kernel's termios2 interface (a free rate
// with BOTHER) and the C library's termios header cannot meet in one file.
#include "platform/serialspeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace kdtq::detail {

bool SetLineSpeed(int fd, int baud) {
  if (fd < 0 || baud <= 0) return false;
  termios2 t{};
  if (::ioctl(fd, TCGETS2, &t) != 0) return false;
  t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  t.c_ispeed = static_cast<speed_t>(baud);
  t.c_ospeed = static_cast<speed_t>(baud);
  if (::ioctl(fd, TCSETS2, &t) != 0) return false;
  termios2 check{};
  return ::ioctl(fd, TCGETS2, &check) == 0 && check.c_ospeed != 0;
}

int LineSpeed(int fd) {
  termios2 t{};
  if (fd < 0 || ::ioctl(fd, TCGETS2, &t) != 0) return 0;
  return static_cast<int>(t.c_ospeed);
}

}  // namespace kdtq::detail
