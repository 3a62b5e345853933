// Test helpers: a console that throws its text away, and long texts made of
// one piece repeated.
#pragma once

#include <ostream>
#include <string>

// A console whose text nobody reads: a stream without a buffer writes nothing.
struct Discard : std::ostream {
  Discard() : std::ostream(nullptr) {}
};

// `text` written `count` times.
inline std::string repeat(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}
