// The life cycle and what the server does with bad messages and hostile
// documents: every case ends with the server still answering, or with the
// exit status the protocol asks for.
#include <gtest/gtest.h>

#include <string>

#include "client.h"

namespace lsp_test {
namespace {

const std::string kServer = TRUNDLET_LSP_EXE;

int errorCode(const Json& response) {
  return response.is_object() && response.contains("error") ? response["error"].value("code", 0) : 0;
}

// The server still answers a request after whatever came before.
void expectAlive(Client& client) {
  Json response = client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", uriOf("alive.trd")}}}});
  ASSERT_FALSE(response.is_null()) << "no answer: the server hangs or died";
}

TEST(Lifecycle, RequestsBeforeInitializeAreRefusedAndNotificationsDropped) {
  Client client(kServer);
  EXPECT_EQ(errorCode(client.request("textDocument/hover", textPosition(uriOf("a.trd"), 0, 0))), -32002);
  client.open(uriOf("early.trd"), "ENTRY\nbad\n");
  Json result = client.initialize();
  ASSERT_TRUE(result.is_object());
  EXPECT_EQ(result["capabilities"]["positionEncoding"], "utf-16");
  // The didOpen before initialize was dropped: the document is not open.
  EXPECT_EQ(errorCode(client.request("textDocument/hover", textPosition(uriOf("early.trd"), 0, 0))), -32602);
  EXPECT_EQ(errorCode(client.request("initialize", {{"capabilities", Json::object()}})), -32600);
}

TEST(Lifecycle, ExitStatusTellsWhetherShutdownCameFirst) {
  struct Case {
    const char* what;
    bool shutdown;
    bool exit;
    int status;
  };
  const Case cases[] = {
      {"shutdown, then exit", true, true, 0},
      {"exit without shutdown", false, true, 1},
      {"the input ends after shutdown", true, false, 1},
      {"the input ends", false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(kServer);
    client.initialize();
    if (c.shutdown) {
      EXPECT_TRUE(client.request("shutdown", nullptr).contains("result"));
      // After shutdown every request is refused.
      EXPECT_EQ(errorCode(client.request("textDocument/completion", textPosition(uriOf("a.trd"), 0, 0))), -32600);
    }
    if (c.exit) client.notify("exit", nullptr);
    client.closeInput();
    EXPECT_EQ(client.wait(), c.status);
  }
}

TEST(Robustness, BadMessagesAreAnsweredOrSkippedAndTheServerGoesOn) {
  struct Case {
    const char* what;
    std::string bytes;
    int code;  // of the error answered, 0 when the message is skipped silently
  };
  const Case cases[] = {
      {"a body that is no JSON", frame("{\"jsonrpc\":"), -32700},
      {"bytes that are not UTF-8", frame("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"\xff\"}"), -32700},
      {"JSON that is no object", frame("[1,2,3]"), -32600},
      {"a method that is no string", frame(R"({"jsonrpc":"2.0","id":7,"method":5})"), -32600},
      {"an unknown method", frame(R"({"jsonrpc":"2.0","id":8,"method":"no/such"})"), -32601},
      {"parameters of the wrong type",
       frame(R"({"jsonrpc":"2.0","id":9,"method":"textDocument/hover","params":{"textDocument":{"uri":5}}})"),
       -32602},
      {"an unknown notification", frame(R"({"jsonrpc":"2.0","method":"no/such"})"), 0},
      {"a notification with bad parameters", frame(R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":7})"), 0},
      {"a header without Content-Length", "Content-Type: x\r\n\r\n", 0},
      {"a Content-Length that is no number", "Content-Length: many\r\n\r\n{}", 0},
      {"a Content-Length past any size", "Content-Length: 99999999999999999999999\r\n\r\n", 0},
      {"garbage before a header", "garbage\r\n" + frame("{}"), 0},
      {"a Content-Length too short", "Content-Length: 10\r\n\r\n{\"jsonrpc\":\"2.0\",\"method\":\"x\"}", -32700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(kServer);
    client.initialize();
    client.sendRaw(c.bytes);
    Json answer = client.request("shutdown", nullptr);
    if (c.code != 0) {
      ASSERT_FALSE(client.pending().empty()) << "no error answered";
      EXPECT_EQ(errorCode(client.pending().front()), c.code);
    } else {
      EXPECT_TRUE(client.pending().empty()) << client.pending().front().dump();
    }
    EXPECT_TRUE(answer.contains("result")) << "the server did not go on";
    client.notify("exit", nullptr);
    EXPECT_EQ(client.wait(), 0);
  }
}

// A length longer than its body takes the start of the next message with
// it: that message is lost in one parse error, and the header after it is
// found again, so the server neither hangs nor stops.
TEST(Robustness, AContentLengthTooLongCostsOnlyTheMessageItSpans) {
  Client client(kServer);
  client.initialize();
  client.sendRaw("Content-Length: 60\r\n\r\n{}");
  client.send({{"jsonrpc", "2.0"}, {"id", 1000}, {"method", "textDocument/completion"},
               {"params", textPosition(uriOf("lost.trd"), 0, 0)}});
  Json answer = client.request("shutdown", nullptr);
  EXPECT_TRUE(answer.contains("result")) << "the server did not find the next header";
  ASSERT_EQ(client.pending().size(), 1u);
  EXPECT_EQ(errorCode(client.pending().front()), -32700);
  client.notify("exit", nullptr);
  EXPECT_EQ(client.wait(), 0);
}

TEST(Robustness, HostileDocumentsNeverStopTheServer) {
  struct Case {
    const char* what;
    std::string text;
  };
  // Ten megabytes of mostly valid lines: a call and an invalid line now and
  // then, so that the answers stay of a size a client takes in its stride
  // (every line a call would make the references of one a hundred megabytes).
  std::string big;
  for (std::size_t i = 0; big.size() < (10u << 20); ++i) {
    big += i % 1000 == 0 ? "F_PRINT @_x\n" : i % 100 == 0 ? "bad line\n" : "a+1 -> a\n";
  }
  const Case cases[] = {
      {"ten megabytes", big},
      {"NUL bytes", std::string("ENTRY\nF_PRINT \0@x\n\0\0\nIF a\0=b\n", 28)},
      {"carriage returns alone", "ENTRY\rF_NL\rbad @x\r\r"},
      {"carriage returns and line feeds", "[int]F_A\r\nENDDEF\r\nENTRY\r\nF_A\r\n"},
      {"no line end at all", "[int]F_A [int]a"},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Client client(kServer);
    client.initialize();
    std::string uri = uriOf("hostile.trd");
    client.open(uri, c.text);
    EXPECT_FALSE(client.diagnostics(uri).is_null());
    // Positions past the end of a line and of the document, in every request.
    for (Json position : {at(0, 100000), at(100000, 3), at(3, 0)}) {
      Json params = {{"textDocument", {{"uri", uri}}}, {"position", position},
                     {"context", {{"includeDeclaration", true}}}};
      for (const char* method : {"textDocument/hover", "textDocument/definition",
                                 "textDocument/references", "textDocument/completion"}) {
        EXPECT_TRUE(client.request(method, params).contains("result")) << method;
      }
    }
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", uri}, {"version", 2}}},
                   {"contentChanges", {{{"range", {{"start", at(90000, 5)}, {"end", at(2, 1)}}}, {"text", "x"}}}}});
    EXPECT_FALSE(client.diagnostics(uri).is_null());
    expectAlive(client);
  }
}

}  // namespace
}  // namespace lsp_test
