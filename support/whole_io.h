// Whole reads and writes: on a descriptor, of a file, and of what a pipe
// holds now.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "descriptor.h"
#include "problem.h"

namespace support {

// Writes all of `bytes` to `fd`. A write that a signal interrupts is
// retried; one that writes nothing is EIO, as it would loop for ever.
Problem writeAll(int fd, std::string_view bytes);

// Appends what `fd` holds, to its end, to `bytes`, retrying a read that a
// signal interrupts. More than `limit` bytes is EFBIG (what was read stays).
Problem readAll(int fd, std::string& bytes, std::size_t limit = std::string::npos);

// Appends the file at `path`, read whole, to `bytes`; a folder is EISDIR.
Problem readFile(const std::string& path, std::string& bytes);

// Makes the file `name` in the folder open as `folder`, which must not be
// there yet (nor a link in its place), of `mode` less the umask, holding
// `bytes`. On a problem the file is removed again.
Problem writeNewFileAt(int folder, const std::string& name, std::string_view bytes,
                       mode_t mode = 0600);

// Appends to `bytes` what the non-blocking descriptor `fd` (a pipe's reading
// end) holds now, in at most `reads` reads (a negative count: as many as it
// takes), and lets `fd` go at its end or on an error. Past `keep` bytes in
// all, what comes is read and dropped: a writer without end is not held in
// memory.
void readReady(Descriptor& fd, std::string& bytes, std::size_t keep = std::string::npos,
               int reads = -1);

}  // namespace support
