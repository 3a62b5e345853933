// The queue, the running compiles and their limits.
#include "compiles.h"

#include <algorithm>

namespace trundlet_lsp {
namespace {

using Clock = std::chrono::steady_clock;

// How often compiles are looked at where the system cannot say when a
// process ends.
constexpr int kUnwatchedMilliseconds = 20;

}  // namespace

// A newer request first stops the running compile of the same uri and kind, then takes its turn in
// the queue. The stopped one keeps its place in running_ until its process ends, so with a limit
// of 1 the new job waits here and is started by a later `service`.
void Compiles::request(const std::string& uri, std::int64_t version, CompileJob job) {
  bool header = job.precompile;
  stopRunning(uri, header);
  auto same = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& waiting) {
    return waiting.uri == uri && waiting.job.precompile == header;
  });
  // Overwriting in place keeps the job's position, so a document that changes often is not sent to
  // the back of the queue.
  if (same != waiting_.end()) {
    *same = {uri, version, std::move(job)};
  } else {
    waiting_.push_back({uri, version, std::move(job)});
  }
  startWaiting();
}

void Compiles::cancel(const std::string& uri) {
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [&](const Waiting& waiting) {
                                  return waiting.uri == uri && !waiting.job.precompile;
                                }),
                 waiting_.end());
  stopRunning(uri, false);
}

void Compiles::cancelAll() {
  waiting_.clear();
  // A compile that goes is stopped and waited for.
  running_.clear();
  notStarted_.clear();
}

void Compiles::addPollFds(std::vector<pollfd>& fds) const {
  for (const Running& job : running_) job.compile->addPollFds(fds);
}

int Compiles::pollTimeout() const {
  // A compile that failed to start has no descriptor to wake the loop, so a zero timeout brings
  // `service` round at once to report it.
  if (!notStarted_.empty()) return 0;
  int timeout = -1;
  auto now = Clock::now();
  for (const Running& job : running_) {
    int left = kUnwatchedMilliseconds;
    if (job.compile->watched()) {
      // A stopped compile wakes the loop when it ends; another, at its
      // limit too, rounded up so as not to wake just before it.
      if (job.cancelled || job.timedOut) continue;
      // With 0.4 ms left this gives 1, not 0; a deadline already past goes negative and is clamped
      // to 0, and the cap of a day keeps the value within an int.
      auto until = std::chrono::ceil<std::chrono::milliseconds>(job.deadline - now).count();
      left = static_cast<int>(std::clamp<decltype(until)>(until, 0, 24 * 3600 * 1000));
    }
    timeout = timeout < 0 ? left : std::min(timeout, left);
  }
  return timeout;
}

void Compiles::service(std::vector<CompileResult>& done) {
  stopOverdue();
  for (auto job = running_.begin(); job != running_.end();) {
    if (!job->compile->ended()) {
      ++job;
      continue;
    }
    if (!job->cancelled) {
      CompileResult::End end =
          job->timedOut ? CompileResult::End::timedOut : CompileResult::End::compiled;
      CompileResult result;
      result.uri = job->uri;
      result.version = job->version;
      result.end = end;
      // Moved out before the erase below destroys the compile that owns it.
      result.output = std::move(job->compile->output());
      result.status = job->compile->status();
      result.header = job->header;
      done.push_back(std::move(result));
    }
    job = running_.erase(job);
  }
  // Runs after the loop, so places just freed are filled in this same call, and before notStarted_
  // is emptied, so starts that fail here are reported now too.
  startWaiting();
  for (CompileResult& result : notStarted_) done.push_back(std::move(result));
  notStarted_.clear();
}

void Compiles::startWaiting() {
  // A setting of 0 counts as 1; otherwise nothing would ever leave the queue.
  while (!waiting_.empty() && running_.size() < std::max<std::size_t>(settings_.most, 1)) {
    Waiting next = std::move(waiting_.front());
    waiting_.pop_front();
    bool header = next.job.precompile;
    auto compile = std::make_unique<Compile>(settings_, std::move(next.job));
    if (compile->started().problem) {
      CompileResult result;
      result.uri = next.uri;
      result.version = next.version;
      result.end = CompileResult::End::notStarted;
      result.start = compile->started();
      result.header = header;
      notStarted_.push_back(std::move(result));
      // A failed start takes no place, so the next waiting job gets its chance.
      continue;
    }
    // The time limit counts from the start, not from the request: time spent in the queue is free.
    running_.push_back({next.uri, next.version, std::move(compile),
                        Clock::now() + settings_.timeLimit, false, false, header});
  }
}

void Compiles::stopRunning(const std::string& uri, bool header) {
  for (Running& job : running_) {
    if (job.uri != uri || job.header != header || job.cancelled) continue;
    job.cancelled = true;
    job.compile->stop();
  }
}

void Compiles::stopOverdue() {
  auto now = Clock::now();
  for (Running& job : running_) {
    // Either flag means the kill was already sent, so each compile is stopped here at most once.
    if (job.cancelled || job.timedOut || now < job.deadline) continue;
    job.timedOut = true;
    job.compile->stop();
  }
}

}  // namespace trundlet_lsp
