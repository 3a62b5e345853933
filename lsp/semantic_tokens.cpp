// The tokens of each line, read off its facts.
#include "semantic_tokens.h"

#include <algorithm>
#include <cstdint>

namespace trundlet_lsp {
namespace {

using trundlet::LineKind;

// Gathers the tokens of one line at a time, then cuts those that escapes
// fall into; its room is kept from line to line.
class LineTokens {
 public:
  void start(const trundlet::LineFacts& line) {
    line_ = &line;
    tokens_.clear();
    escapes_.clear();
  }

  void add(trundlet::Span span, TokenType type, bool declaration = false) {
    if (span.end > span.begin) tokens_.push_back({span, type, declaration});
  }

  // The tokens in line order, each cut around the escapes inside it.
  void takeInto(std::vector<Token>& out) {
    std::vector<trundlet::Span>& escapes = escapes_;
    for (const trundlet::Escape& escape : line_->escapes) {
      escapes.push_back({escape.at, std::min(escape.letterAt + 1, line_->size)});
    }
    // They come in line order as lineTokens adds them; sorted all the same
    // should a line ever give them otherwise.
    auto before = [](const Piece& a, const Piece& b) { return a.span.begin < b.span.begin; };
    if (!std::is_sorted(tokens_.begin(), tokens_.end(), before)) {
      std::sort(tokens_.begin(), tokens_.end(), before);
    }
    std::size_t next = 0;  // the first escape not yet written
    for (const Piece& piece : tokens_) {
      std::size_t at = piece.span.begin;
      for (; next < escapes.size() && escapes[next].begin < piece.span.end; ++next) {
        if (escapes[next].begin >= at) put(out, {at, escapes[next].begin}, piece);
        put(out, escapes[next], {escapes[next], TokenType::escape, false});
        at = std::max(at, escapes[next].end);
      }
      put(out, {at, piece.span.end}, piece);
    }
    for (; next < escapes.size(); ++next) put(out, escapes[next], {escapes[next], TokenType::escape, false});
  }

 private:
  struct Piece {
    trundlet::Span span;
    TokenType type;
    bool declaration;
  };

  void put(std::vector<Token>& out, trundlet::Span span, const Piece& piece) {
    if (span.end <= span.begin) return;
    std::size_t begin = line_->start + span.begin;
    // Never back over what is written: escapes found before their token.
    if (!out.empty() && out.back().range.to > begin && out.back().range.from >= line_->start) return;
    out.push_back({{begin, line_->start + span.end}, piece.type, piece.declaration});
  }

  const trundlet::LineFacts* line_ = nullptr;
  std::vector<Piece> tokens_;
  std::vector<trundlet::Span> escapes_;
};

void lineTokens(const trundlet::LineFacts& line, LineTokens& tokens, std::vector<Token>& out) {
  tokens.start(line);
  trundlet::Span whole{0, line.size};
  if (line.kind == LineKind::comment) tokens.add(whole, TokenType::comment);
  if (line.kind == LineKind::invalid) tokens.add(whole, TokenType::invalid);
  tokens.add(line.keyword, TokenType::keyword);
  if (line.definition) {
    tokens.add(line.definition->span, TokenType::function, true);
    for (const trundlet::Parameter& parameter : line.definition->parameters) {
      tokens.add(parameter.nameSpan, TokenType::parameter);
    }
  }
  if (line.call) tokens.add(line.call->span, TokenType::function);
  for (const trundlet::Literal& literal : line.literals) {
    tokens.add(literal.span,
               literal.kind == trundlet::Literal::Kind::number ? TokenType::number : TokenType::string);
  }
  tokens.add(line.target, TokenType::variable);
  tokens.takeInto(out);
}

}  // namespace

const std::vector<std::string_view>& tokenTypeNames() {
  static const std::vector<std::string_view> names = {
      "keyword", "function", "parameter", "variable", "string",
      "number",  "escape",   "comment",   "invalid"};
  return names;
}

const std::vector<std::string_view>& tokenModifierNames() {
  static const std::vector<std::string_view> names = {"declaration"};
  return names;
}

std::vector<Token> semanticTokens(const Document& document, std::size_t from, std::size_t to) {
  const LineIndex& lines = document.lines();
  trundlet::FactsOptions options;
  options.first = lines.scriptLineOf(std::min(from, document.text().size()));
  options.last = to == SIZE_MAX ? SIZE_MAX : lines.scriptLineOf(std::min(to, document.text().size()));
  options.cpp = false;
  options.literals = true;
  std::vector<Token> tokens;
  // Two or three a line, as a script mostly has.
  tokens.reserve(std::min(lines.scriptLines(), options.last - options.first + 1) * 3);
  LineTokens line;
  trundlet::eachLineFacts(
      document.text(),
      [&](const trundlet::LineFacts& facts) {
        if (facts.number >= options.first && facts.number <= options.last) {
          lineTokens(facts, line, tokens);
        }
      },
      options);
  return tokens;
}

}  // namespace trundlet_lsp
