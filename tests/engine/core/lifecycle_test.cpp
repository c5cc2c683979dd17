// Lifecycle order, update lists, destruction and handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"

using namespace engine;

namespace {

// Every recorder in this file appends here, so one vector shows the order of callbacks across
// components. It outlives the single test, so the fixture has to empty it.
std::vector<std::string> events;

// Each callback appends the id followed by its own name. The id is read when the callback runs, so
// a test may rename a recorder after adding it, but callbacks that have already run keep the old
// "r" prefix.
struct recorder : behaviour {
    explicit recorder(std::string name = "r") : id(std::move(name)) {}
    std::string id;
    void on_create() override { events.push_back(id + ":create"); }
    void on_enable() override { events.push_back(id + ":enable"); }
    void on_start() override { events.push_back(id + ":start"); }
    void on_update() override { events.push_back(id + ":update"); }
    void on_late_update() override { events.push_back(id + ":late"); }
    void on_fixed_update() override { events.push_back(id + ":fixed"); }
    void on_disable() override { events.push_back(id + ":disable"); }
    void on_destroy() override { events.push_back(id + ":destroy"); }
};

struct quiet : behaviour {};  // declares no per-frame callback

// At 0.02 s a frame, the delay tests can count in steps: 0.1 s is five frames.
constexpr double frame = 1.0 / 50.0;  // exactly one fixed step per frame

class lifecycle : public ::testing::Test {
protected:
    // Clearing before the body rather than after it also drops anything recorded while the
    // previous test's scene member was being destroyed, which happens after that test has
    // finished.
    void SetUp() override { events.clear(); }
    scene s;
};

TEST_F(lifecycle, runs_in_order_through_a_whole_life) {
    object& o = s.create("o");
    auto& r = o.add_component<recorder>();
    // Create and enable run inside add_component, before any step. Start is held back until the
    // first step.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable"}));
    s.step(frame);
    s.step(frame);
    r.set_enabled(false);
    s.destroy(o);
    EXPECT_FALSE(events.back() == "r:destroy") << "destroy waits for the end of the frame";
    s.step(frame);
    // Start appears once although the component lived through two full steps. The third step adds
    // only "r:destroy": the component is disabled by then, so no per-frame callback runs, and its
    // disable is not recorded a second time.
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:fixed",
                                                "r:update", "r:late", "r:fixed", "r:update",
                                                "r:late", "r:disable", "r:destroy"}));
}

TEST_F(lifecycle, inactive_objects_create_their_components_at_first_activation) {
    object& parent = s.create("parent");
    // The parent is switched off before the child exists, so the child is inactive through its
    // parent alone and its own active flag is left as it was.
    parent.set_active(false);
    object& child = s.create("child", &parent);
    auto& r = child.add_component<recorder>();
    // Renaming here is early enough, because under an inactive parent no callback has run yet.
    // With an active parent, the first two events would begin with "r:".
    r.id = "child";
    s.step(frame);
    EXPECT_TRUE(events.empty());
    parent.set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"child:create", "child:enable"}));
    s.step(frame);
    EXPECT_EQ(events[2], "child:start");
    parent.set_active(false);
    EXPECT_EQ(events.back(), "child:disable");
    events.clear();
    // The second activation is told apart from the first by clearing the events just before it:
    // only the enable comes again.
    parent.set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"child:enable"})) << "created only once";
}

TEST_F(lifecycle, a_disabled_component_is_created_but_neither_enabled_nor_started) {
    object& o = s.create("o");
    o.set_active(false);
    auto& r = o.add_component<recorder>();
    // Disabled while the object is inactive, so the later activation finds a component that has to
    // be created but must not be enabled.
    r.set_enabled(false);
    o.set_active(true);
    s.step(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"r:create"}));
    // Enabling supplies the enable that activation left out, and the start then comes ahead of the
    // fixed update within the same step.
    r.set_enabled(true);
    s.step(frame);
    EXPECT_EQ(events, (std::vector<std::string>{"r:create", "r:enable", "r:start", "r:fixed",
                                                "r:update", "r:late"}));
}

