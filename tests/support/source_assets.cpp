// Every test reads the assets of the source tree it was built from, wherever the build folder
// is; so does the program a test starts. A root given in the environment still wins.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool assets_chosen = [] {
    return ::setenv("ARROWKEEP_ASSETS", ARROWKEEP_SOURCE_DIR "/assets", 0) == 0;
}();
}  // namespace
