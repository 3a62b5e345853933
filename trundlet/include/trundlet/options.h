// How a translation runs, beyond what it reads and writes.
#pragma once

#include <string>

namespace trundlet {

struct Options {
  bool quiet = false;           // no console; reports on standard error, compiler-style
  bool strict = false;          // any report fails the run, and nothing is written
  bool lineDirectives = false;  // "#line" directives name the script's lines
  // The script's name in those directives when it is not the path it is read
  // from: a build names it from where the compiler runs, the same in every checkout.
  std::string lineName;
};

}  // namespace trundlet
