// Looking components up by kind: the answer for each dynamic type is remembered, so the
// second lookup of a kind must find the same part of each object as the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/scene.hpp"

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

}  // namespace
