// Screens: lookup by class, the show and hide rules, and refreshing every shown screen.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contracts/battle.hpp"
#include "contracts/game_state.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_rect.hpp"
#include "engine/ui/ui_scroll_view.hpp"
#include "program/program.hpp"
#include "program/view_register.hpp"
#include "ui/form.hpp"
#include "ui/form_levels.hpp"
#include "ui/form_screens.hpp"

using namespace game;

namespace {

// Drives the forms' show and hide rules with small recording screens and checks the shared
// registry behind them: current window, current box, covered forms, shown list and the main menu
// to fall back to. The fixture makes screens under one UI root, switched off by default; tests
// then show and hide them in sequence and read the registry back. This list is file-wide and
// collects init and refresh calls, so it is cleared before each test and again where only later
// calls matter. The last two tests work with asset files on disk.
std::vector<std::string> calls;

// One class per screen, as the game has: getForm looks forms up by class.
template <int N>
struct screen : form {
    // Counted per instance, unlike the shared call list, so a test can tell which object was
    // initialised and how often.
    int inits = 0;
    void init() override {
        ++inits;
        calls.push_back("init" + std::to_string(N));
    }
    void refresh() override { calls.push_back("refresh" + std::to_string(N)); }
};
using main_menu = screen<0>;
using levels = screen<1>;
using market = screen<2>;
using win = screen<3>;
using buy_box = screen<4>;
using viewer_box = screen<5>;
using status_bar = screen<6>;

class forms : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }

    // A screen on its own object under the UI root, hidden until shown.
    template <class T>
    T& make(formType type, bool active = false) {
        // The object is switched off before the component goes on: a form added to an active
        // object is listed as shown at once by its hook, here before its type is set.
        engine::object& o = s.create("screen", &ui);
        o.set_active(active);
        T& f = o.add_component<T>();
        f.type = type;
        return f;
    }

    // The main menu, the form closed windows fall back to; shown unless asked not to.
    main_menu& menu(bool shown = true) {
        // Registering the form as main and showing it are separate steps. With shown false nothing
        // lies covered, so a closing window can reach the menu only through form::main().
        auto& m = make<main_menu>(formType::normal);
        form::main() = &m;
        if (shown) m.show();
        return m;
    }

    // Keeps order and duplicates, so a comparison also checks the order of showing and a form
    // listed twice.
    std::vector<form*> shown_list() const {
        std::vector<form*> out;
        for (auto& h : form::allShown()) out.push_back(h.get());
        return out;
    }

    game::state game_state;  // a registry of its own, made before the scene and gone after it
    // Must stay above ui, whose initialiser calls s.create: members are built in the order they
    // are declared.
    engine::scene s;
    engine::object& ui = s.create("#UI");
};

TEST_F(forms, getForm_finds_an_inactive_screen_once_and_initialises_it) {
    // A screen of another class, so the lookup has something to pass over. It must not be recorded
    // on the way, hence the single entry expected below.
    make<levels>(formType::normal);
    auto& wanted = make<market>(formType::normal);
    EXPECT_EQ(form::getForm<market>(), &wanted);
    EXPECT_EQ(form::getForm<market>(), &wanted);
    EXPECT_EQ(wanted.inits, 1) << "later lookups return the recorded form without a new init";
    EXPECT_EQ(form::_forms().size(), 1u);
    EXPECT_EQ(form::getForm<win>(), nullptr) << "no screen of that class";
    EXPECT_EQ(form::_forms().count(typeid(win)), 0u) << "nothing recorded for a miss";
}

// init runs once for the lookup and once for the first activation, so a form's init has to bear a
// second run. Hiding and showing again adds no third.
TEST_F(forms, a_screen_created_inactive_is_initialised_again_at_its_first_activation) {
    auto& m = make<market>(formType::normal);
    form::getForm<market>();
    m.show();
    EXPECT_EQ(m.inits, 2);
    m.hide();
    m.show();
    EXPECT_EQ(m.inits, 2) << "created once";
}

