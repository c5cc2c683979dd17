#pragma once
// A small world for the game's tests: a scratch asset folder with a base configuration, an
// in-memory store, a game of its own, and a scene with a camera (backgrounds and ground
// marker), the world, the effects root, a spawner with two flying spawn points, screens that
// record what they are asked, and the controller.

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/ad_client.hpp"
#include "ads/king_ads.hpp"
#include "contracts/camera_shocker.hpp"
#include "contracts/data.hpp"
#include "contracts/gain.hpp"
#include "contracts/game_state.hpp"
#include "contracts/info.hpp"
#include "contracts/services.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/assets/assets.hpp"
#include "engine/core/registry.hpp"
#include "engine/core/scene.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/enemy_spawner.hpp"
#include "game/game_services.hpp"
#include "game/king.hpp"
#include "game/level_flow.hpp"
#include "pool/audio_object.hpp"
#include "pool/music.hpp"
#include "pool/pool.hpp"
#include "pool/pool_sound.hpp"
#include "pool/sound_settings.hpp"
#include "program/program.hpp"
#include "ui/form.hpp"
#include "ui/form_screens.hpp"

namespace game_test {

using nlohmann::json;

// A unit that only keeps what the level flow asks of it.
class test_unit : public game::unit_contract {
public:
    float current_health = 1;
    // With a half-height of 1 the default box stands on the unit's origin: it reaches from 0 to 2
    // in height and from -0.5 to 0.5 across.
    engine::vec3 box_center{0, 1, 0};
    engine::vec3 box_extents{0.5f, 1, 0};
    // The share of the half-width that distance_bounds cuts off: 0 keeps the full box, 1 leaves no
    // width.
    float clif = 0;
    int fly = 0;
    bool melee = false;
    bool ranged = false;
    float range = 0.5f;
    bool has_head = false;

    bool is_killed = false;
    bool head_shot = false;
    // The last value handed to set_ultra, kept for a test to read; empty until then or when
    // cleared.
    std::optional<game::ultraUnitProp> ultra;

    // When each test unit was created, in game-clock seconds.
    static std::vector<double>& created_at() {
        // Shared by the units of the whole process, so reset_statics has to clear it between
        // tests.
        static std::vector<double> times;
        return times;
    }

    void kill() {
        if (is_killed) return;
        // Raised before the flag is set, so handlers still see a living unit with its health and
        // its real box. After the flag, world_bounds is empty. A later kill() returns early, so
        // the event is not raised again.
        on_killed.raise();
        is_killed = true;
        current_health = 0;
    }

    bool killed() const override { return is_killed; }
    float health() const override { return current_health; }
    game::bounds world_bounds() const override {
        if (is_killed) return {};
        return game::info::get_bounds_from_local(owner(), {box_center, box_extents});
    }
    game::bounds distance_bounds() const override {
        game::bounds b = world_bounds();
        // The centre stays put and both sides move in: a half-width of 0.5 with clif 0.5 becomes
        // 0.25.
        b.extents.x *= 1 - clif;
        return b;
    }
    int space_layer() const override { return fly; }
    bool is_force_mele() const override { return melee; }
    // Null means the unit has no ranged attack. Otherwise the caller gets the field itself and can
    // change it.
    float* attack_range() override { return ranged ? &range : nullptr; }
    void set_ultra(std::optional<game::ultraUnitProp> u) override { ultra = std::move(u); }
    bool was_last_head_shot() const override { return head_shot; }
    std::optional<engine::vec3> head_position() const override {
        if (!has_head) return std::nullopt;
        // Two units up is the top of the default box.
        return owner().position() + engine::vec3{0, 2, 0};
    }
    // The times let a test check when the spawner brought units in.
    void on_create() override { created_at().push_back(engine::time::now()); }
};

// A screen that records what the controller asks of it.
class test_form : public game::form {
public:
    int kind = 0;  // a game::screen
    // These count calls, not changes: showing a form that is already shown still adds one.
    int shows = 0, hides = 0, refreshes = 0;
    std::vector<std::pair<std::string, std::any>> writes;

