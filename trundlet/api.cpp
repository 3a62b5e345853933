// The core's front door: every function of trundlet.h, over the pipeline
// of script.h (bytes into lines) and program.h (lines into C++).
#include <trundlet/trundlet.h>

#include <algorithm>
#include <new>
#include <sstream>

#include "compiler_display.h"
#include "console_display.h"
#include "line_kinds.h"
#include "prelude.h"
#include "prelude_split.h"
#include "program.h"
#include "script.h"
#include "translate.h"

namespace trundlet {
namespace {

Status failed(Display& display, Failure failure) {
  display.failure(failure);
  return failure.status;
}

// Keeps a copy of every report.
class KeepingDisplay : public Display {
 public:
  // Holds a reference only: the caller owns the vector, which must outlive the display.
  explicit KeepingDisplay(std::vector<KeptReport>& kept) : kept_(kept) {}
  bool echoes() const override { return false; }
  void report(const Report& report) override {
    // The text becomes a string of its own, so a kept report stays valid after the script's lines
    // are gone.
    kept_.push_back(
        {report.kind, report.line, report.column, report.position, std::string(report.text)});
  }

 private:
  std::vector<KeptReport>& kept_;
};

// `flags` split at its spaces.
std::vector<std::string> words(std::string_view flags) {
  std::vector<std::string> split;
  std::istringstream in{std::string(flags)};
  // Extraction skips whole runs of whitespace, so doubled spaces give no empty words and empty
  // flags give an empty list.
  for (std::string word; in >> word;) split.push_back(word);
  return split;
}

}  // namespace

Status translateBytes(std::string_view bytes, Sink& out, Display& display,
                      const Options& options, std::string_view scriptName) {
  try {
    display.step(Step::reading);
    Script script;
    script.assign(bytes);
    ScriptLines lines = announce(script, display);
    // A named local, because writeProgram receives its address; a null pointer there stands for no
    // line directives.
    std::string name(options.lineName.empty() ? scriptName : options.lineName);
    std::size_t reports =
        writeProgram(lines, out, display, options.lineDirectives ? &name : nullptr);
    // A failed write outranks a strict rejection. Both are decided after the whole program went to
    // the sink, so a rejected script has still produced its output, and the done step is shown for
    // Status::ok alone.
    if (out.failed()) return Status::unwritable;
    if (options.strict && reports > 0) return Status::rejected;
    display.step(Step::done);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return failed(display, {Status::outOfMemory, ""});
  }
}

// Runs the sink-and-display form over memory. The text is taken whatever the status, so a strict
// rejection still returns both the C++ and its reports.
Translation translateBytes(std::string_view bytes, const Options& options,
                           std::string_view scriptName) {
  Translation translation;
  try {
    StringSink out(bytes.size() * 2 + preludeText().size());
    KeepingDisplay display(translation.reports);
    translation.status = translateBytes(bytes, out, display, options, scriptName);
    translation.cpp = out.take();
  } catch (const std::bad_alloc&) {
    // Reached when memory runs out outside the inner call, which catches its own; reports gathered
    // so far are dropped with the rest.
    translation = Translation{};
    translation.status = Status::outOfMemory;
  }
  return translation;
}

const std::vector<std::string>& generatedCxxFlags() {
  // Split once, on the first call; later calls return the same vector.
  static const std::vector<std::string> flags = words(TRUNDLET_GENERATED_CXX_FLAGS);
  return flags;
}

const std::vector<std::string>& generatedReleaseFlags() {
  static const std::vector<std::string> flags = words(TRUNDLET_GENERATED_RELEASE_FLAGS);
  return flags;
}

std::string remove_char(std::string text, char ch) {
  // remove moves the kept characters forward and erase cuts the leftover tail: "a-b-c" without '-'
  // gathers "abc", then loses two characters.
  text.erase(std::remove(text.begin(), text.end(), ch), text.end());
  return text;
}

bool searchText(std::string text, std::string pattern) {
  return findFollowed(text, pattern) != std::string_view::npos;
}

std::int32_t getIndex(std::string text, std::string pattern) {
  std::size_t after = findFollowed(text, pattern);
  // No match gives 0, and so would an `after` of 1; searchText tells the two apart.
  if (after == std::string_view::npos) return 0;
  return static_cast<std::int32_t>(after - 1);
}

std::string createLine(std::string line, std::ostream& console) {
  StreamConsole stream(console);
  ConsoleDisplay display(stream, stream);
  // A fragment is seldom much longer than its line: room for that spares
  // growing it on the way.
  StringSink out(line.size() + line.size() / 2 + 32);
  translateLine({line, 1}, out, display, NoFacts{});
  return out.take();
}

std::string functionHead(const std::string& header) {
  StringSink out;
  appendFunctionHead(header, out, NoFacts{});
  return out.take();
}

const std::string& prelude() { return preludeText(); }

const std::string& preludeDeclarations() {
  static const std::string declarations = [] {
    std::string split;
    // When the split fails, an empty string is kept for good, not whatever `split` holds by then.
    return declarationsOf(preludeText(), split) ? split : std::string();
  }();
  return declarations;
}

std::string compilerText(const KeptReport& kept, std::string_view script,
                         std::string_view severity) {
  // Report takes the text before the position, KeptReport the reverse, so the fields are passed
  // one by one.
  return compilerText(Report{kept.kind, kept.line, kept.column, kept.text, kept.position}, script,
                      severity);
}

}  // namespace trundlet
