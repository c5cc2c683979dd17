/*
 * Builds a small canvas by hand and checks that a remembered reading of the screen stays equal to
 * a fresh one, yet is made again only when something it reads has changed. The fixture's
 * constructor lays out the objects in a scene, and its read() goes through the memo and compares
 * the outcome with a separate reading. The test then applies a table of changes to that one scene
 * and watches the memo's count of readings after each. The changes add up, so a row starts from
 * the state the rows before it left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_canvas.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/screen_reader.hpp"

namespace {

using game::screen_memo;

// A canvas with a "go" button whose label sits on a child, a heading, and a bar whose fill
// shows no text: the memo's reading of it is checked against a fresh one after each change.
class memo : public ::testing::Test {
protected:
    memo() {
        engine::screen::set_size(1280, 720);
        canvas = &s.create("canvas").add_component<engine::ui_canvas>();
        engine::object& b = box("button", &canvas->owner(), {640, 360}, {200, 80});
        b.add_component<engine::ui_image>();
        button = &b.add_component<engine::ui_button>();
        label = &box("label", &b, {0, 0}, {200, 80}).add_component<engine::ui_text>();
        label->text = "Go";
        heading = &box("heading", &canvas->owner(), {640, 600}, {400, 60})
                       .add_component<engine::ui_text>();
        heading->text = "Level 1";
        engine::object& bar = box("bar", &canvas->owner(), {640, 100}, {300, 20});
        fill = &box("fill", &bar, {0, 0}, {300, 20});
        fill->add_component<engine::ui_image>();
    }

    // The pivot is the middle of the box, so `at` places its centre, measured from the parent's
    // {0, 0} anchor.
    engine::object& box(const char* name, engine::object* parent, engine::vec2 at,
                        engine::vec2 size) {
        engine::object& o = s.create(name, parent);
        auto& r = o.add_component<engine::ui_rect>();
        r.anchor_min = r.anchor_max = {0, 0};
        r.pivot = {0.5f, 0.5f};
        r.anchored_position = at;
        r.size = size;
        return o;
    }

    // The memo's reading, which must be what reading the screen afresh gives.
    const game::seen_screen& read() {
        const game::seen_screen& seen = reader.read(s);
        // This reading does not pass through the memo, so it leaves readings() alone and the
        // counts in the test stay exact.
        game::seen_screen fresh = game::read_screen(s);
        EXPECT_EQ(seen.buttons.size(), fresh.buttons.size());
        // Bounded by both lists, so a difference in size is reported by the check above without
        // indexing past the shorter one.
        for (std::size_t i = 0; i < seen.buttons.size() && i < fresh.buttons.size(); ++i) {
            EXPECT_EQ(seen.buttons[i].name, fresh.buttons[i].name);
            EXPECT_EQ(seen.buttons[i].enabled, fresh.buttons[i].enabled);
            EXPECT_EQ(seen.buttons[i].area.centre().x, fresh.buttons[i].area.centre().x);
        }
        EXPECT_EQ(seen.texts.size(), fresh.texts.size());
        for (std::size_t i = 0; i < seen.texts.size() && i < fresh.texts.size(); ++i)
            EXPECT_EQ(seen.texts[i].what, fresh.texts[i].what);
        return seen;
    }

    // The scene owns the objects the pointers below refer to. Declared before the memo, it is also
    // destroyed after it.
    engine::scene s;
    engine::ui_canvas* canvas = nullptr;
    engine::ui_button* button = nullptr;
    engine::ui_text* label = nullptr;
    engine::ui_text* heading = nullptr;
    engine::object* fill = nullptr;
    screen_memo reader;
};

TEST_F(memo, reads_again_only_when_something_it_reads_has_changed) {
    ASSERT_EQ(read().buttons.size(), 1u);
    // The name comes from the label "Go", in lower case, and not from the object, which is called
    // "button".
    EXPECT_EQ(read().buttons[0].name, "go");
    EXPECT_EQ(reader.readings(), 1) << "the same screen is read once";

    struct change {
        const char* what;
        std::function<void()> make;
        bool read_again;
    };
    // Order matters: the label has to change while it is still shown, and the last row must find a
    // settled screen. "Level 2" to "Level 3" keeps the length, so comparing lengths alone would
    // miss it.
    const change changes[] = {
        {"a bar's fill grows",
         [&] {
             fill->set_local_scale({0.4f, 1, 1});
         },
         false},
        {"a fill's rect moves",
         [&] { fill->get_component<engine::ui_rect>()->anchored_position.x += 30; }, false},
        {"the same text is set again", [&] { heading->text = "Level 1"; }, false},
        {"a button's label changes", [&] { label->text = "Next"; }, true},
        {"a heading changes", [&] { heading->text = "Level 2"; }, true},
        {"a text of the same length changes", [&] { heading->text = "Level 3"; }, true},
        {"a text fades out", [&] { heading->color.a = 0; }, true},
        {"a button is disabled", [&] { button->interactable = false; }, true},
        {"a button moves",
         [&] { button->owner().get_component<engine::ui_rect>()->anchored_position.x -= 100; },
         true},
        {"a button is scaled",
         [&] {
             // Scaled about its middle, the button keeps its centre while 200 by 80 becomes 100 by
             // 40, so comparing centres alone would miss this.
             button->owner().set_local_scale({0.5f, 0.5f, 1});
         },
         true},
        {"a label is switched off", [&] { label->set_enabled(false); }, true},
        {"a button goes out of sight", [&] { button->owner().set_active(false); }, true},
        {"nothing", [] {}, false},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        long before = reader.readings();
        c.make();
        read();
        // read() asks the memo once, so the count rises by one or not at all.
        EXPECT_EQ(reader.readings() - before, c.read_again ? 1 : 0);
    }
    EXPECT_TRUE(read().buttons.empty());
    ASSERT_EQ(read().texts.size(), 0u) << "the heading is faded out";
}

}  // namespace
