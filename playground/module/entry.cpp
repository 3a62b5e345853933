// The translator in the page: the library's core (translation, reports,
// the facts of each line, the indentation) and the runner's split of the
// prelude, compiled to WebAssembly and handed to JavaScript as plain objects.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <trundlet/trundlet.h>


namespace {

using emscripten::val;

// The name compiler messages give the script: the page shows only its lines.
constexpr std::string_view kScriptName = "script.trd";

const char* statusName(trundlet::Status status) {
  switch (status) {
    case trundlet::Status::ok:
      return "ok";
    case trundlet::Status::rejected:
      return "rejected";
    case trundlet::Status::outOfMemory:
      return "outOfMemory";
    default:
      return "failed";  // the file statuses: no file is involved here
  }
}

const char* kindName(trundlet::ReportKind kind) {
  switch (kind) {
    case trundlet::ReportKind::invalidLine: return "invalidLine";
    case trundlet::ReportKind::unknownEscape: return "unknownEscape";
    case trundlet::ReportKind::carriageReturn: return "carriageReturn";
  }
  return "";
}

// A copy of `text` as a Uint8Array: the generated file holds the script's
// bytes as they are, which need not be UTF-8 where an escape splits a letter.
val bytesOf(const std::string& text) {
  return val(emscripten::typed_memory_view(text.size(),
                                           reinterpret_cast<const unsigned char*>(text.data())))
      .call<val>("slice");
}

// Each report as an object, with the words that the compiler form of the
// reports gives it after "warning: ".
val reportsOf(const std::vector<trundlet::KeptReport>& kept) {
  constexpr std::string_view kSeverity = "warning";
  val reports = val::array();
  for (const trundlet::KeptReport& report : kept) {
    std::string text = trundlet::compilerText(report, "", kSeverity);
    std::size_t words = text.find(kSeverity);
    val item = val::object();
    item.set("line", static_cast<double>(report.line));
    item.set("column", static_cast<double>(report.column));
    item.set("position", static_cast<double>(report.position));
    item.set("kind", val(kindName(report.kind)));
    item.set("text", val(report.text));
    item.set("message",
             val(text.substr(words == std::string::npos ? 0 : words + kSeverity.size() + 2)));
    reports.call<void>("push", item);
  }
  return reports;
}

// The translation as the native translator writes it: the generated file,
// the status and the reports.
val translate(const std::string& script) {
  trundlet::Translation translation = trundlet::translateBytes(script);
  val result = val::object();
  result.set("status", val(statusName(translation.status)));
  result.set("cpp", bytesOf(translation.cpp));
  result.set("reports", reportsOf(translation.reports));
  return result;
}

// Appends the owner `line` for each C++ line that begins in `cpp`; `open`
// tells whether a C++ line is under way, begun by an earlier piece.
void own(std::string_view cpp, std::uint32_t line, bool& open, val& owners) {
  for (char ch : cpp) {
    if (!open) owners.call<void>("push", line);
    open = ch != '\n';
  }
}

// The script line of each line of the translation (counted from 1; 0 for
// the prelude's), from the facts of each line: the prelude, then each
// line's C++, then the ending, which belongs to the last line, are the
// generated file.
val cppLines(const std::string& script) {
  trundlet::FactsOptions options;
  trundlet::Facts facts = trundlet::lineFacts(script, options);
  val owners = val::array();
  if (facts.status != trundlet::Status::ok) return owners;
  bool open = false;
  own(trundlet::prelude(), 0, open, owners);
  for (const trundlet::LineFacts& line : facts.lines) {
    own(line.cpp, static_cast<std::uint32_t>(line.number), open, owners);
  }
  own(facts.ending, static_cast<std::uint32_t>(facts.lines.empty() ? 0 : facts.lines.back().number),
      open, owners);
  return owners;
}

// What the compiler needs: the translation with "#line" directives, so that
// its messages name the script's lines.
val compileForm(const std::string& script) {
  trundlet::Options options;
  options.lineDirectives = true;
  trundlet::Translation translation = trundlet::translateBytes(script, options, kScriptName);
  val result = val::object();
  result.set("cpp", bytesOf(translation.cpp));
  result.set("name", val(std::string(kScriptName)));
  return result;
}

// The script re-indented as trundlet-format does it; the script as it is
// when memory runs out.
std::string reindent(const std::string& script) {
  trundlet::Reindented done = trundlet::reindent(script);
  return done.status == trundlet::Status::ok ? done.text : script;
}

// The block depth of each line.
val depths(const std::string& script) {
  val result = val::array();
  for (std::size_t depth : trundlet::outline(script).depths)
    result.call<void>("push", static_cast<double>(depth));
  return result;
}

// The prelude, and its declarations when it splits into declarations and
// functions (empty otherwise: the program then compiles whole).
val prelude() {
  val result = val::object();
  result.set("text", val(trundlet::prelude()));
  result.set("declarations", val(trundlet::preludeDeclarations()));
  return result;
}

// The flags every build of generated C++ uses, then the release flags.
val flags() {
  val result = val::array();
  for (const std::string& flag : trundlet::generatedCxxFlags())
    result.call<void>("push", val(flag));
  for (const std::string& flag : trundlet::generatedReleaseFlags())
    result.call<void>("push", val(flag));
  return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trundlet_playground) {
  emscripten::function("translate", &translate);
  emscripten::function("cppLines", &cppLines);
  emscripten::function("compileForm", &compileForm);
  emscripten::function("reindent", &reindent);
  emscripten::function("depths", &depths);
  emscripten::function("prelude", &prelude);
  emscripten::function("flags", &flags);
}
