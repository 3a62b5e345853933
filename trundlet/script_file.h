// Reading a script from a file into its buffer: the file side of script.h.
#pragma once

#include "script.h"

namespace trundlet {

// Room for `size` bytes of script, which std::free releases, or null. A
// large buffer asks for huge pages: much of a long script's run goes to
// faulting in the pages it is read into.
void* allocateScript(std::size_t size);

// Reads the open file `fd` to its end into `script`, which should allocate
// with allocateScript; 0, or the errno of the read that failed.
int readScript(int fd, Script& script);

}  // namespace trundlet
