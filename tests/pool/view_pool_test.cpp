// The object pool: templates by name, copies handed out and given back, and the limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "pool/pool.hpp"
#include "program/view_register.hpp"

using namespace game;

namespace {

// A pooled kind with three copies at most that counts what the pool tells it.
struct limited : pool {
    int activations = 0;
    int removals = 0;
    // The limit counts copies made from one template, busy and parked together, so a fourth
    // simultaneous request has nothing to take.
    int _max_count() const override { return 3; }
    void active() override { ++activations; }
    void removed() override { ++removals; }
};

// Derives from pool but is deliberately never added to the component registry, so a template of
// this kind can be listed but not copied.
struct unregistered : pool {};

class pooling : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite. Both registrations must come before any
    // template is copied, since a kind missing from the registry cannot be copied.
    static void SetUpTestSuite() {
        game::register_view_components();
        engine::component_registry::get().add<limited>("view_test_limited");
    }

    // The manager and the template list are static and outlive each test's scene, so they are
    // emptied here. Otherwise a test would start with the previous one's entries, and the test
    // without a manager could not hold.
    void SetUp() override {
        pool::manager().reset();
        pool::sources().clear();
    }

    // The manager with its templates, woken the way a loaded scene wakes it.
    void build_manager(const std::vector<std::string>& plain, const std::string& limited_name) {
        manager = &s.create("pool manager");
        // Kept inactive while the children are added, so the whole tree wakes at once when the
        // manager is switched on below.
        manager->set_active(false);
        // Plain templates come first, so the limited one sits at index plain.size() in sources():
        // 1 after a single plain name, 0 after none.
        for (auto& n : plain) s.create(n, manager).add_component<pool>();
        s.create(limited_name, manager).add_component<limited>();
        // A child without a pool component, which must not appear among the templates.
        s.create("not pooled", manager);
        manager->add_component<pool>();
        manager->set_active(true);
    }

    // A new scene for each test. The raw pointer below refers to an object this scene owns and is
    // valid only while the scene keeps it.
    engine::scene s;
    engine::object* manager = nullptr;
};

TEST_F(pooling, the_manager_lists_its_templates_in_order_and_switches_itself_off) {
    build_manager({"click1", "buy"}, "arrow_hit1");
    ASSERT_EQ(pool::manager().get(), manager->get_component<pool>());
    // Two plain templates and the limited one make three; neither the "not pooled" child nor the
    // manager's own pool component is counted.
    ASSERT_EQ(pool::sources().size(), 3u);
    EXPECT_EQ(pool::sources()[0]->owner().name(), "click1");
    EXPECT_EQ(pool::sources()[1]->owner().name(), "buy");
    EXPECT_EQ(pool::sources()[2]->owner().name(), "arrow_hit1");
    EXPECT_FALSE(manager->active_self());
}

