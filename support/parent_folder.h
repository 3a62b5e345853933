// The folder of a path, read as text.
#pragma once

#include <string>
#include <string_view>

namespace support {

// The folder that holds what `path` names, as dirname(3) gives it: "." for
// a name without a slash (or an empty path), "/" for a name at the top,
// else `path` up to the slashes before its last name; slashes at the end
// of `path` belong to no name.
std::string parentFolder(std::string_view path);

}  // namespace support
