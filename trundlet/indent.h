// Re-indenting a script: each line's leading tabs become as many tabs as
// the line's block depth, and no other byte changes. The translator removes
// every tab before it reads a line, so the result always translates exactly
// as the original does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trundlet_format {

// The block depth of every line of `bytes`, that of line n at index n - 1,
// as the translator reads the script: a definition block's body is one
// level in; IF, ELSEIF, ELSE and WHILE lines open a level and block ends
// close one, never below the level the block's body started at; header,
// ENDDEF and ENTRY lines and comments outside blocks stand at level 0.
std::vector<std::size_t> depths(std::string_view bytes);

// `bytes` with the leading tabs of lines `first` to `last` (counted from 1,
// both included) replaced by their depth in tabs (at most 64, so that a
// script whose blocks are never closed does not grow without bound). A line that holds nothing
// but tabs before its line end (a carriage return and a line feed, or either)
// loses its tabs; a last line of tabs alone keeps them, as it would vanish
// without them. Every other byte, leading spaces included, stays as it is.
std::string reindent(std::string_view bytes, std::size_t first = 1,
                     std::size_t last = SIZE_MAX);

}  // namespace trundlet_format
