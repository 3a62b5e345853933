// Reading SCRIPT whole, as the runner translates it.
#pragma once

#include <string>

namespace trundlet_run {

// Reads the file at `path` into `bytes`; false, with errno set, when it
// cannot be opened or read, or is a folder (EISDIR).
bool readScript(const std::string& path, std::string& bytes);

}  // namespace trundlet_run
