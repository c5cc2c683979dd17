/*
 * Picks SDL's accelerated or software renderer in two steps. observe_renderer_facts reads the
 * environment and, on desktop Linux, the device directory; choose_renderer turns those facts into
 * a kind and a reason for the log. The second step looks at nothing but its argument, so a
 * filled-in struct can stand for any machine.
 */
#include "engine/render/renderer_choice.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace engine {
namespace {

// The comparison is exact, lower case only: "0" and "off" mean no, while "OFF" counts as yes.
bool truthy(const char* value) {
    if (!value) return false;
    std::string_view v(value);
    return !v.empty() && v != "0" && v != "false" && v != "no" && v != "off";
}

#if defined(__linux__) && !defined(__ANDROID__)
// A DRM render node (renderD128, ...) is what every GL driver on a real Linux GPU opens.
bool has_render_node() {
    // With the error code, a missing /dev/dri gives an empty walk instead of an exception, and the
    // answer is false.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return true;
    return false;
}
#endif

}  // namespace

// The order of the tests is the precedence: a named driver returns before either GL fact is looked
// at.
renderer_choice choose_renderer(const renderer_facts& facts) {
    if (!facts.driver_asked.empty()) {
        if (facts.driver_asked == "software")
            return {renderer_kind::software, "SDL_RENDER_DRIVER asks for the software renderer"};
        return {renderer_kind::accelerated,
                "SDL_RENDER_DRIVER asks for \"" + facts.driver_asked + "\""};
    }
    if (facts.software_gl_asked)
        return {renderer_kind::software,
                "GL is set to draw on the CPU, so SDL's software renderer draws the window"};
    if (!facts.gl_may_be_hardware)
        return {renderer_kind::software,
                "no GPU render node (/dev/dri/renderD*): GL would draw on the CPU, so SDL's "
                "software renderer draws the window"};
    return {renderer_kind::accelerated, "a GPU is there: the accelerated renderer draws"};
}

renderer_facts observe_renderer_facts() {
    renderer_facts f;
#if defined(__linux__) && !defined(__ANDROID__)
    f.gl_may_be_hardware = has_render_node();
#endif
    f.software_gl_asked = truthy(std::getenv("LIBGL_ALWAYS_SOFTWARE"));
    if (const char* gallium = std::getenv("GALLIUM_DRIVER")) {
        std::string_view g(gallium);
        // This can only turn the flag on, so another driver name does not undo
        // LIBGL_ALWAYS_SOFTWARE.
        if (g == "llvmpipe" || g == "softpipe" || g == "swr") f.software_gl_asked = true;
    }
    if (const char* asked = std::getenv("SDL_RENDER_DRIVER")) f.driver_asked = asked;
    return f;
}

}  // namespace engine
