// The console on a file descriptor that the translator's main writes its
// lines to: the file side of console.h.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console.h"

namespace trundlet {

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

}  // namespace trundlet
