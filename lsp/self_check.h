// trundlet-lsp --check: every feature at every position of a script, asked
// of a server in this process as an editor asks it, each answer held to
// what the protocol and the translation promise.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace trundlet_lsp {

// Checks each file of `paths` in turn, saying on `out` what was asked of
// each and on `errors` the first failure ("FILE:LINE:CHARACTER: METHOD:
// WHAT", the position counted from 1); stops there. True when every answer
// of every file held.
bool checkFiles(const std::vector<std::string>& paths, std::ostream& out, std::ostream& errors);

// Checks the script `text` as checkFiles checks a file's: empty when every
// answer held, else the first failure ("LINE:CHARACTER: METHOD: WHAT").
// What the server logs goes to `log`.
std::string checkScript(const std::string& text, std::ostream& log);

}  // namespace trundlet_lsp
