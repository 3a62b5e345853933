// Generated scripts and lines of every kind for the benchmarks.
#include "scripts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace bench {
namespace {

// Gives `put` the pieces of a line: `head`, then `body` repeated until the
// line is about `bytes` long, then `tail`.
template <typename Put>
void pieces(std::string_view head, std::string_view body, std::string_view tail, std::size_t bytes,
            Put put) {
  // The total size comes out at `bytes` or up to one `body` less a byte above it, and no piece is
  // ever cut.
  put(head);
  std::size_t size = head.size();
  // The body goes in before the first size check, so even a `bytes` of 0 gives one whole body
  // between head and tail. For callExpressionLine(30) the sizes are 10 + 9 + 7 = 26, still under
  // 30, so a second body follows and the line ends at 35 bytes.
  do {
    put(body);
    size += body.size();
  } while (size + tail.size() < bytes);
  put(tail);
}

std::string build(std::string_view head, std::string_view body, std::string_view tail,
                  std::size_t bytes) {
  std::string line;
  pieces(head, body, tail, bytes, [&line](std::string_view piece) { line += piece; });
  return line;
}

// A definition block of nine lines, with a comment before it.
void writeBlock(std::ofstream& out, std::size_t n) {
  // The nine lines include the comment. Both script writers add 9 to their line count for each
  // call, so a line added here must change their sums too.
  out << "$ helper " << n << "\n"
      << "[int]F_AVG" << n << " [int]a [int]b\n"
      << "\t[int]a+b -> s\n"
      << "\ts/2 -> s\n"
      << "\tIF s>" << n % 100 << "\n"
      << "\t\tTOSS s\n"
      << "\tENDIF\n"
      << "\tTOSS 0\n"
      << "ENDDEF\n";
}

// Twenty main-section lines: every line kind, one of them invalid.
void writeSection(std::ofstream& out, std::size_t n) {
  out << "$ section " << n << "\n"
      << "[int]F_AVG" << n % 1000 << " 4 " << n % 97 << " -> m\n"
      << "[string]\"Hello,@_world@A@_" << n << "\" -> s\n"
      << "[int]{1 2 " << n % 10 << "} -> arr\n"
      << "count+1 -> count\n"
      << "F_PRINT s\n"
      << "F_PRINT \"It@_took@_me@_\" count a{i}\n"
      << "F_NL\n"
      << "IF a=b & c!=" << n % 50 << "\n"
      << "\tWHILE x<10 | y=0\n"
      << "\t\tWAIT 1\n"
      << "\t\tx+1 -> x\n"
      << "\tENDWHILE\n"
      << "ELSEIF a<=b\n"
      << "\tF_BEEP\n"
      << "ENDELSEIF\n"
      << "ELSE\n"
      << "\tTOSS x\n"
      << "ENDELSE\n"
      << "this line is not valid " << n << "\n";
}

// Twenty main-section lines that compile, calling helper `helper`: every
// statement kind, its variables declared once, its loops ended at once.
void writeProgramSection(std::ofstream& out, std::size_t n, std::size_t helper) {
  // Each name declared here ends in `n`, so sections with different numbers can share one scope;
  // only `count` is common to them and must be declared before the first section. The callers
  // count this as exactly 20 lines.
  out << "$ section " << n << "\n"
      << "[int]F_AVG" << helper << " 4 " << n % 97 << " -> m" << n << "\n"
      << "[string]\"Hello,@_world@A@_" << n << "\" -> s" << n << "\n"
      << "[int]{1 2 " << n % 10 << "} -> arr" << n << "\n"
      << "count+1 -> count\n"
      << "F_PRINT s" << n << "\n"
      << "F_PRINT arr" << n << "{1}\n"
      << "F_NL\n"
      << "IF m" << n << "=count & count!=" << n % 50 << "\n"
      << "\tWHILE count<10 | count=0\n"
      << "\t\tcount+1 -> count\n"
      << "\tENDWHILE\n"
      << "ENDIF\n"
      << "ELSEIF m" << n << "<count\n"
      << "\tF_BEEP\n"
      << "ENDELSEIF\n"
      << "ELSE\n"
      << "\t[float]F_GET_float -> g" << n << "\n"
      << "\tF_PRINT g" << n << "\n"
      << "ENDELSE\n";
}

}  // namespace

std::string controlLine(std::size_t bytes) {
  return build("IF ", "a=b & c!=d | e<=f ", "", bytes);
}

std::string callStatementLine(std::size_t bytes) {
  return build("F_PRINT", " \"It@_took@_me@_\" n a{i}", "", bytes);
}

std::string typedAssignmentLine(std::size_t bytes) {
  return build("[string]\"", "Hello,@_world!@A x=y ", "\" -> s", bytes);
}

// The body starts with its space, so repeated arguments stay apart from the head and from each
// other.
std::string callExpressionLine(std::size_t bytes) {
  return build("[int]F_AVG", " low high", " -> mid", bytes);
}

std::string invalidLine(std::size_t bytes) { return build("", "this line is not valid ", "", bytes); }

