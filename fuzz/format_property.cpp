// The formatted script against the original, as the translator sees both.
#include "format_property.h"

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

}  // namespace

std::string brokenFormatProperty(std::string_view input) {
  const std::string formatted = trundlet::reindent(input).text;
  if (lineFeeds(formatted) != lineFeeds(input)) return "formatting moves line ends";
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
