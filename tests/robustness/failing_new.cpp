// The translator's main, with an operator new that fails its Nth call once
// main has started (N from TRUNDLET_FAIL_ALLOCATION; 0 or unset never), so
// that a test can make memory run out at each allocation a run makes,
// whatever the machine's loader and libraries need to start. With
// TRUNDLET_FAIL_ALLOCATION_TERMINATES set, the failure ends in
// std::terminate, as when memory is too short even for the exception.
#undef main  // this target builds the translator's main as trundlet_main

#include <cstdlib>
#include <exception>
#include <new>

int trundlet_main(int argc, char** argv);

namespace {

long gFailAt = 0;
long gCount = 0;
bool gTerminates = false;

void* allocate(std::size_t size) {
  if (gFailAt != 0 && ++gCount == gFailAt) {
    if (gTerminates) std::terminate();
    throw std::bad_alloc();
  }
  if (void* bytes = std::malloc(size == 0 ? 1 : size)) return bytes;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* bytes) noexcept { std::free(bytes); }
void operator delete[](void* bytes) noexcept { std::free(bytes); }
void operator delete(void* bytes, std::size_t) noexcept { std::free(bytes); }
void operator delete[](void* bytes, std::size_t) noexcept { std::free(bytes); }

int main(int argc, char** argv) {
  const char* failAt = std::getenv("TRUNDLET_FAIL_ALLOCATION");
  gFailAt = failAt == nullptr ? 0 : std::atol(failAt);
  gTerminates = std::getenv("TRUNDLET_FAIL_ALLOCATION_TERMINATES") != nullptr;
  return trundlet_main(argc, argv);
}
