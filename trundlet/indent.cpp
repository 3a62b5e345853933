// Re-indenting a script by the block depths of its lines, as the
// translation's walk meets them: one pass over the bytes as they are, each
// line written back with its own bytes, through one buffer.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include <trundlet/outline.h>

#include "bytes_lines.h"
#include "depth.h"
#include "line_kinds.h"
#include "walk.h"

namespace trundlet {
namespace {

// The most tabs a line is given. A script whose blocks are never closed
// goes deeper with every line, and its text would grow with the square of
// its length; no script meant to be read nests this deep.
constexpr std::size_t kDeepest = 64;

// Nothing after the tabs but the line's end, which may hold a carriage return.
bool blank(std::string_view rest) { return rest == "\n" || rest == "\r" || rest == "\r\n"; }

// The walk's visitor that writes each line of lines [first, last] at its
// depth, and every other line as it was, into one buffer that it hands on
// whenever the next line would not fit.
class Reindenter {
 public:
  Reindenter(const BytesLines& lines, std::size_t first, std::size_t last,
             ReindentReceiver& receiver)
      : lines_(lines),
        first_(first),
        last_(last),
        receiver_(receiver),
        buffer_(new char[kReindentPiece]) {}
  // Hands on what is left; false when the receiver stopped.
  bool finish() { return hand() && !stopped_; }

  bool stopped() const { return stopped_; }
  void comment(const Line& line) { put(line, depth_.outside()); }
  void header(const Line& line, std::size_t /*block*/) { put(line, depth_.header()); }
  void body(const Line& line, std::size_t /*block*/) { statement(line); }
  void enddef(const Line& line, std::size_t /*block*/) { put(line, depth_.outside()); }
  void unclosed(std::size_t /*block*/) {}
  void entry(const Line& line) { put(line, depth_.outside()); }
  void noEntry() {}
  void main(const Line& line) { statement(line); }
  void end() {}

 private:
  void statement(const Line& line) { put(line, depth_.inside(statementKind(line.text))); }
  // Writes the line the walk is at, as it stands in the bytes, at `depth`
  // when it is in the range.
  void put(const Line& line, std::size_t depth) {
    std::string_view raw = lines_.raw();
    std::size_t tabs = lines_.indent();
    // A last line of tabs alone, without a line feed, would vanish without
    // them, and a line with nothing after its tabs but its end loses them.
    if (line.number >= first_ && line.number <= last_ && tabs < raw.size()) {
      raw.remove_prefix(tabs);
      tabs = blank(raw) ? 0 : std::min(depth, kDeepest);
    } else {
      tabs = 0;
    }
    // Tabs go eight at a time: room for the eight that the last move may
    // write past them, which the line then writes over.
    if (kReindentPiece - used_ < tabs + raw.size() + 8 && !hand()) return;
    char* at = buffer_.get() + used_;
    for (std::size_t tab = 0; tab < tabs; tab += 8) std::memcpy(at + tab, "\t\t\t\t\t\t\t\t", 8);
    used_ += tabs;
    if (raw.size() > kReindentPiece - used_) {
      // A line longer than the buffer goes on from its own bytes.
      stopped_ = !hand() || !receiver_.take(raw);
      return;
    }
    std::memcpy(buffer_.get() + used_, raw.data(), raw.size());
    used_ += raw.size();
  }
  // Hands the buffer on; false when the receiver stopped.
  bool hand() {
    if (used_ > 0) stopped_ = stopped_ || !receiver_.take(std::string_view(buffer_.get(), used_));
    used_ = 0;
    return !stopped_;
  }

  const BytesLines& lines_;
  std::size_t first_;
  std::size_t last_;
  ReindentReceiver& receiver_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool stopped_ = false;
  DepthCounter depth_;
};

// Gathers the pieces in one string.
class Gather : public ReindentReceiver {
 public:
  explicit Gather(std::string& text) : text_(text) {}
  bool take(std::string_view piece) override {
    text_.append(piece);
    return true;
  }

 private:
  std::string& text_;
};

}  // namespace

Status reindent(std::string_view bytes, ReindentReceiver& receiver, std::size_t first,
                std::size_t last) {
  try {
    BytesLines lines(bytes);
    Reindenter reindenter(lines, first, last, receiver);
    walk(lines, reindenter);
    return reindenter.finish() ? Status::ok : Status::unwritable;
  } catch (const std::bad_alloc&) {
    return Status::outOfMemory;
  }
}

Reindented reindent(std::string_view bytes, std::size_t first, std::size_t last) {
  Reindented result;
  try {
    result.text.reserve(bytes.size());
    Gather gather(result.text);
    result.status = reindent(bytes, gather, first, last);
  } catch (const std::bad_alloc&) {
    result.status = Status::outOfMemory;
  }
  if (result.status != Status::ok) result.text = std::string();
  return result;
}

}  // namespace trundlet
