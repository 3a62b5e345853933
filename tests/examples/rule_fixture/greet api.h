// What the script of the fixture may call, given to its generated file by
// INCLUDES. The hand-written sources must not see it.
#pragma once
#define GREET_API_FORCED
void GREET();
