// Looking components up by kind: the answer for each dynamic type is remembered, so the
// second lookup of a kind must find the same part of each object as the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "support/counted_checks.hpp"

using namespace engine;

namespace {

struct marked {  // a second base: its part sits away from the component's
    virtual ~marked() = default;
    int mark = 0;
};
struct plain : behaviour {};
struct both : behaviour, marked {
    double payload[3] = {};
};
struct more : both {};
// A virtual base away from the component's path: where `marked` sits depends on the class
// being built, so nothing about this type may be remembered.
struct shared_mark : behaviour, virtual marked {};
struct twice_marked : shared_mark {};

TEST(component_lookup, finds_each_objects_own_part_of_every_kind_on_every_lookup) {
    scene s;
    std::vector<both*> made;
    for (int i = 0; i < 4; ++i) {
        object& o = s.create("o" + std::to_string(i));
        o.add_component<plain>();
        both& b = i % 2 ? o.add_component<more>() : o.add_component<both>();
        b.mark = 10 + i;
        made.push_back(&b);
    }
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 4; ++i) {
            object& o = made[static_cast<std::size_t>(i)]->owner();
            marked* m = o.get_component<marked>();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, static_cast<marked*>(made[static_cast<std::size_t>(i)]));
            EXPECT_EQ(m->mark, 10 + i);
            EXPECT_EQ(o.get_component<both>(), made[static_cast<std::size_t>(i)]);
            EXPECT_EQ(o.get_component<more>() != nullptr, i % 2 == 1);
            EXPECT_EQ(o.get_components<behaviour>().size(), 2u);
            EXPECT_NE(o.get_component<plain>(), nullptr);
        }
    EXPECT_EQ(s.create("bare").get_component<marked>(), nullptr);
}

TEST(component_lookup, a_type_with_a_virtual_base_fails_its_check_and_is_still_answered_rightly) {
    test_support::counted_checks checks;
    const std::vector<std::string>& caught = checks.seen();
    log::capture quiet;
    scene s;
    std::vector<twice_marked*> made;
    for (int i = 0; i < 4; ++i) {
        twice_marked& m = s.create("v" + std::to_string(i)).add_component<twice_marked>();
        m.mark = 20 + i;
        made.push_back(&m);
    }
    std::size_t after_first_round = 0;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 0; i < made.size(); ++i) {
            object& o = made[i]->owner();
            marked* m = o.get_component<marked>();
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, static_cast<marked*>(made[i]));
            EXPECT_EQ(m->mark, 20 + static_cast<int>(i));
            EXPECT_EQ(o.get_component<shared_mark>(), made[i]);
            EXPECT_EQ(o.get_component<twice_marked>(), made[i]);
        }
        if (round == 0) after_first_round = caught.size();
    }
    // Once for each kind asked for, when the type is first met: the verdict is remembered,
    // the answer never is.
    EXPECT_EQ(after_first_round, 3u);
    EXPECT_EQ(caught.size(), 3u);
    for (const std::string& m : caught)
        EXPECT_NE(m.find("a component type with a virtual base is looked up by kind"),
                  std::string::npos)
            << m;
}

}  // namespace
