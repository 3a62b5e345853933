// The facts of each line: the translation's own walk and scans, with an
// observer that records what they tell instead of a policy that ignores it.
#include <algorithm>
#include <new>

#include <trundlet/facts.h>

#include "bytes_lines.h"
#include "depth.h"
#include "escape.h"
#include "line_kinds.h"
#include "literals.h"
#include "program.h"
#include "slip.h"
#include "walk.h"

namespace trundlet {
namespace {

// Positions in a line as the scans see it, tabs removed, and in the file's
// line, where the tabs still are.
class TabMap {
 public:
  // `seen` bytes of `fileLine` are left once its tabs go, `indent` of them
  // its leading tabs.
  void reset(std::string_view fileLine, std::size_t seen, std::size_t indent) {
    size_ = fileLine.size();
    shift_ = 0;
    nonTabs_.clear();
    if (seen == size_) return;  // no tab: the same positions
    // Tabs before the text alone, the usual indentation, move every position
    // by as many; a line of tabs alone keeps its positions.
    if (seen != 0 && size_ - indent == seen) {
      shift_ = indent;
      return;
    }
    for (std::size_t at = 0; at < size_; ++at) {
      if (fileLine[at] != '\t') nonTabs_.push_back(at);
    }
  }

  // Where the byte at `pos` is in the file's line; its size at or past the end.
  std::size_t at(std::size_t pos) const {
    if (nonTabs_.empty()) return std::min(pos + shift_, size_);
    return pos < nonTabs_.size() ? nonTabs_[pos] : size_;
  }

  // [begin, end) in the file's line: from its first byte to just past its last.
  Span span(std::size_t begin, std::size_t end) const {
    return end > begin ? Span{at(begin), at(end - 1) + 1} : Span{at(begin), at(begin)};
  }

 private:
  std::size_t size_ = 0;
  std::size_t shift_ = 0;             // the leading tabs, when they are all the line has
  std::vector<std::size_t> nonTabs_;  // empty unless the line has tabs past its indentation
};

// Gathers one line's facts at a time from what the walk and the scans tell,
// and hands each on when its C++ is written.
class Recorder final : public LineObserver {
 public:
  Recorder(std::string_view bytes, const BytesLines& lines, StringSink& sink,
           const FactsOptions& options, const std::function<void(const LineFacts&)>& visit,
           std::size_t carriageReturn)
      : bytes_(bytes),
        lines_(lines),
        sink_(sink),
        options_(options),
        visit_(visit),
        carriageReturn_(carriageReturn) {}

  // True when the line's facts beyond its place and kind are wanted.
  bool detailed(const Line& line) const {
    return line.number >= options_.first && line.number <= options_.last;
  }

  // `line` starts, whose C++ follows in the sink; its kind is told before it finishes.
  void begin(const Line& line, std::size_t block) {
    // Emptied rather than made anew: the room of its strings and vectors stays.
    facts_.cpp.clear();
    stash(facts_.call, spareCall_);
    stash(facts_.definition, spareDefinition_);
    definition_ = nullptr;
    facts_.escapes.clear();
    facts_.literals.clear();
    facts_.value = facts_.arrow = facts_.target = facts_.keyword = facts_.copied = Span{};
    facts_.slip = Slip::none;
    facts_.meant = {};
    facts_.mend.reset();
    copied_.clear();
    facts_.number = line.number;
    facts_.windowsLineEnd = line.number == carriageReturn_;
    // The line as it stands in the bytes, without its line feed.
    std::string_view fileLine = lines_.raw();
    if (!fileLine.empty() && fileLine.back() == '\n') fileLine.remove_suffix(1);
    facts_.start = static_cast<std::size_t>(fileLine.data() - bytes_.data());
    facts_.size = fileLine.size();
    facts_.block = block;
    detailed_ = detailed(line);
    if (detailed_) tabs_.reset(fileLine, line.text.size(), lines_.indent());
    text_ = line.text;
    facts_.carriageReturn = carriageReturn(fileLine);
  }

  void kind(LineKind kind) override { facts_.kind = kind; }
  LineKind kind() const { return facts_.kind; }

  // The line's C++ is written, and its depth is `depth`: its facts go to the
  // visit. What it wrote is kept by now, so the sink need not grow with the script.
  void finish(std::size_t depth) {
    facts_.depth = depth;
    if (options_.cpp) facts_.cpp = std::string(sink_.text());
    if (options_.literals) findLiterals();
    if (detailed_ && facts_.kind == LineKind::invalid) findSlip();
    visit_(facts_);
    sink_.clear();
  }

  void keyword(std::size_t end, std::size_t copied) override {
    facts_.keyword = tabs_.span(0, end);
    facts_.copied = Span{tabs_.at(copied), facts_.size};
    copied_.push_back({copied, text_.size()});
  }

