// The pauses and the header.
#include "typing.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

#include "precompiled_prelude.h"

namespace trundlet_lsp {
namespace {

using Clock = std::chrono::steady_clock;

// The compiler and the flags, which a precompiled header holds to.
std::string keyOf(const CompileSettings& settings) {
  std::string key = compilerOf(settings);
  // The zero byte keeps the flags apart: without it the two flags "-O2" and "-g" would give the
  // same key as the single flag "-O2-g".
  for (const std::string& flag : settings.flags) key += '\0' + flag;
  return key;
}

// True when `folder` holds the precompiled header as a file of its own.
bool holdsPrecompiled(const HeaderFolder& folder) {
  struct stat info {};
  std::string name = support::precompiledName(false, support::kPreludeHeader);
  return ::fstatat(folder.made.folder.fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

void Pauses::changed(const std::string& uri, std::chrono::milliseconds pause) {
  // A later change overwrites the due time, so the pause starts over: with 300 ms, changes at 0
  // and 200 make one compile due at 500.
  due_[uri] = Clock::now() + pause;
}

int Pauses::pollTimeout() const {
  if (due_.empty()) return -1;
  auto nearest = std::min_element(due_.begin(), due_.end(), [](const auto& a, const auto& b) {
                   return a.second < b.second;
                 })->second;
  // Rounded down, 0.4 ms left would become 0, and the caller would wake before takeDue() has
  // anything to give.
  auto left = std::chrono::ceil<std::chrono::milliseconds>(nearest - Clock::now()).count();
  // An overdue compile gives 0, since a negative timeout means waiting without end; the cap of a
  // day keeps the count within an int.
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, 24 * 3600 * 1000));
}

std::vector<std::string> Pauses::takeDue() {
  std::vector<std::string> due;
  auto now = Clock::now();
  for (auto entry = due_.begin(); entry != due_.end();) {
    if (entry->second > now) {
      ++entry;
      continue;
    }
    due.push_back(entry->first);
    entry = due_.erase(entry);
  }
  return due;
}

PreludeHeader::State PreludeHeader::stateFor(const CompileSettings& settings) const {
  return key_ == keyOf(settings) ? state_ : State::none;
}

support::Problem PreludeHeader::build(const CompileSettings& settings, CompileJob& job) {
  // Set before anything can fail, so that stateFor() answers failed for these settings and not
  // none.
  key_ = keyOf(settings);
  // From here on built() ignores the result of an earlier build, which carries a smaller number.
  ++version_;
  // Compiles still reading the old header hold its folder until they end.
  folder_ = std::make_shared<HeaderFolder>();
  support::Problem problem = support::makeTemporaryFolder("trundlet-lsp-header", folder_->made);
  if (problem) {
    folder_.reset();
    state_ = State::failed;
    return problem;
  }
  state_ = State::building;
  job = {"", folder_, true};
  return {};
}

void PreludeHeader::built(const CompileResult& result) {
  if (result.version != version_ || state_ != State::building) return;
  bool made = result.end == CompileResult::End::compiled && result.status == 0 &&
              holdsPrecompiled(*folder_);
  state_ = made ? State::ready : State::failed;
  // Gives up only this object's share of the folder; a job that still holds it keeps it alive.
  if (!made) folder_.reset();
}

}  // namespace trundlet_lsp
