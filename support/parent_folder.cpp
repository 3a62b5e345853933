// A path read as text, without asking the file system.
#include "parent_folder.h"

namespace support {

std::string parentFolder(std::string_view path) {
  std::size_t nameEnd = path.find_last_not_of('/');
  if (nameEnd == std::string_view::npos) return path.empty() ? "." : "/";
  std::size_t slash = path.rfind('/', nameEnd);
  if (slash == std::string_view::npos) return ".";
  std::size_t folderEnd = path.find_last_not_of('/', slash);
  if (folderEnd == std::string_view::npos) return "/";
  return std::string(path.substr(0, folderEnd + 1));
}

}  // namespace support
