// One file at a time: take its bytes whole (a file mapped), re-indent it,
// and put the result where the command line asks.
#include "formatter.h"

#include <algorithm>
#include <string>

#include <unistd.h>

#include <trundlet/trundlet.h>

#include "arguments.h"
#include "diff.h"
#include "files.h"
#include "standard_streams.h"
#include "whole_io.h"

namespace trundlet_format {
namespace {

using support::Problem;
using trundlet::quoted;

struct Run {
  const CommandLine& command;
  Problem output;  // of the first write to standard output that failed
  bool failed = false;
  bool unformatted = false;
};

void reportError(Run& run, std::string_view what, const Problem& problem) {
  support::writeErrorLine("trundlet-format", support::explained(what, problem));
  run.failed = true;
}

// After a failed write standard output takes nothing more: a part of a
// file followed by the next file would look like one whole file.
void emit(Run& run, std::string_view bytes) {
  if (!run.output) run.output = support::writeAll(STDOUT_FILENO, bytes);
}

// The formatted text, written to standard output as it is made.
class ToOutput : public trundlet::ReindentReceiver {
 public:
  explicit ToOutput(Run& run) : run_(run) {}
  bool take(std::string_view piece) override {
    emit(run_, piece);
    return !run_.output;
  }

 private:
  Run& run_;
};

// The formatted text compared with the text as it was, until they differ.
class Compare : public trundlet::ReindentReceiver {
 public:
  explicit Compare(std::string_view bytes) : bytes_(bytes) {}
  bool take(std::string_view piece) override {
    std::string_view rest = bytes_.substr(same_);
    if (rest.substr(0, piece.size()) == piece) {
      same_ += piece.size();
      return true;
    }
    // Where they part: the first byte that formatting changes.
    std::string_view head = rest.substr(0, piece.size());
    same_ += static_cast<std::size_t>(
        std::mismatch(head.begin(), head.end(), piece.begin()).first - head.begin());
    return false;
  }
  // True once every piece matched and nothing of the text is left over.
  bool same(trundlet::Status status) const {
    return status == trundlet::Status::ok && same_ == bytes_.size();
  }
  // The bytes of the text that the formatted text begins with.
  std::size_t differsAt() const { return same_; }

 private:
  std::string_view bytes_;
  std::size_t same_ = 0;
};

// The line, counted from 1, that holds byte `at` of `bytes`.
std::size_t lineAt(std::string_view bytes, std::size_t at) {
  return 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

void formatOne(Run& run, const std::string& name) {
  const bool standardInput = name == "-";
  const std::string shownName = standardInput ? std::string(support::kStandardInputName) : name;
  Input input;
  Problem read = standardInput ? input.read(STDIN_FILENO) : loadFile(name, input);
  if (read) return reportError(run, "cannot read " + quoted(shownName), read);
  const std::string_view bytes = input.bytes();
  auto outOfMemory = [&] {
    reportError(run, "cannot format " + quoted(shownName), {"out of memory", 0});
  };
  // Standard output takes the text a piece at a time, never held whole.
  if (!run.command.check && !run.command.diff && !run.command.inPlace) {
    ToOutput output(run);
    if (trundlet::reindent(bytes, output) == trundlet::Status::outOfMemory) outOfMemory();
    return;
  }
  Compare compare(bytes);
  trundlet::Status status = trundlet::reindent(bytes, compare);
  if (status == trundlet::Status::outOfMemory) return outOfMemory();
  // An unchanged file is not written at all: it keeps its time and its links.
  if (compare.same(status)) return;
  if (run.command.check) {
    run.unformatted = true;
    // As compilers name a place, so that an editor opens the file there.
    return emit(run, shownName + ":" + std::to_string(lineAt(bytes, compare.differsAt())) +
                         ": not formatted\n");
  }
  const trundlet::Reindented reindented = trundlet::reindent(bytes);
  if (reindented.status != trundlet::Status::ok) return outOfMemory();
  if (run.command.diff) {
    run.unformatted = true;
    return emit(run, unifiedDiff(shownName, bytes, reindented.text));
  }
  if (Problem problem = replaceFile(name, reindented.text)) {
    reportError(run, "cannot replace " + quoted(name), problem);
  }
}

}  // namespace

Outcome formatFiles(const CommandLine& command) {
  Run run{command, {}};
  for (const std::string& name : command.files) formatOne(run, name);
  if (run.output) reportError(run, "cannot write to standard output", run.output);
  if (run.failed) return Outcome::failed;
  return run.unformatted ? Outcome::unformatted : Outcome::done;
}

}  // namespace trundlet_format
