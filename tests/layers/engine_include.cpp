// Built as if it were part of one engine module (see tests/CMakeLists.txt), including one
// header named by the build: one of a module above it must not compile, one below must.
#include ARROWKEEP_PROBE_HEADER

int engine_include_probe() { return 0; }
