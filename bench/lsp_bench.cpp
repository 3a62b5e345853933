// The language server's speed, through its real protocol: the time from
// sending didOpen of a 1,000,000-line script to receiving its
// publishDiagnostics, turn about with `trundlet --quiet` on the same
// script, and the server's peak memory for that document; and the time of a
// change of a 10,000-line script, from didChange to publishDiagnostics: the
// whole text sent again, or one letter typed; and, in the process itself,
// where the time of that didOpen goes; and the compile as you type of a
// 1,000-line script, from didChange to the compiler's errors, beside
// `c++ -fsyntax-only` of the same C++ after the same precompiled runtime
// header; and the semantic tokens of a 10,000-line script beside
// translating the same script, turn about.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <trundlet/trundlet.h>

#include "child.h"
#include "diagnostics.h"
#include "documents.h"
#include "framing.h"
#include "json_input.h"
#include "precompiled_prelude.h"
#include "protocol.h"
#include "scripts.h"
#include "semantic_tokens.h"

extern char** environ;

namespace {

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

std::string frame(const Json& message) {
  std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The server as a child with pipes on its standard input and output.
class Server {
 public:
  explicit Server(Json options = {{"compileOnSave", false}}) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    char* argv[] = {const_cast<char*>(TRUNDLET_LSP_EXE), nullptr};
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ) != 0) throw std::runtime_error("spawn");
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    send(frame({{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"},
                {"params", {{"capabilities", Json::object()}, {"initializationOptions", options}}}}));
    readMessage();
  }
  pid_t pid() const { return pid_; }

  ~Server() {
    close(in_);
    close(out_);
    waitpid(pid_, nullptr, 0);
  }

  void send(const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      ssize_t wrote = write(in_, bytes.data() + done, bytes.size() - done);
      if (wrote <= 0) throw std::runtime_error("the server went away");
      done += static_cast<std::size_t>(wrote);
    }
  }

  // Reads one whole message; its body, unparsed: parsing is the client's cost.
  std::string readMessage() {
    for (;;) {
      std::size_t end = buffer_.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::size_t length = std::stoul(buffer_.substr(16, end - 16));
        if (buffer_.size() >= end + 4 + length) {
          std::string body = buffer_.substr(end + 4, length);
          buffer_.erase(0, end + 4 + length);
          return body;
        }
      }
      char chunk[1 << 16];
      ssize_t got = read(out_, chunk, sizeof chunk);
      if (got <= 0) throw std::runtime_error("the server's output ended");
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  std::string buffer_;
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One run of `trundlet --quiet SCRIPT OUTPUT` with every stream on /dev/null; its seconds.
double quietRun(const std::string& script) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd : {0, 1, 2}) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  std::string out = bench::scratchDir() + "/lsp-quiet.cpp";
  char* argv[] = {const_cast<char*>(TRUNDLET_EXE), const_cast<char*>("--quiet"),
                  const_cast<char*>(script.c_str()), out.data(), nullptr};
  auto start = Clock::now();
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) throw std::runtime_error("spawn");
  waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

Json didOpen(const std::string& uri, int version, const std::string& text) {
  return {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"},
          {"params", {{"textDocument", {{"uri", uri}, {"languageId", "trundlet"}, {"version", version}, {"text", text}}}}}};
}

