// Reading scripts whole and writing them back: to a descriptor, or in place
// of a file through a temporary file beside it, so that a file is either
// the earlier one or the complete new one, never a part of either.
#pragma once

#include <string>
#include <string_view>

namespace trundlet_format {

// Reads `fd` to its end into `bytes`; 0, or the errno of the failed read.
int readAll(int fd, std::string& bytes);

// A file's bytes, whole: a regular file mapped, for reading only, so that
// nothing is copied or allocated for them; anything else read to its end.
class Input {
 public:
  Input() = default;
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Takes the bytes of `fd` from where it stands to its end; 0, or the
  // errno of the failure.
  int read(int fd);
  // Takes the bytes of `fd`, the file `name` just opened, mapped where it
  // is a regular file; 0, or the errno of the failure.
  int map(int fd, const std::string& name);
  std::string_view bytes() const { return bytes_; }

 private:
  void* mapped_ = nullptr;
  std::size_t mappedSize_ = 0;
  std::string read_;
  std::string_view bytes_;
};

// Takes the bytes of the file at `path` into `input`; 0, or the errno.
int loadFile(const std::string& path, Input& input);

// Writes all of `bytes` to `fd`; 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes);

// Replaces the file at `path` (the file a link points to, for a symbolic
// link) by one holding `bytes`, with the same mode and, where allowed, the
// same owner. Returns the empty string, or why the file stays as it was.
std::string replaceFile(const std::string& path, std::string_view bytes);

}  // namespace trundlet_format
