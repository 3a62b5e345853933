// Semantic tokens: what each part of a line is, as the core's facts of the
// line tell it: keywords, functions (a header's name declares one),
// parameters, an assignment's target, strings, numbers, escapes, comments
// and invalid lines.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "documents.h"

namespace trundlet_lsp {

// The token types in the order of the legend the server announces.
enum class TokenType { keyword, function, parameter, variable, string, number, escape, comment, invalid };

// The names of the legend's types and modifiers, in order.
const std::vector<std::string_view>& tokenTypeNames();
const std::vector<std::string_view>& tokenModifierNames();

struct Token {
  ByteRange range;  // within one script line
  TokenType type;
  bool declaration = false;  // a header's function name
};

// The tokens of the script lines that the bytes from `from` to `to` touch,
// in order, none overlapping: an escape inside a string cuts the string.
std::vector<Token> semanticTokens(const Document& document, std::size_t from = 0,
                                  std::size_t to = SIZE_MAX);

}  // namespace trundlet_lsp