// The median of `values`.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The server's peak resident memory so far, from the kernel's own account
// of the process (VmHWM), in MiB; 0 when it cannot be read.
double peakMiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// Each iteration opens the script in the server and runs `trundlet --quiet`
// on it, turn about; the ratio is the median of the iterations' own ratios.
// The peak is that of a new server that opened the script once.
void BM_LspOpenMillionLines(benchmark::State& state) {
  const std::string path = bench::scratchDir() + "/lsp-million.trd";
  const std::size_t size = bench::writeMixedScript(path, 1000000);
  const std::string body = didOpen("file:///million.trd", 1, readAll(path)).dump();
  const std::string message = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::vector<double> servers, quiets, ratios;
  {
    Server server;
    for (auto _ : state) {
      bool serverFirst = servers.size() % 2 == 0;
      double quiet = serverFirst ? 0 : quietRun(path);
      auto start = Clock::now();
      server.send(message);
      std::string published = server.readMessage();
      double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      if (serverFirst) quiet = quietRun(path);
      state.SetIterationTime(seconds);
      servers.push_back(seconds);
      quiets.push_back(quiet);
      ratios.push_back(seconds / quiet);
      benchmark::DoNotOptimize(published);
    }
  }
  Server fresh;
  fresh.send(message);
  fresh.readMessage();
  const double peak = peakMiB(fresh.pid());
  state.counters["lsp_ms"] = median(servers) * 1e3;
  state.counters["quiet_ms"] = median(quiets) * 1e3;
  state.counters["vs_quiet"] = median(ratios);
  state.counters["peak_MiB"] = peak;
  state.counters["peak_vs_script"] = peak * 1024.0 * 1024.0 / static_cast<double>(size);
  state.counters["message_MiB"] = static_cast<double>(message.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LspOpenMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// Where the server's time of that didOpen goes, in the process itself: each
// iteration parses the message, makes the document (its line index), finds
// its diagnostics and writes publishDiagnostics, and runs `trundlet --quiet`
// on the script, turn about; each stage's figure is the median of its
// ratios to the run of the same iteration.
void BM_LspStagesMillionLines(benchmark::State& state) {
  using namespace trundlet_lsp;
  const std::string path = bench::scratchDir() + "/lsp-stages.trd";
  bench::writeMixedScript(path, 1000000);
  const std::string body = didOpen("file:///million.trd", 1, readAll(path)).dump();
  const char* names[] = {"parse", "document", "diagnostics", "publish"};
  std::vector<double> stages[4], ratios[4], quiets;
  for (auto _ : state) {
    double quiet = quietRun(path);
    std::string message;
    message.reserve(body.size() + MessageReader::kRoomAfter);  // as the reader keeps it
    message = body;
    auto start = Clock::now();
    Json parsed = parseJson(std::move(message));
    auto parsedAt = Clock::now();
    Document document(std::move(parsed["params"]["textDocument"]["text"].get_ref<std::string&>()), 1);
    auto madeAt = Clock::now();
    std::vector<Diagnostic> found = translatorDiagnostics(document);
    auto foundAt = Clock::now();
    std::string published = diagnosticsNotification("file:///million.trd", document, {&found},
                                                    Encoding::utf16);
    auto publishedAt = Clock::now();
    benchmark::DoNotOptimize(published);
    Clock::time_point at[] = {start, parsedAt, madeAt, foundAt, publishedAt};
    for (int stage = 0; stage < 4; ++stage) {
      double seconds = std::chrono::duration<double>(at[stage + 1] - at[stage]).count();
      stages[stage].push_back(seconds);
      ratios[stage].push_back(seconds / quiet);
    }
    quiets.push_back(quiet);
    state.SetIterationTime(std::chrono::duration<double>(publishedAt - start).count());
  }
  for (int stage = 0; stage < 4; ++stage) {
    state.counters[std::string(names[stage]) + "_ms"] = median(stages[stage]) * 1e3;
    state.counters[std::string(names[stage]) + "_vs_quiet"] = median(ratios[stage]);
  }
  state.counters["quiet_ms"] = median(quiets) * 1e3;
}
BENCHMARK(BM_LspStagesMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The core's walk of the lines' facts alone, as the server's diagnostics ask
// for them (no C++ kept) with a visit that keeps nothing, turn about with
// `trundlet --quiet` on the same 1,000,000 mixed lines: the median of the
// iterations' own ratios.
void BM_FactsMillionLines(benchmark::State& state) {
  const std::string path = bench::scratchDir() + "/facts-million.trd";
  bench::writeMixedScript(path, 1000000);
  const std::string text = readAll(path);
  trundlet::FactsOptions options;
  options.cpp = false;
  std::vector<double> walks, quiets, ratios;
  for (auto _ : state) {
    bool walkFirst = walks.size() % 2 == 0;
    double quiet = walkFirst ? 0 : quietRun(path);
    std::size_t lines = 0;
    auto start = Clock::now();
    trundlet::eachLineFacts(text, [&lines](const trundlet::LineFacts&) { ++lines; }, options);
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (walkFirst) quiet = quietRun(path);
    benchmark::DoNotOptimize(lines);
    state.SetIterationTime(seconds);
    walks.push_back(seconds);
    quiets.push_back(quiet);
    ratios.push_back(seconds / quiet);
  }
  state.counters["facts_ms"] = median(walks) * 1e3;
  state.counters["quiet_ms"] = median(quiets) * 1e3;
  state.counters["vs_quiet"] = median(ratios);
}
BENCHMARK(BM_FactsMillionLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// The didChange of version `version` of `uri` with `changes`, framed.
std::string didChange(const std::string& uri, int version, Json changes) {
  return frame({{"jsonrpc", "2.0"},
                {"method", "textDocument/didChange"},
                {"params",
                 {{"textDocument", {{"uri", uri}, {"version", version}}},
                  {"contentChanges", std::move(changes)}}}});
}

// The mixed script of 10,000 lines.
std::string tenThousandLines() {
  const std::string path = bench::scratchDir() + "/lsp-ten-thousand.trd";
  bench::writeMixedScript(path, 10000);
  return readAll(path);
}

// Opens `text` as `uri`, then times each change that `changeFor(version)`
// gives, from sending it to receiving its diagnostics: the best, the median
// and the 99th percentile.
template <typename ChangeFor>
void timeChanges(benchmark::State& state, const std::string& uri, const std::string& text,
                 ChangeFor changeFor) {
  Server server;
  server.send(frame(didOpen(uri, 1, text)));
  server.readMessage();
  int version = 1;
  std::vector<double> times;
  for (auto _ : state) {
    std::string change = changeFor(++version);
    auto start = Clock::now();
    server.send(change);
    std::string published = server.readMessage();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    times.push_back(seconds);
    benchmark::DoNotOptimize(published);
  }
  std::sort(times.begin(), times.end());
  state.counters["best_ms"] = times.front() * 1e3;
  state.counters["median_ms"] = times[times.size() / 2] * 1e3;
  state.counters["p99_ms"] = times[times.size() * 99 / 100] * 1e3;
}

// Each iteration sends the whole script again, as a client that does not
// sync by ranges does, with a wrong line in front of it every other time.
void BM_LspWholeChangeTenThousandLines(benchmark::State& state) {
  const std::string text = tenThousandLines();
  timeChanges(state, "file:///whole.trd", text, [&text](int version) {
    return didChange("file:///whole.trd", version,
                     {{{"text", version % 2 ? text : "bad line\n" + text}}});
  });
}
BENCHMARK(BM_LspWholeChangeTenThousandLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// Each iteration types one letter into the middle of the script, or takes
// it out again: the line turns invalid and back.
void BM_LspKeystrokeTenThousandLines(benchmark::State& state) {
  timeChanges(state, "file:///keys.trd", tenThousandLines(), [](int version) {
    Json range = {{"start", {{"line", 5000}, {"character", 0}}},
                  {"end", {{"line", 5000}, {"character", version % 2 ? 1 : 0}}}};
    return didChange("file:///keys.trd", version,
                     {{{"range", range}, {"text", version % 2 ? "" : "x"}}});
  });
}
BENCHMARK(BM_LspKeystrokeTenThousandLines)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// A script of about `lines` lines that translates cleanly and that the
// compiler finds `errors` faults in: functions, and calls of them with
// their results used, an undeclared name here and there.
std::string compilingScript(std::size_t lines, std::size_t errors) {
  std::string text;
  std::size_t functions = lines / 6, written = 0;
  for (std::size_t f = 0; f < functions; ++f, written += 4) {
    std::string n = std::to_string(f);
    text += "[int]F_SUM" + n + " [int]a [int]b\n\t[int]a+b*" + n + " -> c\n\tTOSS c\nENDDEF\n";
  }
  text += "ENTRY\n[int]0 -> total\n";
  for (written += 2; written + errors < lines; ++written) {
    text += "[int]F_SUM" + std::to_string(written % functions) + " total 2 -> total\n";
  }
  for (std::size_t e = 0; e < errors; ++e) text += "F_PRINT missing" + std::to_string(e) + "\n";
  return text;
}

// The compiler's diagnostics of `body`, a publishDiagnostics of version
// `version`; -1 for another message.
int compilerErrorsIn(const std::string& body, int version) {
  Json message = Json::parse(body);
  if (message.value("method", "") != "textDocument/publishDiagnostics") return -1;
  if (message["params"].value("version", -1) != version) return -1;
  int errors = 0;
  for (const Json& d : message["params"]["diagnostics"]) errors += d.value("source", "") == "c++";
  return errors;
}

// The yardstick: the runtime header precompiled in a scratch folder, with
// the flags the server uses, and `c++ -fsyntax-only` of the script's own
// C++ after it, as a build would run it; and, for scale, of the whole
// translation without the header.
struct Yardstick {
  std::vector<std::string> compile, whole;
  explicit Yardstick(const std::string& script) {
    const std::string folder = bench::scratchDir() + "/lsp-typing";
    std::filesystem::create_directories(folder);
    const std::string header = folder + "/" + support::kPreludeHeader;
    std::ofstream(header) << support::preludeHeaderText();
    trundlet::Options options;
    options.lineDirectives = true;
    std::string cpp = trundlet::translateBytes(script, options, "script.trd").cpp;
    std::ofstream(folder + "/script.cpp") << support::afterPrelude(cpp);
    std::ofstream(folder + "/whole.cpp") << cpp;
    std::vector<std::string> start = {PLAIN_CXX};
    if (!bench::runChild(support::precompileCommand(start, trundlet::generatedCxxFlags(), header,
                                                    support::precompiledName(false, header)))
             .ok) {
      throw std::runtime_error("the yardstick's header did not precompile");
    }
    compile = start;
    const std::vector<std::string>& flags = trundlet::generatedCxxFlags();
    compile.insert(compile.end(), flags.begin(), flags.end());
    whole = compile;
    whole.insert(whole.end(), {"-fsyntax-only", folder + "/whole.cpp"});
    std::vector<std::string> include = support::includeFirst(header);
    compile.insert(compile.end(), include.begin(), include.end());
    compile.insert(compile.end(), {"-fsyntax-only", folder + "/script.cpp"});
  }
  double seconds() const { return bench::runChild(compile).seconds; }
  double wholeSeconds() const { return bench::runChild(whole).seconds; }
};

// Each iteration sends a 1,000-line script whole, as typed since the last
// compile, and waits for its compiler errors; the pause is set to none, so
// that the time is the compile's. The first compile, which makes the
// server's header, is not timed.
void BM_LspCompileWhileTypingThousandLines(benchmark::State& state) {
  const std::string uri = "file:///typing.trd";
  const std::string texts[] = {compilingScript(1000, 3), compilingScript(1000, 4)};
  Server server({{"compiler", PLAIN_CXX}, {"compileOnSave", false}, {"compileDelay", 0}});
  server.send(frame(didOpen(uri, 1, texts[0])));
  server.readMessage();
  int version = 1;
  auto compileVersion = [&] {
    ++version;
    auto start = Clock::now();
    server.send(didChange(uri, version, {{{"text", texts[version % 2]}}}));
    for (int errors = 0; errors <= 0;) errors = compilerErrorsIn(server.readMessage(), version);
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  compileVersion();
  Yardstick yardstick(texts[0]);
  double bestServer = 1e9, bestYardstick = 1e9, bestWhole = 1e9;
  for (auto _ : state) {
    double seconds = compileVersion();
    state.SetIterationTime(seconds);
    bestServer = std::min(bestServer, seconds);
    bestYardstick = std::min(bestYardstick, yardstick.seconds());
    bestWhole = std::min(bestWhole, yardstick.wholeSeconds());
  }
  state.counters["lsp_ms"] = bestServer * 1e3;
  state.counters["syntax_only_ms"] = bestYardstick * 1e3;
  state.counters["vs_syntax_only"] = bestServer / bestYardstick;
  state.counters["whole_syntax_only_ms"] = bestWhole * 1e3;
  state.counters["lines"] = static_cast<double>(std::count(texts[0].begin(), texts[0].end(), '\n'));
}
BENCHMARK(BM_LspCompileWhileTypingThousandLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// The whole document's semantic tokens, found (the feature), packed as the
// server answers them (the JSON edge), and asked of the server through its
// protocol as an editor asks them; against translating the same script
// into C++ in memory, and against `trundlet --quiet` on it; each in turn
// in every iteration, whose time is the tokens' asked of the server.
void BM_LspSemanticTokensTenThousandLines(benchmark::State& state) {
  const std::string path = bench::scratchDir() + "/lsp-tokens.trd";
  bench::writeMixedScript(path, 10000);
  const std::string text = readAll(path);
  trundlet_lsp::Document document(text, 1);
  Server server;
  server.send(frame(didOpen("file:///tokens.trd", 1, text)));
  server.readMessage();  // its diagnostics
  std::vector<double> found, packed, asked, translating, quiet;
  auto since = [](Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double>(end - start).count();
  };
  int id = 100;
  for (auto _ : state) {
    auto start = Clock::now();
    std::vector<trundlet_lsp::Token> tokens = trundlet_lsp::semanticTokens(document);
    auto middle = Clock::now();
    nlohmann::json json =
        trundlet_lsp::semanticTokensJson(document, tokens, trundlet_lsp::Encoding::utf16);
    auto answered = Clock::now();
    trundlet::Translation translation = trundlet::translateBytes(text);
    auto translated = Clock::now();
    server.send(frame({{"jsonrpc", "2.0"}, {"id", ++id}, {"method", "textDocument/semanticTokens/full"},
                       {"params", {{"textDocument", {{"uri", "file:///tokens.trd"}}}}}}));
    std::string response = server.readMessage();
    auto end = Clock::now();
    benchmark::DoNotOptimize(json);
    benchmark::DoNotOptimize(translation);
    benchmark::DoNotOptimize(response);
    found.push_back(since(start, middle));
    packed.push_back(since(start, answered));
    translating.push_back(since(answered, translated));
    asked.push_back(since(translated, end));
    quiet.push_back(quietRun(path));
    state.SetIterationTime(asked.back());
  }
  auto median = [](std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
  };
  state.counters["found_ms"] = median(found) * 1e3;
  state.counters["packed_ms"] = median(packed) * 1e3;
  state.counters["asked_ms"] = median(asked) * 1e3;
  state.counters["translate_ms"] = median(translating) * 1e3;
  state.counters["quiet_ms"] = median(quiet) * 1e3;
}
BENCHMARK(BM_LspSemanticTokensTenThousandLines)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);

}  // namespace
