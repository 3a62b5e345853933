// Two 64-bit lanes of different mixing make the 128 bits.
#include "digest.h"

namespace trundlet_run {
namespace {

// Spreads every input bit over the whole lane (the finaliser of MurmurHash3).
std::uint64_t finish(std::uint64_t lane) {
  lane ^= lane >> 33;
  lane *= 0xff51afd7ed558ccdu;
  lane ^= lane >> 33;
  lane *= 0xc4ceb9fe1a85ec53u;
  return lane ^ (lane >> 33);
}

}  // namespace

void Digest::mix(unsigned char byte) {
  first_ = (first_ ^ byte) * 0x100000001b3u;  // FNV-1a
  second_ = (second_ ^ byte) * 0x9e3779b97f4a7c15u;
  second_ ^= second_ >> 29;
}

Digest& Digest::add(std::uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) mix(static_cast<unsigned char>(number >> shift));
  return *this;
}

Digest& Digest::add(std::string_view field) {
  add(static_cast<std::uint64_t>(field.size()));
  for (char ch : field) mix(static_cast<unsigned char>(ch));
  return *this;
}

std::string Digest::hex() const {
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint64_t lane : {finish(first_), finish(second_)}) {
    for (int shift = 60; shift >= 0; shift -= 4) text += kHex[(lane >> shift) & 15];
  }
  return text;
}

}  // namespace trundlet_run