    void show() override {
        ++shows;
        form::show();
    }
    void hide() override {
        ++hides;
        form::hide();
    }
    void refresh() override { ++refreshes; }
    // The main menu makes itself the form that a closed window falls back to.
    void init() override {
        if (kind == static_cast<int>(game::screen::form_main))
            form::main() = engine::handle<game::form>(this);
    }
    void write(const std::string& key, const std::any& value) override {
        writes.emplace_back(key, value);
    }
    // The text of the last write, if it was a string.
    std::string last_text() const {
        if (writes.empty()) return "";
        const auto* s = std::any_cast<std::string>(&writes.back().second);
        return s ? *s : "";
    }
};

// Records the messages its object hears (the effects root's "effect" messages).
class message_log : public engine::behaviour {
public:
    // Outlives the scene, so messages can still be read after it is gone; reset_statics empties
    // it.
    static std::vector<std::pair<std::string, std::string>>& heard() {
        static std::vector<std::pair<std::string, std::string>> list;
        return list;
    }
    void on_message(std::string_view name, const std::any& arg) override {
        const auto* text = std::any_cast<std::string>(&arg);
        // A message whose argument is not a std::string is still recorded, with empty text.
        heard().emplace_back(std::string(name), text ? *text : "");
    }
};

inline game::form* find_test_screen(game::screen s) {
    engine::scene* current = engine::scene::current();
    if (!current) return nullptr;
    // The forms start inactive, so the search has to include inactive objects. The result is null
    // when no scene is current or no form has that kind.
    for (test_form* f : current->find_all<test_form>(true))
        if (f->kind == static_cast<int>(s)) return f;
    return nullptr;
}

// The screens service over the test forms.
class test_screens final : public game::form_screens {
public:
    // Looked up afresh on each call, so the one instance holds no pointer into a scene and can
    // serve the next one.
    game::form* find(game::screen s) override { return find_test_screen(s); }
    static test_screens& instance() {
        static test_screens one;
        return one;
    }
};

// A player service doing what the test gives it: set-up by `apply`, control counted.
class test_player final : public game::player_service {
public:
    std::function<void(game::itemType&)> apply;
    int controls = 0;
    game::outcome applySession(game::itemType& item) override {
        // With no callback the item is ignored and the call still succeeds.
        if (apply) apply(item);
        return game::outcome::done;
    }
    game::outcome control() override {
        ++controls;
        return game::outcome::done;
    }
    // The fake, emptied and installed.
    static test_player& install(std::function<void(game::itemType&)> on_apply = {}) {
        // Static, so the pointer given to the services stays valid from test to test. Installing
        // again replaces the callback and zeroes the count, and the reference stays the same.
        static test_player one;
        one.apply = std::move(on_apply);
        one.controls = 0;
        game::services::install(&one);
        return one;
    }
};

inline void register_test_kinds() {
    // The component registry belongs to the process while SetUp runs for each test, so the kinds
    // are added just once.
    static bool done = false;
    if (done) return;
    done = true;
    game::register_components();
    auto& r = engine::component_registry::get();
    // The field names are the JSON keys that unit_asset and hand-written unit assets use.
    r.add<test_unit>("test_unit")
        .field("health", &test_unit::current_health)
        .field("box_center", &test_unit::box_center)
        .field("box_extents", &test_unit::box_extents)
        .field("clif", &test_unit::clif)
        .field("fly", &test_unit::fly)
        .field("melee", &test_unit::melee)
        .field("ranged", &test_unit::ranged)
        .field("range", &test_unit::range)
        .field("has_head", &test_unit::has_head);
    r.add<message_log>("message_log");
    r.add<test_form>("test_form")
        .field("kind", &test_form::kind)
        .field("type", static_cast<game::formType test_form::*>(&test_form::type),
               {"normal", "status", "mini"});
}

// What the layers below the level flow still keep in statics back to a fresh process, with the
// services and fakes the tests play with installed. A test starts a game with `test_game`.
inline void reset_statics() {
    game::renew_own_game();
    // Sound goes through the pool and deaths and new enemies through the level flow as in
    // the program, the player's control is a fake that only counts; every other service is
    // the null one until a test installs its fake.
    game::services::reset();
    game::services::install(&game::pool_sound::instance());
    game::services::install(&game::level_flow::instance());
    test_player::install();
    game::GameServicesPlatform::install(nullptr);
    game::ads::install(nullptr);
    test_unit::created_at().clear();
    message_log::heard().clear();
}

// The game a test plays. `start()` starts a new one: the game before ends (its state goes, with
// every part any layer made in it), the statics below are reset and the fakes installed, and a
// new `game::state` is installed for the next game; `stop()` ends it the same way. A fixture
// keeps one, started in set-up and stopped in tear-down, after its scene has gone.
class test_game {
public:
    test_game() = default;
    ~test_game() { stop(); }
    test_game(const test_game&) = delete;
    test_game& operator=(const test_game&) = delete;

