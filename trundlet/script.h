// A script read whole into one buffer. Its tabs are removed in place as its
// lines are shown, and its lines are then walked as views of the buffer,
// each with its number, so that no line is ever copied.
//
// A line loses its tabs within its own bytes: what is left moves to the end,
// next to its line feed, and tabs fill the place it leaves, where a line
// cannot have any. So no other line moves, and a line indented with tabs
// does not move at all.
//
// The split is the one search: it finds line feeds and tabs in one pass, and
// once a line has been shown its line feed is no longer needed as one. It
// then holds the span of the next line (its bytes with the line feed) when
// that fits in a byte, and 0 for a longer line, whose span is kept aside. So
// the walks over the lines never search for a line's end again.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "display.h"
#include "text.h"

namespace trundlet {

// Walks the lines of a split script, from the first to the last.
class LineCursor {
 public:
  LineCursor(const char* begin, const char* end, std::size_t firstSpan,
             const std::size_t* longSpans)
      : at_(begin), end_(end), span_(firstSpan), longSpans_(longSpans) {}
  // Moves to the next line; false after the last.
  bool next(Line& line) {
    if (at_ == end_) return false;
    std::size_t span = span_ != 0 ? span_ : *longSpans_++;
    const char* feed = at_ + span - 1;
    const char* start = at_;
    while (start < feed && *start == '\t') ++start;  // where removed tabs were
    line.text = std::string_view(start, static_cast<std::size_t>(feed - start));
    line.number = ++number_;
    line.tabbed = start != at_;
    span_ = static_cast<unsigned char>(*feed);
    at_ = feed + 1;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
  std::size_t span_;  // of the line at `at_`; 0 for the next of the long spans
  const std::size_t* longSpans_;
  std::size_t number_ = 0;
};

// The lines of a split script: as many walks over them as wanted.
class ScriptLines {
 public:
  ScriptLines(const char* begin, const char* end, std::size_t count, std::size_t firstSpan,
              const std::size_t* longSpans, bool shebang)
      : begin_(begin),
        end_(end),
        count_(count),
        firstSpan_(firstSpan),
        longSpans_(longSpans),
        shebang_(shebang) {}
  LineCursor cursor() const { return LineCursor(begin_, end_, firstSpan_, longSpans_); }
  std::size_t count() const { return count_; }
  // True when the file's first two bytes are "#!", the line that makes a
  // script a command of its own.
  bool shebang() const { return shebang_; }

 private:
  const char* begin_;
  const char* end_;
  std::size_t count_;
  std::size_t firstSpan_;
  const std::size_t* longSpans_;
  bool shebang_;
};

class Script {
 public:
  // Where the buffer comes from: `size` bytes that std::free releases, or
  // null when there are none. The file side asks for huge pages.
  using Allocate = void* (*)(std::size_t size);
  explicit Script(Allocate allocate = nullptr) : allocate_(allocate) {}

  // Takes `bytes` as the whole file.
  void assign(std::string_view bytes);

  // Room for at least `more` bytes after those held, for a reader that
  // fills it and then says how much it `added`.
  char* room(std::size_t more);
  std::size_t roomLeft() const { return capacity_ - size_; }
  void added(std::size_t size) { size_ += size; }

  // Removes every tab and shows each line, without its tabs, on `display`;
  // returns the lines, valid while the script lives and is not read or split
  // again. A last line without a line feed is a line like the others. A
  // display sees each line, line feed included, only while it is shown.
  ScriptLines split(Display& display);

 private:
  // Makes room for `more` bytes after the ones held.
  void reserve(std::size_t more);
  // The split itself, apart from what is decided before it: its loop wants
  // every register it can get.
  ScriptLines splitLines(Display& display);
  // Keeps the span of the line after the one whose line feed is at `feed`.
  void recordSpan(char* feed, std::size_t span);

  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };
  Allocate allocate_;
  std::unique_ptr<char, Free> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::size_t> longSpans_;  // the spans that do not fit in a line feed's byte
  bool shebang_ = false;  // the file begins with "#!"
};

}  // namespace trundlet
