#include "compiler_messages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "diagnostics.h"

namespace trundlet_lsp {
namespace {

constexpr int kError = 1, kWarning = 2, kNote = 3;

// One line of output of the form "FILE:LINE[:COLUMN]: [WORD: ]TEXT".
struct Message {
  bool inScript;      // FILE is the script, not the prelude or a header
  std::size_t line;
  int severity;       // of WORD; 0 for a line without one ("required from here")
  std::string_view text;
};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// Reads the decimal number at the front of `text`, removing it; 0 when none.
std::size_t takeNumber(std::string_view& text) {
  std::size_t number = 0, digits = 0;
  while (digits < text.size() && digits < 12 && text[digits] >= '0' && text[digits] <= '9') {
    number = number * 10 + static_cast<std::size_t>(text[digits++] - '0');
  }
  text.remove_prefix(digits);
  return number;
}

// The severity of the compiler's word at the front of `text`, removing it; 0 for none.
int takeSeverity(std::string_view& text) {
  static const std::array<std::pair<std::string_view, int>, 4> words = {
      {{" fatal error: ", kError}, {" error: ", kError}, {" warning: ", kWarning}, {" note: ", kNote}}};
  for (const auto& [word, severity] : words) {
    if (startsWith(text, word)) {
      text.remove_prefix(word.size());
      return severity;
    }
  }
  return 0;
}

// `text` read as a message; none when it has no "FILE:LINE:" at its front.
std::optional<Message> messageOf(std::string_view text, std::string_view scriptName) {
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos; colon = text.find(':', colon + 1)) {
    std::string_view rest = text.substr(colon + 1);
    std::size_t line = takeNumber(rest);
    if (line == 0 || !startsWith(rest, ":")) continue;
    rest.remove_prefix(1);
    // The column is the C++ line's, not the script's.
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9' && takeNumber(rest) && startsWith(rest, ":")) {
      rest.remove_prefix(1);
    }
    int severity = takeSeverity(rest);
    std::size_t words = severity ? 0 : std::min(rest.find_first_not_of(' '), rest.size());
    return Message{text.substr(0, colon) == scriptName, line, severity, rest.substr(words)};
  }
  return std::nullopt;
}

std::vector<Message> messagesOf(std::string_view output, std::string_view scriptName) {
  std::vector<Message> messages;
  while (!output.empty()) {
    std::size_t feed = std::min(output.find('\n'), output.size());
    if (auto message = messageOf(output.substr(0, feed), scriptName)) messages.push_back(*message);
    output.remove_prefix(std::min(feed + 1, output.size()));
  }
  return messages;
}

bool primary(const Message& message) { return message.severity == kError || message.severity == kWarning; }

// The script line that the prelude's message `at` comes from, or 0: the
// nearest script line without a word before it, or a script note after
// it, within its own group of messages.
std::size_t causingLine(const std::vector<Message>& messages, std::size_t at) {
  for (std::size_t i = at; i-- > 0 && !primary(messages[i]);) {
    if (messages[i].inScript && messages[i].severity == 0) return messages[i].line;
  }
  for (std::size_t i = at + 1; i < messages.size() && !primary(messages[i]); ++i) {
    if (messages[i].inScript && messages[i].severity == kNote) return messages[i].line;
  }
  return 0;
}

}  // namespace

Json compilerDiagnostics(std::string_view output, std::string_view scriptName,
                         const Document& document, Encoding encoding) {
  std::vector<Message> messages = messagesOf(output, scriptName);
  std::size_t lines = std::max<std::size_t>(document.lines().scriptLines(), 1);
  Json out = Json::array();
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& message = messages[i];
    if (message.severity == 0 || (!message.inScript && !primary(message))) continue;
    std::size_t line = message.inScript ? message.line : causingLine(messages, i);
    if (line == 0) continue;
    std::string text = message.inScript ? std::string(message.text) : "in the prelude: " + std::string(message.text);
    out.push_back(diagnostic(wholeLine(document, std::min(line, lines), encoding), message.severity, "c++",
                             std::move(text)));
  }
  return out;
}

}  // namespace trundlet_lsp
