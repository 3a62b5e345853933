// Reading a script from a file.
#include "script_file.h"

#include <cerrno>
#include <cstdlib>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace trundlet {

void* allocateScript(std::size_t size) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size < 2 * kHugePage) return std::malloc(size);
  std::size_t rounded = (size + kHugePage - 1) / kHugePage * kHugePage;
  void* bytes = std::aligned_alloc(kHugePage, rounded);
#ifdef MADV_HUGEPAGE
  if (bytes != nullptr) ::madvise(bytes, rounded, MADV_HUGEPAGE);
#endif
  return bytes;
}

int readScript(int fd, Script& script) {
  // A regular file is read into a buffer of its size, plus a byte to find
  // its end with and one kept for the line feed that a last line may lack.
  // Anything else grows the buffer as it comes.
  struct stat st;
  bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  script.room(regular ? static_cast<std::size_t>(st.st_size) + 2 : 1 << 16);
  for (;;) {
    // Full: the buffer doubles, as a reserve of more than it holds makes it.
    char* room = script.room(script.roomLeft() < 2 ? 1 << 16 : 2);
    ssize_t got = ::read(fd, room, script.roomLeft() - 1);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    script.added(static_cast<std::size_t>(got));
  }
}

}  // namespace trundlet
