#include "ui/feedback.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/assets/assets.hpp"
#include "engine/core/object.hpp"
#include "engine/core/prefab.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/world_text.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/king.hpp"
#include "ui/ui_icon.hpp"

namespace game {

namespace {

constexpr engine::color damage_color{1, 1, 1, 1};
constexpr engine::color head_color{1, 0.36f, 0.2f, 1};
constexpr engine::color gold_color{1, 0.84f, 0.25f, 1};
// From level 33 on the controller sets off fireworks of its own when the win is declared.
constexpr int controller_fireworks_from = 33;

std::string damage_text(float d) {
    char buf[16];
    float tenths = std::round(d * 10) / 10;
    if (std::fabs(tenths - std::round(tenths)) < 1e-3f)
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::round(tenths)));
    else
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(tenths));
    return buf;
}

void set_banner_alpha(engine::object& b, float a) {
    for (auto* t : b.get_components_in_children<engine::ui_text>(true)) t->color.a = a;
    for (auto* i : b.get_components_in_children<ui_icon>(true)) i->color.a = a;
}

}  // namespace

void feedback::on_start() {
    engine::object& o = owner();
    head_banner_ = o.find_child("headshot");
    win_banner_ = o.find_child("victory");
    lose_banner_ = o.find_child("defeat");
    for (auto* b : {head_banner_.get(), win_banner_.get(), lose_banner_.get()})
        if (b) b->set_active(false);
    // The rising texts belong to the world they rise in; made once, reused for good.
    engine::object& root = owner_scene().create("#rising texts");
    for (auto& r : texts_) {
        engine::object& t = owner_scene().create("rising", &root);
        auto& text = t.add_component<engine::world_text>();
        text.bold = true;
        text.sorting_layer = "effects";
        text.order = 20;
        r.text = &text;
        t.set_active(false);
    }
}

feedback::rising& feedback::next_text() {
    rising& r = texts_[next_];
    next_ = (next_ + 1) % texts_.size();
    return r;
}

feedback::rising& feedback::say(engine::vec2 at, const std::string& text, float size,
                                engine::color c, float life, float rise) {
    rising& r = next_text();
    r.gold = 0;
    r.joined_at = 0;
    engine::world_text* t = r.text.get();
    if (!t) return r;
    // A little sideways spread, the same every run, so numbers of one volley do not stack.
    float spread = static_cast<float>(static_cast<int>((jitter_++ * 5u) % 7u) - 3) * 0.15f;
    r.from = at + engine::vec2{spread, 0};
    r.age = 0;
    r.life = life;
    r.rise = rise;
    r.color = c;
    t->text = text;
    t->size = size;
    t->color = c;
    t->owner().set_position(r.from);
    t->owner().set_active(true);
    return r;
}

void feedback::say_gold(engine::vec2 at, int gold) {
    constexpr float life = 1.3f;
    for (rising& r : texts_) {
        engine::world_text* t = r.text.get();
        if (r.gold <= 0 || !t || r.age >= r.life || r.age - r.joined_at > gold_join_seconds)
            continue;
        if (engine::distance(r.from, at) > gold_join_reach) continue;
        // One number for the lot, readable for as long again as a new one.
        r.gold += gold;
        r.joined_at = r.age;
        r.life = r.age + life;
        t->text = "+" + std::to_string(r.gold);
        return;
    }
    say(at, "+" + std::to_string(gold), 1.1f, gold_color, life, 1.2f).gold = gold;
}

