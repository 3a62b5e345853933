// Reading the compiler's lines: "FILE:LINE[:COLUMN]: [WORD: ]TEXT".
#include "compiler_messages.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace trundlet_lsp {
namespace {

constexpr std::string_view kSource = "c++";

// The compiler's word, as severities go: none for a line without one.
enum Word { kNone, kError, kWarning, kNote };

// One line of output of the form "FILE:LINE[:COLUMN]: [WORD: ]TEXT".
struct Message {
  bool inScript;  // FILE is the script, not the prelude or a header
  std::size_t line;
  Word word;  // kNone for a line without one ("required from here")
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

// The compiler's word at the front of `text`, removing it; kNone for none.
Word takeWord(std::string_view& text) {
  static const std::array<std::pair<std::string_view, Word>, 4> words = {
      {{" fatal error: ", kError},
       {" error: ", kError},
       {" warning: ", kWarning},
       {" note: ", kNote}}};
  for (const auto& [spelled, word] : words) {
    if (startsWith(text, spelled)) {
      text.remove_prefix(spelled.size());
      return word;
    }
  }
  return kNone;
}

// `text` read as a message; none when it has no "FILE:LINE:" at its front.
std::optional<Message> messageOf(std::string_view text, std::string_view scriptName) {
  for (std::size_t colon = text.find(':'); colon != std::string_view::npos;
       colon = text.find(':', colon + 1)) {
    std::string_view rest = text.substr(colon + 1);
    std::size_t line = takeNumber(rest);
    if (line == 0 || !startsWith(rest, ":")) continue;
    rest.remove_prefix(1);
    // The column is the C++ line's, not the script's.
    if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9' && takeNumber(rest) &&
        startsWith(rest, ":")) {
      rest.remove_prefix(1);
    }
    Word word = takeWord(rest);
    std::size_t blanks = word != kNone ? 0 : std::min(rest.find_first_not_of(' '), rest.size());
    return Message{text.substr(0, colon) == scriptName, line, word, rest.substr(blanks)};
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

Severity severityOf(Word word) {
  return word == kError ? Severity::error : word == kWarning ? Severity::warning : Severity::note;
}

bool primary(const Message& message) { return message.word == kError || message.word == kWarning; }

// The script line that the prelude's message `at` comes from, or 0: the
// nearest script line without a word before it, or a script note after
// it, within its own group of messages.
std::size_t causingLine(const std::vector<Message>& messages, std::size_t at) {
  for (std::size_t i = at; i-- > 0 && !primary(messages[i]);) {
    if (messages[i].inScript && messages[i].word == kNone) return messages[i].line;
  }
  for (std::size_t i = at + 1; i < messages.size() && !primary(messages[i]); ++i) {
    if (messages[i].inScript && messages[i].word == kNote) return messages[i].line;
  }
  return 0;
}

}  // namespace

std::vector<Diagnostic> compilerDiagnostics(std::string_view output, std::string_view scriptName,
                                            const Document& document) {
  std::vector<Message> messages = messagesOf(output, scriptName);
  std::size_t lines = std::max<std::size_t>(document.lines().scriptLines(), 1);
  std::vector<Diagnostic> found;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const Message& message = messages[i];
    if (message.word == kNone || (!message.inScript && !primary(message))) continue;
    std::size_t line = message.inScript ? message.line : causingLine(messages, i);
    if (line == 0) continue;
    std::string text = message.inScript ? std::string(message.text)
                                        : "in the prelude: " + std::string(message.text);
    found.push_back({document.wholeLine(std::min(line, lines)), severityOf(message.word), kSource,
                     std::move(text)});
  }
  return found;
}

}  // namespace trundlet_lsp
