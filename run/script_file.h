// Reading SCRIPT whole, as the runner translates it.
#pragma once

#include <string>

#include "problem.h"

namespace trundlet_run {

// Reads the file at `path` into `bytes`; a problem when it cannot be opened
// or read, or is a folder (EISDIR).
support::Problem readScript(const std::string& path, std::string& bytes);

}  // namespace trundlet_run
