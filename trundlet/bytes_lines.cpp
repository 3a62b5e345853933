// Lines of bytes held in memory, their tabs removed without changing them.
#include "bytes_lines.h"

#include <cstring>

namespace trundlet {
namespace {

// The first `ch` in [from, end), or `end`.
const char* find(const char* from, const char* end, char ch) {
  const void* hit = std::memchr(from, ch, static_cast<std::size_t>(end - from));
  return hit != nullptr ? static_cast<const char*>(hit) : end;
}

}  // namespace

bool BytesCursor::next(Line& line) {
  if (at_ == end_) return false;
  // A last line without a line feed is a line like the others.
  const char* feed = find(at_, end_, '\n');
  const char* start = at_;
  while (start < feed && *start == '\t') ++start;  // the usual indentation
  const char* tab = find(start, feed, '\t');
  line.text = tab == feed ? std::string_view(start, static_cast<std::size_t>(feed - start))
                          : closeUp(start, tab, feed);
  line.number = ++number_;
  line.tabs = static_cast<std::size_t>(feed - at_) - line.text.size();
  const char* next = feed == end_ ? end_ : feed + 1;
  raw_ = std::string_view(at_, static_cast<std::size_t>(next - at_));
  indent_ = static_cast<std::size_t>(start - at_);
  at_ = next;
  return true;
}

std::string_view BytesCursor::closeUp(const char* start, const char* tab, const char* feed) {
  scratch_.assign(start, tab);
  for (const char* from = tab + 1; from < feed;) {
    const char* stop = find(from, feed, '\t');
    scratch_.append(from, stop);
    from = stop + 1;
  }
  return scratch_;
}

}  // namespace trundlet
