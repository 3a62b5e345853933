// A 128-bit keyed digest of several fields (SipHash-2-4 with its 128-bit
// output), for naming cache entries and checking what they hold. Keyed with
// the user's own secret, the names in a cache tell another user nothing, and
// cannot be foreseen from a script that both of them run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace trundlet_run {

// The key: 16 bytes that no one else knows.
using Secret = std::array<unsigned char, 16>;

class Digest {
 public:
  explicit Digest(const Secret& key);

  // Adds one field; its length goes in first, so that "ab","c" and "a","bc" differ.
  Digest& add(std::string_view field);
  Digest& add(std::uint64_t number);

  // Adds bytes as they are, without their length.
  Digest& addBytes(std::string_view bytes);

  // 32 lower-case hexadecimal digits: the 16 bytes of the digest in order.
  std::string hex() const;

 private:
  void compress(std::uint64_t block);

  std::uint64_t v_[4];
  std::uint64_t tail_ = 0;  // the bytes not yet in a block, the first lowest
  std::size_t length_ = 0;  // every byte added
};

}  // namespace trundlet_run
