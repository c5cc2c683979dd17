// The rules by which a window gets SDL's software renderer or the accelerated one.

#include <gtest/gtest.h>

#include "engine/render/renderer_choice.hpp"

namespace {

using engine::renderer_facts;
using engine::renderer_kind;

TEST(RendererChoice, FollowsTheMachineAndWhatTheUserAsked) {
    struct rule {
        const char* what;
        renderer_facts facts;
        renderer_kind expected;
    };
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
        SCOPED_TRACE(r.what);
        auto choice = engine::choose_renderer(r.facts);
        EXPECT_EQ(choice.kind, r.expected);
        EXPECT_FALSE(choice.reason.empty());
    }
}

TEST(RendererChoice, SaysWhichDriverTheUserNamed) {
    auto choice = engine::choose_renderer({false, false, "opengl"});
    EXPECT_NE(choice.reason.find("\"opengl\""), std::string::npos) << choice.reason;
}

}  // namespace