TEST_F(lifecycle, components_join_only_the_lists_they_declare) {
    object& o = s.create("o");
    auto& q = o.add_component<quiet>();
    auto& r = o.add_component<recorder>();
    // The mask reflects which per-frame callbacks a type overrides. Recorder also overrides
    // create, enable, start, disable and destroy, and none of these adds a bit.
    EXPECT_EQ(callbacks_of<quiet>(), 0u);
    EXPECT_EQ(callbacks_of<recorder>(), calls_update | calls_late_update | calls_fixed_update);
    s.step(frame);
    // Starting does not depend on being in an update list: quiet has an empty mask and is still
    // started by the step.
    EXPECT_TRUE(q.started());
    EXPECT_TRUE(r.started());
}

TEST_F(lifecycle, a_component_added_during_update_starts_next_frame) {
    // The done flag limits the spawner to one recorder; without it each update would add another
    // and the event list would keep growing.
    struct spawner : behaviour {
        bool done = false;
        void on_update() override {
            if (done) return;
            done = true;
            owner().add_component<recorder>("late");
        }
    };
    object& o = s.create("o");
    o.add_component<spawner>();
    s.step(frame);
    // Create and enable happen at once, even in the middle of the update pass. No "late:late"
    // follows in this frame, because the new component has not been started and gets no per-frame
    // callback before its start.
    EXPECT_EQ(events, (std::vector<std::string>{"late:create", "late:enable"}));
    s.step(frame);
    EXPECT_EQ(events[2], "late:start");
    EXPECT_EQ(events[3], "late:fixed");
}

TEST_F(lifecycle, destroying_during_update_skips_the_destroyed_for_the_rest_of_the_pass) {
    // The victim is tested before use because the handle reads empty once the object is destroyed,
    // so later updates of the killer do nothing. Using destroy_now removes the victim in the
    // middle of the pass instead of at the end of the frame.
    struct killer : behaviour {
        handle<object> victim;
        void on_update() override {
            if (victim) owner().owner_scene().destroy_now(*victim);
        }
    };
    object& a = s.create("a");
    object& b = s.create("b");
    a.add_component<killer>().victim = &b;
    // Create and enable were already recorded under "r" when the id changes, so only what happens
    // from the step on carries "b".
    b.add_component<recorder>().id = "b";
    s.step(frame);  // starts, then a kills b before b's update
    EXPECT_EQ(std::count(events.begin(), events.end(), "b:update"), 0);
    // With the destroy as the last event, b gets no late update in this frame either.
    EXPECT_EQ(events.back(), "b:destroy");
}

TEST_F(lifecycle, destruction_at_frame_end_and_after_a_delay_empties_handles) {
    object& now = s.create("now");
    object& later = s.create("later");
    // The child hangs below the object with the delay and carries a component, so the test also
    // covers what destruction takes along: descendants and their components.
    object& child = s.create("child", &later);
    auto& comp = child.add_component<quiet>();
    handle<object> h_now(now), h_later(later), h_child(child);
    handle<quiet> h_comp(comp);

    s.destroy(now);
    s.destroy(later, 0.1);
    EXPECT_TRUE(h_now) << "still there until the frame ends";
    s.step(frame);
    EXPECT_FALSE(h_now);
    EXPECT_EQ(s.find("now"), nullptr);
    for (int i = 0; i < 3; ++i) s.step(frame);  // 0.08 s in
    EXPECT_TRUE(h_later);
    // The fifth step brings the sum to about 0.1 s, where rounding could tip the comparison either
    // way. The test therefore checks at 0.08 s and at 0.12 s, on either side of the limit.
    s.step(frame);
    s.step(frame);  // 0.12 s
    EXPECT_FALSE(h_later);
    EXPECT_FALSE(h_child);
    EXPECT_FALSE(h_comp);
    EXPECT_TRUE(s.roots().empty());
}

