// Re-indenting a script by the block depths of its outline.
#include <algorithm>
#include <new>

#include <trundlet/outline.h>

namespace trundlet {
namespace {

// The most tabs a line is given. A script whose blocks are never closed
// goes deeper with every line, and its text would grow with the square of
// its length; no script meant to be read nests this deep.
constexpr std::size_t kDeepest = 64;

// Nothing after the tabs but the line's end, which may hold a carriage return.
bool blank(std::string_view rest) {
  return rest == "\n" || rest == "\r" || rest == "\r\n";
}

void appendIndented(std::string& out, std::string_view line, std::size_t depth) {
  std::size_t tabs = line.find_first_not_of('\t');
  // A last line of tabs alone, without a line feed, would vanish without them.
  if (tabs == std::string_view::npos) {
    out.append(line);
    return;
  }
  std::string_view rest = line.substr(tabs);
  if (!blank(rest)) out.append(std::min(depth, kDeepest), '\t');
  out.append(rest);
}

}  // namespace

Reindented reindent(std::string_view bytes, std::size_t first, std::size_t last) {
  Reindented result;
  const Outline shape = outline(bytes);
  if (shape.status != Status::ok) {
    result.status = shape.status;
    return result;
  }
  try {
    std::string& out = result.text;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t at = 0;
    for (std::size_t number = 1; at < bytes.size(); ++number) {
      std::size_t feed = bytes.find('\n', at);
      std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
      std::string_view line = bytes.substr(at, end - at);
      if (number >= first && number <= last) {
        appendIndented(out, line, shape.depths[number - 1]);
      } else {
        out.append(line);
      }
      at = end;
    }
  } catch (const std::bad_alloc&) {
    result = Reindented{};
    result.status = Status::outOfMemory;
  }
  return result;
}

}  // namespace trundlet
