// What the stand-in compiler of the runner's tests hands out as the program
// of any script: runs of it need no real compile.
#include <cstdio>

int main() {
  std::puts("stand-in program");
  return 0;
}
