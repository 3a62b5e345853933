/*
 * Runs a language server as a child process and speaks framed JSON-RPC with it over two pipes.
 * Requests and waits for notifications share one path: read() cuts a whole message out of buffer_,
 * topped up by fill(), and answers the server's own requests on the way. A message that the caller
 * was not waiting for goes to pending_, which waitFor searches before it reads more. It all runs
 * on the caller's thread, so the server's output is drained only while a call here reads. Once the
 * child is reaped, status_ holds its result and pid_ must not be used again.
 */
#include "client.h"

#include <algorithm>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lsp_test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0, so that a deadline already past makes poll return at once; a negative timeout
// would make it wait without end.
int millisecondsTo(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

}  // namespace

std::string frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

Client::Client(const std::string& program, const std::map<std::string, std::string>& environment,
               const std::string& log) {
  int in[2], out[2];
  // Close-on-exec keeps these descriptors out of the server, while the copies that dup2 makes on 0
  // and 1 stay open. Were the server to inherit in[1], closing in_ here would never end its input.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    int errors =
        log.empty() ? -1 : ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // With no log, errors is -1 and the server keeps the test's own standard error.
    if (errors >= 0) dup2(errors, 2);
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and buffered output copied from
    // the test, and wait() then gives 127.
    _exit(127);
  }
  // The parent drops the child's ends: while it held out[1] open, reading out_ could never come to
  // an end of file.
  close(in[0]);
  close(out[1]);
  in_ = in[1];
  out_ = out[0];
  // The server may stop reading before the test stops writing.
  std::signal(SIGPIPE, SIG_IGN);
}

Client::~Client() {
  if (in_ >= 0) close(in_);
  // A server whose input ends stops on its own, its compile folders removed;
  // only one that does not is killed.
  if (!status_ && wait(5s) < 0) {
    // The child is not reaped yet at this point, so pid_ still names it and no other process.
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Closed last, because wait() above still drains the server's output through it.
  if (out_ >= 0) close(out_);
}

void Client::sendRaw(const std::string& bytes) {
  // A pipe may take just part of the bytes, so the rest is sent from where the last write stopped.
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t wrote = write(in_, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) return;  // the server is gone: what it said is checked instead
    done += static_cast<std::size_t>(wrote);
  }
}

void Client::send(const Json& message) { sendRaw(frame(message.dump())); }

void Client::notify(const std::string& method, Json params) {
  send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
}

// On a timeout the id stays used; a response that comes later ends up in pending_ when a later
// call reads it.
Json Client::request(const std::string& method, Json params, std::chrono::milliseconds wait) {
  int id = nextId_++;
  send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
  auto deadline = Clock::now() + wait;
  for (Json message; read(message, deadline);) {
    // The server numbers its own requests too, so an equal id is not enough: a message with id 1
    // and a method is a request of the server's, not the answer to our request 1.
    if (message.contains("id") && message["id"] == id && !message.contains("method")) return message;
    pending_.push_back(std::move(message));
  }
  return nullptr;
}

Json Client::initialize(Json capabilities, Json options) {
  Json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", std::move(capabilities)}};
  if (!options.is_null()) params["initializationOptions"] = std::move(options);
  Json response = request("initialize", std::move(params));
  notify("initialized", Json::object());
  return response.is_null() ? response : response["result"];
}

void Client::open(const std::string& uri, const std::string& text) {
  notify("textDocument/didOpen",
         {{"textDocument", {{"uri", uri}, {"languageId", "trundlet"}, {"version", 1}, {"text", text}}}});
}

// Takes the oldest match in pending_ first and removes it, so repeated calls go through the
// messages in the order they came. The time limit applies only to the reading after that.
Json Client::waitFor(const std::string& method, const std::function<bool(const Json&)>& accept,
                     std::chrono::milliseconds wait) {
  auto matches = [&](const Json& message) {
    return message.value("method", "") == method && (!accept || accept(message["params"]));
  };
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (!matches(*it)) continue;
    Json found = std::move(*it);
    pending_.erase(it);
    return found["params"];
  }
  auto deadline = Clock::now() + wait;
  for (Json message; read(message, deadline);) {
    if (matches(message)) return message["params"];
    pending_.push_back(std::move(message));
  }
  return nullptr;
}

