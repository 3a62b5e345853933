// How a run ended, as data: the status that main maps to an exit status, and
// for a run that ended early, what went wrong and where.
#pragma once

#include <cstddef>
#include <string_view>

namespace trundlet {

enum class Status {
  ok,           // translated (invalid lines included)
  unreadable,   // the script could not be opened or read
  unwritable,   // the output could not be opened, written or closed
  sameFile,     // the output is the script itself
  looksLikeScript,  // the output is a file of scripts' name and not a generated file
  rejected,     // with --strict, lines were reported: nothing written
  outOfMemory,  // memory ran out: nothing written
};

// A run that ended early: how, the file concerned, the errno when the
// system gave one, and the number of reports for a rejected script.
struct Failure {
  Status status;
  std::string_view path;
  int error = 0;
  std::size_t reports = 0;
};

}  // namespace trundlet
