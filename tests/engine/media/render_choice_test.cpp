// The rules by which a window gets SDL's software renderer or the accelerated one.

#include <gtest/gtest.h>

#include "engine/media/env_guard.hpp"
#include "engine/render/renderer_choice.hpp"

namespace {

using engine::renderer_facts;
using engine::renderer_kind;

// The rows fix the order of precedence: a driver the user names decides first, then a request for
// software GL, and only then whether the machine has a GPU.
TEST(renderer_choice, follows_the_machine_and_what_the_user_asked) {
    struct rule {
        const char* what;
        renderer_facts facts;
        renderer_kind expected;
    };
    // The facts read, in order: a GPU is there, software GL is asked for, the driver the user
    // named. An empty name means the user named none.
    const rule rules[] = {
        {"a GPU", {true, false, ""}, renderer_kind::accelerated},
        {"no GPU render node", {false, false, ""}, renderer_kind::software},
        {"software GL asked for on a GPU", {true, true, ""}, renderer_kind::software},
        {"the user's software renderer on a GPU",
         {true, false, "software"},
         renderer_kind::software},
        {"the user's GL driver without a GPU",
         {false, false, "opengl"},
         renderer_kind::accelerated},
        {"the user's GL driver over software GL",
         {true, true, "opengles2"},
         renderer_kind::accelerated},
    };
    for (const rule& r : rules) {
        // Adds the row's description to a failure, since the checks are the same lines for each
        // row.
        SCOPED_TRACE(r.what);
        auto choice = engine::choose_renderer(r.facts);
        EXPECT_EQ(choice.kind, r.expected);
        EXPECT_FALSE(choice.reason.empty());
    }
}

TEST(renderer_choice, says_which_driver_the_user_named) {
    auto choice = engine::choose_renderer({false, false, "opengl"});
    EXPECT_NE(choice.reason.find("\"opengl\""), std::string::npos) << choice.reason;
}

// What the machine tells: software GL and the user's renderer come from the environment.
TEST(renderer_choice, reads_what_the_environment_asks) {
    // A null input means the variable is unset for that row, which also hides whatever the
    // developer's own environment holds.
    struct setting {
        const char *libgl, *gallium, *driver;
        bool software_gl;
        const char* driver_seen;
    };
    // The value counts, not just the presence: "1" asks for software GL and "0" does not, and of
    // the two Gallium drivers only "llvmpipe" does.
    const setting settings[] = {
        {nullptr, nullptr, nullptr, false, ""}, {"1", nullptr, nullptr, true, ""},
        {"0", nullptr, nullptr, false, ""},     {nullptr, "llvmpipe", nullptr, true, ""},
        {nullptr, "iris", nullptr, false, ""},  {nullptr, nullptr, "opengl", false, "opengl"},
    };
    for (const setting& s : settings) {
        // Made anew for each row, so the environment is restored before the next row sets its own.
        media_test::env_guard libgl("LIBGL_ALWAYS_SOFTWARE", s.libgl),
            gallium("GALLIUM_DRIVER", s.gallium), driver("SDL_RENDER_DRIVER", s.driver);
        auto facts = engine::observe_renderer_facts();
        EXPECT_EQ(facts.software_gl_asked, s.software_gl)
            << (s.libgl ? s.libgl : "-") << " " << (s.gallium ? s.gallium : "-");
        EXPECT_EQ(facts.driver_asked, s.driver_seen);
    }
}

}  // namespace
