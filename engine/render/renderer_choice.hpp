#pragma once
// Which SDL renderer draws a window. Where the GPU path is a software rasteriser anyway (Mesa
// on the CPU: no GPU render node, or software GL asked for), SDL's own software renderer is
// the quicker one to start by far, since it loads no GL driver and compiles no shaders, and
// it draws what the screenshots show. Where a real GPU is there, the accelerated renderer
// stays. A renderer the user names in SDL_RENDER_DRIVER wins over both.

#include <string>

namespace engine {

enum class renderer_kind { accelerated, software };

// What the choice rests on, gathered without creating any GL context.
struct renderer_facts {
    bool gl_may_be_hardware = true;  // false on desktop Linux without a GPU render node
    bool software_gl_asked = false;  // LIBGL_ALWAYS_SOFTWARE, or GALLIUM_DRIVER names a CPU one
    std::string driver_asked;        // SDL_RENDER_DRIVER as the user set it, or empty
};

struct renderer_choice {
    renderer_kind kind = renderer_kind::accelerated;
    std::string reason;  // one line, for the log
};

renderer_choice choose_renderer(const renderer_facts& facts);

// The facts of this machine and environment.
renderer_facts observe_renderer_facts();

}  // namespace engine