  void definition(std::size_t begin, std::size_t end) override {
    naming_ = definition_ = &nameAt(facts_.definition, spareDefinition_, tabs_.span(begin, end));
  }
  void call(std::size_t at, std::size_t end) override {
    naming_ = &nameAt(facts_.call, spareCall_, tabs_.span(at, end));
  }
  void named() override { naming_->name.assign(sink_.text().substr(naming_->cppAt)); }

  void listStart(std::size_t at) override {
    list_ = {at, at};
    pieces_.clear();
    startPiece(at);
  }
  void separator(std::size_t at) override {
    endPiece(at);
    // The comma the C++ writes here is no part of the next piece.
    startPiece(at + 1);
    piece_.cpp.begin = piece_.nameCpp = cppAt() + 1;
  }
  void typeEnd(std::size_t at) override {
    piece_.name = at + 1;
    piece_.nameCpp = cppAt() + 1;  // past the space written for the "]"
  }
  void listEnd(std::size_t at) override {
    if (at > list_.begin || !pieces_.empty()) endPiece(at);
    naming_->list = tabs_.span(list_.begin, at);
    if (naming_ == definition_) {
      nameParameters();
    } else {
      for (const Piece& piece : pieces_) {
        naming_->arguments.push_back(tabs_.span(piece.span.begin, piece.span.end));
      }
    }
    if (kind() == LineKind::call) copied_.push_back({list_.begin, at});
  }

  void escape(std::size_t at, char letter, bool known) override {
    facts_.escapes.push_back({tabs_.at(at), tabs_.at(at + 1), letter, known, escaped(letter)});
  }
  void assignment(std::size_t value, std::size_t valueEnd, std::size_t target) override {
    copied_.push_back({value, valueEnd});
    facts_.value = tabs_.span(value, valueEnd);
    facts_.arrow = tabs_.span(target - 4, target);
    // The target runs on from the arrow to the end of the line, over any tab
    // the translator removed there.
    facts_.target = Span{facts_.arrow.end, facts_.size};
  }

 private:
  // A piece of a list being told, in the line as the scans see it, and
  // where its C++ and its name's stand in the sink.
  struct Piece {
    Span span;
    Span cpp;
    std::size_t name = 0;
    std::size_t nameCpp = 0;
  };

  std::size_t cppAt() const { return sink_.text().size(); }

  // A name of the line's, as `name`, at `span`, whose C++ follows in the
  // sink: made of `spare`, so that its strings and vectors keep the room of
  // the lines before.
  FunctionName& nameAt(std::optional<FunctionName>& name, FunctionName& spare, Span span) const {
    FunctionName& made = name.emplace(std::move(spare));
    made.name.clear();
    made.arguments.clear();
    made.parameters.clear();
    made.list = Span{};
    made.span = span;
    made.cppAt = cppAt();
    return made;
  }

  // Empties `name` into `spare`, its room kept for the next line's name.
  static void stash(std::optional<FunctionName>& name, FunctionName& spare) {
    if (!name) return;
    spare = std::move(*name);
    name.reset();
  }

  void startPiece(std::size_t at) {
    piece_ = Piece{{at, at}, {cppAt(), cppAt()}, at, cppAt()};
  }
  void endPiece(std::size_t at) {
    piece_.span.end = at;
    piece_.cpp.end = cppAt();
    pieces_.push_back(piece_);
  }

  // A header's pieces as its parameters, their C++ and names from the head written so far.
  void nameParameters() {
    std::string_view cpp = sink_.text();
    for (const Piece& piece : pieces_) {
      std::size_t nameCpp = std::min(piece.nameCpp, piece.cpp.end);
      naming_->parameters.push_back(
          {tabs_.span(piece.span.begin, piece.span.end),
           tabs_.span(std::min(piece.name, piece.span.end), piece.span.end),
           std::string(cpp.substr(piece.cpp.begin, piece.cpp.end - piece.cpp.begin)),
           std::string(cpp.substr(nameCpp, piece.cpp.end - nameCpp))});
    }
  }

  // The literals of the parts the line copies, in the file's line.
  void findLiterals() {
    for (const Span& part : copied_) {
      eachLiteral(text_, part.begin, part.end,
                  [this](std::size_t start, std::size_t stop, Literal::Kind kind) {
                    facts_.literals.push_back({tabs_.span(start, stop), kind});
                  });
    }
  }

  // The carriage return of `fileLine` that only tabs follow, if any.
  static std::optional<std::size_t> carriageReturn(std::string_view fileLine) {
    std::size_t last = fileLine.find_last_not_of('\t');
    if (last == std::string_view::npos || fileLine[last] != '\r') return std::nullopt;
    return last;
  }

  // Why the invalid line has no kind, and its mend in the file's line.
  void findSlip() {
    SlipFound found = slipOf(text_);
    facts_.slip = found.slip;
    facts_.meant = found.meant;
    if (!found.mend) return;
    const Span& span = found.mend->span;
    facts_.mend = Mend{tabs_.span(span.begin, span.end), found.mend->text};
  }

