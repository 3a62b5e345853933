// How a call into the library ended, as data: every result of the core and
// of a translation to a file carries one, which a program's main maps to an
// exit status.
#pragma once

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

}  // namespace trundlet
