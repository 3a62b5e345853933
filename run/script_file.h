// Reading SCRIPT whole, as the runner translates it.
#pragma once

#include <string>

#include "problem.h"

namespace trundlet_run {

// Reads the file at `path` into `bytes`; a problem when it cannot be opened
// or read, or is a folder (EISDIR).
support::Problem readScript(const std::string& path, std::string& bytes);

// Makes a first line that starts with "#!" a comment line by putting "$" in
// place of its "#": the bytes keep their count, so every line and column
// stays where it is in the file.
void commentOutShebang(std::string& bytes);

}  // namespace trundlet_run
