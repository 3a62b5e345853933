// What the translator reports about a script's lines, as data, and what a
// translation held in memory gives back.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <trundlet/status.h>

namespace trundlet {

enum class ReportKind {
  invalidLine,     // a line of no known kind; `text` is the line
  unknownEscape,   // "@" and a letter other than "A" or "_"; `text` is the letter
  carriageReturn,  // the first line that ends with a carriage return (Windows line
                   // ends), once for the script; `text` is empty
};

// A report whose text is its own, to keep after the translation.
struct KeptReport {
  ReportKind kind;
  std::size_t line;      // counted from 1
  std::size_t column;    // counted from 1 in the file's line, tabs included; 0 for the whole line
  std::size_t position;  // where in the line without its tabs, counted from 0
  std::string text;
};

// A translation held in memory: how it ended, the C++ and the reports.
struct Translation {
  Status status = Status::ok;
  std::string cpp;
  std::vector<KeptReport> reports;
};

}  // namespace trundlet
