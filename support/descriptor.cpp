// Closing.
#include "descriptor.h"

#include <unistd.h>

namespace support {

void Descriptor::reset(int fd) {
  // close is not retried: after EINTR the descriptor is gone all the same on Linux.
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
}

}  // namespace support