TEST_F(forms, getForm_finds_the_screen_of_a_new_scene_once_the_old_one_is_gone) {
    {
        // The lookup records the old scene's form, and the block's end destroys it. The next
        // lookup must notice that the record is dead and search again instead of returning it.
        engine::scene old;
        engine::object& o = old.create("old");
        o.set_active(false);
        o.add_component<market>();
        ASSERT_NE(form::getForm<market>(), nullptr);
    }
    auto& fresh = make<market>(formType::normal);
    EXPECT_EQ(form::getForm<market>(), &fresh);
}

// Showing the list takes the menu off screen, which must not count as closing a window: that would
// bring the menu straight back up beside the list.
TEST_F(forms, showing_the_level_list_from_the_main_menu_does_not_bring_the_menu_back) {
    auto& m = menu();
    auto& l = make<levels>(formType::normal);
    ASSERT_EQ(form::window().get(), &m);
    l.show();
    EXPECT_EQ(form::window().get(), &l);
    EXPECT_FALSE(m.shown());
    EXPECT_TRUE(l.shown());
    EXPECT_EQ(shown_list(), (std::vector<form*>{&l}));
}

// Covered windows come back last in, first out: the menu lies under y and y under x, so hiding x
// uncovers y and hiding y uncovers the menu, which leaves nothing covered.
TEST_F(forms, a_window_over_another_covers_it_and_closing_it_brings_back_the_one_under_it) {
    auto& m = menu();
    auto& y = make<market>(formType::normal);
    auto& x = make<levels>(formType::normal);
    y.show();
    x.show();
    EXPECT_FALSE(m.shown());
    EXPECT_FALSE(y.shown());
    EXPECT_TRUE(x.shown());
    EXPECT_EQ(form::window().get(), &x);
    EXPECT_EQ(shown_list(), (std::vector<form*>{&x})) << "the covered ones are off screen";
    x.hide();
    EXPECT_TRUE(y.shown()) << "back to the one it covered, not to the menu";
    EXPECT_FALSE(m.shown());
    EXPECT_EQ(form::window().get(), &y);
    y.hide();
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(form::window().get(), &m);
    EXPECT_TRUE(form::under().empty());
}

TEST_F(forms, over_a_level_a_closed_window_brings_back_nothing_and_never_the_main_menu) {
    auto& m = menu();
    auto& y = make<market>(formType::normal);
    auto& x = make<levels>(formType::normal);
    // A level starts: the menu goes for good, with all it covered.
    form::forceDontShowMain() = true;
    m.hide();
    // Hiding the menu has already used up forceDontShowMain, so it can't hold the menu back when y
    // closes later. The running game has to do that.
    battle::isGame() = true;
    y.show();  // the pause's shop
    x.show();  // and the enemy list from it
    x.hide();
    EXPECT_TRUE(y.shown());
    y.hide();
    EXPECT_EQ(form::window().get(), nullptr) << "the level is under it";
    EXPECT_FALSE(m.shown());
    battle::isGame() = false;
}

TEST_F(forms, a_box_over_a_box_covers_it_and_a_window_closes_both) {
    auto& m = menu();
    auto& b1 = make<buy_box>(formType::mini);
    auto& b2 = make<viewer_box>(formType::mini);
    b1.show();
    b2.show();
    EXPECT_FALSE(b1.shown());
    b2.hide();
    EXPECT_TRUE(b1.shown()) << "the box it covered comes back";
    EXPECT_EQ(form::currentBox().get(), &b1);
    b1.hide();
    EXPECT_EQ(form::currentBox().get(), nullptr);
    EXPECT_TRUE(m.shown()) << "a box's close leaves the window alone";

    // Same two boxes again, but now a window opens over them. Both the open box and the covered
    // one are dropped, so closing that window returns to the menu with no box on it.
    b1.show();
    b2.show();
    auto& l = make<levels>(formType::normal);
    l.show();
    l.hide();
    EXPECT_TRUE(m.shown());
    EXPECT_FALSE(b1.shown()) << "the boxes went with the window they were over";
    EXPECT_FALSE(b2.shown());
    EXPECT_EQ(form::currentBox().get(), nullptr);
}

