// The property that the facts of every line of an input agree with its
// translation: shared by the fuzz target and by the test that replays the
// fuzz corpus.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_fuzz {

// A description of the first fact of `input`'s lines that the translation
// contradicts, or "" when none does.
std::string brokenFactsProperty(std::string_view input);

}  // namespace trundlet_fuzz
