// A frozen or stunned enemy stands still, walker or jumper, until its stun has run out.
#include <gtest/gtest.h>

#include "enemy_fixture.hpp"
#include "units/jumber_controller.hpp"

namespace units_test {
namespace {

class stun : public enemy_fixture {};

TEST_F(stun, a_frozen_or_stunned_enemy_stands_still_until_it_runs_out) {
    struct stun_case {
        const char* what;
        bool jumper;
        // A pointer to member lets one body set and read either stun timer, so both timers are
        // held to the same rule for both controllers.
        float game::enemy_controller::*field;
    };
    const stun_case cases[] = {
        {"walker frozen", false, &game::enemy_controller::freeze},
        {"walker stunned by lightning", false, &game::enemy_controller::freezeFromSpell},
        {"jumper frozen", true, &game::enemy_controller::freeze},
        {"jumper stunned by lightning", true, &game::enemy_controller::freezeFromSpell},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto& t = target_at(0);
        enemy e = c.jumper ? enemy_at<game::jumber_controller>(t, 16, 3) : enemy_at(t, 16, 3);
        steps(2);
        const float held = e.u->owner().position().x;
        // The stun lasts 0.5 s and a step 0.02 s: after 20 steps 0.1 s is left, and after 30 it is
        // over and the timer rests at 0, not below.
        e.ec->*c.field = 0.5f;
        steps(20);  // 0.4 s
        EXPECT_EQ(e.u->owner().position().x, held);
        EXPECT_FALSE(e.anim->enabled());
        steps(10);
        EXPECT_FLOAT_EQ(e.ec->*c.field, 0);
        steps(10);
        EXPECT_NE(e.u->owner().position().x, held) << "on its way again";
        EXPECT_TRUE(e.anim->enabled());
        // Enemy and target both go, and the step lets the scene drop them, so the next case starts
        // at the same place without them.
        s.destroy(e.u->owner());
        s.destroy(t.owner());
        steps(1);
    }
}

}  // namespace
}  // namespace units_test