void feedback::take(const feel_note& n) {
    switch (n.what) {
        case feel_note::kind::hit:
            if (n.head)
                say(n.at + engine::vec2{0, 0.4f}, damage_text(n.amount) + "!", 1.25f, head_color,
                    0.9f, 1.8f);
            else
                say(n.at + engine::vec2{0, 0.3f}, damage_text(n.amount), 0.9f, damage_color, 0.8f,
                    1.6f);
            break;
        case feel_note::kind::kill:
            if (n.amount > 0) say_gold(n.at + engine::vec2{0, 2.3f}, static_cast<int>(n.amount));
            if (n.head) {
                banner(head_banner_);
                head_left_ = banner_seconds;
                if (slow_rest_ <= 0) {
                    slow_down(head_shot_slow, head_shot_slow_seconds);
                    slow_rest_ = head_shot_rest;
                }
            }
            break;
        case feel_note::kind::won:
        case feel_note::kind::lost: {
            const bool won = n.what == feel_note::kind::won;
            result_banner_ = won ? win_banner_ : lose_banner_;
            // The result has the stage to itself: a head shot that decided it is not written
            // over the word.
            if (engine::object* h = head_banner_.get()) h->set_active(false);
            head_left_ = 0;
            banner(result_banner_);
            // Until the result panel comes, half a second of game time later. The moment
            // keeps its speed: whoever waits for the result in real time (a script, a test)
            // waits no longer than before.
            result_left_ = banner_seconds * 2;
            if (won && king::currentLevel() < controller_fireworks_from &&
                engine::assets::exists("effects/firew"))
                if (auto p = engine::assets::load_prefab("effects/firew")) {
                    engine::camera* cam = engine::camera::main();
                    engine::vec2 centre = cam ? cam->owner().position().xy() : engine::vec2{};
                    engine::instantiate(*p, centre, 0);
                }
            break;
        }
    }
}

void feedback::banner(const engine::handle<engine::object>& b) {
    engine::object* o = b.get();
    if (!o) return;
    o->set_active(true);
    o->set_local_scale(engine::vec2{1.35f, 1.35f});
    set_banner_alpha(*o, 1);
}

void feedback::step_banner(engine::handle<engine::object>& b, float& left, float dt) {
    engine::object* o = b.get();
    if (!o || !o->active_self()) return;
    left -= dt;
    if (left <= 0) {
        o->set_active(false);
        return;
    }
    // A quick pop down to its size, then it holds, fading only in its last fifth of a second.
    float s = o->local_scale().x;
    s = std::max(1.0f, s - dt * 3);
    o->set_local_scale(engine::vec2{s, s});
    set_banner_alpha(*o, std::clamp(left / 0.2f, 0.0f, 1.0f));
}

void feedback::slow_down(float scale, float seconds) {
    double now = engine::time::scale();
    const bool ours = slow_left_ > 0 && now == slow_scale_;
    // Time stopped or already changed by someone else: leave it alone.
    if (!ours && now != 1) return;
    slow_scale_ = ours ? std::min<double>(slow_scale_, scale) : scale;
    slow_left_ = std::max(ours ? slow_left_ : 0.0f, seconds);
    engine::time::set_scale(slow_scale_);
}

void feedback::step_slow(float dt) {
    slow_rest_ = std::max(0.0f, slow_rest_ - dt);
    if (slow_left_ <= 0) return;
    if (engine::time::scale() != slow_scale_) {
        slow_left_ = 0;  // a pause or a level start took the clock over
        return;
    }
    slow_left_ -= dt;
    // The result panel is up: nothing left to watch slowly.
    if (slow_left_ <= 0 || king::isGameFinish() || !king::isGame()) {
        slow_left_ = 0;
        engine::time::set_scale(1);
    }
}

void feedback::on_update() {
    // Real time, so the feedback keeps its pace in slow motion; none passes while time stops.
    const bool stopped = engine::time::scale() <= 0;
    const float dt = stopped ? 0 : static_cast<float>(engine::time::get().unscaled_delta());
    feel::take(notes_);
    for (const feel_note& n : notes_) take(n);
    step_slow(dt);
    for (rising& r : texts_) {
        engine::world_text* t = r.text.get();
        if (!t || r.age >= r.life) continue;
        r.age += dt;
        float k = std::min(1.0f, r.age / r.life);
        t->owner().set_position(r.from + engine::vec2{0, r.rise * r.age});
        // Full for the first half, then fading; out of the drawing once gone.
        t->color.a = r.color.a * std::clamp(2 * (1 - k), 0.0f, 1.0f);
        if (r.age >= r.life) t->owner().set_active(false);
    }
    // A box that stops time (the pause, a new enemy's card) is not to be read through a
    // banner: the moment is over.
    if (stopped) head_left_ = result_left_ = 0;
    step_banner(head_banner_, head_left_, dt);
    if (engine::object* b = result_banner_.get(); b && b->active_self()) {
        // Gone as soon as the result panel is up, so it never covers the panel's buttons.
        if (king::isGameFinish() || !king::isGame())
            b->set_active(false);
        else
            step_banner(result_banner_, result_left_, dt);
    }
}

}  // namespace game
