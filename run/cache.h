// The cache of compiled programs, in a private folder of the user's:
//   ROOT/programs/KEY    a compiled program
//   ROOT/preludes/KEY/   the prelude as a header and its precompiled form
//   ROOT/compilers/KEY   what a compiler said of its version
//   ROOT/work/XXXXXX/    a run's own folder while it compiles
// Everything is made in a run's work folder and renamed into place, so a
// reader finds an entry complete or not at all, and racing runs each finish.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trundlet_run {

class Cache {
 public:
  // Opens the user's cache folder (XDG_CACHE_HOME/trundlet, else
  // ~/.cache/trundlet), making it with mode 0700 when it is missing. One
  // that cannot be used (not a folder, another user's, writable by others,
  // not writable) gives one warning and a private temporary folder for this
  // run instead. False, with an error written, when neither can be had.
  bool open();

  // True when this run works in a temporary folder, to be removed before
  // the program starts.
  bool temporary() const { return temporary_; }
  const std::string& root() const { return root_; }

  // ROOT/AREA/KEY.
  std::string path(std::string_view area, std::string_view key) const;

  // Makes a new private folder under ROOT/work; empty, with errno set, on failure.
  std::string makeWorkFolder() const;

  // Moves `from`, made in a work folder, to AREA/KEY. True also when another
  // run has put a folder there first: entries of one key are alike.
  bool publish(const std::string& from, std::string_view area, std::string_view key) const;

  // Removes the oldest programs and preludes (by last use) until the cache
  // holds at most `cap` bytes, never one of `keep`; also work folders that a
  // run ended by a signal left behind long ago.
  void evict(std::uint64_t cap, const std::vector<std::string>& keep) const;

  // Removes the whole temporary folder of this run.
  void removeTemporary() const;

 private:
  bool openTemporary();

  std::string root_;
  bool temporary_ = false;
};

// Marks `path` as just used, for eviction.
void touch(const std::string& path);

// The cap from TRUNDLET_CACHE_SIZE (bytes, or a number with K, M or G),
// 256 MiB when it is not set; false when it is not a size.
bool cacheCap(std::uint64_t& cap);

// Empties the user's cache folder, if there is one. Returns the exit
// status: 1, with an error written, when it is not the user's own folder or
// cannot be emptied.
int clearCache();

}  // namespace trundlet_run
