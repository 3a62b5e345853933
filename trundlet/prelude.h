// The runtime functions that open every generated file.
#pragma once

#include <string>

namespace trundlet {

// The prelude's text: includes, then the runtime functions, one line each.
const std::string& preludeText();

}  // namespace trundlet
