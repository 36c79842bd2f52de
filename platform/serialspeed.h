#pragma once
// Line speed of an open terminal device at any rate in bits per second, not only
// the rates the classic speed constants name (1800, 7200, 14400 and 28800 baud
// as drives use them).

namespace kdtq::detail {

// Sets both directions of fd to baud; false when baud is not positive or the
// device refuses the rate.
bool SetLineSpeed(int fd, int baud);
// The output speed of fd in bits per second; 0 when it cannot be read.
int LineSpeed(int fd);

}  // namespace kdtq::detail
