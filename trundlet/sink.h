// Where the generated C++ goes. The line kinds append their fragments to a
// sink byte by byte or in runs; whenever its window is full, the sink hands
// the bytes on (into a string, or to the output file) and starts again.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace trundlet {

// The window of the output file's sink: the most that one claim may ask for.
inline constexpr std::size_t kWindowSize = std::size_t{1} << 20;

class Sink;

// Text of at most eight bytes, kept in eight: a sink appends it in one move
// of a known size, where text of any size takes a call to copy.
struct ShortText {
  template <std::size_t N>
  constexpr ShortText(const char (&text)[N]) : bytes{}, size(N - 1) {
    static_assert(N - 1 <= sizeof bytes, "longer than a short text");
    for (std::size_t i = 0; i + 1 < N; ++i) bytes[i] = text[i];
  }
  char bytes[8];
  unsigned char size;
};

// Told of each line break inside a fragment (a call expression's statement
// ends its own C++ line); whoever ties the C++ to the script's lines keeps
// its count with it.
class LineBreakHook {
 public:
  // `out` has just received the line feed.
  virtual void lineBroken(Sink& out) = 0;

 protected:
  ~LineBreakHook() = default;
};

class Sink {
 public:
  virtual ~Sink() = default;

  void put(char ch) {
    if (next_ == end_) refill(1);
    *next_++ = ch;
  }

  void append(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(end_ - next_)) return appendInPieces(text);
    if (!text.empty()) std::memcpy(next_, text.data(), text.size());
    next_ += text.size();
  }

  void appendShort(const ShortText& text) {
    char* at = claim(sizeof text.bytes);
    std::memcpy(at, text.bytes, sizeof text.bytes);
    release(at + text.size);
  }

  // Appends the `size` bytes of `line` from `pos` on. A short run with eight
  // bytes of the line from its start goes in one move of a known size.
  void appendFrom(std::string_view line, std::size_t pos, std::size_t size) {
    if (size > 8 || line.size() - pos < 8) return append(line.substr(pos, size));
    char* at = claim(8);
    std::memcpy(at, line.data() + pos, 8);
    release(at + size);
  }

  // Room for `size` more bytes, at most a window's worth, written through
  // the pointer returned; `release` takes the bytes up to `end` and gives
  // the rest of the room back. A plain pointer is what the compiler keeps in
  // a register: the sink's own, written through, it must read again after
  // every byte. A sink that cannot give the room fails (see `failed`), and
  // the bytes written through the pointer are dropped.
  char* claim(std::size_t size) {
    assert(size <= kWindowSize && "claimed more than a window");
    if (static_cast<std::size_t>(end_ - next_) < size) refill(size);
#ifndef NDEBUG
    claimed_ = next_ + size;  // kept for the check in `release` alone
#endif
    return next_;
  }
  void release(char* end) {
    assert(end >= next_ && end <= claimed_ && "wrote past the room claimed");
    next_ = end;
  }

  // Appends `number` in decimal.
  void appendNumber(std::size_t number);

  // Ends a C++ line inside a fragment, and tells the hook, if one is set.
  void lineBreak() {
    put('\n');
    if (hook_ != nullptr) hook_->lineBroken(*this);
  }

  // The hook that `lineBreak` tells, or null for none.
  void setLineBreakHook(LineBreakHook* hook) { hook_ = hook; }

  // True once bytes could not be handed on, or the room claimed could not
  // be given; later bytes are dropped.
  bool failed() const { return failed_; }

 protected:
  // Hands on the window's bytes or enlarges the window, so that at least
  // `wanted()` bytes are free afterwards. A window left smaller than that
  // fails the sink (its later bytes go to a window of the sink's own that
  // nothing reads): a claim never waits for room that will not come.
  virtual void drain() = 0;
  // The room that the pending `drain` must leave free.
  std::size_t wanted() const { return wanted_; }

  // Points the sink at a new window whose first `used` bytes are taken.
  void setWindow(char* begin, std::size_t used, std::size_t size) {
    begin_ = ownBegin_ = begin;
    ownSize_ = size;
    next_ = begin + used;
    end_ = begin + size;
  }
  std::size_t used() const { return static_cast<std::size_t>(next_ - begin_); }

  char* begin_ = nullptr;
  bool failed_ = false;

 private:
  void appendInPieces(std::string_view text);
  // Drains for room for `wanted` bytes; fails the sink when none comes.
  void refill(std::size_t wanted);

  char* next_ = nullptr;
  char* end_ = nullptr;
  LineBreakHook* hook_ = nullptr;
  std::size_t wanted_ = 1;
  // The window that `drain` last set, and the one of a sink that failed to
  // give the room claimed.
  char* ownBegin_ = nullptr;
  std::size_t ownSize_ = 0;
  std::string dropped_;
#ifndef NDEBUG
  char* claimed_ = nullptr;  // the end of the room last claimed
#endif
};

// A sink that collects everything in one string.
class StringSink : public Sink {
 public:
  // Room for `size` bytes to begin with.
  explicit StringSink(std::size_t size = 0) {
    text_.resize(size);
    setWindow(text_.data(), 0, size);
  }

  // Everything appended so far; the sink is empty afterwards.
  std::string take();
  // What is appended so far, valid until the next append.
  std::string_view text() const { return {begin_, used()}; }
  // Empties the sink, keeping its room.
  void clear() { setWindow(text_.data(), 0, text_.size()); }

 private:
  void drain() override;

  std::string text_;
};

// A sink that keeps nothing: for a run whose reports alone are wanted. Its
// window grows to the largest room claimed, which a long line's pieces ask for.
class DiscardSink : public Sink {
 public:
  DiscardSink();

 private:
  void drain() override;

  std::unique_ptr<char[]> window_;
  std::size_t size_;
};

}  // namespace trundlet