TEST_F(forms, a_level_start_forgets_what_lay_covered_even_with_no_window) {
    // A concrete form_screens whose find knows no screen; the test needs only close_window from
    // it.
    struct screens_here final : form_screens {
        form* find(game::screen) override { return nullptr; }
    } screens;
    auto& b1 = make<buy_box>(formType::mini);
    auto& b2 = make<viewer_box>(formType::mini);
    b1.show();
    b2.show();
    // b2 is the open box and b1 the one covered form; no window was ever shown, so the forgetting
    // can't depend on there being one to close.
    ASSERT_EQ(form::under().size(), 1u);
    screens.close_window(false);  // what a level start does
    EXPECT_TRUE(form::under().empty());
    // Closing b2 would uncover b1 if the covered list still held it.
    b2.hide();
    EXPECT_FALSE(b1.shown()) << "nothing from before the level comes back";
}

// With x up, the menu and y lie covered. Showing y again takes it out of that list and drops x
// instead of covering it, so one entry is left and closing y leads to the menu, not back to x.
TEST_F(forms, showing_a_covered_screen_again_takes_back_what_lay_over_it) {
    auto& m = menu();
    auto& y = make<market>(formType::normal);
    auto& x = make<levels>(formType::normal);
    y.show();
    x.show();
    y.show();
    EXPECT_EQ(form::window().get(), &y);
    ASSERT_EQ(form::under().size(), 1u);
    EXPECT_EQ(form::under()[0].get(), &m);
    y.hide();
    EXPECT_EQ(form::window().get(), &m);
}

TEST_F(forms, a_screen_tells_a_cover_from_a_close_and_a_return_from_an_opening) {
    struct watcher : form {
        std::vector<std::string> seen;
        void show() override {
            // The flag is up only while a covered form is being brought back, so it has to be read
            // inside the override; after the call it is down again, as the end of the test checks.
            // covering() works the same way for hide.
            seen.push_back(returning() ? "back" : "opened");
            form::show();
        }
        void hide() override {
            seen.push_back(covering() ? "covered" : "closed");
            form::hide();
        }
    };
    menu();
    auto& w = make<watcher>(formType::normal);
    auto& x = make<levels>(formType::normal);
    w.show();
    x.show();
    x.hide();
    w.hide();
    // One entry per call above: w opens, x covers it, x's close returns it, and its own hide is a
    // real close.
    EXPECT_EQ(w.seen, (std::vector<std::string>{"opened", "covered", "back", "closed"}));
    EXPECT_FALSE(form::covering());
    EXPECT_FALSE(form::returning());
}

// The menu is registered but never shown, so w covers nothing and its close would fall back to
// form::main(). The flag stops that once and is then cleared, so the next close behaves normally.
TEST_F(forms, closing_the_window_with_the_flag_set_shows_nothing_and_clears_the_flag) {
    auto& m = menu(false);
    auto& w = make<win>(formType::normal);
    w.show();
    form::forceDontShowMain() = true;
    w.hide();
    EXPECT_FALSE(m.shown());
    EXPECT_FALSE(w.shown());
    EXPECT_EQ(form::window().get(), nullptr);
    EXPECT_TRUE(form::allShown().empty());
    EXPECT_FALSE(form::forceDontShowMain());
}

// Counterpart of the test above with the flag left down: no form lies covered, yet the registered
// main menu comes up.
TEST_F(forms, closing_the_window_brings_the_main_menu_back) {
    auto& m = menu(false);
    auto& w = make<win>(formType::normal);
    w.show();
    w.hide();
    EXPECT_TRUE(m.shown());
    EXPECT_EQ(form::window().get(), &m);
}

