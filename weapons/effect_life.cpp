/*
 * Scales the alphas recorded at start by how much life is left, so a part that began half
 * transparent fades in proportion, while the removal itself is scheduled once at the start.
 */
#include "weapons/effect_life.hpp"

#include <algorithm>

#include "engine/anim/alpha_target.hpp"
#include "engine/core/object.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/drawable.hpp"
#include "engine/time/clock.hpp"

namespace game {

void effect_life::on_start() {
    engine::destroy(owner(), std::max(0.0f, life_time));
    for (auto* d : owner().get_components_in_children<engine::drawable>(true))
        if (auto* a = dynamic_cast<engine::alpha_target*>(d)) {
            // The two lists grow together, because on_update pairs a part with its starting alpha
            // by index.
            faded_.emplace_back(d);
            alphas_.push_back(a->alpha());
        }
}

void effect_life::end_level_effects(engine::scene& s) {
    for (effect_life* e : s.find_all<effect_life>())
        if (e->ends_with_level) s.destroy(e->owner());
}

void effect_life::on_update() {
    float dt = static_cast<float>(engine::time::delta());
    age_ += dt;
    if (drift.x != 0 || drift.y != 0) {
        engine::vec3 p = owner().local_position();
        owner().set_local_position(engine::vec3{p.x + drift.x * dt, p.y + drift.y * dt, p.z});
    }
    if (fade <= 0) return;
    float left = life_time - age_;
    // With life_time 2 and fade 0.5, k stays 1 up to age 1.5, is 0.5 at age 1.75 and 0 from age 2.
    float k = left >= fade ? 1.0f : std::max(0.0f, left / fade);
    for (std::size_t i = 0; i < faded_.size(); ++i)
        if (auto* a = dynamic_cast<engine::alpha_target*>(faded_[i].get()))
            a->set_alpha(alphas_[i] * k);
}

}  // namespace game