    void start() {
        stop();
        state_.emplace();
    }
    void stop() {
        state_.reset();
        reset_statics();
    }
    game::state& state() { return *state_; }

private:
    std::optional<game::state> state_;
};

// The catalogue's item of that name; one the catalogue lacks ends the test with an error.
inline std::shared_ptr<game::itemType> catalogue_item(const std::string& name) {
    for (auto& it : game::king::items())
        if (it->name == name) return it;
    throw std::runtime_error("no item " + name);
}

// A scratch asset folder, the asset root while it lives.
class asset_dir {
public:
    asset_dir() {
        static int serial = 0;
        const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel test runs apart, and the serial number keeps apart several
        // folders made within one test. Outside a running test there is no test info, hence the
        // "x".
        dir_ = std::filesystem::temp_directory_path() /
               ("arrowkeep-game-" + std::to_string(::getpid()) + "-" +
                (t ? std::string(t->name()) : "x") + "-" + std::to_string(++serial));
        // Process ids come round again, so a folder left by a killed run may be in the way.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        previous_ = engine::assets::root();
        engine::assets::set_root(dir_);
    }
    ~asset_dir() {
        // The root is put back before the folder disappears, so it does not point at a missing
        // directory.
        engine::assets::set_root(previous_);
        // The error_code form keeps a failed delete from throwing out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // A copy would delete the same folder and restore the root a second time.
    asset_dir(const asset_dir&) = delete;
    asset_dir& operator=(const asset_dir&) = delete;

    // Replaces the whole file: writing "meta" again loses the settings that SetUp put there. The
    // path has no extension, so "lvls/1" becomes lvls/1.json.
    void write(const std::string& path, const json& j) { write_text(path, j.dump(2)); }
    void write_text(const std::string& path, const std::string& text) {
        auto file = dir_ / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the cache is cleared.
        std::ofstream(file) << text;
        // Without this a file that was already loaded would keep its old content.
        engine::assets::clear_cache();
    }
    void remove(const std::string& path) {
        // Removing a file that does not exist is no error.
        std::filesystem::remove(dir_ / (path + ".json"));
        engine::assets::clear_cache();
    }
    const std::filesystem::path& path() const { return dir_; }

private:
    std::filesystem::path dir_, previous_;
};

inline json wave(const std::string& name, int count, float period, float offset = 0,
                 bool wait = false) {
    return {{"name", name},
            {"count", count},
            {"period", period},
            {"offset", offset},
            {"wait_after_offset", wait}};
}

inline json unit_asset(const std::string& name, json unit_fields = json::object(), int gold = 1) {
    // The fields come in by value, so adding the type does not touch the caller's object.
    unit_fields["type"] = "test_unit";
    return {{"name", name},
            {"components", json::array({unit_fields, {{"type", "gain"}, {"gold_on_kill", gold}}})}};
}

// The test scene: ground at y = -5 under a camera of half-height 10 at (0, 0).
inline json test_scene(bool with_controller = true) {
    json forms = json::array();
    const char* kinds[] = {"normal", "status", "normal", "normal", "normal", "status", "mini"};
    // The index becomes the form's kind, so it has to match the numbering of game::screen.
    for (int k = 0; k < 7; ++k)
        forms.push_back(
            {{"name", "form" + std::to_string(k)},
             {"active", false},
             {"components",
              json::array({{{"type", "test_form"}, {"kind", k}, {"type", kinds[k]}}})}});
    forms.push_back({{"name", "button"}, {"components", json::array({{{"type", "ui_button"}}})}});
    // Each offer carries its text in a child object; label() searches the children for it.
    for (const char* offer : {"gift", "bonus", "ski"})
        forms.push_back(
            {{"name", offer},
             {"children", json::array({{{"name", "label"},
                                        {"components", json::array({{{"type", "ui_text"}}})}}})}});
    json pool_templates = json::array();
    for (const char* name : {"stars0", "stars1", "stars2", "stars3", "click1"})
        pool_templates.push_back(
            {{"name", name}, {"components", json::array({{{"type", "pool"}}})}});
    // Under the camera "#backs" must come first and "ground" second, because the ground height is
    // read from the camera's second child. The backdrops are found by the name "#backs".
    json objects = json::array(
        {{{"name", "camera"},
          {"position", {0, 0, -10}},
          {"components", json::array({{{"type", "camera"}, {"half_height", 10}}})},
          {"children", json::array({{{"name", "#backs"},
                                     {"children", json::array({{{"name", "meadow"}},
                                                               {{"name", "siege"}},
                                                               {{"name", "wastes"}},
                                                               {{"name", "night"}}})}},
                                    {{"name", "ground"}, {"position", {0, -5}}}})}},
         {{"name", "world"}},
         {{"name", "effects"}, {"components", json::array({{{"type", "message_log"}}})}},
         {{"name", "spawner"},
          {"position", {0, -5}},
          {"components", json::array({{{"type", "enemy_spawner"}, {"offset", {1, 0}}}})},
          {"children", json::array({{{"name", "fly1"}, {"position", {0, 6}}},
                                    {{"name", "fly2"}, {"position", {0, 8}}}})}},
         {{"name", "pool manager"},
          {"components", json::array({{{"type", "pool"}}})},
          {"children", pool_templates}},
         {{"name", "#UI"},
          {"components", json::array({{{"type", "ui_canvas"}}})},
          {"children", forms}}});
    if (with_controller)
        objects.push_back({{"name", "game"},
                           {"components", json::array({{{"type", "data"}}, {{"type", "king"}}})}});
    return {{"objects", objects}};
}

class world_test : public ::testing::Test {
protected:
    void SetUp() override {
        register_test_kinds();
        current_game.start();
        engine::prefs::global().close();
        engine::random::seed(1);
        assets.write("info", json::object());
        assets.write("meta", {{"precentToShowSkipLevel", 0}, {"precentToShowGift2", 0}});
        assets.write("scenes/test", test_scene());
    }
    void TearDown() override {
        scene.reset();
        current_game.stop();
        engine::prefs::global().close();
    }

