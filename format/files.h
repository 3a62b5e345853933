// Reading scripts whole and writing them back in place of a file, through a
// temporary file beside it, so that a file is either the earlier one or the
// complete new one, never a part of either.
#pragma once

#include <string>
#include <string_view>

#include "problem.h"

namespace trundlet_format {

// A file's bytes, whole: a regular file mapped, for reading only, so that
// nothing is copied or allocated for them; anything else read to its end.
class Input {
 public:
  Input() = default;
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Takes the bytes of `fd` from where it stands to its end.
  support::Problem read(int fd);
  // Takes the bytes of `fd`, the file `name` just opened, mapped where it
  // is a regular file.
  support::Problem map(int fd, const std::string& name);
  std::string_view bytes() const { return bytes_; }

 private:
  void* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::string read_;
  std::string_view bytes_;
};

// Takes the bytes of the file at `path` into `input`.
support::Problem loadFile(const std::string& path, Input& input);

// Replaces the file at `path` (the file a link points to, for a symbolic
// link) by one holding `bytes`, with the same mode and, where allowed, the
// same owner. A problem, and the file as it was, when it cannot.
support::Problem replaceFile(const std::string& path, std::string_view bytes);

}  // namespace trundlet_format