TEST_F(forms, at_most_one_box_is_open_and_a_window_closes_it) {
    auto& m = menu();
    auto& b1 = make<buy_box>(formType::mini);
    auto& b2 = make<viewer_box>(formType::mini);
    b1.show();
    EXPECT_EQ(form::currentBox().get(), &b1);
    EXPECT_EQ(form::window().get(), &m) << "a box leaves the window alone";
    b2.show();
    EXPECT_FALSE(b1.shown());
    EXPECT_EQ(form::currentBox().get(), &b2);
    auto& l = make<levels>(formType::normal);
    l.show();
    EXPECT_FALSE(b2.shown());
    EXPECT_EQ(form::currentBox().get(), nullptr);
    EXPECT_EQ(form::window().get(), &l);
}

// A status form is added to the shown list but takes neither the window nor the box slot, so all
// three stay up, listed in the order they were shown.
TEST_F(forms, a_status_overlay_replaces_nothing) {
    auto& m = menu();
    auto& b = make<buy_box>(formType::mini);
    auto& st = make<status_bar>(formType::status);
    b.show();
    st.show();
    EXPECT_TRUE(m.shown());
    EXPECT_TRUE(b.shown());
    EXPECT_EQ(form::window().get(), &m);
    EXPECT_EQ(form::currentBox().get(), &b);
    EXPECT_EQ(shown_list(), (std::vector<form*>{&m, &b, &st}));
}

// Each show appends an entry and each hide removes one, so two shows and one hide leave an entry
// for a form that is already off. refreshAllShown goes by the list, not by shown().
TEST_F(forms, a_screen_shown_twice_keeps_one_entry_after_one_hide) {
    auto& st = make<status_bar>(formType::status);
    st.show();
    st.show();
    EXPECT_EQ(shown_list(), (std::vector<form*>{&st, &st}));
    st.hide();
    EXPECT_FALSE(st.shown());
    EXPECT_EQ(shown_list(), (std::vector<form*>{&st}));
    calls.clear();
    form::refreshAllShown();
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh6"})) << "refreshes still reach it";
}

TEST_F(forms, refreshing_all_shown_screens_goes_in_order_of_showing) {
    auto& st = make<status_bar>(formType::status);
    auto& m = make<main_menu>(formType::normal);
    auto& b = make<buy_box>(formType::mini);
    make<market>(formType::normal);  // never shown: not refreshed
    st.show();
    m.show();
    b.show();
    // Drops the init calls logged by the first activations, leaving only the refreshes to compare.
    calls.clear();
    form::refreshAllShown();
    EXPECT_EQ(calls, (std::vector<std::string>{"refresh6", "refresh0", "refresh4"}));
}

TEST_F(forms, hiding_a_screen_that_is_not_shown_switches_it_off_and_clears_the_flag) {
    // Made active, so its hook lists it at once; the next lines wipe that trace. hide must still
    // switch the object off and lower the flag without finding an entry to remove.
    auto& w = make<win>(formType::normal, true);
    form::allShown().clear();  // as if the registry never heard of it
    form::window().reset();
    form::forceDontShowMain() = true;
    w.hide();
    EXPECT_FALSE(w.owner().active_self());
    EXPECT_FALSE(form::forceDontShowMain());
}

TEST_F(forms, screens_switched_by_their_parent_keep_the_registry_in_step) {
    engine::object& group = s.create("group", &ui);
    engine::object& o = s.create("status", &group);
    auto& st = o.add_component<status_bar>();
    st.type = formType::status;
    EXPECT_EQ(shown_list(), (std::vector<form*>{&st})) << "active at start: listed by its hook";
    group.set_active(false);
    EXPECT_TRUE(form::allShown().empty());
    EXPECT_FALSE(o.active_self()) << "a hide through the hook switches the screen itself off";
    // Switching the group on alone would not bring the screen back, since the hide left the
    // screen's own switch off. Set while the group is still off, it takes effect only with the
    // group, and the form is listed once, not twice.
    o.set_active(true);
    group.set_active(true);
    EXPECT_EQ(shown_list(), (std::vector<form*>{&st}));
}

