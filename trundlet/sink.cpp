// The out-of-line paths of a sink: long runs, numbers, room made, a
// string's growth and the window that drops what it gets.
#include "sink.h"

#include <algorithm>
#include <charconv>

namespace trundlet {

void Sink::appendInPieces(std::string_view text) {
  while (!text.empty()) {
    if (next_ == end_) refill(1);
    std::size_t piece = std::min(text.size(), static_cast<std::size_t>(end_ - next_));
    std::memcpy(next_, text.data(), piece);
    next_ += piece;
    text.remove_prefix(piece);
  }
}

void Sink::refill(std::size_t wanted) {
  // A drain sees its own window, never the dropped one: what went there is lost.
  if (begin_ != ownBegin_) {
    begin_ = next_ = ownBegin_;
    end_ = ownBegin_ + ownSize_;
  }
  wanted_ = wanted;
  drain();
  if (static_cast<std::size_t>(end_ - next_) >= wanted) return;
  failed_ = true;
  if (dropped_.size() < wanted) dropped_.resize(std::max<std::size_t>(wanted, 4096));
  begin_ = next_ = dropped_.data();
  end_ = begin_ + dropped_.size();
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
  text_.resize(std::max({std::size_t{64}, 2 * text_.size(), kept + wanted()}));
  setWindow(text_.data(), kept, text_.size());
}

// Enough for the pieces of most lines: a longer line's claims grow it once.
DiscardSink::DiscardSink() : window_(new char[std::size_t{1} << 16]), size_(std::size_t{1} << 16) {
  setWindow(window_.get(), 0, size_);
}

void DiscardSink::drain() {
  if (wanted() > size_) {
    window_.reset(new char[wanted()]);
    size_ = wanted();
  }
  setWindow(window_.get(), 0, size_);
}

}  // namespace trundlet