TEST_F(lifecycle, a_delayed_destruction_waits_while_time_is_stopped) {
    object& o = s.create("o");
    handle<object> h(o);
    s.destroy(o, 0.05);
    // Ten frames are 0.2 s of unscaled time, four times the delay, so the object only survives if
    // the delay is counted in scaled time.
    s.clock().set_scale(0);
    for (int i = 0; i < 10; ++i) s.step(frame);
    EXPECT_TRUE(h);
    s.clock().set_scale(1);
    // Three frames make 0.06 s, just past the 0.05 s delay, which shows that the wait resumes once
    // time runs again.
    for (int i = 0; i < 3; ++i) s.step(frame);
    EXPECT_FALSE(h);
}

TEST_F(lifecycle, removing_a_component_keeps_the_object) {
    object& o = s.create("o");
    auto& r = o.add_component<recorder>();
    handle<recorder> h(r);
    // Given a component instead of an object, destroy takes away just that component: its handle
    // empties, while the owner can still be found by name.
    s.destroy(r);
    s.step(frame);
    EXPECT_FALSE(h);
    EXPECT_EQ(o.get_component<recorder>(), nullptr);
    EXPECT_EQ(s.find("o"), &o);
}

TEST_F(lifecycle, focus_reaches_live_components) {
    struct focus_watch : behaviour {
        std::vector<bool> seen;
        void on_focus(bool f) override { seen.push_back(f); }
    };
    object& o = s.create("o");
    auto& w = o.add_component<focus_watch>();
    object& off = s.create("off");
    auto& w_off = off.add_component<focus_watch>();
    // Switched off only after its component was added to an active object, so the component has
    // been created and is left out of the focus calls purely for being inactive.
    off.set_active(false);
    s.set_focus(false);
    s.set_focus(true);
    EXPECT_EQ(w.seen, (std::vector<bool>{false, true}));
    EXPECT_TRUE(w_off.seen.empty());
}

TEST(messages, reach_every_handler_and_need_no_receiver) {
    // The cast throws std::bad_any_cast if the argument holds another type, so whoever sends
    // "effect" must wrap a std::string; a bare literal would be stored as a const char*.
    struct listener : behaviour {
        std::vector<std::string> heard;
        void on_message(std::string_view name, const std::any& arg) override {
            if (name == "effect") heard.push_back(std::any_cast<std::string>(arg));
        }
    };
    // Opened before the scene exists, so the closing check for zero entries covers all the
    // messages, including the one that no handler acts on.
    log::capture cap;
    scene s;
    object& o = s.create("o");
    auto& a = o.add_component<listener>();
    auto& b = o.add_component<listener>();
    o.add_component<quiet>();
    o.send_message("effect", std::string("fire"));
    o.send_message("nobody listens");
    EXPECT_EQ(a.heard, (std::vector<std::string>{"fire"}));
    EXPECT_EQ(b.heard, (std::vector<std::string>{"fire"}));
    object& child = s.create("child", &o);
    auto& c = child.add_component<listener>();
    o.broadcast_message("effect", std::string("ice"));
    // Only "ice" is heard, since this listener was added after "fire" was sent. It sits on a
    // child, so the broadcast must have gone below the object it was called on.
    EXPECT_EQ(c.heard, (std::vector<std::string>{"ice"}));
    EXPECT_EQ(cap.entries().size(), 0u);
}

TEST(finding, by_name_tag_and_kind) {
    scene s;
    object& world = s.create("world");
    object& a = s.create("enemy", &world);
    a.set_tag("npu");
    object& b = s.create("enemy", &world);
    b.set_tag("npu");
    b.add_component<quiet>();
    // Both objects share name and tag, so from here on only the active state decides which of them
    // the scene-wide searches return.
    b.set_active(false);
    EXPECT_EQ(s.find("enemy"), &a);
    EXPECT_EQ(s.find_all_with_tag("npu"), std::vector<object*>{&a});
    // The argument says whether inactive objects count: the one quiet component sits on the
    // inactive b, so it is found with true and not with false.
    EXPECT_EQ(s.find_all<quiet>(true).size(), 1u);
    EXPECT_EQ(s.find_all<quiet>(false).size(), 0u);
    // Child indices count inactive children as well, and an index past the end gives null.
    EXPECT_EQ(world.child(1), &b);
    EXPECT_EQ(world.child(2), nullptr);
    EXPECT_EQ(world.find_child("enemy"), &a);
    // A path joins the names from the root down with slashes, while find on an object starts below
    // that object: "world/enemy/c" from outside is "enemy/c" from world.
    EXPECT_EQ(s.create("c", &a).path(), "world/enemy/c");
    EXPECT_EQ(world.find("enemy/c")->name(), "c");
}

