// What the run report is told of the spells: the hit points each kind took, a tough unit's
// counted in full, and its kills.
#include <gtest/gtest.h>

#include "spells_fixture.hpp"

using namespace spells_test;

namespace {

using spell_record_test = spell_world;

TEST_F(spell_record_test, a_tough_units_hit_points_are_counted_in_full_with_its_kill) {
    auto& tough = box_unit({0, -4.5f});
    tough.set_factor(static_cast<int>(unit_prop::health), 2);  // twice the hit points
    spell_record::deal(tough, 10, "fire");
    EXPECT_NEAR(tough.current_health, 0.95f, 1e-5);
    EXPECT_NEAR(spell_record::damage()["fire"], 10, 1e-3);
    EXPECT_EQ(spell_record::kills()["fire"], 0);

    spell_record::deal(tough, 1000, "fire");
    ASSERT_TRUE(tough.is_killed);
    EXPECT_NEAR(spell_record::damage()["fire"], 200, 1e-2) << "no more than it had";
    EXPECT_EQ(spell_record::kills()["fire"], 1);
    EXPECT_EQ(spell_record::spell_only_kills()["fire"], 1);
}

}  // namespace
