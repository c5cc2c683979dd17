#include "engine/log/check.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/log/log.hpp"

namespace engine::check {

namespace {
// One for the process, not one per run: it is how a test watches for failures, and a check
// may fail on any thread and in any context (a scene built ahead, a context going).
std::atomic<hook> installed{nullptr};
}  // namespace

hook set_hook(hook h) { return installed.exchange(h); }

bool aborts() {
#ifdef ARROWKEEP_CHECKS_ABORT
    return true;
#else
    return false;
#endif
}

bool fail(const char* condition, const char* file, int line, std::string_view what,
          const object* context) {
    std::string message = std::string(what) + " (check " + condition + " failed at " + file + ":" +
                          std::to_string(line) + ")";
    log::error(message, context);
    if (hook h = installed.load()) {
        h(message);
    } else if (aborts()) {
        std::fflush(stderr);
        std::abort();
    }
    return false;
}

}  // namespace engine::check
