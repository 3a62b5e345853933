// Linked into every program the playground runs. When the program's memory
// reaches its limit, operator new asks the page, which ends the program
// with a clear message, instead of the abort() that a failed new makes
// without exceptions.
#include <new>

__attribute__((import_module("trundlet_playground"), import_name("out_of_memory"), noreturn)) void
trundlet_out_of_memory();

namespace {

struct OnOutOfMemory {
  OnOutOfMemory() {
    std::set_new_handler([] { trundlet_out_of_memory(); });
  }
} onOutOfMemory;

}  // namespace
