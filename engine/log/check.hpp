#pragma once
// Programming errors: a broken precondition is logged as an error with where it broke, the
// condition and what was asked. Test and sanitizer builds then stop at once, so the fault
// shows where it happens; a release build carries on with the safe answer its caller gives:
//
//     if (!ARROWKEEP_CHECK(parent != this, "an object cannot be its own parent")) return;

#include <string>
#include <string_view>

namespace engine {
class object;
}

namespace engine::check {

// Called with the logged message on every failed check; while one is installed a failure
// does not abort, so that tests can see the failure itself. Returns the previous hook.
using hook = void (*)(const std::string& message);
hook set_hook(hook h);

// Whether this build stops at a failed check (when no hook is installed).
bool aborts();

// Logs the failure and applies the build's policy; returns false for the caller to go on.
bool fail(const char* condition, const char* file, int line, std::string_view what,
          const object* context = nullptr);

}  // namespace engine::check

#define ARROWKEEP_CHECK(condition, what) \
    (static_cast<bool>(condition) || ::engine::check::fail(#condition, __FILE__, __LINE__, (what)))

#define ARROWKEEP_CHECK_AT(condition, what, context) \
    (static_cast<bool>(condition) ||                 \
     ::engine::check::fail(#condition, __FILE__, __LINE__, (what), (context)))
