// A script's buffer, and splitting it into lines.
#include "script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace trundlet {
namespace {

// The first `ch` in [from, end), or `end`.
const char* find(const char* from, const char* end, char ch) {
  const void* hit = std::memchr(from, ch, static_cast<std::size_t>(end - from));
  return hit ? static_cast<const char*>(hit) : end;
}

// Removes the tabs of the line [begin, feed), whose text starts at `start`,
// past its leading tabs, and has a tab at `tab` too. Returns where the line
// now starts.
char* removeTabs(char* begin, char* start, char* tab, char* feed) {
  // The line closes up towards its start, a run between tabs at a time...
  char* out = tab;
  for (char* in = tab + 1; in < feed;) {
    char* next = const_cast<char*>(find(in, feed, '\t'));
    std::memmove(out, in, static_cast<std::size_t>(next - in));
    out += next - in;
    in = next + 1;
  }
  // ...then moves to its line feed, and tabs fill the place it leaves.
  auto size = static_cast<std::size_t>(out - start);
  char* moved = feed - size;
  std::memmove(moved, start, size);
  std::memset(begin, '\t', static_cast<std::size_t>(moved - begin));
  return moved;
}

// Calls `found` with the place of every line feed and tab in [begin, end),
// in order: one pass finds both. `found` may change the bytes before the
// place it is given, never those after it.
template <typename Found>
void eachFeedOrTab(char* begin, char* end, Found found) {
  char* at = begin;
#if defined(__SSE2__)
  for (; end - at >= 16; at += 16) {
    for (unsigned mask = feedOrTabBits(at); mask != 0; mask &= mask - 1) {
      found(at + __builtin_ctz(mask));
    }
  }
#endif
  for (; at < end; ++at) {
    if (*at == '\n' || *at == '\t') found(at);
  }
}

}  // namespace

void TabbedLines::clear() {
  kept_.clear();
  bytes_.clear();
}

void TabbedLines::keep(std::size_t number, std::string_view fileLine) {
  kept_.push_back({number, bytes_.size()});
  bytes_.append(fileLine);
}

std::size_t TabbedLines::column(std::size_t number, std::size_t tabs, std::size_t position) const {
  auto kept = std::lower_bound(kept_.begin(), kept_.end(), number,
                               [](const Kept& k, std::size_t n) { return k.number < n; });
  // A line that is not kept had its tabs before its text, and nowhere else.
  if (kept == kept_.end() || kept->number != number) return tabs + position + 1;
  std::size_t end = kept + 1 != kept_.end() ? kept[1].offset : bytes_.size();
  return fileColumn(std::string_view(bytes_.data() + kept->offset, end - kept->offset), position);
}

void Script::reserve(std::size_t more) {
  if (capacity_ - size_ >= more) return;
  std::size_t capacity = std::max(size_ + more, 2 * capacity_);
  void* room = allocate_ != nullptr ? allocate_(capacity) : std::malloc(capacity);
  if (room == nullptr) throw std::bad_alloc();  // as new would: the run reports it
  std::unique_ptr<char, Free> bytes(static_cast<char*>(room));
  if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes_ = std::move(bytes);
  capacity_ = capacity;
}

char* Script::room(std::size_t more) {
  reserve(more);
  return bytes_.get() + size_;
}

void Script::assign(std::string_view bytes) {
  size_ = 0;
  reserve(bytes.size() + 1);
  if (!bytes.empty()) std::memcpy(bytes_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

ScriptLines Script::split(Display& display) {
  // Decided on the file's own bytes, before a tab moves any.
  shebang_ = size_ >= 2 && bytes_.get()[0] == '#' && bytes_.get()[1] == '!';
  // Out of the split's loop, which every line goes through.
  carriageReturn_ = firstCarriageReturn({bytes_.get(), size_});
  return splitLines(display);
}

ScriptLines Script::splitLines(Display& display) {
  if (size_ > 0 && bytes_.get()[size_ - 1] != '\n') bytes_.get()[size_++] = '\n';
  char* begin = bytes_.get();
  char* end = begin + size_;
  longSpans_.clear();
  // The line being split: where it begins, where its text begins past its
  // leading tabs, and its first tab after that text has begun.
  char* line = begin;
  char* text = begin;
  char* inner = nullptr;
  char* previousFeed = nullptr;
  std::size_t firstSpan = 0, count = 0;
  bool echoes = display.echoes();
  tabbed_.clear();
  eachFeedOrTab(begin, end, [&](char* at) {
    if (*at == '\t') {
      if (at == text) {
        ++text;  // leading tabs, the usual indentation, are left where they are
      } else if (inner == nullptr) {
        inner = at;
      }
      return;
    }
    char* start = text;
    if (inner != nullptr) {
      // Only an escape's report has a column, and an escape needs an "@".
      auto size = static_cast<std::size_t>(at - line);
      if (std::memchr(line, '@', size) != nullptr) tabbed_.keep(count + 1, {line, size});
      start = removeTabs(line, text, inner, at);
    }
    if (echoes) display.echo(std::string_view(start, static_cast<std::size_t>(at + 1 - start)));
    auto span = static_cast<std::size_t>(at + 1 - line);
    if (previousFeed == nullptr) {
      firstSpan = span;
    } else {
      recordSpan(previousFeed, span);
    }
    ++count;
    previousFeed = at;
    line = text = at + 1;
    inner = nullptr;
  });
  return ScriptLines(begin, end, {count, firstSpan, carriageReturn_, shebang_}, longSpans_.data(),
                     &tabbed_);
}

void Script::recordSpan(char* feed, std::size_t span) {
  if (span <= 0xff) {
    *feed = static_cast<char>(span);
  } else {
    *feed = '\0';
    longSpans_.push_back(span);
  }
}

}  // namespace trundlet
