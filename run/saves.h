// Telling when a script is saved, however an editor saves it: written in
// place, or replaced by another file renamed over it or made anew under its
// name. inotify watches the name in its folder and the file that the name
// leads to, through a link too.
#pragma once

#include <string>

#include "descriptor.h"
#include "problem.h"

namespace trundlet_run {

class SaveWatch {
 public:
  // Watches `path`; a problem when its folder cannot be watched.
  support::Problem open(const std::string& path);

  // Polls readable while events wait.
  int fd() const { return inotify_.get(); }

  // Reads the events that wait, without waiting for more: true when one of
  // them is of the script.
  bool changed();

  // Watches the file that the name leads to now, which a save may have
  // replaced; the old one is let go. Nothing when the name leads nowhere
  // yet: the folder's watch tells when it does.
  void followFile();

 private:
  support::Descriptor inotify_;
  std::string path_;
  std::string name_;  // the script's name in its folder
  int folder_ = -1;   // the watches of the folder and of the file, or -1
  int file_ = -1;
};

}  // namespace trundlet_run
