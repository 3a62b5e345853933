// The one command-line convention of the four programs, as GNU tools have
// it: long options, a few of one letter, "--" to end them, "-h" and
// "--help", "--version", and the texts of a wrong command line
//   PROG: error: unrecognized option '--x'
//   Try 'PROG --help' for more information.
// with status 2. "-" alone is an operand, which each program reads as
// standard input (or output) where it reads (or writes) a script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace support {

// How an option takes its value.
enum class Takes {
  nothing,
  value,          // "--name VALUE", "--name=VALUE", "-x VALUE", "-xVALUE"
  optionalValue,  // "--name" alone, or "--name=VALUE"
};

// One option of a program's, besides "-h", "--help" and "--version", which
// every program has.
struct OptionRule {
  int id;                 // the program's own number for it
  std::string_view name;  // its long name without the dashes: "cxx-flag"
  char letter = 0;        // its one-letter form: 'o' for "-o"; 0 for none
  Takes takes = Takes::nothing;
};

// Where a program's options may stand.
enum class OptionsStand {
  anywhere,      // before, between and after the operands, as GNU tools permute them
  beforeOperand, // before the first operand: the words after it are all operands,
                 // as a command's arguments are
};

// What a command line asks before any work of the program's own.
enum class Asked { work, help, version, wrongUsage };

struct GivenOption {
  int id;
  std::string value;
  bool hasValue = false;  // for an optional value: "--name=" gives an empty one
};

struct Arguments {
  Asked asked = Asked::work;
  std::vector<GivenOption> options;   // in the order given
  std::vector<std::string> operands;  // in the order given
  std::string error;                  // what is wrong, for wrong usage
};

// Reads `argv` by the convention: the first of "-h", "--help", "--version"
// or a fault (an unknown option, a value missing or not allowed) settles
// the command line there.
Arguments readArguments(int argc, const char* const* argv, const std::vector<OptionRule>& rules,
                        OptionsStand stand);

// The name that reports give a script read from standard input.
inline constexpr std::string_view kStandardInputName = "(standard input)";

// The status of a command line that asked for help or the version, or was
// wrong, after its answer: the help text (which starts "Usage: PROG ") or
// "PROG VERSION" on standard output, 0, or 1 after an error line when
// standard output cannot take it; the two lines of wrong usage above on
// standard error, 2.
int answer(std::string_view program, Asked asked, std::string_view help,
           std::string_view error);

}  // namespace support
