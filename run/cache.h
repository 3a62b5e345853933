// The cache of compiled programs, in a private folder of the user's that is
// used only through descriptors once it is open:
//   ROOT/key             the user's secret (mode 0600), which keys every name below
//   ROOT/programs/KEY/   a compiled program and its record
//   ROOT/preludes/KEY/   the prelude as a header, its functions compiled, its
//                        precompiled form, and their record
//   ROOT/compilers/KEY   what a compiler said of its version, with its digest
//   ROOT/work/NAME/      a live run's own folder, locked by that run
// An entry is made whole in a run's work folder and renamed into place, so
// that a reader finds it complete or not at all. A run holds a shared lock on
// each entry it uses, from before it is in place until the compile that uses
// it ends or the program starts; eviction and --clear-cache take an
// exclusive one without waiting, and pass by what they cannot have.
#pragma once

#include <cstdint>
#include <string>

#include "descriptor.h"
#include "digest.h"
#include "private_folder.h"
#include "problem.h"

namespace trundlet_run {

enum class Area { programs, preludes, compilers, work };

class Cache {
 public:
  // Opens the user's cache folder (XDG_CACHE_HOME/trundlet, else
  // ~/.cache/trundlet) as a private folder, making it when it is missing,
  // and its areas and secret. One that cannot be used (not a folder, a link,
  // another user's, writable by others, in a folder that others may change,
  // read-only, on a file system that runs no programs) gives one warning and
  // a private temporary folder for this run instead. False, after an error
  // line, when neither can be had.
  bool open();

  // True when this run works in a temporary folder, to be removed before
  // the program starts.
  bool temporary() const { return temporary_.folder.fd.valid(); }

  // The folder's path as the settings name it, for messages.
  const std::string& root() const { return root_.path; }

  // The descriptor of an area's folder.
  int area(Area area) const { return areas_[static_cast<int>(area)].fd.get(); }

  // ROOT/AREA/NAME, for messages.
  std::string pathOf(Area area, const std::string& name) const;

  // A digest keyed with the cache's secret.
  Digest digest() const { return Digest(secret_); }

  // A problem when the cache's file system has too little room left to
  // build in (a program, or the prelude's precompiled header).
  support::Problem roomToBuild() const;

  // After `problem` (no room left, a write that failed for want of it),
  // warns once and goes on in a private temporary folder; false, after an
  // error line, when there is none to be had.
  bool fallBack(const support::Problem& problem);

  // Removes the least recently used programs and preludes that no run holds
  // until the cache holds at most `cap` bytes; also what runs that ended
  // without cleaning up left in the work area.
  void evict(std::uint64_t cap) const;

  // Removes the whole temporary folder of this run, if it has one.
  void removeTemporary();

  // Opens the existing folder `folder` as a cache to clear: the checks of
  // open(), but nothing is made but its areas, and there is no fallback.
  support::Problem openToClear(const std::string& folder);

  // Removes everything that no run holds but the areas and the secret;
  // what runs hold stays, and they go on.
  support::Problem clear() const;

 private:
  support::Problem openFolder(const std::string& folder);
  bool openTemporary();
  support::Problem openAreas();
  support::Problem loadSecret();

  support::Folder root_;
  support::TemporaryFolder temporary_;
  support::Folder areas_[4];
  Secret secret_{};
};

// A run's own folder in ROOT/work, locked by the run for as long as it lives,
// so that eviction and --clear-cache pass it by, and removed when it goes.
class WorkFolder {
 public:
  explicit WorkFolder(const Cache& cache) : cache_(cache) {}
  ~WorkFolder();
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  support::Problem make();
  int fd() const { return fd_.get(); }

 private:
  const Cache& cache_;
  support::Descriptor fd_;
  std::string name_;
};

// Waits for the lock `operation` (LOCK_SH or LOCK_EX) on `fd`. False when
// a signal ends the run first, or the file system has no locks.
bool waitForLock(int fd, int operation);

// The user's cache folder: XDG_CACHE_HOME/trundlet when XDG_CACHE_HOME is an
// absolute path, else HOME/.cache/trundlet (HOME from the environment or the
// password database); empty when there is no home.
std::string userCacheFolder();

// The cap from TRUNDLET_CACHE_SIZE (bytes, or a number with K, M or G),
// 256 MiB when it is not set; false when it is not a size.
bool cacheCap(std::uint64_t& cap);

// Removes from the user's cache folder, if there is one, everything that no
// run holds; runs that are compiling go on. Returns the exit status: 1, with
// an error written, when it is not the user's own folder or cannot be emptied.
int clearCache();

}  // namespace trundlet_run
