// An entry of the cache: a folder in the programs or preludes area holding
// its files and their record, found and checked through descriptors, and
// held with a shared lock for as long as the Entry lives, so that no other
// run removes it while this one uses it.
#pragma once

#include <string>
#include <vector>

#include "cache.h"
#include "descriptor.h"
#include "problem.h"
#include "record.h"

namespace trundlet_run {

class Entry {
 public:
  Entry() = default;

  // Finds AREA/KEY, waits for a shared lock on it and checks it against its
  // record: the folder the user's, each file there, open, a regular file of
  // the user's, of the size recorded. One that is missing (or a part of it),
  // or damaged, is not held; damage() says what is wrong with a damaged one.
  static Entry find(const Cache& cache, Area area, const std::string& key);

  // Makes the folder `name` in `work`, holding the files `names`, an entry:
  // records their sizes and digests, takes a shared lock on it and renames
  // it into place as AREA/KEY. An entry there already stays when it is
  // usable, unless `replace` (it is the damaged one); otherwise it goes
  // first, when no run holds it. The new entry is held and usable for this
  // run whether or not it went into place; a problem when it cannot be.
  static support::Problem publish(const Cache& cache, int work, const std::string& name,
                                  const std::vector<std::string>& names, Area area,
                                  const std::string& key, bool replace, Entry& entry);

  bool usable() const { return folder_.valid(); }
  const support::Problem& damage() const { return damage_; }
  int folder() const { return folder_.get(); }

  // The open file `name` of the entry; -1 when it has none.
  int file(const std::string& name) const;

  // Reads each file whole: the first one whose digest is not the one
  // recorded, as damage; empty when all match.
  support::Problem checkDigests(const Cache& cache) const;

  // Marks the entry as just used, for eviction.
  void touch() const;

 private:
  // Checks the held folder against its record: the damage, or empty, and
  // then the entry holds it unless a part is missing.
  support::Problem load(support::Descriptor folder);

  support::Descriptor folder_;
  std::vector<RecordedFile> files_;
  std::vector<support::Descriptor> open_;
  support::Problem damage_;
};

// Removes `name` in the folder open as `folder` when no run holds it: an
// exclusive lock taken without waiting, then a rename into the work area
// `work`, so that the name is free at once, and the removal of what it held.
// `removed` is false when a run holds it or it changed meanwhile.
support::Problem removeUnheld(int folder, const std::string& name, int work, bool& removed);

}  // namespace trundlet_run
