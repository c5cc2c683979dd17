#include "ui/lesson.hpp"

#include <algorithm>
#include <cmath>

#include "contracts/data.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/sprite.hpp"
#include "engine/store/prefs.hpp"
#include "engine/time/clock.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_rect.hpp"
#include "game/king.hpp"
#include "ui/ui_icon.hpp"
#include "weapons/bow.hpp"
#include "weapons/launch.hpp"

namespace game {

namespace {

// The slope is zero at both ends, so a motion starts and stops softly: 0.25 gives 0.0625 * 2.5,
// about 0.16, while 0.5 stays 0.5.
float smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// 0 before `from`, 1 after `to`, eased between.
float phase(float t, float from, float to) { return smooth((t - from) / (to - from)); }

void set_rect_position(engine::object* o, engine::vec2 at) {
    if (auto* r = o ? o->get_component<engine::ui_rect>() : nullptr) r->anchored_position = at;
}

void set_alpha_below(engine::object* o, float a) {
    if (!o) return;
    for (ui_icon* icon : o->get_components_in_children<ui_icon>(true)) icon->color.a = a;
    for (auto* img : o->get_components_in_children<engine::ui_image>(true)) img->color.a = a;
}

}  // namespace

lesson::guide_mode lesson::guide_setting() {
    // A number that matches no mode falls through to by_level and is never cast to the enum.
    int v = engine::prefs::global().get(key_guide, static_cast<int>(guide_mode::by_level));
    if (v == static_cast<int>(guide_mode::off)) return guide_mode::off;
    if (v == static_cast<int>(guide_mode::on)) return guide_mode::on;
    return guide_mode::by_level;
}

void lesson::set_guide_setting(guide_mode m) {
    engine::prefs::global().set(key_guide, static_cast<int>(m));
}

float lesson::guide_strength(int level, guide_mode m) {
    switch (m) {
        case guide_mode::off:
            return 0;
        case guide_mode::on:
            return level > 0 ? 1.0f : 0.0f;
        case guide_mode::by_level:
            break;
    }
    if (level < 1 || level > guide_last_level) return 0;
    // Full on the first level, then weaker each level, 0.4 on the last one it shows on.
    return 1.0f - static_cast<float>(level - 1) / static_cast<float>(guide_last_level) * 0.9f;
}

bool lesson::hand_wanted() {
    // Not once the level is decided either: the result is half a second away.
    return king::isGame() && !king::isGameFinish() && !king::declareValue().has_value() &&
           !king::isPause() && king::currentLevel() == 1 && king::currentKilled() == 0;
}

void lesson::on_start() {
    engine::object& o = owner();
    hand_root_ = o.find_child("hand");
    // Without a "hand" child the handles stay empty, and the later steps skip the hand.
    if (engine::object* h = hand_root_.get()) {
        hand_ = h->find_child("finger");
        ring_ = h->find_child("ring");
        h->set_active(false);
    }
    // The guide lives in the world, beside the arrow it foretells; its dots are made once.
    engine::object& root = owner_scene().create("#aim guide");
    guide_root_ = &root;
    for (int k = 0; k < guide_dots; ++k) {
        // A light dot in a dark rim, seen on a day sky and a night one alike.
        engine::object& dot = owner_scene().create("dot", &root);
        // Dots shrink along the flight, from 0.34 for the first to 0.212 for the ninth.
        float size = 0.34f - 0.016f * static_cast<float>(k);
        auto& rim = dot.add_component<engine::sprite>();
        rim.shape = engine::sprite_shape::circle;
        rim.size = {size + 0.1f, size + 0.1f};
        rim.color = engine::color{0.12f, 0.08f, 0.05f, 1};
        rim.sorting_layer = "effects";
        rim.order = 5;
        // The light is a child of the dot that carries the rim, so moving the dot moves both;
        // order 6 draws it over the rim's 5.
        engine::object& light = owner_scene().create("light", &dot);
        auto& s = light.add_component<engine::sprite>();
        s.shape = engine::sprite_shape::circle;
        s.size = {size, size};
        s.color = engine::color{1, 0.97f, 0.85f, 1};
        s.sorting_layer = "effects";
        s.order = 6;
        // Both lists grow together: index k must mean the same dot in each, as show_guide pairs
        // them by it.
        dots_.emplace_back(&s);
        rims_.emplace_back(&rim);
    }
    root.set_active(false);
}

void lesson::on_late_update() {
    bow* b = dynamic_cast<bow*>(data::player_weabon().get());
    // The hand steps aside while the player holds a nocked arrow: the lesson is being done,
    // and the hand would loop over the player's own finger and the joystick.
    const bool hand = hand_wanted() && !(b && b->loaded());
    if (hand != hand_on_) {
        hand_on_ = hand;
        clock_ = 0;
        if (engine::object* h = hand_root_.get()) h->set_active(hand);
    }
    if (hand) {
        // Real time, so a slow-motion moment does not stretch the lesson.
        clock_ = std::fmod(clock_ + static_cast<float>(engine::time::get().unscaled_delta()),
                           hand_period);
        animate_hand(clock_);
    }
    show_guide(king::isGame() && !king::isGameFinish() && !king::isPause() ? b : nullptr);
}

// The hand has faded out by 2.4 s and the loop wraps at hand_period, 2.6 s, so the jump back to
// the start is not seen. Halfway through the drag, at 1.05 s, the default fields put it at (430 -
// 85, -10 - 55) = (345, -65).
void lesson::animate_hand(float t) {
    // In, press, pull back, let go, rest.
    float in = phase(t, 0.0f, 0.3f), press = phase(t, 0.3f, 0.5f), drag = phase(t, 0.55f, 1.55f),
          lift = phase(t, 1.6f, 1.85f), out = phase(t, 1.95f, 2.4f);
    engine::vec2 at = touch_point + pull * drag + engine::vec2{0, 30} * lift;
    if (engine::object* h = hand_.get()) {
        set_rect_position(h, at + engine::vec2{40, -50} * (1 - in));
        float scale = 1 - 0.12f * press + 0.14f * lift;
        h->set_local_scale(engine::vec2{scale, scale});
        set_alpha_below(h, in * (1 - out));
    }
    if (engine::object* r = ring_.get()) {
        set_rect_position(r, touch_point);
        float grow = 0.6f + 0.4f * press + 0.5f * lift;
        r->set_local_scale(engine::vec2{grow, grow});
        // The ring stays where the finger went down while the hand moves off, and is gone once the
        // lift ends.
        set_alpha_below(r, 0.55f * press * (1 - lift));
    }
}

void lesson::show_guide(bow* b) {
    engine::object* root = guide_root_.get();
    if (!root) return;
    std::optional<launch> l;
    float strength = 0;
    if (b && b->current_pull > 0.05f) {
        strength = guide_strength(king::currentLevel(), guide_setting());
        if (strength > 0) l = launch::of(*b);
    }
    const bool on = l.has_value();
    if (on != guide_on_) {
        guide_on_ = on;
        root->set_active(on);
    }
    if (!on) return;
    for (int k = 0; k < guide_dots; ++k) {
        engine::sprite* s = dots_[static_cast<std::size_t>(k)].get();
        if (!s) continue;
        s->owner().parent()->set_position(l->after_steps((k + 1) * steps_between_dots));
        float along = static_cast<float>(k) / static_cast<float>(guide_dots);
        s->color.a = strength * (0.95f - 0.65f * along);
        if (engine::sprite* rim = rims_[static_cast<std::size_t>(k)].get())
            rim->color.a = s->color.a * 0.6f;
    }
}

}  // namespace game
