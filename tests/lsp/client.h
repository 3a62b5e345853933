// A scripted client for the language server: it starts the real program
// with pipes on its standard input and output, frames what it sends with
// its own reader of the framing (not the server's), and waits for answers
// with a deadline, so that a server that hangs fails the test instead. It
// answers the server's requests as an editor would.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lsp_test {

using Json = nlohmann::json;
using namespace std::chrono_literals;

class Client {
 public:
  // Starts `program` with `environment` added to the test's own; its
  // standard error goes to the file `log` when that is not empty.
  explicit Client(const std::string& program,
                  const std::map<std::string, std::string>& environment = {},
                  const std::string& log = "");
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Sends bytes as they are, framed or not.
  void sendRaw(const std::string& bytes);
  // Sends `message` framed.
  void send(const Json& message);
  void notify(const std::string& method, Json params);
  // Sends a request and waits for its response (the whole message, result
  // or error); null when none came in time.
  Json request(const std::string& method, Json params, std::chrono::milliseconds wait = 20s);
  // The id that the next request will have.
  int nextId() const { return nextId_; }

  // The initialize request and the initialized notification; the result.
  Json initialize(Json capabilities = Json::object(), Json options = nullptr);
  // Opens `uri` with `text` at version 1.
  void open(const std::string& uri, const std::string& text);

  // Waits for a notification of `method` that `accept` takes; null when none came in time.
  Json waitFor(const std::string& method, const std::function<bool(const Json&)>& accept = {},
               std::chrono::milliseconds wait = 20s);
  // The next publishDiagnostics for `uri`, its "params"; null when none came.
  Json diagnostics(const std::string& uri, std::chrono::milliseconds wait = 20s);

  // The server's own requests are answered as they come, with a null result,
  // or with an error once `refuse` is set; they are kept among the pending.
  void refuseRequests(bool refuse) { refuse_ = refuse; }

  // The notifications that came while waiting for something else.
  std::deque<Json>& pending() { return pending_; }

  // Closes the server's input.
  void closeInput();
  // Waits for the server to end: its exit status, 128 + signal, or -1
  // when it did not end in time (it is then killed).
  int wait(std::chrono::milliseconds wait = 20s);

 private:
  // Reads the next message into `message`; false when none came by `deadline`.
  bool read(Json& message, std::chrono::steady_clock::time_point deadline);
  bool fill(std::chrono::steady_clock::time_point deadline);
  void answer(const Json& id);

  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  int nextId_ = 1;
  std::string buffer_;
  std::deque<Json> pending_;
  std::optional<int> status_;
  bool refuse_ = false;
};

std::string frame(const std::string& body);

// `text` with the TextEdits `edits` made (in any order, none overlapping),
// for ASCII text whose lines end in "\n", where characters are bytes.
std::string appliedEdits(std::string text, const Json& edits);

// A file URI in the test's scratch space; no file need exist.
inline std::string uriOf(const std::string& name) { return "file:///tmp/lsp-test/" + name; }

// The position {line, character} as JSON.
inline Json at(std::size_t line, std::size_t character) {
  return {{"line", line}, {"character", character}};
}
inline Json textPosition(const std::string& uri, std::size_t line, std::size_t character) {
  return {{"textDocument", {{"uri", uri}}}, {"position", at(line, character)}};
}

}  // namespace lsp_test