  std::string_view bytes_;
  const BytesLines& lines_;  // walked in `bytes_`, where they stand
  StringSink& sink_;  // the C++ of the line being told, and nothing before it
  const FactsOptions& options_;
  const std::function<void(const LineFacts&)>& visit_;
  LineFacts facts_;
  std::size_t carriageReturn_;  // the line that reports the script's Windows line ends
  std::string_view text_;  // the line as the scans see it
  TabMap tabs_;
  bool detailed_ = false;  // the line's details are wanted
  FunctionName spareCall_, spareDefinition_;  // the room of the names of lines before
  FunctionName* naming_ = nullptr;      // the name being written
  FunctionName* definition_ = nullptr;  // the line's definition, when it has one
  Span list_;                       // the list after it, as the scans see the line
  Piece piece_;                     // the piece of that list being told
  std::vector<Piece> pieces_;       // and those before it
  std::vector<Span> copied_;        // the parts the line copies, for their literals
};

// The walk's visitor: the program's writer, each line's C++ and what its
// scans tell going to the recorder. Lines whose details are not wanted are
// only classified.
class FactsWalk {
 public:
  FactsWalk(StringSink& sink, Display& display, const BytesLines& lines, Recorder& recorder)
      : writer_(sink, display, nullptr, lines, Observed{&recorder}), recorder_(recorder) {}

  bool stopped() const { return false; }
  void comment(const Line& line) {
    start(line, 0, LineKind::comment);
    recorder_.finish(depth_.outside());
  }
  void header(const Line& line, std::size_t block) {
    start(line, block, LineKind::header);
    if (recorder_.detailed(line)) writer_.header(line, block);
    recorder_.finish(depth_.header());
  }
  void body(const Line& line, std::size_t block) { statement(line, block); }
  void enddef(const Line& line, std::size_t block) {
    start(line, block, LineKind::enddef);
    if (recorder_.detailed(line)) wholeKeyword(line);
    writer_.enddef(line, block);
    recorder_.finish(depth_.outside());
  }
  void unclosed(std::size_t block) { writer_.unclosed(block); }
  void entry(const Line& line) {
    start(line, 0, LineKind::entry);
    if (recorder_.detailed(line)) wholeKeyword(line);
    writer_.entry(line);
    recorder_.finish(depth_.outside());
  }
  void noEntry() { writer_.noEntry(); }
  void main(const Line& line) { statement(line, 0); }
  void end() { writer_.end(); }

 private:
  void wholeKeyword(const Line& line) { recorder_.keyword(line.text.size(), line.text.size()); }
  // A line whose kind the walk decides.
  void start(const Line& line, std::size_t block, LineKind kind) {
    recorder_.begin(line, block);
    recorder_.kind(kind);
  }
  // A body or main-section line: translated, the dispatch tells its kind;
  // otherwise it is only classified, by the same dispatch.
  void statement(const Line& line, std::size_t block) {
    recorder_.begin(line, block);
    if (recorder_.detailed(line)) {
      writer_.body(line, block);
      // A block end is its keyword, whole, as ENDDEF and ENTRY are.
      if (recorder_.kind() == LineKind::blockEnd) wholeKeyword(line);
    } else {
      recorder_.kind(statementKind(line.text));
    }
    recorder_.finish(depth_.inside(recorder_.kind()));
  }

  ProgramWriter<Observed, BytesLines> writer_;
  Recorder& recorder_;
  DepthCounter depth_;
};

// Walks `bytes` for their facts, reading them where they are: no copy of a
// large script is made for its facts. `ending`, when given, receives what
// is written after the last line.
void walkFacts(std::string_view bytes, const FactsOptions& options,
               const std::function<void(const LineFacts&)>& visit, std::string* ending) {
  Display quiet;
  BytesLines lines(bytes);
  StringSink sink(4096);
  Recorder recorder(bytes, lines, sink, options, visit, lines.carriageReturn());
  FactsWalk facts(sink, quiet, lines, recorder);
  walk(lines, facts);
  if (ending != nullptr) *ending = std::string(sink.text());
}

}  // namespace

Facts lineFacts(std::string_view bytes, const FactsOptions& options) {
  Facts facts;
  try {
    walkFacts(
        bytes, options, [&facts](const LineFacts& line) { facts.lines.push_back(line); },
        &facts.ending);
  } catch (const std::bad_alloc&) {
    facts = Facts{};
    facts.status = Status::outOfMemory;
  }
  return facts;
}

Status eachLineFacts(std::string_view bytes, const std::function<void(const LineFacts&)>& visit,
                     const FactsOptions& options) {
  try {
    walkFacts(bytes, options, visit, nullptr);
    return Status::ok;
  } catch (const std::bad_alloc&) {
    return Status::outOfMemory;
  }
}

LineKind statementKindOf(std::string_view line) { return statementKind(line); }

}  // namespace trundlet