TEST_F(forms, tearing_down_the_scene_brings_no_screen_up) {
    {
        engine::scene other;
        engine::object& root = other.create("#UI");
        auto& m = other.create("main", &root).add_component<main_menu>();
        auto& w = other.create("win", &root).add_component<win>();
        form::main() = &m;
        // With the flag down and a main menu registered, an ordinary close of w would show the
        // menu. Teardown must not take that path while the objects are being destroyed.
        form::forceDontShowMain() = false;
        w.show();
        ASSERT_EQ(form::window().get(), &w);
        calls.clear();
    }
    EXPECT_EQ(form::window().get(), nullptr);
    EXPECT_EQ(form::main().get(), nullptr);
    EXPECT_TRUE(form::allShown().empty());
    // The registry outlives the scene, so a refresh afterwards must not reach a destroyed form.
    // The empty call list also shows that no screen was initialised during teardown.
    form::refreshAllShown();
    EXPECT_TRUE(calls.empty());
}

TEST_F(forms, the_kind_of_a_screen_is_read_from_its_asset) {
    // Comes before any prefab is loaded, so that the loader knows the form component and its
    // formType field.
    game::register_view_components();
    // The process id in the name keeps test runs going at the same time out of each other's files.
    auto dir =
        std::filesystem::temp_directory_path() / ("arrowkeep-form-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "prefabs");
    std::ofstream(dir / "prefabs" / "box.json")
        << R"({"name": "box", "active": false, "components": [{"type": "form", "formType": "mini"}]})";
    std::ofstream(dir / "prefabs" / "bad.json")
        << R"({"name": "bad", "components": [{"type": "form", "formType": "huge"}]})";
    engine::assets::set_root(dir);
    auto p = engine::assets::load_prefab("prefabs/box");
    ASSERT_TRUE(p);
    engine::object& copy = engine::instantiate(*p, &ui);
    ASSERT_NE(copy.get_component<form>(), nullptr);
    EXPECT_EQ(copy.get_component<form>()->type, formType::mini);
    // Started after the good prefab has loaded, so the single error counted belongs to the unknown
    // kind "huge".
    engine::log::capture cap;
    engine::assets::load_prefab("prefabs/bad");
    EXPECT_EQ(cap.count(engine::log_level::error), 1);
    // The asset root outlasts this test; it is pointed back at the real assets before the
    // temporary folder is deleted.
    engine::assets::set_root(ARROWKEEP_SOURCE_DIR "/assets");
    std::filesystem::remove_all(dir);
}

// A level list whose scroll view and viewport carry no rect of their own has no page to lay
// its buttons out on: it keeps the buttons where the template put them.
TEST_F(forms, a_level_list_without_a_page_rect_builds_its_buttons_unplaced) {
    game::register_components();
    engine::assets::set_root(ARROWKEEP_SOURCE_DIR "/assets");
    engine::object& root = s.create("levels", &ui);
    engine::object& view = s.create("Scroll View", &root);
    view.add_component<engine::ui_scroll_view>();
    // Neither this object nor the scroll view above it gets a ui_rect; only the content and the
    // button template do.
    engine::object& port = s.create("Viewport", &view);
    engine::object& content = s.create("Content", &port);
    content.add_component<engine::ui_rect>();
    s.create("level", &content).add_component<engine::ui_rect>();
    auto& list = root.add_component<form_levels>();
    list.init();
    // One child per level asset in total: the template does not remain as an extra child beside
    // the buttons.
    EXPECT_EQ(content.child_count(), engine::assets::count("lvls"));
}

}  // namespace
