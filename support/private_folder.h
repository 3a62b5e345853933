// Private folders opened on descriptors: where a program keeps what it will
// later run or read back (compiled programs, precompiled headers, files to
// compile), so that another user who swaps a link between a check and a use
// gains nothing. Once open, every step goes through the descriptor (openat,
// mkdirat, renameat, unlinkat, fstatat with AT_SYMLINK_NOFOLLOW, O_NOFOLLOW
// on every open), never through the path again.
#pragma once

#include <string>
#include <string_view>

#include "descriptor.h"
#include "problem.h"

namespace support {

// A folder open on a descriptor, and the path that named it, for messages.
struct Folder {
  Descriptor fd;
  std::string path;
};

// Opens the folder at the absolute `path` as a private folder of the user's.
// Each component is opened from "/" down, relative to the one above, with
// O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC, and checked on its descriptor: each
// folder above must be the user's or root's, and writable by group or others
// only when it is sticky (as /tmp is), so that no other user can rename or
// replace what it holds. A symbolic link above is read and its target walked
// the same way, but only when it is the user's or root's. The folder itself
// must be a folder, not a link, the user's, and writable by no one else; it
// loses any bits that others have (mode 0700). With `make`, missing folders
// are made with mode 0700. The problem's message is empty, or says "it ...",
// when the folder itself is at fault; otherwise it names the folder above.
Problem openPrivateFolder(const std::string& path, Folder& folder, bool make = true);

// Opens the folder `name` in `parent`, made with mode 0700 when it is missing,
// and checks it as openPrivateFolder checks the folder itself.
Problem openPrivateFolderAt(const Folder& parent, const std::string& name, Folder& folder);

// A fresh private folder and the folder it was made in.
struct TemporaryFolder {
  Folder base;
  Folder folder;
  std::string name;  // its name in `base`
};

// Makes a folder PREFIX-RANDOM, mode 0700, in $TMPDIR when that is an
// absolute path, else in /tmp; that folder and those above it are checked as
// the folders above a private folder are. On a problem `made` is left empty.
Problem makeTemporaryFolder(std::string_view prefix, TemporaryFolder& made);

// Removes a folder that makeTemporaryFolder made, and everything in it.
Problem removeTemporaryFolder(TemporaryFolder& made);

// The folder where temporary folders are made: $TMPDIR or /tmp.
std::string temporaryBase();

}  // namespace support
