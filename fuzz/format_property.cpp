// The formatted script against the original, as the translator sees both.
#include "format_property.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "indent.h"
#include "trundlet.h"

namespace trundlet_fuzz {
namespace {

// Everything a translation shows: its console and the C++ it wrote.
struct Translated {
  std::string console;
  std::string cpp;
};

// A folder of this process's own (mkdtemp makes it 0700) for the files
// that the translator reads and writes, removed at the end of the process.
class Folder {
 public:
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                          "/trundlet-format-property-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~Folder() {
    if (path_.empty()) return;
    std::remove(script().c_str());
    std::remove(output().c_str());
    ::rmdir(path_.c_str());
  }
  bool made() const { return !path_.empty(); }
  std::string script() const { return path_ + "/script.trd"; }
  std::string output() const { return path_ + "/script.cpp"; }

 private:
  std::string path_;
};

const Folder& folder() {
  static const Folder made;
  return made;
}

Translated translated(std::string_view bytes, bool lineDirectives) {
  {
    std::ofstream script(folder().script(), std::ios::binary | std::ios::trunc);
    script.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::remove(folder().output().c_str());  // a failed run must not show the last one's C++
  std::ostringstream console;
  trundlet::Options options;
  options.lineDirectives = lineDirectives;
  trundlet::translateFile(folder().script(), folder().output(), console, options);
  std::ostringstream cpp;
  cpp << std::ifstream(folder().output(), std::ios::binary).rdbuf();
  return {console.str(), cpp.str()};
}

std::size_t lineFeeds(std::string_view bytes) {
  std::size_t feeds = 0;
  for (char ch : bytes) feeds += ch == '\n';
  return feeds;
}

}  // namespace

std::string brokenFormatProperty(std::string_view input) {
  if (!folder().made()) return "no folder for the translations";
  const std::string formatted = trundlet_format::reindent(input);
  if (lineFeeds(formatted) != lineFeeds(input)) return "formatting moves line ends";
  if (trundlet_format::reindent(formatted) != formatted) return "formatting twice changes the text";
  for (bool directives : {false, true}) {
    const Translated before = translated(input, directives);
    const Translated after = translated(formatted, directives);
    if (before.console != after.console) return "the formatted script's console differs";
    if (before.cpp != after.cpp) return "the formatted script's C++ differs";
  }
  return "";
}

}  // namespace trundlet_fuzz
