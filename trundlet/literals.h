// The literals in what a line copies into its C++: string, character and
// number literals as a C++ compiler reads them in the copied text.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include <trundlet/facts.h>

namespace trundlet {

// Tells `found` of each literal of `text` (a line as the scans see it, tabs
// removed) in [begin, end), in order, as [start, stop) and its kind: a
// string or a character from its quote to the one that closes it (a
// backslash escapes the character after it), or to `end`; a number from a
// digit that no letter, digit or "_" comes before, over the letters,
// digits, "_" and "." after it.
void eachLiteral(std::string_view text, std::size_t begin, std::size_t end,
                 const std::function<void(std::size_t, std::size_t, Literal::Kind)>& found);

}  // namespace trundlet
