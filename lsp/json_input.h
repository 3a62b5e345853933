// Message bodies read into JSON values. simdjson parses each body at memory
// speed, and its values become nlohmann-json values, which the rest of the
// server reads and writes; a body that simdjson refuses is read by
// nlohmann-json's own parser, so that whatever it accepts, and every answer
// to what it refuses, stays as it was. A large didOpen is one long string:
// nlohmann-json's parser takes it a character at a time.
#pragma once

#include <string>

#include "rpc.h"

namespace trundlet_lsp {

// The JSON value of `body`, which it takes (its storage becomes the first
// long string of the value); a discarded value when `body` is not JSON,
// as nlohmann-json's parse without exceptions gives. The one value that the
// two parsers tell apart is "-0", which is the integer 0 here and a signed
// integer 0 there: the same number in every answer written.
Json parseJson(std::string body);

}  // namespace trundlet_lsp
