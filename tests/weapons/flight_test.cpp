// The shot as a player sees it: the arrow leaves along the aim, arcs under gravity along a
// plain parabola, turns along its flight and sticks at the angle it arrived.
#include <gtest/gtest.h>

#include <cmath>

#include "shot_fixture.hpp"

using namespace game;
using namespace weapons_test;

namespace {

class flight : public shot_world {};

}  // namespace

TEST_F(flight, probe) {
    start_shooting();
    bow& b = guard_with_bow();
    b.load();
    for (int k = 0; k < 40; ++k) {
        b.when_man_aim(90 + 35, 1);
        frames(1);
    }
    auto arrows = nocked(b);
    ASSERT_EQ(arrows.size(), 1u);
    arrow& a = *arrows[0];
    std::printf("pull %f force %f\n", b.current_pull, b.impulse_per_pull());
    b.attack();
    for (int k = 0; k < 200; ++k) {
        steps(1);
        if (!a.rbs[0]) break;
        auto v = a.rbs[1]->velocity();
        std::printf("%d pos %.3f %.3f rot %.2f vel %.2f %.2f angle %.2f stuck %d\n", k,
                    centre_of(a).x, centre_of(a).y, a.rbs[1]->owner().rotation() + 90 + 0 * a.rbs[0]->owner().rotation(), v.x, v.y,
                    engine::angle_of(v), a.stuck());
        std::printf("   shaft rot %.2f head body rot %.2f\n", a.rbs[0]->owner().rotation(), a.rbs[1]->rotation());
        if (a.stuck()) break;
    }
}
