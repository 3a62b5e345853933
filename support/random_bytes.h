// Bytes no one can foresee: for secrets and for names in shared folders.
#pragma once

#include <cstddef>
#include <string>

#include "problem.h"

namespace support {

// Fills `buffer` with `size` bytes from the system's random source.
Problem randomBytes(void* buffer, std::size_t size);

// `bytes` random bytes as lower-case hexadecimal digits; empty when the
// system has no random source to give.
std::string randomHex(std::size_t bytes);

}  // namespace support
