// The lines of bytes held in memory, walked as they are. Where the split
// (script.h) removes a script's tabs within its own buffer, these lines
// give each line's text without its tabs from the bytes themselves, or, for
// a line with tabs past its indentation, from a copy of it that lasts until
// the next line: for a reader that leaves the bytes as they were, such as
// re-indenting, which writes every line back with its own bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text.h"

namespace trundlet {

// Walks the lines of `bytes`, from the first to the last, keeping the line
// last given as it stands in the bytes, line feed included, in `raw`, and
// the count of its leading tabs in `indent`.
class BytesCursor {
 public:
  BytesCursor(std::string_view bytes, std::string& scratch, std::string_view& raw,
              std::size_t& indent)
      : at_(bytes.data()),
        end_(bytes.data() + bytes.size()),
        scratch_(scratch),
        raw_(raw),
        indent_(indent) {}
  // Moves to the next line; false after the last.
  bool next(Line& line);

 private:
  // The text of [start, feed) without the tabs from `tab` on, in the scratch.
  std::string_view closeUp(const char* start, const char* tab, const char* feed);

  const char* at_;
  const char* end_;
  std::string& scratch_;
  std::string_view& raw_;
  std::size_t& indent_;
  std::size_t number_ = 0;
};

// The lines of `bytes`, which must outlive them: as many walks as wanted,
// one at a time.
class BytesLines {
 public:
  explicit BytesLines(std::string_view bytes) : bytes_(bytes) {}
  BytesCursor cursor() const { return BytesCursor(bytes_, scratch_, raw_, indent_); }
  // True when the bytes begin with "#!", as ScriptLines tells it.
  bool shebang() const { return bytes_.size() >= 2 && bytes_[0] == '#' && bytes_[1] == '!'; }
  // The line that the walk's cursor gave last, as it stands in the bytes.
  std::string_view raw() const { return raw_; }
  // The count of that line's leading tabs.
  std::size_t indent() const { return indent_; }

 private:
  std::string_view bytes_;
  mutable std::string scratch_;  // one line's text, grown to the longest line with inner tabs
  mutable std::string_view raw_;
  mutable std::size_t indent_ = 0;
};

}  // namespace trundlet
