// The layout of a generated file: prelude, definition blocks, main; and the
// "#line" directives that tie every C++ line of it after the prelude to a
// script line. The walk (walk.h) decides which line is which.
#include "program.h"

#include <cstring>

#include "bytes_lines.h"
#include "line_kinds.h"
#include "prelude.h"
#include "walk.h"

namespace trundlet {

std::string_view functionName(std::string_view header) {
  // Position 0 is the '[' before the return type; the two characters after
  // its ']' are the "F_" before the name, which a space or the end ends.
  std::size_t close = std::min(header.find(']', std::min<std::size_t>(1, header.size())),
                               header.size());
  std::size_t name = std::min(close + 3, header.size());
  return header.substr(name, std::min(header.find(' ', name), header.size()) - name);
}

template <typename Facts>
void appendFunctionHead(std::string_view header, Sink& out, Facts facts) {
  std::size_t type = std::min<std::size_t>(1, header.size());
  out.append(header.substr(type, std::min(header.find(']', type), header.size()) - type));
  out.put(' ');
  std::string_view name = functionName(header);
  auto after = static_cast<std::size_t>(name.data() + name.size() - header.data());
  facts.definition(after - name.size(), after);
  out.append(name);
  facts.named();
  out.put('(');
  facts.listStart(std::min(after + 1, header.size()));
  for (std::size_t pos = after + 1; pos < header.size(); ++pos) {
    char ch = header[pos];
    if (ch == ' ') {
      facts.separator(pos);
      out.put(',');
    } else if (ch == ']') {
      facts.typeEnd(pos);
      out.put(' ');
    } else if (ch != '[' && ch != '\0') {
      out.put(ch);
    }
  }
  facts.listEnd(header.size());
  out.append("){");
}

template void appendFunctionHead(std::string_view, Sink&, NoFacts);
template void appendFunctionHead(std::string_view, Sink&, Observed);

template <typename Facts, typename Lines>
ProgramWriter<Facts, Lines>::ProgramWriter(Sink& out, Display& display, const std::string* path,
                                           const Lines& lines, Facts facts)
    : out_(out),
      display_(display),
      path_(path ? quotedPath(*path) : ""),
      lines_(lines),
      last_(lines.count()),
      carriageReturn_(lines.carriageReturn()),
      facts_(facts) {
  if (!path_.empty()) out_.setLineBreakHook(this);
}

template <typename Facts, typename Lines>
ProgramWriter<Facts, Lines>::~ProgramWriter() {
  out_.setLineBreakHook(nullptr);
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::report(const Report& report) {
  windowsLineEnds(report.line);
  ++reports_;
  // Reports are rare: the file's column is looked up for each where tabs went.
  if (report.column == 0 || report.tabs == 0) return display_.report(report);
  Report placed = report;
  placed.column = lines_.column(report.line, report.tabs, report.position);
  display_.report(placed);
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::windowsLineEnds(std::size_t upTo) {
  if (carriageReturn_ == 0 || carriageReturn_ > upTo) return;
  std::size_t line = carriageReturn_;
  carriageReturn_ = 0;
  ++reports_;
  display_.report({ReportKind::carriageReturn, line, 0, {}});
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::header(const Line& line, std::size_t /*block*/) {
  from(line);
  appendFunctionHead(line.text, out_, facts_);
  out_.put('\n');
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::fragment(const Line& line) {
  // A comment leaves no trace, not even a directive.
  if (isComment(line.text)) {
    facts_.kind(LineKind::comment);
    return;
  }
  from(line);
  translateLine(line, out_, *this, facts_);
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::openMain(std::size_t number) {
  display_.step(Step::main);
  // main opens on the ENTRY line (or, with none, where the script ends) and
  // closes on the last line, so that every line of it has a script line.
  wrapper(number, "int main()\n");
  wrapper(number, "{\n");
  wrapper(number, "srand(time(NULL));\n");
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::end() {
  windowsLineEnds(last_);
  wrapper(last_, "return 0;\n");
  wrapper(last_, "}");
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::from(const Line& line) {
  if (path_.empty()) return;
  attribute(line.number);
  // A carriage return ends a C++ line too, so after one the count is lost.
  if (std::memchr(line.text.data(), '\r', line.text.size()) != nullptr) presumed_ = 0;
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::wrapper(std::size_t number, std::string_view text) {
  attribute(number);
  out_.append(text);
}

template <typename Facts, typename Lines>
void ProgramWriter<Facts, Lines>::attribute(std::size_t number) {
  if (path_.empty() || number == 0) return;
  if (presumed_ != number) {
    out_.append("#line ");
    out_.appendNumber(number);
    out_.put(' ');
    out_.append(path_);
    out_.put('\n');
  }
  current_ = number;
  presumed_ = number + 1;
}

template class ProgramWriter<NoFacts>;
template class ProgramWriter<Observed, BytesLines>;

ScriptLines announce(Script& script, Display& display) {
  ScriptLines lines = script.split(display);
  display.step(Step::read, lines.count());
  display.step(Step::creating);
  return lines;
}

std::size_t writeProgram(const ScriptLines& lines, Sink& out, Display& display,
                         const std::string* directivePath) {
  ProgramWriter<NoFacts> writer(out, display, directivePath, lines, {});
  out.append(preludeText());
  if (out.failed()) return 0;
  display.step(Step::functions);
  walk(lines, writer);
  return writer.reports();
}

std::string quotedPath(std::string_view path) {
  static const char kOctal[] = "01234567";
  std::string quoted = "\"";
  for (char ch : path) {
    auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      quoted += '\\';
      quoted += ch;
    } else if (byte < 0x20 || byte >= 0x7f || ch == '?') {
      // Three octal digits always, so that a digit after it stays a digit.
      // Bytes from 0x80 on need not be UTF-8, and "??/" is a trigraph
      // before C++17: escaped, any name reads the same under every standard.
      quoted += '\\';
      quoted += kOctal[byte >> 6];
      quoted += kOctal[(byte >> 3) & 7];
      quoted += kOctal[byte & 7];
    } else {
      quoted += ch;
    }
  }
  return quoted + '"';
}

}  // namespace trundlet
