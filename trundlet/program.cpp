// The layout of a generated file: prelude, definition blocks, main; and the
// "#line" directives that tie every C++ line of it after the prelude to a
// script line.
#include "program.h"

#include <cstring>

#include "line_kinds.h"
#include "prelude.h"

namespace trundlet {
namespace {

// Writes the pieces of one generated file, in order. With a path it also
// writes every "#line" directive of the file: this is the one place that
// knows which script line each C++ line comes from.
class Writer : public Reports, private LineBreakHook {
 public:
  // `lastLine` is the script's last line: the end of main, and the end of a
  // block that the script leaves open, belong to it.
  Writer(Sink& out, Display& display, const std::string* path, std::size_t lastLine)
      : out_(out), display_(display), path_(path ? quotedPath(*path) : ""), last_(lastLine) {
    if (!path_.empty()) out_.setLineBreakHook(this);
  }
  ~Writer() { out_.setLineBreakHook(nullptr); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  std::size_t lastLine() const { return last_; }

  // The C++ of `line` follows: a header, a body or a main-section line.
  void from(const Line& line) {
    if (path_.empty()) return;
    attribute(line.number);
    // A carriage return ends a C++ line too, so after one the count is lost.
    if (std::memchr(line.text.data(), '\r', line.text.size()) != nullptr) presumed_ = 0;
  }

  // A line of C++ that the layout adds around the script's own, such as
  // "int main()": `text` is attributed to script line `number`.
  void wrapper(std::size_t number, std::string_view text) {
    attribute(number);
    out_.append(text);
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
  // The next C++ line comes from script line `number`, and the one after it
  // from the next script line unless told otherwise. A directive says so
  // where the compiler's count of lines does not. Line 0 is no line: an
  // empty script has nothing to name.
  void attribute(std::size_t number) {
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

  // The C++ line after a break inside a fragment is still that line's.
  void lineBroken(Sink&) override { attribute(current_); }

  Sink& out_;
  Display& display_;
  std::string path_;
  std::size_t last_;
  std::size_t current_ = 0;   // the script line being written
  std::size_t presumed_ = 0;  // the compiler's line for the next C++ line; 0 when unknown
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
  // The closing brace belongs to the ENDDEF line, or to the last line when
  // the script ends inside the block.
  writer.wrapper(more ? line.number : writer.lastLine(), "}\n");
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
  Writer writer(out, display, directivePath, lines.count());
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
  // main opens on the ENTRY line (or, with none, where the script ends) and
  // closes on the last line, so that every line of it has a script line.
  std::size_t entry = more ? line.number : writer.lastLine();
  writer.wrapper(entry, "int main()\n");
  writer.wrapper(entry, "{\n");
  writer.wrapper(entry, "srand(time(NULL));\n");
  while (!out.failed() && cursor.next(line)) writer.fragment(line);
  writer.wrapper(writer.lastLine(), "return 0;\n");
  writer.wrapper(writer.lastLine(), "}");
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
