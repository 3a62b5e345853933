// The out-of-line paths of a sink: long runs, numbers, and a string's growth.
#include "sink.h"

#include <algorithm>
#include <charconv>

namespace trundlet {

void Sink::appendInPieces(std::string_view text) {
  while (!text.empty()) {
    if (next_ == end_) drain();
    std::size_t piece = std::min(text.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, text.data(), piece);
    next_ += piece;
    text.remove_prefix(piece);
  }
}

void Sink::appendNumber(std::size_t number) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, number);
  append(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

std::string StringSink::take() {
  text_.resize(used());
  std::string taken = std::move(text_);
  text_.clear();
  setWindow(nullptr, 0, 0);
  return taken;
}

void StringSink::drain() {
  // The string is the window: it doubles, keeping what it holds.
  std::size_t kept = used();
  text_.resize(std::max<std::size_t>(64, 2 * text_.size()));
  setWindow(text_.data(), kept, text_.size());
}

}  // namespace trundlet
