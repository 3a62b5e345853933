// SipHash-2-4, 128-bit output, as its authors define it.
#include "digest.h"

namespace trundlet_run {
namespace {

// Takes bytes in as little-endian 64-bit blocks and gives the result as hexadecimal text. The
// constructor mixes the key into v_; both add overloads end in addBytes, which hands full blocks
// to compress and keeps the rest in tail_, where length_ % 8 gives the next free byte. hex
// finishes on a copy of v_, so more can be added afterwards.
std::uint64_t rotate(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

void round(std::uint64_t (&v)[4]) {
  v[0] += v[1];
  v[1] = rotate(v[1], 13) ^ v[0];
  v[0] = rotate(v[0], 32);
  v[2] += v[3];
  v[3] = rotate(v[3], 16) ^ v[2];
  v[0] += v[3];
  v[3] = rotate(v[3], 21) ^ v[0];
  v[2] += v[1];
  v[1] = rotate(v[1], 17) ^ v[2];
  v[2] = rotate(v[2], 32);
}

std::uint64_t littleEndian(const unsigned char* bytes) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | bytes[i];
  return word;
}

void appendHex(std::string& text, std::uint64_t word) {
  static const char kHex[] = "0123456789abcdef";
  // Lowest byte first, but the high digit of each byte first: 0x0123 gives "2301" and then twelve
  // zeros.
  for (int byte = 0; byte < 8; ++byte, word >>= 8) {
    text += kHex[(word >> 4) & 15];
    text += kHex[word & 15];
  }
}

}  // namespace

Digest::Digest(const Secret& key) {
  std::uint64_t k0 = littleEndian(key.data());
  std::uint64_t k1 = littleEndian(key.data() + 8);
  v_[0] = k0 ^ 0x736f6d6570736575u;
  v_[1] = k1 ^ 0x646f72616e646f6du ^ 0xee;  // 0xee: the 128-bit output
  v_[2] = k0 ^ 0x6c7967656e657261u;
  v_[3] = k1 ^ 0x7465646279746573u;
}

void Digest::compress(std::uint64_t block) {
  v_[3] ^= block;
  round(v_);
  round(v_);
  v_[0] ^= block;
}

Digest& Digest::addBytes(std::string_view bytes) {
  std::size_t at = 0;
  // Whole blocks go in straight from the bytes once the tail is empty.
  for (; at < bytes.size() && length_ % 8 != 0; ++at, ++length_) {
    // Without the cast to unsigned char, a byte from 0x80 up could sign-extend over the higher
    // bytes of tail_.
    tail_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at]))
             << (8 * (length_ % 8));
    // length_ does not count this byte yet, so a remainder of 7 means that it fills the block.
    if (length_ % 8 == 7) compress(tail_), tail_ = 0;
  }
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  for (; bytes.size() - at >= 8; at += 8, length_ += 8) compress(littleEndian(data + at));
  for (; at < bytes.size(); ++at, ++length_) {
    tail_ |= static_cast<std::uint64_t>(data[at]) << (8 * (length_ % 8));
  }
  return *this;
}

Digest& Digest::add(std::uint64_t number) {
  unsigned char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(number >> (8 * i));
  return addBytes(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

Digest& Digest::add(std::string_view field) {
  add(static_cast<std::uint64_t>(field.size()));
  return addBytes(field);
}

std::string Digest::hex() const {
  std::uint64_t v[4] = {v_[0], v_[1], v_[2], v_[3]};
  // At most seven bytes wait in tail_, so its top byte is free for the length modulo 256: after 20
  // bytes, four wait and the top byte is 0x14.
  std::uint64_t last = tail_ | (static_cast<std::uint64_t>(length_) << 56);
  v[3] ^= last;
  round(v);
  round(v);
  v[0] ^= last;
  v[2] ^= 0xee;
  for (int i = 0; i < 4; ++i) round(v);
  std::string text;
  appendHex(text, v[0] ^ v[1] ^ v[2] ^ v[3]);
  v[1] ^= 0xdd;
  for (int i = 0; i < 4; ++i) round(v);
  appendHex(text, v[0] ^ v[1] ^ v[2] ^ v[3]);
  return text;
}

}  // namespace trundlet_run
