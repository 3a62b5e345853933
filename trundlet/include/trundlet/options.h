// How a translation runs, beyond what it reads and writes.
#pragma once

namespace trundlet {

struct Options {
  bool quiet = false;           // no console; reports on standard error, compiler-style
  bool strict = false;          // any report fails the run, and nothing is written
  bool lineDirectives = false;  // "#line" directives name the script's lines
};

}  // namespace trundlet