    // Builds the scene; the controller starts the game as it wakes.
    void start(bool with_screens = true) {
        // Installed before loading, because start-up may already ask for a screen.
        if (with_screens) game::services::install(&test_screens::instance());
        // The assignment builds the new scene before it destroys the old one, so a test that
        // starts twice calls scene.reset() first to keep the two from overlapping.
        scene = std::make_unique<engine::scene>();
        // A failed ASSERT returns from start() alone; the calling test carries on.
        ASSERT_TRUE(engine::assets::load_scene("scenes/test", *scene));
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) scene->step(1.0 / 60);
    }
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number is not cut
    // short: 2.9 seconds is 174 frames.
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

    test_form& screen(game::screen s) { return *static_cast<test_form*>(find_test_screen(s)); }
    // The offer buttons, handed to the controller as the scene would.
    void connect_offers() {
        game::king* k = game::king::local().get();
        k->gift = engine::handle<engine::object>(scene->find("gift"));
        k->bonus = engine::handle<engine::object>(scene->find("bonus"));
        k->ski = engine::handle<engine::object>(scene->find("ski"));
    }
    std::string label(const char* offer) {
        engine::object* o = scene->find(offer);
        return o ? o->get_component_in_children<engine::ui_text>(true)->text : "";
    }

    // A unit made from nothing, at a position, with a kill marker when asked.
    test_unit& make_unit(engine::vec2 at, bool with_gain = true, int gold = 1) {
        engine::object& o = scene->create("unit");
        // Placed before the components are added, so they find the unit where it belongs.
        o.set_position(at);
        auto& u = o.add_component<test_unit>();
        // The gain component carries the gold for the kill; without it the unit is just a body to
        // measure.
        if (with_gain) {
            auto& g = o.add_component<game::gain>();
            g.gold_on_kill = gold;
        }
        return u;
    }

    asset_dir assets;
    test_game current_game;  // made before the scene and gone after it
    std::unique_ptr<engine::scene> scene;
};

}  // namespace game_test
