// A program of the consumer's that translates a script itself, through the
// installed library: the C++, the reports and the facts of a line.
#include <iostream>
#include <string>

#include <trundlet/trundlet.h>

int main() {
  const std::string script =
      "#!/usr/bin/env trundlet-run\nENTRY\nF_PRINT @x\n[int]F_TWICE 21 -> n\n";
  trundlet::Translation translation = trundlet::translateBytes(script);
  trundlet::Facts facts = trundlet::lineFacts(script);
  if (translation.status != trundlet::Status::ok || facts.status != trundlet::Status::ok) return 1;
  bool called = translation.cpp.find("int n=TWICE(21 );") != std::string::npos;
  const trundlet::LineFacts& call = facts.lines.at(3);
  std::cout << (called ? "translated" : "not translated") << ", " << translation.reports.size()
            << " report, line 1 a "
            << (facts.lines.at(0).kind == trundlet::LineKind::comment ? "comment" : "header")
            << ", line 4 calls " << (call.call ? call.call->name : "nothing") << "\n";
  return 0;
}
