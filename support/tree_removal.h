// Removing a tree of files on descriptors.
#pragma once

#include <string>
#include <vector>

#include "problem.h"

namespace support {

// Removes `name` in the folder open as `parent` and, when it is a folder,
// everything in it. A symbolic link is removed, never followed; the removal
// never leaves the folder it was given and never crosses into another file
// system (a folder mounted there is left, with a problem). A name that is
// not there is no problem.
Problem removeTree(int parent, const std::string& name);

// The names in the folder open as `folder`, but "." and "..", in the order
// the file system gives them.
Problem namesIn(int folder, std::vector<std::string>& names);

}  // namespace support
