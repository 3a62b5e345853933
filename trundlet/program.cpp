// The layout of a generated file: prelude, definition blocks, main; and the
// "#line" directives that tie its C++ to the script's lines.
#include "program.h"

#include <cstring>

#include "line_kinds.h"
#include "prelude.h"

namespace trundlet {
namespace {

// Writes the pieces of one generated file, in order.
class Writer : public Reports {
 public:
  Writer(Sink& out, Display& display, const std::string* path)
      : out_(out), display_(display), path_(path ? quotedPath(*path) : "") {}

  // The next `cppLines` C++ lines come from `line`. With directives on, one
  // is written unless the compiler's count of lines already gives `line`.
  void from(const Line& line, std::size_t cppLines = 1) {
    if (path_.empty()) return;
    out_.directiveLine = line.number;
    if (presumed_ != line.number) {
      out_.append("#line ");
      out_.appendNumber(line.number);
      out_.put(' ');
      out_.append(path_);
      out_.put('\n');
    }
    // A carriage return ends a C++ line too, so after one the count is lost.
    bool returns = std::memchr(line.text.data(), '\r', line.text.size()) != nullptr;
    presumed_ = returns ? 0 : line.number + cppLines;
  }

  // A body or main-section line. A comment leaves no trace, not even a directive.
  void fragment(const Line& line) {
    if (isComment(line.text)) return;
    from(line);
    translateLine(line, out_, *this);
  }

  void report(const Report& report) override {
    ++reports_;
    display_.report(report);
  }

  std::size_t reports() const { return reports_; }

 private:
  Sink& out_;
  Display& display_;
  std::string path_;
  std::size_t presumed_ = 0;  // the script line of the next C++ line; 0 when unknown
  std::size_t reports_ = 0;
};

// Writes the definition block whose header is `line`, up to and with its
// ENDDEF line; false when the script ends first. `line` is left on the line
// after the block.
bool writeBlock(LineCursor& cursor, Line& line, Writer& writer, Sink& out) {
  writer.from(line);
  appendFunctionHead(line.text, out);
  out.put('\n');
  bool more = false;
  while ((more = cursor.next(line)) && line.text != "ENDDEF" && !out.failed()) {
    writer.fragment(line);
  }
  if (more) writer.from(line);  // the closing brace belongs to the ENDDEF line
  out.append("}\n");
  return more && cursor.next(line);
}

}  // namespace

std::string_view functionName(std::string_view header) {
  // Position 0 is the '[' before the return type; the two characters after
  // its ']' are the "F_" before the name, which a space or the end ends.
  std::size_t close = std::min(header.find(']', std::min<std::size_t>(1, header.size())),
                               header.size());
  std::size_t name = std::min(close + 3, header.size());
  return header.substr(name, std::min(header.find(' ', name), header.size()) - name);
}

void appendFunctionHead(std::string_view header, Sink& out) {
  std::size_t type = std::min<std::size_t>(1, header.size());
  out.append(header.substr(type, std::min(header.find(']', type), header.size()) - type));
  out.put(' ');
  std::string_view name = functionName(header);
  out.append(name);
  out.put('(');
  for (auto pos = static_cast<std::size_t>(name.data() + name.size() - header.data()) + 1;
       pos < header.size(); ++pos) {
    char ch = header[pos];
    if (ch == ' ') {
      out.put(',');
    } else if (ch == ']') {
      out.put(' ');
    } else if (ch != '[' && ch != '\0') {
      out.put(ch);
    }
  }
  out.append("){");
}

std::size_t writeProgram(const ScriptLines& lines, Sink& out, Display& display,
                         const std::string* directivePath) {
  Writer writer(out, display, directivePath);
  out.append(preludeText());
  if (out.failed()) return 0;
  display.step(Step::functions);
  LineCursor cursor = lines.cursor();
  Line line;
  bool more = cursor.next(line);
  while (more && line.text != "ENTRY" && !out.failed()) {
    more = isComment(line.text) ? cursor.next(line) : writeBlock(cursor, line, writer, out);
  }
  if (out.failed()) return writer.reports();
  display.step(Step::main);
  if (more) writer.from(line, 3);  // main's three opening lines belong to the ENTRY line
  out.append("int main()\n{\nsrand(time(NULL));\n");
  while (!out.failed() && cursor.next(line)) writer.fragment(line);
  out.append("return 0;\n}");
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
    } else if (byte < 0x20 || byte == 0x7f) {
      // Three octal digits always, so that a digit after it stays a digit.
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
