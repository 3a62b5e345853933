// The plain translation of one line. Positions are signed, and reading
// before the start or at or past the end of the line gives code 0, so that
// every rule reads as it is stated.
#include "reference.h"

#include <algorithm>
#include <utility>

namespace trundlet_fuzz {
namespace {

const std::string kArrow = " -> ";
const char kCode20 = '\x14';

class LineTranslation {
 public:
  explicit LineTranslation(const std::string& line)
      : line_(line), size_(static_cast<long>(line.size())) {}

  ReferenceLine translate() {
    dispatch();
    return std::move(result_);
  }

 private:
  char at(long pos) const {
    return pos >= 0 && pos < size_ ? line_[static_cast<std::size_t>(pos)] : '\0';
  }
  bool beginsWith(const std::string& prefix) const { return line_.rfind(prefix, 0) == 0; }
  // The four characters from `pos` are the arrow.
  bool arrowAt(long pos) const {
    return pos >= 0 &&
           line_.compare(static_cast<std::size_t>(std::min(pos, size_)), 4, kArrow) == 0;
  }
  void append(char ch) { result_.fragment += ch; }
  void append(const std::string& text) { result_.fragment += text; }

  // The arrow search tries the positions 0 to L-P-1: the position of the
  // arrow's last character for the first that matches, or -1.
  long arrowEnd() const {
    for (long start = 0; start + 4 < size_; ++start) {
      if (arrowAt(start)) return start + 3;
    }
    return -1;
  }

  void dispatch() {
    if (at(0) == '$') return;
    if (arrowEnd() >= 0) return at(0) == '[' ? typedAssignment() : plainAssignment();
    if (beginsWith("F_")) return callStatement();
    if (line_ == "ENDIF" || line_ == "ENDELSEIF" || line_ == "ENDELSE" || line_ == "ENDWHILE") {
      return append("}\n");
    }
    if (keyword("IF ", 3, "if(", "){\n", true)) return;
    if (keyword("ELSEIF ", 7, "else if(", "){\n", true)) return;
    if (keyword("ELSE", 5, "else", "{\n", true)) return;
    if (keyword("WHILE ", 6, "while(", "){\n", true)) return;
    if (keyword("WAIT ", 5, "sleep(", ");\n", false)) return;
    if (keyword("TOSS ", 5, "return ", ";\n", false)) return;
    result_.console += "The following line is invalid: " + line_ + "\n";
    result_.reports.push_back({true, 0, line_});
    append('\n');
  }

  bool keyword(const std::string& prefix, long start, const std::string& open,
               const std::string& close, bool condition) {
    if (!beginsWith(prefix)) return false;
    append(open);
    for (long pos = start; pos < size_; ++pos) {
      char ch = at(pos);
      if (condition) doubled(pos);
      if (ch != '\0' && ch != kCode20) append(ch);
    }
    append(close);
    return true;
  }

  // The operators of a condition or a value: "|" and "&" always get a second
  // one, "=" one unless the line has "!" just before it.
  void doubled(long pos) {
    char ch = at(pos);
    if (ch == '|' || ch == '&') append(ch);
    if (ch == '=' && at(pos - 1) != '!') append('=');
  }

  // The escape whose "@" is at `pos`.
  void escape(long pos) {
    char letter = at(pos + 1);
    if (letter == 'A') {
      append('@');
    } else if (letter == '_') {
      append(' ');
    } else {
      result_.console += "Unrecognized escape character: ";
      result_.console += letter;
      result_.console += '\n';
      result_.reports.push_back({false, static_cast<std::size_t>(pos), std::string(1, letter)});
    }
  }

  void callStatement() {
    long pos = 2;
    for (; pos < size_ && at(pos) != ' '; ++pos) {
      if (at(pos) != '\0') append(at(pos));
    }
    append('(');
    for (++pos; pos < size_;) {
      char ch = at(pos);
      if (ch == '@') {
        escape(pos);
        pos += 2;
        continue;
      }
      if (ch == ' ')
        append(',');
      else if (ch == '{')
        append('[');
      else if (ch == '}')
        append(']');
      else if (ch != '\0' && ch != kCode20)
        append(ch);
      ++pos;
    }
    append(");\n");
  }

  void target() {
    for (long pos = arrowEnd() + 1; pos < size_; ++pos) {
      if (at(pos) != '\0') append(at(pos));
    }
  }

  void typedAssignment() {
    long close = 1;
    for (; close < size_ && at(close) != ']'; ++close) append(at(close));
    append(' ');
    target();
    if (at(close + 1) == '{') append("[]");
    append('=');
    value(close + 1);
    append(";\n");
  }

  void plainAssignment() {
    target();
    append('=');
    value(0);
    append(";\n");
  }

  void value(long pos) {
    while (pos < size_ && !arrowAt(pos)) {
      if (at(pos) == 'F' && at(pos + 1) == '_') return callExpression(pos);
      if (at(pos) == '@') {
        escape(pos);
        pos += 2;  // the character after the letter goes on below, whatever it is
      } else if (at(pos) == ' ') {
        append(',');
      }
      doubled(pos);
      if (at(pos) == kCode20) return;
      if (at(pos) != '\0') append(at(pos));
      ++pos;
    }
  }

  // The call expression whose "F" is at `pos`: up to the arrow or the end.
  void callExpression(long pos) {
    for (pos += 2; pos < size_ && at(pos) != ' '; ++pos) append(at(pos));
    append('(');
    while (!arrowAt(pos)) {
      ++pos;
      if (pos >= size_) break;
      append(at(pos) == ' ' && !arrowAt(pos) ? ',' : at(pos));
    }
    append(");\n0");
  }

  const std::string& line_;
  long size_;
  ReferenceLine result_;
};

}  // namespace

ReferenceLine referenceLine(const std::string& line) { return LineTranslation(line).translate(); }

}  // namespace trundlet_fuzz
