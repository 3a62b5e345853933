// Block depth from the translator's own reading of a script, and the
// re-indented text.
#include "indent.h"

#include <algorithm>

#include <trundlet/trundlet.h>

namespace trundlet_format {
namespace {

using trundlet::LineKind;

// The most tabs a line is given. A script whose blocks are never closed
// goes deeper with every line, and its text would grow with the square of
// its length; no script meant to be read nests this deep.
constexpr std::size_t kDeepest = 64;

// Where a line stands: at level 0 between blocks, as the header line that
// starts a body, or inside a body or the main section, where blocks nest.
enum class Place { outside, header, inside };

std::size_t lineCount(std::string_view bytes) {
  std::size_t feeds = 0;
  for (char ch : bytes) feeds += ch == '\n';
  // A last line without its line feed is a line all the same.
  return feeds + (!bytes.empty() && bytes.back() != '\n');
}

std::vector<Place> placesOf(const trundlet::Outline& outline, std::size_t count) {
  std::vector<Place> places(count, Place::outside);
  for (const trundlet::Block& block : outline.blocks) {
    if (block.header == 0 || block.header > count) continue;
    places[block.header - 1] = Place::header;
    std::size_t end = block.enddef != 0 ? block.enddef - 1 : count;
    for (std::size_t n = block.header + 1; n <= end && n <= count; ++n) places[n - 1] = Place::inside;
  }
  if (outline.entry != 0) {
    for (std::size_t n = outline.entry + 1; n <= count; ++n) places[n - 1] = Place::inside;
  }
  return places;
}

// The depth of a line of `kind`, which moves `depth` on for the lines after
// it. A stray block end never takes a line out of the body it stands in.
std::size_t step(LineKind kind, std::size_t base, std::size_t& depth) {
  switch (kind) {
    case LineKind::blockEnd:
      if (depth > base) --depth;
      return depth;
    case LineKind::ifLine:
    case LineKind::elseIfLine:
    case LineKind::elseLine:
    case LineKind::whileLine:
      return depth++;
    default:
      return depth;
  }
}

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

std::vector<std::size_t> depths(std::string_view bytes) {
  const trundlet::Outline outline = trundlet::outline(bytes);
  const std::size_t count = lineCount(bytes);
  const std::vector<Place> places = placesOf(outline, count);
  std::vector<std::size_t> result(count, 0);
  std::size_t base = 0;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (places[i] != Place::inside) {
      base = depth = places[i] == Place::header ? 1 : 0;
      continue;
    }
    LineKind kind = i < outline.kinds.size() ? outline.kinds[i] : LineKind::invalid;
    result[i] = step(kind, base, depth);
  }
  return result;
}

std::string reindent(std::string_view bytes, std::size_t first, std::size_t last) {
  const std::vector<std::size_t> levels = depths(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  std::size_t at = 0;
  for (std::size_t number = 1; at < bytes.size(); ++number) {
    std::size_t feed = bytes.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? bytes.size() : feed + 1;
    std::string_view line = bytes.substr(at, end - at);
    if (number >= first && number <= last) {
      appendIndented(out, line, levels[number - 1]);
    } else {
      out.append(line);
    }
    at = end;
  }
  return out;
}

}  // namespace trundlet_format
