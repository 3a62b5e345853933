// Helpers of the robustness tests: a scratch directory that is removed with
// its contents, the names in it, and a console that throws its text away.
#pragma once

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "process.h"

class Scratch {
 public:
  Scratch() : path_(testing_support::makeTempDir()) {}
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // The path of `name` inside the directory.
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // The names in the directory, sorted: shows any file a run left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(path_)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

 private:
  std::string path_;
};

// A console whose text nobody reads: a stream without a buffer writes nothing.
struct Discard : std::ostream {
  Discard() : std::ostream(nullptr) {}
};

// `text` written `count` times.
inline std::string repeat(const std::string& text, std::size_t count) {
  std::string out;
  out.reserve(text.size() * count);
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}
