// The formatted script against the original, as the translator sees both.
#include "format_property.h"

#include <algorithm>
#include <vector>

#include <trundlet/trundlet.h>

#include "console_display.h"
#include "sink.h"
#include "translate.h"

namespace trundlet_fuzz {
namespace {

// Keeps every console line of a run, in order.
class RecordedConsole : public trundlet::Console {
 public:
  void write(std::initializer_list<std::string_view> pieces) override {
    for (std::string_view piece : pieces) text.append(piece);
  }
  std::string text;
};

// Everything a translation shows: its console and the C++ it wrote.
struct Translated {
  std::string console;
  std::string cpp;
};

Translated translated(std::string_view bytes, bool lineDirectives) {
  RecordedConsole console;
  trundlet::ConsoleDisplay display(console, console);
  trundlet::StringSink out;
  trundlet::Options options;
  options.lineDirectives = lineDirectives;
  trundlet::translateBytes(bytes, out, display, options, "script.trd");
  return {console.text, out.take()};
}

std::size_t lineFeeds(std::string_view bytes) {
  std::size_t feeds = 0;
  for (char ch : bytes) feeds += ch == '\n';
  return feeds;
}

// True when every line of `formatted` that keeps text after its tabs has as
// many tabs as the outline of `input` gives it depth (at most 64): the
// re-indenting walks the bytes as they are, the outline the split script.
bool atOutlineDepths(std::string_view input, std::string_view formatted) {
  const std::vector<std::size_t> depths = trundlet::outline(input).depths;
  std::size_t number = 0;
  for (std::size_t at = 0; at < formatted.size(); ++number) {
    std::size_t end = std::min(formatted.find('\n', at), formatted.size() - 1) + 1;
    std::string_view line = formatted.substr(at, end - at);
    std::size_t tabs = std::min(line.find_first_not_of('\t'), line.size());
    std::string_view rest = line.substr(tabs);
    bool blank = rest.empty() || rest == "\n" || rest == "\r" || rest == "\r\n";
    if (!blank && number < depths.size() && tabs != std::min<std::size_t>(depths[number], 64)) {
      return false;
    }
    at = end;
  }
  return true;
}

}  // namespace

std::string brokenFormatProperty(std::string_view input) {
  const std::string formatted = trundlet::reindent(input).text;
  if (lineFeeds(formatted) != lineFeeds(input)) return "formatting moves line ends";
  if (!atOutlineDepths(input, formatted)) return "a line is not at its outline's depth";
  if (trundlet::reindent(formatted).text != formatted) return "formatting twice changes the text";
  for (bool directives : {false, true}) {
    const Translated before = translated(input, directives);
    const Translated after = translated(formatted, directives);
    if (before.console != after.console) return "the formatted script's console differs";
    if (before.cpp != after.cpp) return "the formatted script's C++ differs";
  }
  return "";
}

}  // namespace trundlet_fuzz