// The folder is made on the first call and shared by every later one. It is removed with its
// contents when the static is destroyed at normal exit.
const std::string& scratchDir() {
  struct Dir {
    std::string path;
    Dir() {
      std::string pattern = (std::filesystem::temp_directory_path() / "trundlet-bench-XXXXXX");
      // mkdtemp overwrites the X's in place, so `pattern` holds the real folder name only after
      // this call.
      if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
      }
      path = pattern;
    }
    ~Dir() {
      // Taking an error code keeps remove_all from reporting a failed removal by an exception,
      // which would end the process if it left a destructor.
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Dir dir;
  return dir.path;
}

std::size_t writeMixedScript(const std::string& path, std::size_t lines) {
  std::ofstream out(path, std::ios::binary);
  // A fifth of the lines are definition blocks, the rest the main section.
  std::size_t n = 0;
  // `n` runs on from the blocks into the sections. With 10,000 lines, 222 blocks take 1,998 lines,
  // ENTRY makes 1,999, 400 sections bring it to 9,999 and one F_NL fills the last.
  for (std::size_t written = 0; written + 9 <= lines / 5; written += 9) writeBlock(out, n++);
  out << "ENTRY\n";
  std::size_t written = 9 * n + 1;
  for (; written + 20 <= lines; written += 20) writeSection(out, n++);
  for (; written < lines; ++written) out << "F_NL\n";
  out.flush();
  return static_cast<std::size_t>(out.tellp());
}

// `salt` changes only the first line, which is enough to make otherwise equal scripts differ.
std::size_t writeProgramScript(const std::string& path, std::size_t lines, std::size_t salt) {
  std::ofstream out(path, std::ios::binary);
  out << "$ program " << salt << "\n";
  std::size_t n = 0;
  for (std::size_t written = 1; written + 9 <= lines / 5; written += 9) writeBlock(out, n++);
  // The sections call helpers 0 to `helpers` - 1, so this must equal the number of blocks written.
  // Under 50 lines the loop writes none; the next line then adds block 0, which matches the 1
  // taken here.
  const std::size_t helpers = std::max<std::size_t>(n, 1);
  if (n == 0) writeBlock(out, n++);
  out << "ENTRY\n"
      << "[int]0 -> count\n";
  // The 3 stands for the salt comment, ENTRY and the declaration of `count`. The shortest script
  // is therefore 12 lines, even when fewer are asked for.
  std::size_t written = 9 * n + 3;
  for (; written + 20 <= lines; written += 20, ++n) writeProgramSection(out, n, n % helpers);
  for (; written < lines; ++written) out << "F_NL\n";
  out.flush();
  return static_cast<std::size_t>(out.tellp());
}

std::size_t writeEmptyLinesScript(const std::string& path, std::size_t lines) {
  std::ofstream out(path, std::ios::binary);
  const std::string chunk(std::size_t{1} << 20, '\n');
  // Taking the smaller of the two sizes keeps the unsigned `left` from wrapping on the last,
  // partial chunk: 10,000,000 lines are nine full chunks and one of 562,816.
  for (std::size_t left = lines; left > 0; left -= std::min(left, chunk.size())) {
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  }
  out.flush();
  return static_cast<std::size_t>(out.tellp());
}

// The file is `bytes` + 7 long: six for ENTRY and its line feed, one for the line feed that ends
// the long line.
std::size_t writeReportedLineScript(const std::string& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "ENTRY\n";
  const std::string chunk(std::size_t{1} << 20, '\0');
  for (std::size_t left = bytes; left > 0; left -= std::min(left, chunk.size())) {
    out.write(chunk.data(), static_cast<std::streamsize>(std::min(left, chunk.size())));
  }
  out << '\n';
  out.flush();
  return static_cast<std::size_t>(out.tellp());
}

void writeShortScript(const std::string& path) {
  static const char* const kBody[] = {
      "[int]{1 2 3} -> arr\n", "[string]\"Hello,@_world@A\" -> s\n", "F_PRINT s\n",
      "IF a=b & c!=4\n",       "\tcount+1 -> count\n",             "ENDIF\n",
      "F_NL\n",                "TOSS 0\n",                          "[int]F_AVG a b -> m\n",
      "not a valid line\n",
  };
  std::ofstream out(path, std::ios::binary);
  out << "$ a short script\n"
      << "ENTRY\n";
  // Starting at 2 counts the two lines above, for 100 in all. It also makes the first body line
  // `F_PRINT s`, and the last, 99, the invalid one, so no IF is left open.
  for (std::size_t line = 2; line < 100; ++line) out << kBody[line % std::size(kBody)];
}

std::size_t writeLongLineScript(const std::string& path, std::size_t bytes) {
  std::ofstream out(path, std::ios::binary);
  // Written piece by piece: the benchmark never holds a script in memory, as
  // its children would count it towards their peaks.
  out << "ENTRY\n";
  // The 7 bytes are ENTRY with its line feed and the closing line feed. The subtraction is
  // unsigned, so `bytes` must be at least 7. As the body repeats whole, 1 << 20 gives a file of
  // 1,048,582 bytes, six over; callers should use the returned size.
  pieces("[string]\"", "\tHello,@_world!@A x=y|z ", "\" -> s", bytes - 7,
         [&out](std::string_view piece) { out << piece; });
  out << "\n";
  out.flush();
  return static_cast<std::size_t>(out.tellp());
}

}  // namespace bench
