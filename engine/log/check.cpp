/*
 * Reports a failed check to the log, then hands the message to the hook if one is installed, or
 * aborts in builds with ARROWKEEP_CHECKS_ABORT.
 */
#include "engine/log/check.hpp"

#include <cstdio>
#include <cstdlib>

#include "engine/log/log.hpp"

namespace engine::check {

namespace {
hook& current() {
    static hook h = nullptr;
    return h;
}
}  // namespace

hook set_hook(hook h) {
    hook previous = current();
    current() = h;
    return previous;
}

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
    if (hook h = current()) {
        h(message);
    } else if (aborts()) {
        std::fflush(stderr);
        std::abort();
    }
    // Reached after a hook returns or in builds that do not abort; false lets the caller take its
    // fallback.
    return false;
}

}  // namespace engine::check
