// TEMPORARY stand-in for the front door's translateBytes and flags; see
// frontdoor_pending.h. It reaches into the library's internal headers, which
// only the library itself may do once the front door is in place.
#include "frontdoor_pending.h"

#include <new>

#include "program.h"
#include "script.h"

namespace trundlet {
namespace {

// Keeps each report and shows nothing else.
class Keeper : public Display {
 public:
  explicit Keeper(std::vector<KeptReport>& reports) : reports_(reports) {}
  void step(Step, std::size_t) override {}
  void echo(std::string_view) override {}
  void failure(const Failure&) override {}
  void report(const Report& report) override {
    reports_.push_back({report.kind, report.line, report.column, 0, std::string(report.text)});
  }

 private:
  std::vector<KeptReport>& reports_;
};

}  // namespace

Translation translateBytes(std::string_view bytes, const Options& options,
                           std::string_view scriptName) {
  Translation result;
  try {
    Script script;
    script.assign(bytes);
    Keeper keeper(result.reports);
    script.split(keeper);
    StringSink out(bytes.size() * 2 + 4096);
    std::string name(scriptName);
    writeProgram(script, out, keeper, options.lineDirectives ? &name : nullptr);
    result.cpp = out.take();
    if (options.strict && !result.reports.empty()) result.status = Status::rejected;
  } catch (const std::bad_alloc&) {
    result = Translation{};
    result.status = Status::outOfMemory;
  }
  return result;
}

const std::vector<std::string>& generatedCxxFlags() {
  static const std::vector<std::string> flags = {"-std=c++17", "-fwrapv", "-Wno-unused-value"};
  return flags;
}

const std::vector<std::string>& generatedReleaseFlags() {
  static const std::vector<std::string> flags = {"-O2"};
  return flags;
}

}  // namespace trundlet
