// The line kinds: each appends the fragment of one line to a sink and hands
// what it finds wrong to a report sink. None keeps state between lines.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "report.h"
#include "sink.h"
#include "text.h"

namespace trundlet {

// Translates one body or main-section line (dispatch.cpp). Nothing is
// appended for a comment, "\n" for an invalid line.
void translateLine(Line line, Sink& out, Reports& reports);

// A line that begins with "F_" and has no arrow (call.cpp).
void callStatement(Line line, Sink& out, Reports& reports);

// What the escape "@" + `letter` stands for: "@A" gives "@", "@_" a space;
// code 0 for any other letter, which is reported.
inline char escaped(char letter) { return letter == 'A' ? '@' : letter == '_' ? ' ' : '\0'; }

// Reports the unknown escape whose "@" is at `pos` (call.cpp).
void reportEscape(Line line, std::size_t pos, Reports& reports);

// A line that holds the arrow, whose target starts at `target`: a
// declaration when it begins with "[", otherwise an assignment (assignment.cpp).
void assignment(Line line, std::size_t target, Sink& out, Reports& reports);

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
      for (int ch = 0; ch < 256; ++ch) table[ch] = {{static_cast<char>(ch), '\0'}, 1, 0};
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
