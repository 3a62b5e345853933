// The translation of bytes as the library's own program and the tests drive
// it: into a Sink, shown on a Display of their own choosing.
#pragma once

#include <string>
#include <string_view>

#include <trundlet/options.h>
#include <trundlet/status.h>

#include "display.h"
#include "sink.h"

namespace trundlet {

// Translates `bytes` exactly as a file holding them is translated: the C++
// into `out`, the run (steps, echo, reports) on `display`. With
// `options.lineDirectives`, "#line" directives name `options.lineName`, or
// `scriptName` when that is empty. Returns ok; rejected with
// `options.strict` and a report (`out` then holds the C++ all the same);
// unwritable when `out` failed; or outOfMemory.
Status translateBytes(std::string_view bytes, Sink& out, Display& display,
                      const Options& options = {}, std::string_view scriptName = {});

}  // namespace trundlet
