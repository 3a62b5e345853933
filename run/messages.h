// The runner's own lines on standard error: "trundlet-run: error: ...",
// "trundlet-run: warning: ..." and "trundlet-run: note: ...", and the translator's reports in the form
// compilers use. Each line is one write(2), so lines never mix with the
// program's or the compiler's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <trundlet/trundlet.h>

#include "problem.h"

namespace trundlet_run {

// Writes "trundlet-run: error: MESSAGE".
void writeError(std::string_view message);

// Writes "trundlet-run: error: CONTEXT[: MESSAGE][: REASON]" for `problem`.
void writeError(std::string_view context, const support::Problem& problem);

// Writes "trundlet-run: error: MESSAGE[: REASON]" for `problem`.
void writeError(const support::Problem& problem);

// Writes "trundlet-run: warning: MESSAGE".
void writeWarning(std::string_view message);

// Writes "trundlet-run: note: MESSAGE", for what --watch tells between runs.
void writeNote(std::string_view message);

// Warns that the cache entry at `path` is damaged, as `damage` says, and is
// being replaced.
void warnDamaged(const std::string& path, const support::Problem& damage);

// `path` between single quotes, its control bytes escaped.
std::string inQuotes(std::string_view path);

// Writes each report as the translator's --quiet does, one line each:
// "SCRIPT:LINE[:COLUMN]: SEVERITY: invalid line: TEXT" or "...: unknown
// escape character: X".
void writeReports(const std::vector<trundlet::KeptReport>& reports, std::string_view script,
                  std::string_view severity);

}  // namespace trundlet_run
