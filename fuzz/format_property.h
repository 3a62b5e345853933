// The formatter's property, for every input whatever its bytes: shared by
// the fuzz target and by the formatter's tests.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_fuzz {

// Formats `input` and checks that the translator cannot tell: the formatted
// script's console and C++ (with and without line directives) are byte for
// byte the original's, its lines are the original's, and formatting it
// again changes nothing. Returns what failed, or "" when all holds.
std::string brokenFormatProperty(std::string_view input);

}  // namespace trundlet_fuzz