TEST_F(pooling, a_copy_is_handed_out_at_the_root_and_parked_under_the_manager) {
    build_manager({"click1"}, "arrow_hit1");
    pool* a = pool::use("arrow_hit1");
    ASSERT_NE(a, nullptr);
    // The cast succeeds only if the copy keeps the template's derived kind, without which the
    // limit and the counters would not apply to it.
    auto* copy = dynamic_cast<limited*>(a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(a->owner().name(), "arrow_hit1");
    EXPECT_EQ(a->owner().parent(), nullptr);
    EXPECT_TRUE(a->owner().active_in_hierarchy());
    EXPECT_TRUE(a->is_active);
    EXPECT_EQ(a->source.get(), pool::sources()[1].get());
    EXPECT_EQ(copy->activations, 1);
    pool::remove(a);
    EXPECT_EQ(a->owner().parent(), manager);
    EXPECT_FALSE(a->owner().active_in_hierarchy());
    EXPECT_FALSE(a->is_active);
    EXPECT_EQ(copy->removals, 1);
    // embed still holds the parked copy: it lists the copies made, not just the busy ones.
    EXPECT_EQ(pool::sources()[1]->embed.size(), 1u);
}

TEST_F(pooling, names_are_trimmed_but_otherwise_exact) {
    build_manager({"click1"}, "bow attack");
    struct {
        const char* asked;
        bool found;
    } cases[] = {{" click1 ", true}, {"\tclick1\n", true}, {"bow attack", true},
                 {"Click1", false},  {"bowattack", false}, {"", false}};
    for (auto& c : cases) {
        // A new capture for each case, so an error logged for one name is not counted against the
        // next.
        engine::log::capture cap;
        pool* p = pool::use(c.asked);
        EXPECT_EQ(p != nullptr, c.found) << '"' << c.asked << '"';
        if (!c.found) {
            EXPECT_EQ(cap.messages(engine::log_level::error),
                      (std::vector<std::string>{"no " + std::string(c.asked)}));
        } else {
            EXPECT_EQ(cap.count(engine::log_level::error), 0);
            pool::remove(p);
        }
    }
}

TEST_F(pooling, a_limited_template_gives_nothing_once_every_copy_is_busy) {
    build_manager({}, "bomb attack");
    engine::log::capture cap;
    pool* a = pool::use("bomb attack");
    pool* b = pool::use("bomb attack");
    pool* c = pool::use("bomb attack");
    ASSERT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_NE(a, c);
    EXPECT_EQ(pool::use("bomb attack"), nullptr);
    EXPECT_EQ(cap.count(engine::log_level::error), 0) << "a full template is not an error";
    pool::remove(b);
    // b is the only free copy among the three, so the same pointer must come back.
    EXPECT_EQ(pool::use("bomb attack"), b);
    EXPECT_EQ(pool::sources()[0]->embed.size(), 3u) << "copies are never made beyond the limit";
}

TEST_F(pooling, copies_are_reused_oldest_first) {
    build_manager({"click1"}, "x");
    pool* a = pool::use("click1");
    pool* b = pool::use("click1");
    pool* c = pool::use("click1");
    // Handed back as c, a, b but expected again as a, b, c: the order of making decides, not the
    // order of return.
    pool::remove(c);
    pool::remove(a);
    pool::remove(b);
    EXPECT_EQ(pool::use("click1"), a);
    EXPECT_EQ(pool::use("click1"), b);
    EXPECT_EQ(pool::use("click1"), c);
    EXPECT_EQ(pool::sources()[0]->embed.size(), 3u);
}

TEST_F(pooling, use_before_any_manager_finds_nothing) {
    engine::log::capture cap;
    EXPECT_EQ(pool::use("click1"), nullptr);
    EXPECT_TRUE(cap.contains("no click1"));
}

TEST_F(pooling, a_copy_destroyed_elsewhere_no_longer_counts_against_the_limit) {
    build_manager({}, "spear attack");
    pool* a = pool::use("spear attack");
    pool::use("spear attack");
    pool::use("spear attack");
    // Destroyed at once, behind the pool's back and without pool::remove. Two living copies
    // remain, so the next request may make a new one, and embed ends at 2 + 1 = 3.
    s.destroy_now(a->owner());
    pool* d = pool::use("spear attack");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(pool::sources()[0]->embed.size(), 3u);
}

TEST_F(pooling, a_template_of_an_unregistered_kind_gives_nothing_and_says_why) {
    // Built by hand because build_manager would add a limited template as well, and the child
    // count below expects the odd template alone.
    manager = &s.create("pool manager");
    manager->set_active(false);
    s.create("odd", manager).add_component<unregistered>();
    manager->add_component<pool>();
    manager->set_active(true);
    engine::log::capture cap;
    EXPECT_EQ(pool::use("odd"), nullptr);
    EXPECT_TRUE(cap.contains("cannot copy pooled odd"));
    s.step(0.02);
    EXPECT_EQ(manager->child_count(), 1) << "the broken copy is cleared away";
}

}  // namespace
