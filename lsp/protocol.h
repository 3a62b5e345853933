// The protocol's JSON for the server's positions, ranges and changes, both
// ways. Objects are built member by member: a nested initializer list
// copies each level again, and a large document has tens of thousands of
// ranges in one message.
#pragma once

#include <string>

#include "documents.h"
#include "rpc.h"

namespace trundlet_lsp {

// {line, character} read from `json`; a JSON exception when it is not one.
Position positionFrom(const Json& json);
Range rangeFrom(const Json& json);

// One entry of didChange's contentChanges: a range and its text, or only a text.
Change changeFrom(const Json& json);

Json positionJson(const Position& position);
Json rangeJson(const Range& range);

// A Location: `range` in the document at `uri`.
Json location(const std::string& uri, const Range& range);

}  // namespace trundlet_lsp