// A publication already in pending_ is returned first, so after a change the result may still be
// for the older text; use waitFor with a check of the version to tell them apart.
Json Client::diagnostics(const std::string& uri, std::chrono::milliseconds wait) {
  return waitFor("textDocument/publishDiagnostics",
                 [&](const Json& params) { return params.value("uri", "") == uri; }, wait);
}

void Client::answer(const Json& id) {
  Json response = {{"jsonrpc", "2.0"}, {"id", id}};
  if (refuse_) {
    response["error"] = {{"code", -32603}, {"message", "refused"}};
  } else {
    // The null is written out, since a JSON-RPC success response must have a result member.
    response["result"] = nullptr;
  }
  send(response);
}

// Does at most one read, and only after poll reports something, so it does not block past the
// deadline. False stands for a timeout, an end of the output and an error alike.
bool Client::fill(Clock::time_point deadline) {
  pollfd fd{out_, POLLIN, 0};
  if (poll(&fd, 1, millisecondsTo(deadline)) <= 0) return false;
  char chunk[65536];
  ssize_t got = ::read(out_, chunk, sizeof chunk);
  if (got <= 0) return false;
  buffer_.append(chunk, static_cast<std::size_t>(got));
  return true;
}

// For "Content-Length: 2", the blank line and "{}", end is 17, the number starts at 16 and the
// body at 21, so 23 bytes must be there. A message still incomplete stays in buffer_ for the next
// call, and one already complete is returned even when the deadline has passed.
bool Client::read(Json& message, Clock::time_point deadline) {
  for (;;) {
    std::size_t end = buffer_.find("\r\n\r\n");
    if (end != std::string::npos) {
      const std::string field = "Content-Length: ";
      std::size_t at = buffer_.find(field);
      if (at != 0) throw std::runtime_error("the server wrote a bad header: " + buffer_.substr(0, end));
      std::size_t length = std::stoul(buffer_.substr(field.size(), end - field.size()));
      if (buffer_.size() >= end + 4 + length) {
        message = Json::parse(buffer_.substr(end + 4, length));
        buffer_.erase(0, end + 4 + length);
        if (message.contains("method") && message.contains("id")) answer(message["id"]);
        return true;
      }
    }
    if (!fill(deadline)) return false;
  }
}

void Client::closeInput() {
  if (in_ >= 0) close(in_);
  // Marks the pipe as closed, so that neither a second call nor the destructor closes a reused
  // descriptor.
  in_ = -1;
}

// Does not kill the server: after -1 it still runs and wait() may be called again; the destructor
// does the killing.
int Client::wait(std::chrono::milliseconds wait) {
  auto deadline = Clock::now() + wait;
  while (!status_) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // Kept because a child can be reaped only once; later calls return it at once. An exit with
      // 3 gives 3, a death by SIGKILL 128 + 9 = 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else if (Clock::now() > deadline) {
      return -1;
    } else {
      // Reading keeps a server that still writes from blocking on a full pipe.
      fill(Clock::now() + 10ms);
    }
  }
  return *status_;
}

std::string appliedEdits(std::string text, const Json& edits) {
  auto offset = [&](const Json& position) {
    std::size_t at = 0;
    for (std::size_t line = 0; line < position["line"].get<std::size_t>(); ++line) at = text.find('\n', at) + 1;
    return at + position["character"].get<std::size_t>();
  };
  // From the last edit back, so that each one's positions still hold.
  std::vector<Json> sorted(edits.begin(), edits.end());
  std::sort(sorted.begin(), sorted.end(), [&](const Json& a, const Json& b) {
    return offset(a["range"]["start"]) > offset(b["range"]["start"]);
  });
  for (const Json& edit : sorted) {
    // Counted in the partly edited text, which is still right because the edits made so far all
    // lie further on.
    std::size_t from = offset(edit["range"]["start"]), to = offset(edit["range"]["end"]);
    text.replace(from, to - from, edit["newText"].get<std::string>());
  }
  return text;
}

}  // namespace lsp_test
