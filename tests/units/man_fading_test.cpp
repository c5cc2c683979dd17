// The fade-and-remove component of dead bodies and debris.
#include "unit_fixture.hpp"
#include "units/fading.hpp"

namespace units_test {
namespace {

using man_fading = unit_fixture;

// The pointers are plain and own nothing. Once a fade has removed the root they dangle, so tests
// keep a handle to the root and ask that instead.
struct wreck {
    engine::object* root;
    engine::sprite* a;
    engine::sprite* b;
};

wreck make_wreck(engine::scene& s) {
    engine::object& o = s.create("wreck");
    auto& a = s.create("a", &o).add_component<engine::sprite>();
    auto& b = s.create("b", &o).add_component<engine::sprite>();
    // One sprite is opaque with three different colour channels, the other starts half
    // see-through. A fade that set alpha outright, instead of scaling the starting value, would
    // pass on the first and fail on the second.
    a.color = {0.2f, 0.3f, 0.4f, 1};
    b.color = {0, 0, 0, 0.5f};
    return {&o, &a, &b};
}

TEST_F(man_fading, a_simple_fader_waits_to_be_started) {
    wreck w = make_wreck(s);
    engine::handle<engine::object> h(w.root);
    fading& f = fading::CreateSimple(*w.root, 0.5f, 1);
    EXPECT_FALSE(f.o_active);
    ASSERT_EQ(f.m_destroy_afterFinish.size(), 1u);
    EXPECT_EQ(f.m_destroy_afterFinish[0].get(), w.root);
    run(3);
    EXPECT_TRUE(h);
    EXPECT_FLOAT_EQ(w.a->color.a, 1);
}

TEST_F(man_fading, the_fade_waits_then_lowers_alpha_keeping_the_colour_then_removes) {
    wreck w = make_wreck(s);
    engine::handle<engine::object> h(w.root);
    engine::object& early = s.create("early");
    engine::handle<engine::object> early_h(&early);
    // With a wait of 1 and a fade of 2, the checks fall at 0.9, 1.1, 2.0 and 3.1 seconds. At 2.0
    // half the fade is done, so alpha 1 reads 0.5 and alpha 0.5 reads 0.25.
    fading& f = fading::CreateSimple(*w.root, 1, 2);
    f.m_destroy_afterOffest.emplace_back(&early);
    f.activate();
    run(0.9);
    EXPECT_TRUE(early_h);
    EXPECT_FLOAT_EQ(w.a->color.a, 1);
    run(0.2);
    EXPECT_FALSE(early_h) << "removed when the wait ends";
    run(0.9);  // one second into the two-second fade
    EXPECT_NEAR(w.a->color.a, 0.5f, 0.02f);
    EXPECT_NEAR(w.b->color.a, 0.25f, 0.02f) << "a see-through sprite fades from its own alpha";
    EXPECT_FLOAT_EQ(w.a->color.r, 0.2f);
    EXPECT_FLOAT_EQ(w.a->color.b, 0.4f);
    run(1.1);
    EXPECT_FALSE(h);
}

TEST_F(man_fading, starting_twice_runs_one_fade) {
    wreck w = make_wreck(s);
    fading& f = fading::CreateSimple(*w.root, 0, 1);
    f.activate(false, {w.a});
    f.activate(true, {w.b});
    run(0.5);
    EXPECT_NEAR(w.a->color.a, 0.5f, 0.03f);
    // This is the alpha the sprite started with; had the second call taken it, it would be near
    // 0.25 by now.
    EXPECT_FLOAT_EQ(w.b->color.a, 0.5f) << "the second call's sprites are not taken";
    EXPECT_EQ(f.m_destroy_afterFinish.size(), 1u) << "nor its destroy_after";
}

TEST_F(man_fading, a_fade_of_no_length_removes_at_once_without_a_broken_alpha) {
    wreck w = make_wreck(s);
    engine::handle<engine::object> h(w.root);
    fading::CreateSimple(*w.root, 0, 0).activate();
    // Progress through a fade of zero length could become zero divided by zero, so alpha is
    // checked straight after the start, before a frame can remove the sprite.
    EXPECT_FALSE(std::isnan(w.a->color.a));
    run(1.0 / 60);
    EXPECT_FALSE(h);
}

TEST_F(man_fading, a_placed_fader_follows_the_frame_rate_switches) {
    struct row {
        bool enable;
        float factor;
        // The expected time is m_time times the factor: 2 * 1 = 2 and 2 * 0.5 = 1. With fading
        // switched off it is zero.
        double gone_after;
    } rows[] = {{true, 1, 2}, {true, 0.5f, 1}, {false, 1, 0}};
    for (const row& r : rows) {
        perom::enable_fading() = r.enable;
        perom::die_lasting_factor() = r.factor;
        wreck w = make_wreck(s);
        engine::handle<engine::object> h(w.root);
        engine::object& watcher = s.create("watcher");
        engine::handle<engine::object> watcher_h(&watcher);
        // The object is switched off while the fader is added and filled in, because m_autoActive
        // is acted on when it becomes active and the fields must be set by then.
        w.root->set_active(false);
        auto& f = w.root->add_component<fading>();
        f.m_autoActive = true;
        f.m_time = 2;
        f.m_destroy_afterFinish.emplace_back(&watcher);
        w.root->set_active(true);
        EXPECT_TRUE(f.o_active);
        // The last row would give -0.1, so the time is held at zero.
        run(r.gone_after - 0.1 > 0 ? r.gone_after - 0.1 : 0);
        if (r.gone_after > 0) {
            EXPECT_TRUE(watcher_h) << r.factor;
        }
        run(0.2);
        EXPECT_FALSE(watcher_h) << r.enable << " " << r.factor;
        EXPECT_TRUE(h) << "an auto fader does not remove its own object";
        s.destroy_now(*w.root);
    }
}

}  // namespace
}  // namespace units_test
