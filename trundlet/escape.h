// The escape sequences of arguments and values: "@A" gives "@", "@_" a
// space, and any other letter is reported and gives nothing.
#pragma once

#include <cstddef>

#include "reports.h"
#include "text.h"

namespace trundlet {

// What the escape "@" + `letter` stands for; code 0 for a letter that is reported.
inline char escaped(char letter) { return letter == 'A' ? '@' : letter == '_' ? ' ' : '\0'; }

// Reports the unknown escape whose "@" is at `pos`.
void reportEscape(const Line& line, std::size_t pos, Reports& reports);

}  // namespace trundlet
