// A 128-bit digest of several fields, for naming cache entries. It only has
// to tell apart inputs that differ by accident: the cache is private to its
// user, who chooses every input that goes into it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trundlet_run {

class Digest {
 public:
  // Adds one field; its length goes in first, so that "ab","c" and "a","bc" differ.
  Digest& add(std::string_view field);
  Digest& add(std::uint64_t number);

  // 32 lower-case hexadecimal digits.
  std::string hex() const;

 private:
  void mix(unsigned char byte);

  std::uint64_t first_ = 0xcbf29ce484222325u;  // FNV-1a's offset basis
  std::uint64_t second_ = 0x6a09e667f3bcc909u;
};

}  // namespace trundlet_run
