/*
 * Turns one message body into at most one reply. handle() parses it and sorts it by its members:
 * without a method it is a response, with an id a request, otherwise a notification. state_ then
 * decides what gets through: an initialize that succeeds opens the registered handlers, shutdown
 * closes them, and exit counts in every state. Handlers run inside call() or handleNotification(),
 * which turn an RpcError or a standard exception into an error response or a log line.
 */
#include "rpc.h"

#include <exception>
#include <new>

#include "json_input.h"

namespace trundlet_lsp {
namespace {

Json errorResponse(const Json& id, int code, std::string message) {
  return {
      {"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", std::move(message)}}}};
}

Json resultResponse(const Json& id, Json result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

// Null passes, so a message with "id": null is still a request and gets a response; a fraction
// such as 1.5 does not.
bool validId(const Json& id) { return id.is_string() || id.is_number_integer() || id.is_null(); }

}  // namespace

std::string serialize(const Json& message) {
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json notificationMessage(std::string_view method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

std::optional<Json> Dispatcher::handle(std::string body) {
  Json message = parseJson(std::move(body));
  // Without a parsed message there is no id to echo, so the error carries a null one.
  if (message.is_discarded()) return errorResponse(nullptr, error_code::parseError, "not JSON");
  if (!message.is_object()) {
    return errorResponse(nullptr, error_code::invalidRequest, "not an object");
  }
  auto method = message.find("method");
  auto id = message.find("id");
  if (method == message.end()) {  // a response to a request of ours
    if (response_ && id != message.end()) response_(*id, message.contains("error"));
    return std::nullopt;
  }
  if (!method->is_string() || (id != message.end() && !validId(*id))) {
    // A method that is no string is answered even without an id, and a bad id is never echoed
    // back.
    return errorResponse(id != message.end() && validId(*id) ? *id : Json(nullptr),
                         error_code::invalidRequest, "no method name, or a bad id");
  }
  auto found = message.find("params");
  // Moved, not copied: didOpen's params hold the whole document.
  Json params = found == message.end() ? Json::object() : std::move(*found);
  // `id` and `method` still point into `message`, so it has to outlive these calls; only the
  // params were moved out of it.
  if (id != message.end()) return handleRequest(*id, *method, params);
  handleNotification(*method, params);
  return std::nullopt;
}

std::optional<Json> Dispatcher::handleRequest(const Json& id, const std::string& method,
                                              const Json& params) {
  // This comes before the shutdown branch: a shutdown ahead of initialize is refused and leaves
  // shutDown_ false.
  if (state_ == State::starting && method != "initialize") {
    return errorResponse(id, error_code::serverNotInitialized, "initialize first");
  }
  if (state_ != State::starting && method == "initialize") {
    return errorResponse(id, error_code::invalidRequest, "initialize came twice");
  }
  if (state_ == State::shuttingDown) {
    return errorResponse(id, error_code::invalidRequest, "the server is shutting down");
  }
  if (method == "shutdown") {
    state_ = State::shuttingDown;
    // Kept apart from state_, which exit overwrites before exitStatus() is asked.
    shutDown_ = true;
    return resultResponse(id, nullptr);
  }
  auto handler = requests_.find(method);
  if (handler == requests_.end()) {
    return errorResponse(id, error_code::methodNotFound, "unknown method " + method);
  }
  Json response = call(handler->second, id, params);
  // An initialize that fails leaves the state at starting, so the client can send it again.
  if (method == "initialize" && response.contains("result")) state_ = State::running;
  return response;
}

Json Dispatcher::call(const Request& handler, const Json& id, const Json& params) {
  // RpcError is no std::exception and needs its own clause; the JSON and bad_alloc clauses must
  // stand before the std::exception one, which would catch both.
  try {
    return resultResponse(id, handler(params));
  } catch (const RpcError& error) {
    return errorResponse(id, error.code, error.message);
  } catch (const Json::exception& error) {
    return errorResponse(id, error_code::invalidParams, error.what());
  } catch (const std::bad_alloc&) {
    return errorResponse(id, error_code::internalError, "out of memory");
  } catch (const std::exception& error) {
    return errorResponse(id, error_code::internalError, error.what());
  }
}

void Dispatcher::handleNotification(const std::string& method, Json& params) {
  if (method == "exit") {
    state_ = State::exited;
    return;
  }
  // Before initialize only exit counts; after shutdown nothing else does.
  if (state_ != State::running) return;
  auto handler = notifications_.find(method);
  if (handler == notifications_.end()) return;  // "$/..." and the like may be ignored
  try {
    handler->second(params);
  } catch (const std::exception& error) {
    log_ << "trundlet-lsp: " << method << ": " << error.what() << '\n';
  } catch (const RpcError& error) {
    log_ << "trundlet-lsp: " << method << ": " << error.message << '\n';
  }
}

}  // namespace trundlet_lsp
