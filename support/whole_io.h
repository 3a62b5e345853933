// Whole reads and writes on a descriptor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "problem.h"

namespace support {

// Writes all of `bytes` to `fd`. A write that a signal interrupts is
// retried; one that writes nothing is EIO, as it would loop for ever.
Problem writeAll(int fd, std::string_view bytes);

// Appends what `fd` holds, to its end, to `bytes`, retrying a read that a
// signal interrupts. More than `limit` bytes is EFBIG (what was read stays).
Problem readAll(int fd, std::string& bytes, std::size_t limit = std::string::npos);

}  // namespace support
