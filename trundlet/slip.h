// Why an invalid line has no kind, read off the same tests and keyword
// table that decide a line's kind.
#pragma once

#include <optional>
#include <string_view>

#include <trundlet/facts.h>

namespace trundlet {

// What the facts tell of an invalid line.
struct SlipFound {
  Slip slip = Slip::unknown;
  std::string_view meant;   // the keyword meant, without its space
  std::optional<Mend> mend;  // in the line as given, without tabs
};

// The slip of `line`, a body or main-section line without its tabs that the
// dispatch finds invalid.
SlipFound slipOf(std::string_view line);

}  // namespace trundlet
