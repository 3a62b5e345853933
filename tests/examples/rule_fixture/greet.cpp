// A hand-written source of the fixture's program, given by SOURCES.
#include <cstdio>

#ifdef GREET_API_FORCED
#error "the forced include of the generated file reached a hand-written source"
#endif

void GREET() { std::puts("greeted"); }
