// JSON-RPC 2.0 as the protocol uses it: requests get one response each,
// notifications none, and the life cycle (initialize, shutdown, exit)
// decides what may be asked when. Every exception of a handler stops here:
// it becomes an error response, or for a notification a line on the log.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace trundlet_lsp {

using Json = nlohmann::json;

namespace error_code {
inline constexpr int parseError = -32700;
inline constexpr int invalidRequest = -32600;
inline constexpr int methodNotFound = -32601;
inline constexpr int invalidParams = -32602;
inline constexpr int internalError = -32603;
inline constexpr int serverNotInitialized = -32002;
inline constexpr int requestFailed = -32803;
}  // namespace error_code

// Thrown by a handler to answer with an error.
struct RpcError {
  int code;
  std::string message;
};

// `message` as bytes to send; text that is not UTF-8 is replaced, never thrown.
std::string serialize(const Json& message);

Json notificationMessage(std::string_view method, Json params);

class Dispatcher {
 public:
  using Request = std::function<Json(const Json& params)>;
  // A notification's handler may take what it keeps out of `params`.
  using Notification = std::function<void(Json& params)>;
  // A response to a request of the server's: its id, and whether it is an error.
  using Response = std::function<void(const Json& id, bool failed)>;

  explicit Dispatcher(std::ostream& log) : log_(log) {}

  void onRequest(const std::string& method, Request handler) {
    requests_[method] = std::move(handler);
  }
  void onNotification(const std::string& method, Notification handler) {
    notifications_[method] = std::move(handler);
  }
  void onResponse(Response handler) { response_ = std::move(handler); }

  // Handles one message body, which it takes; the response to send, if any.
  std::optional<Json> handle(std::string body);

  // True once `exit` came; the process's status is then exitStatus().
  bool exited() const { return state_ == State::exited; }
  int exitStatus() const { return shutDown_ ? 0 : 1; }

 private:
  enum class State { starting, running, shuttingDown, exited };

  std::optional<Json> handleRequest(const Json& id, const std::string& method, const Json& params);
  void handleNotification(const std::string& method, Json& params);
  Json call(const Request& handler, const Json& id, const Json& params);

  std::ostream& log_;
  std::map<std::string, Request> requests_;
  std::map<std::string, Notification> notifications_;
  Response response_;
  State state_ = State::starting;
  bool shutDown_ = false;
};

}  // namespace trundlet_lsp
