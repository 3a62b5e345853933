// TEMPORARY: the parts of the library's planned front door that the runner
// uses and that trundlet.h does not offer yet, declared as planned. Remove
// this file, frontdoor_pending.cpp and their include lines once trundlet.h
// has them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "trundlet.h"

namespace trundlet {

// A report whose text is its own, to keep after the translation.
struct KeptReport {
  ReportKind kind;
  std::size_t line;      // counted from 1
  std::size_t column;    // counted from 1 in the file; 0 when tabs make it unknown
  std::size_t position;  // where in the line without its tabs, counted from 0
  std::string text;
};

struct Translation {
  Status status = Status::ok;
  std::string cpp;
  std::vector<KeptReport> reports;
};

// Translates `bytes` into a string and collects the reports, in one call.
Translation translateBytes(std::string_view bytes, const Options& options = {},
                           std::string_view scriptName = {});

// The flags every build of generated C++ uses.
const std::vector<std::string>& generatedCxxFlags();

// The optimisation flags for a release build of generated C++.
const std::vector<std::string>& generatedReleaseFlags();

}  // namespace trundlet
