#include "game/autoplay.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "contracts/data.hpp"
#include "contracts/info.hpp"
#include "contracts/unit_contract.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/layer_matrix.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/time/clock.hpp"
#include "engine/time/random.hpp"
#include "engine/ui/ui_joystick.hpp"
#include "game/king.hpp"
#include "game/screen_reader.hpp"
#include "units/man.hpp"
#include "weapons/bow.hpp"

namespace game {
namespace {

// Where the finger goes down on the aiming joystick, in canvas units.
constexpr engine::vec2 down_point{900, 300};
// How long a shot is drawn before it is let go.
constexpr int draw_frames = 12;
// From this skill on the player lets an arrow land before it shoots the same enemy again.
constexpr float patient_skill = 0.9f;
// How often, in frames, a player busy with a battle looks for a panel over it.
constexpr int battle_glance_frames = 6;

bool on_screen(engine::vec2 p) {
    bounds view = info::world_rect();
    return std::fabs(p.x - view.center.x) <= view.extents.x &&
           std::fabs(p.y - view.center.y) <= view.extents.y;
}

}  // namespace

engine::vec2 autoplay::aim_for(engine::vec2 from, engine::vec2 to, float v, float g) {
    float dx = to.x - from.x, dy = to.y - from.y;
    float angle = 45 * engine::deg_to_rad;
    if (g > 0 && std::fabs(dx) > 1e-3f) {
        float v2 = v * v;
        float disc = v2 * v2 - g * (g * dx * dx + 2 * dy * v2);
        // The flat arc reaches the target soonest, so it misses a walking enemy least.
        if (disc >= 0) angle = std::atan2(v2 - std::sqrt(disc), g * dx);
        if (dx < 0 && disc < 0) angle = 135 * engine::deg_to_rad;
    } else if (std::fabs(dx) <= 1e-3f) {
        angle = (dy >= 0 ? 90 : -90) * engine::deg_to_rad;
    }
    return {std::cos(angle), std::sin(angle)};
}

bool autoplay::reload_shown_ready(const engine::scene& s) {
    for (const engine::object* bar : s.find_all_with_tag("loading_progress")) {
        const engine::object* visual = bar->find("visual");
        if (!bar->active_in_hierarchy() || !visual || !visual->active_in_hierarchy()) continue;
        const engine::object* fill = visual->find("bar/fill");
        float filled = fill ? fill->local_scale().x : 1;
        // Whole, the bar is filling; grown in from nothing it has just begun; shrinking full,
        // it is leaving because the bow is loaded.
        bool leaving = visual->local_scale().x < 1 && filled > 0.5f;
        if (!leaving) return false;
    }
    return true;
}

bool autoplay::pick_target(engine::vec2& where, engine::vec2& velocity) {
    bool found = false;
    double now = engine::time::now();
    std::erase_if(covered_, [&](const auto& c) { return c.second <= now; });
    float best = 1e9f;
    engine::vec2 guard =
        king::currentGuard() ? king::currentGuard()->owner().position().xy() : engine::vec2{};
    std::map<const void*, engine::vec2> seen;
    for (auto& h : data::units()) {
        unit_contract* u = h.get();
        if (!u || u->killed() || u->owner().layer() != engine::physics_layers::enemy) continue;
        engine::vec2 p = u->world_bounds().center.xy();
        if (!on_screen(p)) continue;
        seen[u] = p;
        if (covered_.count(u)) continue;
        float d = engine::distance(p, guard);
        if (d < best) {
            best = d;
            where = p;
            auto last = last_seen_.find(u);
            double dt = engine::time::delta();
            velocity = last != last_seen_.end() && dt > 0
                           ? (p - last->second) / static_cast<float>(dt)
                           : engine::vec2{};
            found = true;
            target_ = u;
        }
    }
    last_seen_ = std::move(seen);
    return found;
}

std::string autoplay::choose_tap(const std::vector<seen_button>& seen, bool paged_back) {
    // An ad over the screen is closed first: nothing under it can be touched; "ok" closes the
    // box that shows an enemy kind met for the first time.
    for (const char* go_on : {"close ad", "ok", "next", "retry", "resume"})
        if (find_button(seen, go_on)) return go_on;
    // The level list: the highest open level in sight; when every level in sight is open,
    // the next stage may hold a higher one.
    int best = 0;
    bool locked_in_sight = false;
    for (const seen_button& b : seen) {
        if (b.name.empty() || !std::all_of(b.name.begin(), b.name.end(), ::isdigit)) continue;
        int n = std::stoi(b.name);
        if (b.enabled)
            best = std::max(best, n);
        else
            locked_in_sight = true;
    }
    if (best > 0 && !locked_in_sight && !paged_back && find_button(seen, "arrow_right"))
        return "arrow_right";
    if (best > 0) return std::to_string(best);
    if (locked_in_sight && find_button(seen, "arrow_left")) return "arrow_left";
    if (find_button(seen, "levels")) return "levels";
    return "";
}

namespace {

std::string key_of(const seen_button& b) {
    engine::vec2 c = b.centre();
    return b.name + "@" + std::to_string(static_cast<int>(c.x)) + "," +
           std::to_string(static_cast<int>(c.y));
}

// What the screen shows, in words: two looks that read the same saw the same screen.
std::string signature(const seen_screen& s) {
    std::string out;
    for (const seen_button& b : s.buttons) out += key_of(b) + (b.enabled ? "+" : "-") + ";";
    for (const seen_mark& t : s.texts) out += t.what + ";";
    return out;
}

}  // namespace

// The judge's choice, unless that tap has already been made on this very screen to no effect:
// then the judge is asked again without that button, and failing that any other is tried.
screen_action autoplay::next_action(seen_screen& seen) {
    std::string here = signature(seen);
    judge_.take_offers = take_offers;
    screen_action act = judge_.choose(seen);
    auto fruitless = [&](const screen_action& a) {
        auto it = fruitless_.find(here);
        return a.what == screen_action::kind::tap && it != fruitless_.end() &&
               it->second.count(key_of(*a.button));
    };
    for (int k = 0; k < 4 && fruitless(act); ++k) {
        for (seen_button& b : seen.buttons)
            if (&b == act.button) b.enabled = false;
        act = judge_.choose(seen);
    }
    if (fruitless(act) || (act.what == screen_action::kind::wait && !fruitless_[here].empty())) {
        act = {screen_action::kind::wait, nullptr, {}, {}, "stuck"};
        for (const seen_button& b : seen.buttons)
            if (b.enabled && !fruitless_[here].count(key_of(b))) {
                act = {screen_action::kind::tap, &b, {}, {}, "try something else"};
                break;
            }
    }
    if (act.what == screen_action::kind::tap) {
        std::string tap = key_of(*act.button);
        same_taps_ = here == last_screen_ && tap == last_tap_ ? same_taps_ + 1 : 0;
        if (same_taps_ >= 2) fruitless_[here].insert(tap);
        last_screen_ = here;
        last_tap_ = tap;
    }
    return act;
}

// Taps what the screen offers; true while the screens, not the battle, have the player.
bool autoplay::use_screens() {
    float dt = static_cast<float>(engine::time::get().unscaled_delta());
    if (tapping_) {
        engine::input::script::touch_up_canvas(tap_at_);
        tapping_ = false;
        menu_wait_ = 0.5f;
        return true;
    }
    if (swipe_frame_ >= 0) {
        // A drag, then the finger held still before it lifts: the list stops where it was
        // put instead of gliding on past cards nobody has looked at.
        constexpr int drag_frames = 12, hold_frames = 10;
        ++swipe_frame_;
        float t = static_cast<float>(swipe_frame_) / drag_frames;
        engine::vec2 at = swipe_from_ + (swipe_to_ - swipe_from_) * std::min(t, 1.0f);
        if (swipe_frame_ < drag_frames + hold_frames) {
            engine::input::script::touch_move_canvas(at);
        } else {
            engine::input::script::touch_up_canvas(at);
            swipe_frame_ = -1;
            menu_wait_ = 0.5f;
        }
        return true;
    }
    if (glance_in_ > 0) {
        --glance_in_;
        return false;
    }
    const seen_screen& shown = screen_.read(owner_scene());
    if (!autoplay_judge::has_business(shown)) {
        menu_wait_ = std::max(menu_wait_, 0.8f);  // a panel that comes up is read first
        glance_in_ = battle_glance_frames - 1;
        return false;
    }
    if (state_ == state::drawing) {  // a shot in the draw when the level ended
        engine::input::script::touch_up_canvas(finger_);
        state_ = state::waiting;
        return true;
    }
    menu_wait_ -= dt;
    if (menu_wait_ > 0) return true;
    seen_screen seen = shown;  // a copy of its own: buttons that did nothing are struck out
    screen_action act = next_action(seen);
    if (act.what == screen_action::kind::none) return false;
    if (act.what == screen_action::kind::wait) {
        menu_wait_ = 0.25f;
        return true;
    }
    if (act.what == screen_action::kind::swipe) {
        swipe_from_ = act.from;
        swipe_to_ = act.to;
        swipe_frame_ = 0;
        engine::input::script::touch_down_canvas(swipe_from_);
        return true;
    }
    tap_at_ = act.button->centre();
    engine::input::script::touch_down_canvas(tap_at_);
    tapping_ = true;
    return true;
}

void autoplay::on_update() {
    if (use_screens()) return;
    if (skill <= 0 || !king::isGame() || king::isPause()) return;
    man* guard = dynamic_cast<man*>(king::currentGuard().get());
    bow* b = guard ? guard->owner().get_component<bow>() : nullptr;
    engine::ui_joystick* stick = data::aim_joystick().get();
    engine::vec2 target, velocity;
    bool seen = pick_target(target, velocity);
    if (!b || !stick || guard->is_killed) return;

    if (state_ == state::waiting) {
        wait_ -= static_cast<float>(engine::time::delta());
        if (wait_ > 0 || !seen || b->loaded() || !reload_shown_ready(owner_scene())) return;
        engine::input::script::touch_down_canvas(down_point);
        finger_ = down_point;
        frames_drawn_ = 0;
        // A less skilled player misjudges the angle, and keeps misjudging it for the shot.
        angle_error_ = (engine::random::value() * 2 - 1) * (1 - skill) * 12;
        state_ = state::drawing;
        return;
    }

    // Drawing: aim at where the target will be when the arrow arrives.
    engine::object* hand = b->created.get();
    engine::vec2 from = hand ? hand->position().xy() : guard->owner().position().xy();
    bow::flight f = bow::arrow_flight();
    float speed = b->impulse_per_pull() / std::max(1e-3f, f.mass);
    engine::physics_world* world = engine::physics_world::of(owner_scene());
    float g = std::fabs(world ? world->gravity().y : -9.81f) * f.gravity_scale;
    engine::vec2 aim_point = target;
    engine::vec2 dir = aim_for(from, aim_point, speed, g);
    float flight_time = 0;
    for (int i = 0; i < 2 && seen; ++i) {
        flight_time = std::fabs(aim_point.x - from.x) / std::max(0.1f, speed * std::fabs(dir.x));
        aim_point = target + velocity * flight_time;
        dir = aim_for(from, aim_point, speed, g);
    }
    dir = engine::rotate(dir, angle_error_);
    // Pulling back from the down point, as a bowstring: the deflection is down - finger.
    finger_ = down_point - dir * stick->range;
    ++frames_drawn_;
    bool stuck = !b->loaded() && frames_drawn_ > 3 * draw_frames;  // the bow never nocked
    if (!stuck && (frames_drawn_ < draw_frames || !b->loaded())) {
        engine::input::script::touch_move_canvas(finger_);
        return;
    }
    // A sure hand waits to see where its arrow lands before it shoots that enemy again.
    if (seen && skill >= patient_skill) covered_[target_] = engine::time::now() + flight_time + 0.3;
    engine::input::script::touch_up_canvas(finger_);
    state_ = state::waiting;
    wait_ = engine::lerp(1.2f, 0.1f, skill) + engine::random::value() * 0.2f;
}

}  // namespace game
