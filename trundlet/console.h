// Line-oriented output for the console and for error messages: every call
// writes one whole line, at once, so that lines of several writers never mix
// and each reaches its reader as soon as it is written. Only a line too long
// to be built in memory is written in parts.
#pragma once

#include <initializer_list>
#include <ostream>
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

// A console on a file descriptor: each line is one write(2). A failed write
// does not stop the run; the first failure is kept for the end of it.
class FdConsole : public Console {
 public:
  explicit FdConsole(int fd) : fd_(fd) {}
  void write(std::initializer_list<std::string_view> pieces) override;
  void writeLine(std::string_view line) override;
  void writePart(std::string_view part) override { writeLine(part); }

  // Makes every later write fail with `error`, as for a descriptor that was
  // closed when the program started.
  void markBroken(int error) { broken_ = error; }
  // The errno of the first failed write, or 0.
  int error() const { return error_; }

 private:
  bool usable();

  int fd_;
  int broken_ = 0;
  int error_ = 0;
};

// A console on a stream, flushed after each line.
class StreamConsole : public Console {
 public:
  explicit StreamConsole(std::ostream& stream) : stream_(stream) {}
  void write(std::initializer_list<std::string_view> pieces) override;

 private:
  std::ostream& stream_;
};

// A console that shows nothing.
class SilentConsole : public Console {
 public:
  void write(std::initializer_list<std::string_view>) override {}
  void writeLine(std::string_view) override {}
  void writePart(std::string_view) override {}
};

}  // namespace trundlet
