// The two ways a report is written: the console's sentence and the
// compiler-style line that editors and build logs understand.
#include "report.h"

namespace trundlet {

// Builds the text of a report: a prefix chosen by its kind, or one full line whose script name and
// report text both go through the escaping of control bytes, so that neither can split it.
std::string_view consolePrefix(ReportKind kind) {
  return kind == ReportKind::invalidLine ? "The following line is invalid: "
                                         : "Unrecognized escape character: ";
}

std::string compilerText(const Report& report, std::string_view script,
                         std::string_view severity) {
  std::string text = visible(script);
  text += ':' + std::to_string(report.line);
  if (report.column != 0) text += ':' + std::to_string(report.column);
  text += ": ";
  text += severity;
  text += report.kind == ReportKind::invalidLine ? ": invalid line: "
                                                 : ": unknown escape character: ";
  text += visible(report.text);
  return text;
}

std::string visible(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 0x80 on would compare as negative and be escaped; unsigned,
    // they pass unchanged, which keeps UTF-8 text whole.
    auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x20 && byte != 0x7f) {
      out += ch;
    } else if (ch == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      // High half first, always two digits: a tab, 9, becomes "\x09".
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace trundlet