// The searches go depth first in hierarchy order over every root, and skip whatever is not
// active in the hierarchy: below an inactive parent an active object is inactive too, and
// coming back with its parent, it is found again.
TEST(finding, in_hierarchy_order_past_inactive_branches) {
    scene s;
    object& first = s.create("first");
    object& hidden = s.create("hidden", &first);
    object& deep = s.create("bar", &hidden);  // active itself, inactive in the hierarchy
    deep.set_tag("bar");
    object& later = s.create("bar", &first);
    later.set_tag("bar");
    object& second = s.create("second");
    object& last = s.create("bar", &second);
    last.set_tag("bar");
    hidden.set_active(false);

    // In hierarchy order deep comes first, but its parent is inactive, so the search goes on to
    // later.
    EXPECT_EQ(s.find("bar"), &later);
    EXPECT_EQ(s.find_with_tag("bar"), &later);
    EXPECT_EQ(s.find_all_with_tag("bar"), (std::vector<object*>{&later, &last}));
    EXPECT_EQ(s.find("hidden"), nullptr);

    hidden.set_active(true);
    EXPECT_EQ(s.find("bar"), &deep);
    EXPECT_EQ(s.find_all_with_tag("bar"), (std::vector<object*>{&deep, &later, &last}));

    // Switching off the first root hides deep and later together, which leaves the match under the
    // second root and shows that the search does not stop at the first tree.
    first.set_active(false);
    EXPECT_EQ(s.find_with_tag("bar"), &last);
    EXPECT_EQ(s.find("first"), nullptr);
    EXPECT_EQ(s.find_all_with_tag("nothing"), std::vector<object*>{});
}

TEST_F(lifecycle, a_stale_handle_resolves_to_nothing_once_its_slot_is_reused) {
    object& gone = s.create("gone");
    auto& gone_part = gone.add_component<quiet>();
    handle<object> old_object(gone);
    handle<quiet> old_part(gone_part);
    s.destroy(gone);
    s.step(frame);
    ASSERT_EQ(old_object.get(), nullptr);

    // The freed slots are handed out again to what is made next.
    object& next = s.create("next");
    auto& next_part = next.add_component<quiet>();
    handle<object> new_object(next);
    handle<quiet> new_part(next_part);
    // The slots are sorted before comparing because the order in which freed slots are handed out
    // again does not matter here, only that the same two come back.
    std::vector<std::uint32_t> old_slots{old_object.id().index, old_part.id().index};
    std::vector<std::uint32_t> new_slots{new_object.id().index, new_part.id().index};
    std::sort(old_slots.begin(), old_slots.end());
    std::sort(new_slots.begin(), new_slots.end());
    // An assertion rather than an expectation: if the slots were not reused, the checks below
    // would pass without proving anything about stale handles.
    ASSERT_EQ(old_slots, new_slots) << "the slots were not reused";

    // The old handle has the index of a slot that is now occupied and still resolves to null, so
    // an index alone cannot be what identifies an object.
    EXPECT_EQ(old_object.get(), nullptr);
    EXPECT_EQ(old_part.get(), nullptr);
    EXPECT_FALSE(old_object);
    EXPECT_FALSE(old_object == new_object);
    EXPECT_EQ(new_object.get(), &next);
    EXPECT_EQ(new_part.get(), &next_part);
}

}  // namespace
