// Properties that hold for every input of the translator, whatever its bytes:
// shared by the fuzz target and by the test that replays the fuzz corpus.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_fuzz {

// Reads `input` as a whole script in memory, translates it, and translates
// each of its lines (and `input` itself as one line) by itself. Returns a
// description of the first property that fails, or "" when all hold.
std::string brokenProperty(std::string_view input);

}  // namespace trundlet_fuzz
