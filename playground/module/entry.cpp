// The translator in the page: the library's front door, the formatter's
// indentation and the runner's split of the prelude, compiled to
// WebAssembly and handed to JavaScript as plain objects.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "indent.h"
#include "prelude_split.h"
#include "trundlet.h"

namespace {

using emscripten::val;

// The name compiler messages give the script: the page shows only its lines.
constexpr std::string_view kScriptName = "script.trd";

const char* statusName(trundlet::Status status) {
  switch (status) {
    case trundlet::Status::ok: return "ok";
    case trundlet::Status::rejected: return "rejected";
    case trundlet::Status::outOfMemory: return "outOfMemory";
    default: return "failed";  // the file statuses: no file is involved here
  }
}

const char* kindName(trundlet::ReportKind kind) {
  return kind == trundlet::ReportKind::invalidLine ? "invalidLine" : "unknownEscape";
}

// Keeps each report as a JavaScript object, with the words that the
// compiler form of the reports gives it after "warning: ".
class PageDisplay : public trundlet::Display {
 public:
  bool echoes() const override { return false; }
  void report(const trundlet::Report& report) override {
    constexpr std::string_view kSeverity = "warning";
    std::string text = trundlet::compilerText(report, "", kSeverity);
    std::size_t words = text.find(kSeverity);
    val item = val::object();
    item.set("line", static_cast<double>(report.line));
    item.set("column", static_cast<double>(report.column));
    item.set("position", static_cast<double>(report.position));
    item.set("kind", val(kindName(report.kind)));
    item.set("text", val(std::string(report.text)));
    item.set("message", val(text.substr(words == std::string::npos ? 0 : words + kSeverity.size() + 2)));
    reports_.call<void>("push", item);
  }
  val reports() const { return reports_; }

 private:
  val reports_ = val::array();
};

// A copy of `text` as a Uint8Array: the generated file holds the script's
// bytes as they are, which need not be UTF-8 where an escape splits a letter.
val bytesOf(const std::string& text) {
  return val(emscripten::typed_memory_view(text.size(), reinterpret_cast<const unsigned char*>(text.data())))
      .call<val>("slice");
}

// The script line of each line of the translation without directives, read
// from the "#line" directives of `directed`: 0 for the prelude's lines,
// which come before the first directive.
std::vector<std::uint32_t> scriptLines(std::string_view directed) {
  constexpr std::string_view kDirective = "#line ";
  std::vector<std::uint32_t> lines;
  std::uint32_t next = 0;
  while (!directed.empty()) {
    std::size_t feed = directed.find('\n');
    std::string_view line = directed.substr(0, feed);
    directed.remove_prefix(feed == std::string_view::npos ? directed.size() : feed + 1);
    if (line.substr(0, kDirective.size()) == kDirective) {
      next = 0;
      for (std::size_t at = kDirective.size(); at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
        next = next * 10 + static_cast<std::uint32_t>(line[at] - '0');
      }
      continue;
    }
    lines.push_back(next);
    if (next != 0) ++next;
  }
  return lines;
}

// The translation as the native translator writes it: the generated file,
// the status and the reports.
val translate(const std::string& script) {
  trundlet::StringSink out(script.size() * 2 + trundlet::prelude().size());
  PageDisplay display;
  trundlet::Status status = trundlet::translateBytes(script, out, display);
  val result = val::object();
  result.set("status", val(statusName(status)));
  result.set("cpp", bytesOf(out.take()));
  result.set("reports", display.reports());
  return result;
}

// What compiling and the cursor need: the translation with "#line"
// directives (so that the compiler names script lines) and the script line
// of each line of the translation without them.
val compileForm(const std::string& script) {
  trundlet::Options options;
  options.lineDirectives = true;
  trundlet::Translation translation = trundlet::translateBytes(script, options, kScriptName);
  val lines = val::array();
  for (std::uint32_t line : scriptLines(translation.cpp)) lines.call<void>("push", line);
  val result = val::object();
  result.set("cpp", bytesOf(translation.cpp));
  result.set("name", val(std::string(kScriptName)));
  result.set("lines", lines);
  return result;
}

std::string reindent(const std::string& script) { return trundlet_format::reindent(script); }

// The formatter's block depth of each line.
val depths(const std::string& script) {
  val result = val::array();
  for (std::size_t depth : trundlet_format::depths(script)) result.call<void>("push", static_cast<double>(depth));
  return result;
}

// The prelude, and its declarations when it splits into declarations and
// functions (empty otherwise: the program then compiles whole).
val prelude() {
  const std::string& text = trundlet::prelude();
  std::string declarations;
  if (!trundlet_run::declarationsOf(text, declarations)) declarations.clear();
  val result = val::object();
  result.set("text", val(text));
  result.set("declarations", val(declarations));
  return result;
}

// The flags every build of generated C++ uses, then the release flags.
val flags() {
  val result = val::array();
  for (const std::string& flag : trundlet::generatedCxxFlags()) result.call<void>("push", val(flag));
  for (const std::string& flag : trundlet::generatedReleaseFlags()) result.call<void>("push", val(flag));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trundlet_playground) {
  emscripten::function("translate", &translate);
  emscripten::function("compileForm", &compileForm);
  emscripten::function("reindent", &reindent);
  emscripten::function("depths", &depths);
  emscripten::function("prelude", &prelude);
  emscripten::function("flags", &flags);
}
