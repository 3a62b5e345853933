// The line kinds: each appends the fragment of one line to a sink and hands
// what it finds wrong to a report sink. None keeps state between lines. Each
// is instantiated for the translation's NoFacts and the facts' Observed
// (observer.h), in its own file.
#pragma once

#include <cstddef>
#include <string_view>

#include <trundlet/outline.h>

#include "observer.h"
#include "reports.h"
#include "sink.h"
#include "text.h"

namespace trundlet {

// Translates one body or main-section line (dispatch.cpp). Nothing is
// appended for a comment, "\n" for an invalid line.
template <typename Facts>
void translateLine(const Line& line, Sink& out, Reports& reports, Facts facts);

// The kind of a body or main-section line, as translateLine decides it.
LineKind statementKind(std::string_view line);

// A line that begins with "F_" and has no arrow (call.cpp).
template <typename Facts>
void callStatement(const Line& line, Sink& out, Reports& reports, Facts facts);

// A line that holds the arrow, whose target starts at `target`: a
// declaration when it begins with "[", otherwise an assignment (assignment.cpp).
template <typename Facts>
void assignment(const Line& line, std::size_t target, Sink& out, Reports& reports, Facts facts);

}  // namespace trundlet
