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
#include <string>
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
    line.tabs = static_cast<std::size_t>(start - at_);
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

// The file's own bytes of the lines that had a tab after their text began
// and hold an "@": the split moves those lines' bytes, so it keeps a copy of
// each to tell the columns of their escapes by. Lines whose tabs all led
// them need none, and only an escape's report has a column.
class TabbedLines {
 public:
  void clear();
  // Keeps the file's bytes of line `number`, before its tabs go.
  void keep(std::size_t number, std::string_view fileLine);
  // The column, from 1, that the byte at `position` of line `number`, from
  // which `tabs` tabs were removed, has in the file's line.
  std::size_t column(std::size_t number, std::size_t tabs, std::size_t position) const;

 private:
  struct Kept {
    std::size_t number, offset;  // the line, and where its bytes start in `bytes_`
  };
  std::vector<Kept> kept_;  // in the order of their numbers
  std::string bytes_;       // every kept line, one after the other
};

// The lines of a split script: as many walks over them as wanted.
class ScriptLines {
 public:
  struct Split {
    std::size_t count = 0;           // of lines
    std::size_t firstSpan = 0;       // of the first line, line feed included
    std::size_t carriageReturn = 0;  // the first line that ends with a carriage return, or 0
    bool shebang = false;
  };
  ScriptLines(const char* begin, const char* end, const Split& split,
              const std::size_t* longSpans, const TabbedLines* tabbed)
      : begin_(begin), end_(end), split_(split), longSpans_(longSpans), tabbed_(tabbed) {}
  LineCursor cursor() const { return LineCursor(begin_, end_, split_.firstSpan, longSpans_); }
  std::size_t count() const { return split_.count; }
  // True when the file's first two bytes are "#!", the line that makes a
  // script a command of its own.
  bool shebang() const { return split_.shebang; }
  // The first line whose bytes, tabs aside, end with a carriage return (a
  // script saved with Windows line ends), or 0 when none does.
  std::size_t carriageReturn() const { return split_.carriageReturn; }
  // The column in the file, from 1, of the byte at `position` of line
  // `number` as the cursor gave it, `tabs` tabs removed.
  std::size_t column(std::size_t number, std::size_t tabs, std::size_t position) const {
    return tabs == 0 ? position + 1 : tabbed_->column(number, tabs, position);
  }

 private:
  const char* begin_;
  const char* end_;
  Split split_;
  const std::size_t* longSpans_;
  const TabbedLines* tabbed_;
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
  TabbedLines tabbed_;
  std::size_t carriageReturn_ = 0;  // the first line that ends with a carriage return
  bool shebang_ = false;            // the file begins with "#!"
};

}  // namespace trundlet
