// One file at a time: take its bytes whole (a file mapped), re-indent it,
// and put the result where the command line asks.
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

// The formatted text, written to standard output as it is made.
class ToOutput : public trundlet::ReindentReceiver {
 public:
  explicit ToOutput(Run& run) : run_(run) {}
  bool take(std::string_view piece) override {
    emit(run_, piece);
    return run_.outputError == 0;
  }

 private:
  Run& run_;
};

// The formatted text compared with the text as it was, until they differ.
class Compare : public trundlet::ReindentReceiver {
 public:
  explicit Compare(std::string_view bytes) : rest_(bytes) {}
  bool take(std::string_view piece) override {
    if (rest_.substr(0, piece.size()) != piece) return false;
    rest_.remove_prefix(piece.size());
    return true;
  }
  // True once every piece matched and nothing of the text is left over.
  bool same(trundlet::Status status) const {
    return status == trundlet::Status::ok && rest_.empty();
  }

 private:
  std::string_view rest_;
};

void formatOne(Run& run, const std::string& name) {
  const bool standardInput = name == "-";
  Input input;
  int error = standardInput ? input.read(STDIN_FILENO) : loadFile(name, input);
  if (error != 0) return reportError(run, "cannot read " + quoted(name), std::strerror(error));
  const std::string_view bytes = input.bytes();
  auto outOfMemory = [&] { reportError(run, "cannot format " + quoted(name), "out of memory"); };
  // Standard output takes the text a piece at a time, never held whole.
  if (!run.command.check && !run.command.inPlace) {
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
    return emit(run, (standardInput ? std::string("(standard input)") : name) + "\n");
  }
  const trundlet::Reindented reindented = trundlet::reindent(bytes);
  if (reindented.status != trundlet::Status::ok) return outOfMemory();
  std::string reason = replaceFile(name, reindented.text);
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
