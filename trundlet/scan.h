// The tools that the line kinds scan a line with: tables of what each
// character becomes, and a loop that writes through a plain pointer into room
// claimed from the sink.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "sink.h"

namespace trundlet {

// What a character becomes in a scan: up to two bytes. Tables of them let
// the scans write most characters without a branch of their own.
struct Expansion {
  char bytes[2];
  std::uint8_t size;
  std::uint8_t unused;  // four bytes, which the scans index fastest
};
using Expansions = std::array<Expansion, 256>;

// `table` with each of `changes`: a character and what it becomes instead.
constexpr Expansions changed(Expansions table,
                             std::initializer_list<std::pair<char, std::string_view>> changes) {
  for (const auto& [ch, bytes] : changes) {
    Expansion& expansion = table[static_cast<unsigned char>(ch)];
    expansion.size = static_cast<std::uint8_t>(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) expansion.bytes[i] = bytes[i];
  }
  return table;
}

// Every character stands for itself, but codes 0 and 20 give nothing.
constexpr Expansions kPlain = changed(
    [] {
      Expansions table{};
      for (std::size_t ch = 0; ch < 256; ++ch) table[ch] = {{static_cast<char>(ch), '\0'}, 1, 0};
      return table;
    }(),
    {{'\0', ""}, {'\x14', ""}});

// As kPlain, with "|", "&" and "=" doubled, as in conditions and values.
constexpr Expansions kDoubled = changed(kPlain, {{'|', "||"}, {'&', "&&"}, {'=', "=="}});

// Writes what `ch` becomes in `table`. Both bytes are always written, so
// there must be room for two.
inline void expand(const Expansions& table, char ch, char*& out) {
  const Expansion& expansion = table[static_cast<unsigned char>(ch)];
  std::memcpy(out, expansion.bytes, 2);
  out += expansion.size;
}

// 1 when the character at `pos` is an "=" after a "!", which is not doubled.
inline std::size_t afterBang(std::string_view line, std::size_t pos) {
  // Without a branch: these tests are made for every character of a condition.
  std::size_t before = pos - (pos != 0);
  return static_cast<std::size_t>(line[pos] == '=') & static_cast<std::size_t>(pos != 0) &
         static_cast<std::size_t>(line[before] == '!');
}

// The scans write through a plain pointer into room claimed from the sink,
// a piece of the line at a time. `step(pos, out)` handles the character at
// `pos`, writing at most `most` bytes for each character it takes, and
// returns the position of the next one, or npos to end the scan. Returns
// where the scan ended: `end`, or npos.
constexpr std::size_t kPiece = 1 << 16;

template <typename Step>
std::size_t scanInPieces(Sink& sink, std::size_t pos, std::size_t end, std::size_t most,
                         Step step) {
  while (pos < end) {
    std::size_t stop = std::min(end, pos + kPiece);
    // A step may take a character or two past `stop`, and writes two bytes
    // even where it keeps one: room for them too.
    char* out = sink.claim(most * (stop - pos + 2) + 2);
    while (pos < stop) pos = step(pos, out);
    sink.release(out);
  }
  return pos;
}

}  // namespace trundlet
