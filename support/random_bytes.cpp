// getrandom(2), else /dev/urandom.
#include "random_bytes.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include "descriptor.h"

namespace support {
namespace {

// /dev/urandom where getrandom is missing (an old kernel, a filter).
Problem fromDevice(unsigned char* buffer, std::size_t size) {
  Descriptor device(::open("/dev/urandom", O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!device.valid()) {
    int error = errno;
    return problemOf(error);
  }
  while (size > 0) {
    ssize_t got = ::read(device.get(), buffer, size);
    // A read of 0 bytes sets no errno, so EIO stands for it; error 0 would pass for success with
    // the buffer unfilled.
    int error = got < 0 ? errno : EIO;
    if (got < 0 && error == EINTR) continue;
    if (got <= 0) return problemOf(error);
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return {};
}

}  // namespace

Problem randomBytes(void* buffer, std::size_t size) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (size > 0) {
    // This may give fewer bytes than asked for, so the loop goes on from where it stopped.
    ssize_t got = ::getrandom(bytes, size, 0);
    if (got < 0) {
      int error = errno;
      if (error == EINTR) continue;
      // The bytes already filled stay; the device supplies only the rest.
      return fromDevice(bytes, size);
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return {};
}

std::string randomHex(std::size_t bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::vector<unsigned char> raw(bytes);
  if (randomBytes(raw.data(), raw.size())) return "";
  std::string text;
  for (unsigned char byte : raw) {
    // High half first, two digits a byte: 0x3f gives "3f", and 8 bytes give 16 digits.
    text += kHex[byte >> 4];
    text += kHex[byte & 15];
  }
  return text;
}

}  // namespace support
