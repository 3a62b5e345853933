// Line-for-line comparison of a text and its re-indenting.
#include "diff.h"

#include <algorithm>
#include <vector>

namespace trundlet_format {
namespace {

constexpr std::size_t kContext = 3;

// The lines of `text`, each with its line feed where it has one.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

// "START" or "START,COUNT" of a hunk's header, as diff writes them.
std::string range(std::size_t first, std::size_t count) {
  std::string text = std::to_string(count == 0 ? first - 1 : first);
  return count == 1 ? text : text + "," + std::to_string(count);
}

// Appends one line of a hunk after its mark; a last line without a line
// feed is followed by the line that says so.
void appendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out.append(line);
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

// Appends the hunk of lines [begin, end) (counted from 0).
void appendHunk(std::string& out, const std::vector<std::string_view>& before,
                const std::vector<std::string_view>& after, std::size_t begin, std::size_t end) {
  out += "@@ -" + range(begin + 1, end - begin) + " +" + range(begin + 1, end - begin) + " @@\n";
  for (std::size_t i = begin; i < end; ++i) {
    if (before[i] == after[i]) {
      appendLine(out, ' ', before[i]);
      continue;
    }
    // A run of changed lines shows all its old lines, then all its new ones.
    std::size_t run = i;
    while (run < end && before[run] != after[run]) ++run;
    for (std::size_t j = i; j < run; ++j) appendLine(out, '-', before[j]);
    for (std::size_t j = i; j < run; ++j) appendLine(out, '+', after[j]);
    i = run - 1;
  }
}

}  // namespace

std::string unifiedDiff(std::string_view name, std::string_view before, std::string_view after) {
  std::vector<std::string_view> old = linesOf(before), now = linesOf(after);
  if (before == after) return {};
  std::string out = "--- " + std::string(name) + "\n+++ " + std::string(name) + "\n";
  if (old.size() != now.size()) {
    // Not a re-indenting: one hunk of every line.
    out += "@@ -" + range(1, old.size()) + " +" + range(1, now.size()) + " @@\n";
    for (std::string_view line : old) appendLine(out, '-', line);
    for (std::string_view line : now) appendLine(out, '+', line);
    return out;
  }
  for (std::size_t i = 0; i < old.size(); ++i) {
    if (old[i] == now[i]) continue;
    // A hunk runs on while the next change is within twice the context.
    std::size_t begin = i > kContext ? i - kContext : 0, last = i;
    for (std::size_t j = i + 1; j < old.size() && j <= last + 2 * kContext; ++j) {
      if (old[j] != now[j]) last = j;
    }
    std::size_t end = std::min(last + 1 + kContext, old.size());
    appendHunk(out, old, now, begin, end);
    i = end - 1;
  }
  return out;
}

}  // namespace trundlet_format
