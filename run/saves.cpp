// inotify on the script's folder and on its file.
#include "saves.h"

#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

#include "parent_folder.h"

namespace trundlet_run {
namespace {

// What a save does to the name in its folder: a write closed, a file renamed
// onto it or made under it, its time or mode changed (touch).
constexpr std::uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_ATTRIB;
// And to the file itself, wherever a link leads: written, or removed or
// renamed away as a save replaces it.
constexpr std::uint32_t kFileEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

// The script's name in its folder: its path after the last slash.
std::string nameIn(const std::string& path) {
  std::size_t end = path.find_last_not_of('/');
  std::string trimmed = end == std::string::npos ? path : path.substr(0, end + 1);
  return trimmed.substr(trimmed.rfind('/') + 1);
}

}  // namespace

support::Problem SaveWatch::open(const std::string& path) {
  inotify_.reset(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
  if (inotify_.valid()) {
    folder_ = ::inotify_add_watch(inotify_.get(), support::parentFolder(path).c_str(),
                                  kFolderEvents | IN_ONLYDIR);
  }
  if (folder_ < 0) {
    int error = errno;
    return support::problemOf(error);
  }
  path_ = path;
  name_ = nameIn(path);
  followFile();
  return {};
}

bool SaveWatch::changed() {
  alignas(inotify_event) char buffer[16384];
  bool changed = false;
  for (;;) {
    ssize_t got = ::read(inotify_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return changed;  // EAGAIN: no more for now
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      bool ofName = event->wd == folder_ && event->len > 0 && name_ == event->name;
      bool ofFile = event->wd == file_ && (event->mask & IN_IGNORED) == 0;
      // More events than the queue holds: any of them may have been the save.
      changed = changed || ofName || ofFile || (event->mask & IN_Q_OVERFLOW) != 0;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
}

void SaveWatch::followFile() {
  int file = ::inotify_add_watch(inotify_.get(), path_.c_str(), kFileEvents);
  // The old file, renamed away as a backup, is no longer the script.
  if (file_ >= 0 && file != file_ && file_ != folder_) ::inotify_rm_watch(inotify_.get(), file_);
  file_ = file;
}

}  // namespace trundlet_run
