// What formatting changes in a text, as a unified diff that `patch`
// applies. Re-indenting moves no line and adds none, so the two texts are
// compared line for line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trundlet_format {

// A unified diff from `before` to `after`, both named `name`, with three
// lines of context around each change; empty when they are the same. A
// text and its re-indenting hold the same number of lines; texts that do
// not are shown as one change of every line.
std::string unifiedDiff(std::string_view name, std::string_view before, std::string_view after);

}  // namespace trundlet_format
