// Line-oriented output for the console and for error messages: every call
// writes one whole line, at once, so that lines of several writers never mix
// and each reaches its reader as soon as it is written. Only a line too long
// to be built in memory is written in parts.
#pragma once

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace trundlet {

class Console {
 public:
  virtual ~Console() = default;
  // Writes the pieces, which together form one line ending in a line feed.
  virtual void write(std::initializer_list<std::string_view> pieces) = 0;
  // Writes `line`, which ends in a line feed.
  virtual void writeLine(std::string_view line) { write({line}); }
  // Writes a part of a line; the part that ends the line ends in a line feed.
  virtual void writePart(std::string_view part) { writeLine(part); }
};

// A console on a stream, flushed after each line.
class StreamConsole : public Console {
 public:
  explicit StreamConsole(std::ostream& stream) : stream_(stream) {}
  void write(std::initializer_list<std::string_view> pieces) override;

 private:
  std::ostream& stream_;
};

// Whole lines gathered and handed to `console` a batch at a time, for a
// reader that needs no line the moment it is made (a build log, an editor
// reading the reports of a run). A batch is at most kBatch bytes, which a
// pipe takes in one piece: lines of several writers still never mix. A
// longer line goes on alone, in the order of the others. What is gathered
// goes on at flush() and when the batch is destroyed.
class BatchConsole : public Console {
 public:
  static constexpr std::size_t kBatch = 4096;  // PIPE_BUF on Linux, the least POSIX allows is 512
  // The room is taken at once, so that gathering a line never allocates:
  // the line for running out of memory must not need memory.
  explicit BatchConsole(Console& console) : console_(console), batch_(kBatch, '\0') {}
  ~BatchConsole() override { flush(); }
  BatchConsole(const BatchConsole&) = delete;
  BatchConsole& operator=(const BatchConsole&) = delete;
  void write(std::initializer_list<std::string_view> pieces) override;
  void writeLine(std::string_view line) override { write({line}); }
  void writePart(std::string_view part) override;
  // Room for a line of at most `size` bytes, at most kBatch, written in
  // place: the lines gathered before go on first when it would not fit.
  // `gather(end)` then takes the line as written up to `end`.
  char* room(std::size_t size) {
    if (kBatch - used_ < size) flush();
    return batch_.data() + used_;
  }
  void gather(const char* end) { used_ = static_cast<std::size_t>(end - batch_.data()); }
  // Hands on the lines gathered so far.
  void flush();

 private:
  Console& console_;
  std::string batch_;  // kBatch bytes, the first `used_` of them gathered
  std::size_t used_ = 0;
};

// A console that shows nothing.
class SilentConsole : public Console {
 public:
  void write(std::initializer_list<std::string_view>) override {}
  void writeLine(std::string_view) override {}
  void writePart(std::string_view) override {}
};

}  // namespace trundlet
