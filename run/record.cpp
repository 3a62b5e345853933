// Writing and reading the records, strictly: anything else is damage.
#include "record.h"

namespace trundlet_run {
namespace {

// Writes the two kinds of cache record as lines of text and reads them back. Both parsers split
// the text with linesOf, compare the first line with their format constant, check the fields, and
// fill the caller's result only once nothing is left to fail. A compiler's record also ends with a
// digest of its own text, which sealed computes for writer and reader alike, so both must pass a
// Digest in the same state.
constexpr std::string_view kEntryFormat = "trundlet-run entry 2";
constexpr std::string_view kCompilerFormat = "trundlet-run compiler 2";
constexpr std::size_t kMostFiles = 8;

// The lines of `text`, which must end with a line feed.
bool linesOf(std::string_view text, std::vector<std::string_view>& lines) {
  // The final line feed means each find in the loop succeeds, and text that is not empty gives at
  // least one line, so callers may read lines[0]. The views point into `text`.
  if (text.empty() || text.back() != '\n') return false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return true;
}

bool isDigest(std::string_view text) {
  if (text.size() != 32) return false;
  for (char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}

// A size as it is written: no sign, no leading zero, 19 digits at most (never an overflow).
bool isSize(std::string_view text, std::uint64_t& size) {
  if (text.empty() || text.size() > 19 || (text[0] == '0' && text.size() > 1)) return false;
  size = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return false;
    // 19 nines are just below 10^19, and 64 bits hold about 1.8 * 10^19.
    size = size * 10 + static_cast<std::uint64_t>(ch - '0');
  }
  return true;
}

// A plain name in the entry's folder: no path, no control byte, not the record.
bool isFileName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name == "record") return false;
  for (char ch : name) {
    if (ch == '/' || static_cast<unsigned char>(ch) < 0x20) return false;
  }
  return true;
}

bool parseFileLine(std::string_view line, RecordedFile& file) {
  std::size_t first = line.find(' ');
  // Without a first space the second is npos too, so one test covers both. The name is all that
  // follows the second space and may hold spaces itself.
  std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view digest = line.substr(first + 1, second - first - 1);
  std::string_view name = line.substr(second + 1);
  if (!isSize(line.substr(0, first), file.size) || !isDigest(digest) || !isFileName(name)) {
    return false;
  }
  file.digest = digest;
  file.name = name;
  return true;
}

std::string sealed(std::string_view text, Digest digest) {
  return digest.add(kCompilerFormat).add(text).hex();
}

}  // namespace

std::string entryRecord(const std::vector<RecordedFile>& files) {
  std::string text(kEntryFormat);
  text += '\n';
  for (const RecordedFile& file : files) {
    text += std::to_string(file.size) + " " + file.digest + " " + file.name + "\n";
  }
  return text;
}

bool parseEntryRecord(std::string_view text, std::vector<RecordedFile>& files) {
  std::vector<std::string_view> lines;
  if (!linesOf(text, lines) || lines[0] != kEntryFormat || lines.size() < 2 ||
      lines.size() > kMostFiles + 1) {
    return false;
  }
  std::vector<RecordedFile> read(lines.size() - 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!parseFileLine(lines[i], read[i - 1])) return false;
    // Compares the new name with those before it: at i = 3, read[2] against read[0] and read[1].
    for (std::size_t j = 0; j + 1 < i; ++j) {
      if (read[j].name == read[i - 1].name) return false;
    }
  }
  files = std::move(read);
  return true;
}

std::string compilerRecord(const CompilerFacts& facts, Digest digest) {
  std::string text(kCompilerFormat);
  text += '\n';
  text += facts.clang ? "clang\n" : "gcc\n";
  // An empty linker still takes its line, which keeps the count at the five that the parser
  // requires.
  text += facts.version + "\n" + facts.linker + "\n";
  return text + sealed(text, digest) + "\n";
}

bool parseCompilerRecord(std::string_view text, Digest digest, CompilerFacts& facts) {
  std::vector<std::string_view> lines;
  if (!linesOf(text, lines) || lines.size() != 5 || lines[0] != kCompilerFormat) return false;
  // The length of what was sealed, up to and including the line feed before the seal. For gcc with
  // no linker flag, 24 + 4 + 33 + 1 = 62 bytes: 95 less the 32 digits and their line feed.
  std::size_t sealedPart = text.size() - lines[4].size() - 1;
  if ((lines[1] != "gcc" && lines[1] != "clang") || !isDigest(lines[2]) ||
      lines[4] != sealed(text.substr(0, sealedPart), digest)) {
    return false;
  }
  facts.clang = lines[1] == "clang";
  facts.version = lines[2];
  facts.linker = lines[3];
  return true;
}

}  // namespace trundlet_run
