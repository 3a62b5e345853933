// One file at a time: read it whole, re-indent it, and put the result where
// the command line asks.
#include "formatter.h"

#include <cstring>
#include <string>

#include <unistd.h>

#include <trundlet/trundlet.h>

#include "files.h"

namespace trundlet_format {
namespace {

struct Run {
  const CommandLine& command;
  int outputError = 0;  // of the first write to standard output that failed
  bool failed = false;
  bool unformatted = false;
};

void reportError(Run& run, std::string_view what, std::string_view reason) {
  std::string line = "trundlet-format: error: ";
  line.append(what).append(": ").append(reason).append("\n");
  writeAll(STDERR_FILENO, line);
  run.failed = true;
}

std::string quoted(const std::string& name) { return "'" + name + "'"; }

// After a failed write standard output takes nothing more: a part of a
// file followed by the next file would look like one whole file.
void emit(Run& run, std::string_view bytes) {
  if (run.outputError == 0) run.outputError = writeAll(STDOUT_FILENO, bytes);
}

void formatOne(Run& run, const std::string& name) {
  const bool standardInput = name == "-";
  std::string bytes;
  int error = standardInput ? readAll(STDIN_FILENO, bytes) : readFile(name, bytes);
  if (error != 0) return reportError(run, "cannot read " + quoted(name), std::strerror(error));
  const trundlet::Reindented reindented = trundlet::reindent(bytes);
  if (reindented.status != trundlet::Status::ok) {
    return reportError(run, "cannot format " + quoted(name), "out of memory");
  }
  const std::string& formatted = reindented.text;
  if (run.command.check) {
    if (formatted == bytes) return;
    run.unformatted = true;
    return emit(run, (standardInput ? std::string("(standard input)") : name) + "\n");
  }
  if (!run.command.inPlace) return emit(run, formatted);
  // An unchanged file is not written at all: it keeps its time and its links.
  if (formatted == bytes) return;
  std::string reason = replaceFile(name, formatted);
  if (!reason.empty()) reportError(run, "cannot replace " + quoted(name), reason);
}

}  // namespace

Outcome formatFiles(const CommandLine& command) {
  Run run{command};
  for (const std::string& name : command.files) formatOne(run, name);
  if (run.outputError != 0) {
    reportError(run, "cannot write to standard output", std::strerror(run.outputError));
  }
  if (run.failed) return Outcome::failed;
  return run.unformatted ? Outcome::unformatted : Outcome::done;
}

}  // namespace trundlet_format
